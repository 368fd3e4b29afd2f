#pragma once
// The admin PIN dialog. Every check goes through the store and counts
// toward its wrong-PIN lockout; a wrong PIN keeps the dialog open with the
// caller's text, and while the store locks PIN checks out it shows the
// store's lockout text instead. Enter in the field does not submit.
#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/dialogs.h"

class QLineEdit;

namespace velmora {

class AppStore;

struct PinDialogTexts {
    QString title;
    QString prompt;     // above the field
    QString fieldLabel; // the field's label and placeholder
    QString wrongPin;   // after a wrong PIN while not locked out; empty: the store's own text
    QString confirmLabel;
    QString cancelLabel;
};

class PinDialog : public DialogPanel {
    Q_OBJECT
public:
    PinDialog(AppStore* store, PinDialogTexts texts, int width = 360, QWidget* parent = nullptr);

    QLineEdit* pinField() const { return m_field; }
    QLabel* errorLabel() const { return m_error; }
    bool isErrorShown() const;

private:
    void submit();

    QPointer<AppStore> m_store;
    PinDialogTexts m_texts;
    QLineEdit* m_field;
    QLabel* m_error;
};

// The PIN the store accepted; none for cancel and for dismissing.
QCoro::Task<std::optional<QString>> askAdminPin(ModalOverlay* overlay, AppStore* store, PinDialogTexts texts,
                                                int width = 360);

} // namespace velmora
