/*
 * Collects an address and a join code, checks both on this device, then asks the device at that
 * address for its package. A click or Return in the code field enters connectToAdmin(), which
 * starts the fetchPackage() coroutine only when both fields pass. On success the page pops itself
 * with a ProvisioningScanResult, the value open() is waiting for; on failure it stays up with its
 * fields as typed, ready for another try. The m_connecting flag keeps a second request from
 * starting while one waits.
 */
#include "screens/shell/welcome_setup_code.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <optional>

#include "data/servers/provisioning_client.h"
#include "l10n/device_texts.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/error_words.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kFormWidth = 440;

} // namespace

bool isValidAdminAddress(const QString& text)
{
    // fetchPackage() trims the same way, so the text checked here is the text used as the host.
    const QString trimmed = text.trimmed();
    QHostAddress address;
    // A scope id ("fe80::1%eth0") is not something the admin device shows.
    return !trimmed.contains(QLatin1Char('%')) && address.setAddress(trimmed);
}

std::optional<QString> joinCodeDigits(const QString& text)
{
    // Only ASCII digits are kept and everything else is skipped, so "123 456" gives "123456" while
    // "12345" gives none. QChar::isDigit() would let digits of other scripts through as well.
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.size() != 6)
        return std::nullopt;
    return digits;
}

// The fields and labels are made without a parent; adding them to the column hands them to the
// form, which then owns them.
PairingCodeScreen::PairingCodeScreen(const ViewContext& context, QWidget* parent)
    : ScreenBase(context, parent), m_port(quint16(AppScope::read(context).build().provisioningPort)),
      m_address(new QLineEdit), m_code(new QLineEdit), m_error(new QLabel)
{
    setObjectName(QStringLiteral("pairingCodeScreen"));
    const auto& deviceTexts = l10n().table<DeviceTexts>();
    m_addressError = new QLabel(deviceTexts.adminDeviceIpInvalid());
    m_codeError = new QLabel(deviceTexts.joinCodeInvalid());
    m_connect = new AppButton(deviceTexts.connect(), AppButton::Kind::filled);
    auto* form = new QWidget;
    form->setMaximumWidth(kFormWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* intro = new QLabel(deviceTexts.setupCodeInstructions());
    intro->setWordWrap(true);
    auto* addressLabel = new QLabel(deviceTexts.adminDeviceIpAddress());
    auto* codeLabel = new QLabel(deviceTexts.joinCode());
    m_address->setObjectName(QStringLiteral("adminAddressField"));
    m_address->setPlaceholderText(deviceTexts.adminDeviceIpHint());
    m_address->setAccessibleName(deviceTexts.adminDeviceIpAddress());
    m_address->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    m_code->setObjectName(QStringLiteral("joinCodeField"));
    m_code->setPlaceholderText(deviceTexts.joinCodeHint());
    m_code->setAccessibleName(deviceTexts.joinCode());
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    // Seven characters leave room for six digits and one space, as in "123 456".
    m_code->setMaxLength(7);
    // The pattern also accepts an empty or short text. QLineEdit emits returnPressed only for
    // acceptable input, so Return on an incomplete code still reaches connectToAdmin() and shows
    // the error; the count is left to joinCodeDigits().
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), m_code));
    m_addressError->setObjectName(QStringLiteral("adminAddressError"));
    m_codeError->setObjectName(QStringLiteral("joinCodeError"));
    m_error->setObjectName(QStringLiteral("pairingError"));
    // Hidden explicitly, so that showing the page does not show them too; a hidden label takes no
    // room in the column.
    for (QLabel* label : {m_addressError, m_codeError, m_error}) {
        label->setWordWrap(true);
        label->hide();
    }
    m_connect->setObjectName(QStringLiteral("connectButton"));
    m_connect->setLeadingIcon(MaterialIcon::link);

    column->addWidget(intro);
    column->addSpacing(12);
    column->addWidget(addressLabel);
    column->addWidget(m_address);
    column->addWidget(m_addressError);
    column->addSpacing(8);
    column->addWidget(codeLabel);
    column->addWidget(m_code);
    column->addWidget(m_codeError);
    column->addSpacing(8);
    column->addWidget(m_error);
    column->addWidget(m_connect, 0, Qt::AlignLeft);

    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The large stretch factor gives the form nearly the whole row until it reaches kFormWidth;
    // the side stretches then share the rest. In a row 1000 wide the form stops at 440 and about
    // 280 stays on each side.
    row->addWidget(form, 100);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = deviceTexts.enterSetupCodeTitle(),
                                       .section = AppSection::home,
                                       .body = new PageBody({centred})}));

    // The locals are captured by value because the callback may run after the constructor has
    // returned; a reference to them would dangle by then.
    followTheme(this, [=, this] {
        const AppTheme& t = appTheme();
        applyTextStyle(intro, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(addressLabel, t.text.labelLarge);
        applyTextStyle(codeLabel, t.text.labelLarge);
        for (QLabel* label : {m_addressError, m_codeError, m_error})
            applyTextStyle(label, t.text.bodySmall.withColor(t.role(&MaterialScheme::error)));
    });
    connect(m_connect, &QPushButton::clicked, this, [this] { connectToAdmin(); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { connectToAdmin(); });
}

// The flag and the button change together: the flag stops a repeated call, the button shows the
// state.
void PairingCodeScreen::setConnecting(bool connecting)
{
    m_connecting = connecting;
    m_connect->setEnabled(!connecting);
    // The spinner takes the link icon's place while the request waits.
    m_connect->setBusy(connecting);
}

void PairingCodeScreen::connectToAdmin()
{
    // Disabling the button does not stop Return in the code field, so the flag has to be checked
    // here as well.
    if (m_connecting)
        return;
    const bool addressValid = isValidAdminAddress(m_address->text());
    const std::optional<QString> digits = joinCodeDigits(m_code->text());
    // Both messages are set on each try: two bad fields are reported at once, and a corrected one
    // loses its message.
    m_addressError->setVisible(!addressValid);
    m_codeError->setVisible(!digits);
    if (addressValid && digits)
        run(QStringLiteral("connectToAdmin"), fetchPackage(), Failure::logOnly());
}

QCoro::Task<> PairingCodeScreen::fetchPackage()
{
    // Both inputs are copied before the first co_await, so edits made during the wait change
    // neither the request nor the host handed back. The digits were checked by connectToAdmin()
    // just before, so the empty fallback is not reached from there.
    const QString host = m_address->text().trimmed();
    const QString digits = joinCodeDigits(m_code->text()).value_or(QString());
    setConnecting(true);
    // Clears the last try's message, so a failure without words of its own leaves no old text
    // standing.
    m_error->hide();
    const Attempt<QString> fetched = co_await guard(attempt(fetchPackageByCode(host, digits, {.port = m_port})));
    // Runs before the outcome is looked at, so success and failure both free the button.
    setConnecting(false);
    if (fetched.value) {
        if (Navigator* navigator = context().navigator)
            navigator->popPage(this, QVariant::fromValue(ProvisioningScanResult{*fetched.value, host}));
        co_return;
    }
    // A refusal names itself; any other failure is not one the user can act
    // on (a body that is not text): the page just frees the button.
    logFailure(QStringLiteral("PairingCodeScreen.fetch"), fetched.error);
    std::optional<QString> refusal = refusalMessage(fetched.error);
    // A provisioning failure has more exact words and replaces the general refusal text; with
    // neither, the label stays hidden.
    if (const std::optional<ProvisioningFetchFailure> failure = provisioningFetchFailureOf(fetched.error))
        refusal = setupCodeFailureWords(l10n(), *failure);
    if (refusal) {
        m_error->setText(*refusal);
        m_error->show();
    }
}

// The context is taken by value: the coroutine keeps its own copy across the wait, whatever
// happens to the caller's.
QCoro::Task<std::optional<ProvisioningScanResult>> PairingCodeScreen::open(ViewContext context)
{
    if (!context.navigator)
        co_return std::nullopt;
    QVariant result = co_await context.navigator->pushNamedForResult(AppRoutes::pairingCode);
    // A page closed without a result leaves a variant that does not convert, which becomes none
    // here.
    if (!result.canConvert<ProvisioningScanResult>())
        co_return std::nullopt;
    co_return result.value<ProvisioningScanResult>();
}

QCoro::Task<std::optional<ProvisioningScanResult>> QrScanScreen::open(ViewContext context)
{
    std::optional<ProvisioningScanResult> result = co_await PairingCodeScreen::open(context);
    co_return result;
}

} // namespace velmora
