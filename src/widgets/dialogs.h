#pragma once
// The shared dialogs, shown on the window's modal overlay and awaited:
// a panel with a title, a body and a right-aligned row of actions, and the
// two questions built on it. Dismissing (Esc, a click outside) answers
// no / none, and so does a window without an overlay.
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/app_buttons.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velmora {

class ModalOverlay;

// The content of a dialog `width` px wide (the text column; the overlay
// adds its margins): "dialogTitle", the body, then the actions.
class DialogPanel : public QWidget {
    Q_OBJECT
public:
    DialogPanel(const QString& title, int width, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QVBoxLayout* body() const { return m_body; }
    // A wrapped plain-text paragraph ("dialogMessage" for the first).
    QLabel* addMessage(const QString& text);
    // Actions line up at the right in the order added.
    void addAction(QWidget* action);
    // A text button that closes the dialog with `result`.
    AppButton* addAnswer(const QString& label, const QVariant& result, AppButton::Kind kind, const QString& objectName);
    int contentWidth() const { return m_width; }

private:
    int m_width;
    QLabel* m_title;
    QVBoxLayout* m_body;
    QHBoxLayout* m_actions;
    int m_messages = 0;
};

struct ConfirmOptions {
    QString title;
    QString message;
    QString confirmLabel;
    QString cancelLabel;
    int width = 420;
};

// Yes or no: true only for the confirm button ("confirmButton");
// "cancelButton" and dismissing answer false.
QCoro::Task<bool> confirm(ModalOverlay* overlay, ConfirmOptions options);

struct ChoiceOption {
    QString label;
    QString detail; // a second line when not empty
};

struct ChooseOptions {
    QString title;
    QString message; // above the choices when not empty
    QList<ChoiceOption> choices;
    std::optional<int> current; // marked with a check
    QString cancelLabel;        // a "cancelButton" when not empty
    int width = 420;
};

// One of several: the index of the choice tapped ("choice0", "choice1", ...);
// none for cancel and for dismissing.
QCoro::Task<std::optional<int>> choose(ModalOverlay* overlay, ChooseOptions options);

} // namespace velmora
