/*
 * Asks for the admin PIN in a modal dialog and hands back the PIN the store accepted.
 * askAdminPin() builds the dialog, shows it on the overlay and waits; the confirm button runs
 * submit(), which either answers the overlay with the PIN or shows an error and leaves the dialog
 * open. The checking and the lockout belong to the store, and the dialog holds just the field and
 * the message.
 */
#include "widgets/pin_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <optional>

#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/modal_overlay.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

PinDialog::PinDialog(AppStore* store, PinDialogTexts texts, int width, QWidget* parent)
    : DialogPanel(texts.title, width, parent), m_store(store), m_texts(std::move(texts))
{
    setObjectName(QStringLiteral("pinDialog"));
    if (!m_texts.prompt.isEmpty())
        addMessage(m_texts.prompt);
    auto* fieldLabel = new QLabel(m_texts.fieldLabel);
    fieldLabel->setTextFormat(Qt::PlainText);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("adminPinField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_field->setPlaceholderText(m_texts.fieldLabel);
    m_field->setAccessibleName(m_texts.fieldLabel);
    m_field->setFixedWidth(width);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("pinErrorText"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFixedWidth(width);
    m_error->hide();
    auto* field = new QVBoxLayout;
    field->setSpacing(4);
    field->addWidget(fieldLabel);
    field->addWidget(m_field);
    field->addSpacing(2);
    field->addWidget(m_error);
    body()->addLayout(field);

    addAnswer(m_texts.cancelLabel, false, AppButton::Kind::text, QStringLiteral("cancelButton"));
    auto* confirmButton = new AppButton(m_texts.confirmLabel, AppButton::Kind::filled);
    confirmButton->setObjectName(QStringLiteral("unlockButton"));
    addAction(confirmButton);

    followTheme(this, [this, fieldLabel] {
        const AppTheme& t = appTheme();
        applyTextStyle(fieldLabel, t.text.labelLarge);
        applyTextStyle(m_error, t.text.bodySmall.withColor(t.role(&MaterialScheme::error)));
        // A bullet for every typed digit.
        m_field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    });
    // Editing the text takes the old error away, so a message refers to the PIN as it was last
    // submitted.
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_error->hide(); });
    connect(confirmButton, &QAbstractButton::clicked, this, &PinDialog::submit);
}

bool PinDialog::isErrorShown() const
{
    // isHidden() reports the explicit hide() and show() calls, so the answer is right even while
    // the dialog itself is not on screen.
    return !m_error->isHidden();
}

void PinDialog::submit()
{
    // m_store is a QPointer and turns null if the store is destroyed while the dialog is open;
    // confirming then does nothing.
    if (!m_store)
        return;
    const QString pin = m_field->text();
    if (m_store->matchesAdminPin(pin)) {
        ModalOverlay::answer(this, pin);
        return;
    }
    // The lockout is asked after the check, so a wrong PIN that starts a lockout already shows the
    // store's text.
    m_error->setText(m_store->isPinLockedOut() || m_texts.wrongPin.isEmpty() ? m_store->pinErrorText()
                                                                             : m_texts.wrongPin);
    m_error->show();
}

QCoro::Task<std::optional<QString>> askAdminPin(ModalOverlay* overlay, AppStore* store, PinDialogTexts texts, int width)
{
    if (!overlay || !store)
        co_return std::nullopt;
    auto* dialog = new PinDialog(store, std::move(texts), width);
    const QVariant answer = co_await overlay->show(dialog, ModalKind::dialog, QVariant());
    // submit() answers with a QString; an answer of another type means no PIN was accepted.
    if (answer.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return answer.toString();
}

} // namespace velmora
