#include "screens/settings/data_recovery_dialogs.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "l10n/data_recovery_texts.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"

namespace velmora {

namespace {

const DataRecoveryTexts& dataRecoveryDialogsTexts()
{
    static const DataRecoveryTexts table;
    return table;
}

QIcon glyphIcon(MaterialIcon icon)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintMaterialIcon(painter, QRectF(0, 0, 48, 48), icon, 40, appTheme().role(&MaterialScheme::onSurfaceVariant));
    return QIcon(pixmap);
}

// A button at the end of the field.
QAction* addTrailingButton(FormField* field, MaterialIcon icon, const QString& tooltip, const QString& objectName)
{
    QAction* action = field->lineEdit()->addAction(glyphIcon(icon), QLineEdit::TrailingPosition);
    action->setToolTip(tooltip);
    action->setText(tooltip);
    action->setObjectName(objectName);
    return action;
}

FormField* makePinField(QWidget* dialog)
{
    auto* field = new FormField(
        {.label = dataRecoveryDialogsTexts().adminPin(), .obscured = true, .width = kDataRecoveryDialogWidth});
    field->setObjectName(QStringLiteral("adminPinField"));
    field->lineEdit()->setObjectName(QStringLiteral("adminPinInput"));
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Typing in a field takes its error away.
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, dialog, [field] { field->setError(std::nullopt); });
    return field;
}

FormField* wordField(QWidget* dialog, const QString& label, const QString& objectName)
{
    auto* field = new FormField({.label = label, .width = kDataRecoveryDialogWidth});
    field->setObjectName(objectName);
    field->lineEdit()->setObjectName(objectName + QStringLiteral("Input"));
    field->lineEdit()->setPlaceholderText(label);
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, dialog, [field] { field->setError(std::nullopt); });
    return field;
}

AppButton* addButtons(DialogPanel* dialog, const QString& confirmLabel)
{
    dialog->addAnswer(dataRecoveryDialogsTexts().cancel(), false, AppButton::Kind::text,
                      QStringLiteral("cancelButton"));
    auto* confirm = new AppButton(confirmLabel, AppButton::Kind::filled);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    dialog->addAction(confirm);
    return confirm;
}

// The wrong-PIN text of the reset and restore dialogs: the store's.
QString pinError(const AppStore& store)
{
    return store.isPinLockedOut() ? dataRecoveryDialogsTexts().pinLockedOut()
                                  : dataRecoveryDialogsTexts().pinDidNotMatch();
}

void focusLater(QLineEdit* edit)
{
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
}

} // namespace

// ---- Reset -----------------------------------------------------------------------

ResetAllDataDialog::ResetAllDataDialog(AppStore* store, QWidget* parent)
    : DialogPanel(dataRecoveryDialogsTexts().resetTitle(), kDataRecoveryDialogWidth, parent), m_store(store)
{
    setObjectName(QStringLiteral("resetAllDataDialog"));
    addMessage(dataRecoveryDialogsTexts().resetMessage());
    addMessage(dataRecoveryDialogsTexts().resetPrompt());
    m_pin = makePinField(this);
    m_next = addTrailingButton(m_pin, MaterialIcon::arrowForward, dataRecoveryDialogsTexts().next(),
                               QStringLiteral("nextButton"));
    m_agree = wordField(this, dataRecoveryDialogsTexts().typeIAgree(), QStringLiteral("agreeField"));
    body()->addWidget(m_pin);
    body()->addWidget(m_agree);
    m_confirm = addButtons(this, dataRecoveryDialogsTexts().reset());

    QLineEdit* pin = m_pin->lineEdit();
    QLineEdit* agree = m_agree->lineEdit();
    connect(m_next, &QAction::triggered, this, [agree] { agree->setFocus(Qt::TabFocusReason); });
    connect(pin, &QLineEdit::returnPressed, this, [agree] { agree->setFocus(Qt::TabFocusReason); });
    connect(agree, &QLineEdit::returnPressed, this, &ResetAllDataDialog::submit);
    connect(m_confirm, &QAbstractButton::clicked, this, &ResetAllDataDialog::submit);
    pin->installEventFilter(this);
    agree->installEventFilter(this);
}

void ResetAllDataDialog::showEvent(QShowEvent* event)
{
    DialogPanel::showEvent(event);
    focusLater(m_pin->lineEdit());
}

bool ResetAllDataDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Tab and Down go to the next field, Shift+Tab and Up to the previous.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool forward =
            (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) || key->key() == Qt::Key_Down;
        const bool back = key->key() == Qt::Key_Backtab
                          || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))
                          || key->key() == Qt::Key_Up;
        if (forward || back) {
            QLineEdit* pin = m_pin->lineEdit();
            QLineEdit* agree = m_agree->lineEdit();
            if (forward && watched == pin)
                agree->setFocus(Qt::TabFocusReason);
            else if (back && watched == agree)
                pin->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return DialogPanel::eventFilter(watched, event);
}

void ResetAllDataDialog::submit()
{
    if (!m_store)
        return;
    const bool pinOk = m_store->matchesAdminPin(m_pin->text());
    const bool agreeOk = m_agree->text().trimmed() == dataRecoveryDialogsTexts().agreeWord();
    if (pinOk && agreeOk) {
        ModalOverlay::answer(this, true);
        return;
    }
    m_pin->setError(pinOk ? std::nullopt : std::optional<QString>(pinError(*m_store)));
    m_agree->setError(agreeOk ? std::nullopt : std::optional<QString>(dataRecoveryDialogsTexts().typeIAgreeExactly()));
    (pinOk ? m_agree : m_pin)->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// ---- Restore ---------------------------------------------------------------------

RestoreBackupDialog::RestoreBackupDialog(AppStore* store, QWidget* parent)
    : DialogPanel(dataRecoveryDialogsTexts().restoreTitle(), kDataRecoveryDialogWidth, parent), m_store(store)
{
    setObjectName(QStringLiteral("restoreBackupDialog"));
    addMessage(dataRecoveryDialogsTexts().restoreMessage());
    addMessage(dataRecoveryDialogsTexts().restorePrompt());
    m_pin = makePinField(this);
    m_done =
        addTrailingButton(m_pin, MaterialIcon::check, dataRecoveryDialogsTexts().done(), QStringLiteral("doneButton"));
    body()->addWidget(m_pin);
    m_confirm = addButtons(this, dataRecoveryDialogsTexts().chooseBackup());
    QLineEdit* pin = m_pin->lineEdit();
    connect(m_done, &QAction::triggered, this, [pin] { pin->clearFocus(); });
    connect(pin, &QLineEdit::returnPressed, this, &RestoreBackupDialog::submit);
    connect(m_confirm, &QAbstractButton::clicked, this, &RestoreBackupDialog::submit);
}

void RestoreBackupDialog::submit()
{
    if (!m_store)
        return;
    if (m_store->matchesAdminPin(m_pin->text())) {
        ModalOverlay::answer(this, true);
        return;
    }
    m_pin->setError(pinError(*m_store));
}

// ---- Demo data -------------------------------------------------------------------

LoadDemoDataDialog::LoadDemoDataDialog(AppStore* store, QWidget* parent)
    : DialogPanel(dataRecoveryDialogsTexts().demoTitle(), kDataRecoveryDialogWidth, parent), m_store(store)
{
    setObjectName(QStringLiteral("loadDemoDataDialog"));
    addMessage(dataRecoveryDialogsTexts().demoMessage());
    addMessage(dataRecoveryDialogsTexts().demoUse());
    addMessage(dataRecoveryDialogsTexts().demoPrompt());
    m_pin = makePinField(this);
    m_word = wordField(this, dataRecoveryDialogsTexts().typeDemoToConfirm(), QStringLiteral("demoConfirmField"));
    m_word->lineEdit()->setInputMethodHints(Qt::ImhPreferUppercase);
    m_done =
        addTrailingButton(m_word, MaterialIcon::check, dataRecoveryDialogsTexts().done(), QStringLiteral("doneButton"));
    body()->addWidget(m_pin);
    body()->addWidget(m_word);
    m_confirm = addButtons(this, dataRecoveryDialogsTexts().loadDemo());
    QLineEdit* pin = m_pin->lineEdit();
    QLineEdit* word = m_word->lineEdit();
    connect(pin, &QLineEdit::returnPressed, this, [word] { word->setFocus(Qt::TabFocusReason); });
    connect(m_done, &QAction::triggered, this, [word] { word->clearFocus(); });
    connect(word, &QLineEdit::returnPressed, this, &LoadDemoDataDialog::submit);
    connect(m_confirm, &QAbstractButton::clicked, this, &LoadDemoDataDialog::submit);
}

void LoadDemoDataDialog::submit()
{
    if (!m_store)
        return;
    // The word first: a slip of typing must not cost a PIN attempt.
    if (m_word->text().trimmed().toUpper() != dataRecoveryDialogsTexts().demoWord()) {
        m_word->setError(dataRecoveryDialogsTexts().typeDemoExactly());
        return;
    }
    m_word->setError(std::nullopt);
    if (m_store->matchesAdminPin(m_pin->text())) {
        ModalOverlay::answer(this, true);
        return;
    }
    m_pin->setError(m_store->isPinLockedOut() ? dataRecoveryDialogsTexts().pinLockedOut()
                                              : dataRecoveryDialogsTexts().adminPinDidNotMatch());
}

QCoro::Task<bool> askDataRecoveryDialog(ModalOverlay* overlay, DialogPanel* dialog)
{
    if (!overlay) {
        delete dialog;
        co_return false;
    }
    const bool answer = co_await overlay->ask<bool>(dialog, ModalKind::dialog, false);
    co_return answer;
}

} // namespace velmora
