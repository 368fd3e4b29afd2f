/*
 * Builds the PIN confirmation dialogs from a PinConfirmSetup and turns what is typed into a yes or
 * no. PinConfirmSetup::of supplies the texts, the optional word and the flags; the constructor
 * makes fields and key handling from them, and submit uses the same setup to order its checks. A
 * failed check sets errors and leaves the dialog open. A setup with stepFields must also have a
 * word, because the stepping code uses the word field directly.
 */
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
    // The colour is painted into the pixmap, so an icon keeps the theme colour from the time it
    // was made.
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
    // These are hints for input methods such as on-screen keyboards, not a validator on the text.
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Typing in a field takes its error away.
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, dialog, [field] { field->setError(std::nullopt); });
    return field;
}

FormField* makeWordField(QWidget* dialog, const QString& label, const QString& objectName)
{
    auto* field = new FormField({.label = label, .width = kDataRecoveryDialogWidth});
    field->setObjectName(objectName);
    field->lineEdit()->setObjectName(objectName + QStringLiteral("Input"));
    field->lineEdit()->setPlaceholderText(label);
    // textEdited reports the user's edits only, so text set by code leaves an error standing.
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, dialog, [field] { field->setError(std::nullopt); });
    return field;
}

// Cancel answers false by itself. The confirm button is returned unconnected, because its click
// has to pass the dialog's checks before there is an answer.
AppButton* addButtons(DialogPanel* dialog, const QString& confirmLabel)
{
    dialog->addAnswer(dataRecoveryDialogsTexts().cancel(), false, AppButton::Kind::text,
                      QStringLiteral("cancelButton"));
    auto* confirm = new AppButton(confirmLabel, AppButton::Kind::filled);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    dialog->addAction(confirm);
    return confirm;
}

// The zero timer sets the focus once control is back in the event loop, after the show event has
// been handled. With the edit as context object, the call is dropped if the edit is destroyed
// first.
void focusLater(QLineEdit* edit)
{
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
}

} // namespace

PinConfirmSetup PinConfirmSetup::of(PinConfirmKind kind)
{
    const DataRecoveryTexts& t = dataRecoveryDialogsTexts();
    switch (kind) {
    case PinConfirmKind::reset:
        return {.objectName = QStringLiteral("resetAllDataDialog"),
                .title = t.resetTitle(),
                .messages = {t.resetMessage(), t.resetPrompt()},
                .confirmLabel = t.reset(),
                .word = Word{.label = t.typeIAgree(),
                             .objectName = QStringLiteral("agreeField"),
                             .matches =
                                 [](const QString& text) {
                                     return text.trimmed() == dataRecoveryDialogsTexts().agreeWord();
                                 },
                             .error = t.typeIAgreeExactly()},
                .wrongPin = t.pinDidNotMatch(),
                .stepFields = true};
    case PinConfirmKind::restore:
        return {.objectName = QStringLiteral("restoreBackupDialog"),
                .title = t.restoreTitle(),
                .messages = {t.restoreMessage(), t.restorePrompt()},
                .confirmLabel = t.chooseBackup(),
                .wrongPin = t.pinDidNotMatch()};
    case PinConfirmKind::demo:
        return {.objectName = QStringLiteral("loadDemoDataDialog"),
                .title = t.demoTitle(),
                .messages = {t.demoMessage(), t.demoUse(), t.demoPrompt()},
                .confirmLabel = t.loadDemo(),
                .word = Word{.label = t.typeDemoToConfirm(),
                             .objectName = QStringLiteral("demoConfirmField"),
                             .matches =
                                 [](const QString& text) {
                                     // " demo " is trimmed and raised to "DEMO" before the
                                     // comparison, so the word in the text table has to be in
                                     // upper case to match at all.
                                     return text.trimmed().toUpper() == dataRecoveryDialogsTexts().demoWord();
                                 },
                             .error = t.typeDemoExactly(),
                             .uppercase = true,
                             .first = true},
                .wrongPin = t.adminPinDidNotMatch()};
    }
    // Each enumerator returns above; this covers a value outside the enum and gives an empty
    // setup.
    return {};
}

PinConfirmDialog::PinConfirmDialog(PinConfirmKind kind, AppStore* store, QWidget* parent)
    : PinConfirmDialog(PinConfirmSetup::of(kind), store, parent)
{
}

// The base class is initialised before the members, so the title is read before setup is moved
// from.
PinConfirmDialog::PinConfirmDialog(PinConfirmSetup setup, AppStore* store, QWidget* parent)
    : DialogPanel(setup.title, kDataRecoveryDialogWidth, parent), m_setup(std::move(setup)), m_store(store)
{
    const DataRecoveryTexts& t = dataRecoveryDialogsTexts();
    setObjectName(m_setup.objectName);
    for (const QString& message : m_setup.messages)
        addMessage(message);
    m_pin = makePinField(this);
    QLineEdit* pin = m_pin->lineEdit();
    if (m_setup.word) {
        m_word = makeWordField(this, m_setup.word->label, m_setup.word->objectName);
        if (m_setup.word->uppercase)
            m_word->lineEdit()->setInputMethodHints(Qt::ImhPreferUppercase);
    }
    // Null when the setup has no word. The stepFields branch below uses it unchecked, hence the
    // rule that stepFields comes with a word.
    QLineEdit* word = m_word ? m_word->lineEdit() : nullptr;
    if (m_setup.stepFields) {
        m_fieldAction = addTrailingButton(m_pin, MaterialIcon::arrowForward, t.next(), QStringLiteral("nextButton"));
        connect(m_fieldAction, &QAction::triggered, this, [word] { word->setFocus(Qt::TabFocusReason); });
    } else {
        // The last field is the word for demo and the PIN for restore. Done only takes the focus
        // away; it doesn't submit.
        FormField* last = m_word ? m_word : m_pin;
        m_fieldAction = addTrailingButton(last, MaterialIcon::check, t.done(), QStringLiteral("doneButton"));
        QLineEdit* edit = last->lineEdit();
        connect(m_fieldAction, &QAction::triggered, this, [edit] { edit->clearFocus(); });
    }
    body()->addWidget(m_pin);
    if (m_word)
        body()->addWidget(m_word);
    m_confirm = addButtons(this, m_setup.confirmLabel);

    // Enter in the PIN field moves on to the word when there is one, and submits otherwise.
    if (word) {
        connect(pin, &QLineEdit::returnPressed, this, [word] { word->setFocus(Qt::TabFocusReason); });
        connect(word, &QLineEdit::returnPressed, this, &PinConfirmDialog::submit);
    } else {
        connect(pin, &QLineEdit::returnPressed, this, &PinConfirmDialog::submit);
    }
    connect(m_confirm, &QAbstractButton::clicked, this, &PinConfirmDialog::submit);
    // An event filter sees the key press before the line edit does, so Tab can be caught before
    // Qt's own focus change.
    if (m_setup.stepFields) {
        pin->installEventFilter(this);
        word->installEventFilter(this);
    }
}

void PinConfirmDialog::showEvent(QShowEvent* event)
{
    DialogPanel::showEvent(event);
    if (m_setup.stepFields)
        focusLater(m_pin->lineEdit());
}

bool PinConfirmDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Tab and Down go to the next field, Shift+Tab and Up to the previous.
    if (m_setup.stepFields && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool forward =
            (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) || key->key() == Qt::Key_Down;
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier, so both forms
        // count.
        const bool back = key->key() == Qt::Key_Backtab
                          || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))
                          || key->key() == Qt::Key_Up;
        if (forward || back) {
            QLineEdit* pin = m_pin->lineEdit();
            QLineEdit* word = m_word->lineEdit();
            if (forward && watched == pin)
                word->setFocus(Qt::TabFocusReason);
            else if (back && watched == word)
                pin->setFocus(Qt::BacktabFocusReason);
            // Also consumed when there is no field to go to: Tab in the word field or Up in the
            // PIN field leaves the focus where it is.
            return true;
        }
    }
    return DialogPanel::eventFilter(watched, event);
}

void PinConfirmDialog::submit()
{
    // The QPointer is null once the store is gone; without it no PIN can be checked, so nothing
    // happens.
    if (!m_store)
        return;
    const std::optional<PinConfirmSetup::Word>& typed = m_setup.word;
    // Without a word this is true, and the short circuit keeps the empty optional from being used.
    const bool wordOk = !m_word || typed->matches(m_word->text());
    if (m_word && typed->first) {
        // A slip of typing must not cost a PIN attempt.
        if (!wordOk) {
            m_word->setError(typed->error);
            return;
        }
        m_word->setError(std::nullopt);
    }
    // For reset this runs even when the word is wrong, so both errors can show after one attempt.
    const bool pinOk = m_store->matchesAdminPin(m_pin->text());
    if (pinOk && wordOk) {
        ModalOverlay::answer(this, true);
        return;
    }
    // The lockout is read after the attempt above, so an attempt that brings it about already
    // shows the lockout text.
    const QString wrongPin = m_store->isPinLockedOut() ? dataRecoveryDialogsTexts().pinLockedOut() : m_setup.wrongPin;
    m_pin->setError(pinOk ? std::nullopt : std::optional<QString>(wrongPin));
    if (m_word && !typed->first)
        m_word->setError(wordOk ? std::nullopt : std::optional<QString>(typed->error));
    // The first failing field gets the focus: the PIN if it is wrong, even when the word is too,
    // otherwise the word.
    if (m_setup.stepFields)
        (pinOk ? m_word : m_pin)->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// Without an overlay nothing would own the dialog, so it is deleted here; callers mustn't use
// their pointer after passing it in.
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
