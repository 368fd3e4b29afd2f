#include "screens/shell/admin_access_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_table.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/common_views.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {
constexpr int kContentWidth = 360;
} // namespace

AdminPinDialog::AdminPinDialog(const ViewContext& context, std::shared_ptr<QString> typedPin, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_pin(std::move(typedPin))
{
    setObjectName(QStringLiteral("adminPinDialog"));
    const AppLocalizations& texts = context.l10n();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);

    auto* title = new QLabel(texts.tabletSettingsDialogTitle());
    title->setObjectName(QStringLiteral("dialogTitle"));
    auto* prompt = new QLabel(texts.tabletSettingsPinPrompt());
    prompt->setWordWrap(true);
    prompt->setFixedWidth(kContentWidth);
    auto* fieldLabel = new QLabel(texts.adminPinLabel());
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("adminPinField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_field->setPlaceholderText(texts.adminPinLabel());
    m_field->setAccessibleName(texts.adminPinLabel());
    m_field->setFixedWidth(kContentWidth);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("pinErrorText"));
    m_error->setWordWrap(true);
    m_error->setFixedWidth(kContentWidth);
    m_error->hide();

    auto* cancel = new QPushButton(texts.cancel());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    auto* unlock = new AppButton(texts.unlock(), AppButton::Kind::filled);
    unlock->setObjectName(QStringLiteral("unlockButton"));
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(unlock);

    column->addWidget(title);
    column->addSpacing(16);
    column->addWidget(prompt);
    column->addSpacing(12);
    column->addWidget(fieldLabel);
    column->addSpacing(4);
    column->addWidget(m_field);
    column->addSpacing(6);
    column->addWidget(m_error);
    column->addSpacing(18);
    column->addLayout(actions);

    followTheme(this, [this, title, prompt, fieldLabel, cancel] {
        const AppTheme& t = appTheme();
        applyTextStyle(title, t.text.headlineSmall);
        applyTextStyle(prompt, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(fieldLabel, t.text.labelLarge);
        applyTextStyle(m_error, t.text.bodySmall.withColor(t.role(&MaterialScheme::error)));
        // The bullet for every typed digit.
        m_field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
        cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                             " font-weight: 600; padding: 10px 16px; min-height: 26px; }")
                                  .arg(t.primary.name()));
    });

    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        *m_pin = text;
        m_error->hide();
    });
    // Enter in the field does not submit; only the Unlock button does.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::answer(this, false); });
    connect(unlock, &QPushButton::clicked, this, &AdminPinDialog::submit);
}

bool AdminPinDialog::isErrorShown() const { return !m_error->isHidden(); }

void AdminPinDialog::submit()
{
    AppStore& store = AppScope::read(m_context);
    if (store.matchesAdminPin(*m_pin)) {
        ModalOverlay::answer(this, true);
        return;
    }
    m_error->setText(store.pinErrorText());
    m_error->show();
}

QCoro::Task<> showAdminAccessSheet(ViewContext context)
{
    // Taken before anything shows: the opening page may be gone afterwards.
    QPointer<Navigator> navigator = context.navigator;
    QPointer<NoticeHost> notices = context.notices;
    QPointer<ModalOverlay> overlay = context.overlay;
    QPointer<AppStore> store = &AppScope::read(context);

    if (!store->isAdminSession() && store->isKioskUnlocked()) {
        store->lockToKiosk();
        if (navigator)
            navigator->replaceAllNamed(AppRoutes::home);
        co_return;
    }
    if (!overlay)
        co_return;

    auto pin = std::make_shared<QString>();
    auto* dialog = new AdminPinDialog(context, pin);
    const bool accepted = co_await overlay->ask<bool>(dialog, ModalKind::dialog, false);
    if (!accepted || !store)
        co_return;
    store->unlockAdmin(*pin);
    if (navigator)
        navigator->push(buildScorekeeperDeviceScreen(context));
    // After the next frame, so the notice shows over the pushed page.
    if (notices) {
        const QString text = context.l10n().tabletSettingsUnlocked();
        QTimer::singleShot(0, notices.data(), [notices, text] {
            if (notices)
                notices->showNotice(text);
        });
    }
}

} // namespace velmora
