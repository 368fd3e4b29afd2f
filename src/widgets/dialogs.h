#pragma once
// The shared dialogs, shown on the window's modal overlay and awaited:
// a panel with a title, a body and a right-aligned row of actions, and the
// two questions built on it. Dismissing (Esc, a click outside) answers
// no / none, and so does a window without an overlay.
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/app_buttons.h"
#include "widgets/modal_overlay.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velmora {

class ModalOverlay;

// The scrolling middle of a dialog: `content` keeps `contentWidth` and its
// natural height; the area asks for all of it and gives way when the window
// is too low, and then scrolls by wheel, touch drag and by focus moving to a
// child out of view. A gutter on the right holds the scroll bar.
class DialogScrollArea : public QScrollArea {
    Q_OBJECT
public:
    DialogScrollArea(QWidget* content, int contentWidth, QWidget* parent = nullptr);

    // The room the scroll bar takes at the right, beside the content.
    static int gutterWidth();

    // The content's height at its width.
    int naturalHeight() const;
    // Scrolls the least that shows all of `child` (its top when it is
    // taller than the view).
    void reveal(const QWidget* child, int margin = 0);
    // A press on `widget` (a child of the content) that drags up or down
    // scrolls instead of clicking, as a finger's drag on a touch screen
    // does. The content itself always drags.
    void dragScrollsOver(QWidget* widget);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_contentWidth;
    std::optional<QPoint> m_pressAt; // where a press that may become a drag began
    int m_pressValue = 0;
    bool m_dragging = false;
};

// The content of a dialog `width` px wide (the text column; the overlay
// adds its margins): "dialogTitle", the body, then the actions. Title and
// actions stay put; the body scrolls between them ("dialogBody") when the
// window is too low for the whole dialog.
class DialogPanel : public QWidget {
    Q_OBJECT
public:
    DialogPanel(const QString& title, int width, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QVBoxLayout* body() const { return m_body; }
    DialogScrollArea* bodyArea() const { return m_bodyArea; }
    // A wrapped plain-text paragraph ("dialogMessage" for the first).
    QLabel* addMessage(const QString& text);
    // Actions line up at the right in the order added.
    void addAction(QWidget* action);
    // A text button that closes the dialog with `result`.
    AppButton* addAnswer(const QString& label, const QVariant& result, AppButton::Kind kind, const QString& objectName);
    int contentWidth() const { return m_width; }
    // After a refused Save: the topmost shown field with an error takes the
    // focus and is scrolled into view, so the reason is never out of
    // sight. False when no field shows an error.
    bool focusFirstError();

    // Shows `dialog` and answers what `validated` gives once `save` is
    // clicked; while it gives none the dialog stays open, showing why, with
    // the first field in error focused.
    // Cancelling or dismissing answers none.
    template<typename Value>
    static QCoro::Task<std::optional<Value>> askValidated(ModalOverlay* overlay, DialogPanel* dialog,
                                                          QAbstractButton* save,
                                                          std::function<std::optional<Value>()> validated)
    {
        if (!overlay) {
            delete dialog;
            co_return std::nullopt;
        }
        // The dialog is gone once answered: its value waits here.
        auto answer = std::make_shared<std::optional<Value>>();
        QObject::connect(save, &QAbstractButton::clicked, dialog, [dialog, answer, validated = std::move(validated)] {
            if (std::optional<Value> value = validated()) {
                *answer = std::move(value);
                ModalOverlay::answer(dialog, true);
            } else {
                dialog->focusFirstError();
            }
        });
        const bool saved = co_await overlay->ask<bool>(dialog, ModalKind::dialog, false);
        co_return saved ? *answer : std::nullopt;
    }

private:
    int m_width;
    QLabel* m_title;
    QVBoxLayout* m_body;
    DialogScrollArea* m_bodyArea;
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
