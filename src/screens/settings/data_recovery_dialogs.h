#pragma once
// The three confirmations of the data and recovery page: reset, restore and
// demo data. Each asks for the admin PIN (checked by the store, counting
// toward its lockout) and answers true once its checks pass; Cancel and
// dismissing answer false. What differs between them is data (the kind's
// PinConfirmSetup).
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/dialogs.h"

class QAction;

namespace velmora {

class AppStore;
class FormField;
class ModalOverlay;

// The dialogs' width.
inline constexpr int kDataRecoveryDialogWidth = 420;

enum class PinConfirmKind {
    // The PIN and the words "I agree" (trimmed, case counts).
    reset,
    // The PIN only; the page then opens the file picker.
    restore,
    // The word DEMO first (any case), then the PIN; a wrong word never
    // counts as a PIN attempt.
    demo,
};

// What one confirmation shows and checks.
struct PinConfirmSetup {
    // A word typed below the PIN.
    struct Word {
        QString label;
        QString objectName;
        std::function<bool(const QString&)> matches;
        QString error;
        bool uppercase = false;
        // Checked before the PIN, which is then left alone when it fails.
        bool first = false;
    };

    QString objectName;
    QString title;
    QStringList messages;
    QString confirmLabel;
    std::optional<Word> word;
    // The wrong-PIN text while the store is not locked out.
    QString wrongPin;
    // The PIN field ends in Next (to the word) and the keys step between
    // the fields; otherwise the last field ends in Done.
    bool stepFields = false;

    static PinConfirmSetup of(PinConfirmKind kind);
};

class PinConfirmDialog : public DialogPanel {
    Q_OBJECT
public:
    PinConfirmDialog(PinConfirmKind kind, AppStore* store, QWidget* parent = nullptr);

    FormField* pinField() const { return m_pin; }
    // The typed word's field; none for restore.
    FormField* wordField() const { return m_word; }
    // Next at the end of the PIN field, or Done at the end of the last one.
    QAction* fieldAction() const { return m_fieldAction; }
    AppButton* confirmButton() const { return m_confirm; }
    void submit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    PinConfirmDialog(PinConfirmSetup setup, AppStore* store, QWidget* parent);

    PinConfirmSetup m_setup;
    QPointer<AppStore> m_store;
    FormField* m_pin;
    FormField* m_word = nullptr;
    QAction* m_fieldAction;
    AppButton* m_confirm;
};

// Shows the dialog and awaits its answer; false without an overlay.
QCoro::Task<bool> askDataRecoveryDialog(ModalOverlay* overlay, DialogPanel* dialog);

} // namespace velmora
