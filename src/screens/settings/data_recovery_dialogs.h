#pragma once
// The three confirmations of the data and recovery page. Each asks for the
// admin PIN (checked by the store, counting toward its lockout) and answers
// true once its checks pass; Cancel and dismissing answer false.
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "widgets/dialogs.h"

class QAction;
class QLineEdit;

namespace velmora {

class AppStore;
class DataRecoveryTexts;
class FormField;
class ModalOverlay;

// The dialogs' width.
inline constexpr int kDataRecoveryDialogWidth = 420;

// Reset: the PIN and the words "I agree" (trimmed, case counts).
class ResetAllDataDialog : public DialogPanel {
    Q_OBJECT
public:
    explicit ResetAllDataDialog(AppStore* store, QWidget* parent = nullptr);

    FormField* pinField() const { return m_pin; }
    FormField* agreeField() const { return m_agree; }
    QAction* nextAction() const { return m_next; }
    AppButton* confirmButton() const { return m_confirm; }
    void submit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<AppStore> m_store;
    FormField* m_pin;
    FormField* m_agree;
    QAction* m_next;
    AppButton* m_confirm;
};

// Restore: the PIN only; the page then opens the file picker.
class RestoreBackupDialog : public DialogPanel {
    Q_OBJECT
public:
    explicit RestoreBackupDialog(AppStore* store, QWidget* parent = nullptr);

    FormField* pinField() const { return m_pin; }
    QAction* doneAction() const { return m_done; }
    AppButton* confirmButton() const { return m_confirm; }
    void submit();

private:
    QPointer<AppStore> m_store;
    FormField* m_pin;
    QAction* m_done;
    AppButton* m_confirm;
};

// Demo data: the word DEMO first (any case), then the PIN; a wrong word
// never counts as a PIN attempt.
class LoadDemoDataDialog : public DialogPanel {
    Q_OBJECT
public:
    explicit LoadDemoDataDialog(AppStore* store, QWidget* parent = nullptr);

    FormField* pinField() const { return m_pin; }
    FormField* confirmField() const { return m_word; }
    QAction* doneAction() const { return m_done; }
    AppButton* confirmButton() const { return m_confirm; }
    void submit();

private:
    QPointer<AppStore> m_store;
    FormField* m_pin;
    FormField* m_word;
    QAction* m_done;
    AppButton* m_confirm;
};

// Shows the dialog and awaits its answer; false without an overlay.
QCoro::Task<bool> askDataRecoveryDialog(ModalOverlay* overlay, DialogPanel* dialog);

} // namespace velmora
