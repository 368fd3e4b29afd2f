/*
 * Packs a device's setup and serves it for pickup while a dialog is open. Control enters through
 * showProvisioningPackage, which waits for the store's package, turns refusals into notices and
 * otherwise shows a ProvisioningQrDialog in the overlay. The dialog builds its widgets first and
 * then launches startServer, which fills m_payload or m_error. showState derives what is visible
 * from those two and from the server's claimed flag, so it is run again whenever one of them or
 * the theme changes. Because a start can outlast the dialog, both the destructor and startServer
 * may have to stop the server.
 */
#include "screens/devices/provisioning_qr_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "l10n/device_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/tablet_texts.h"
#include "models/errors.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/command_runner.h"
#include "state/app_store.h"
#include "state/device_names.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/busy_spinner.h"
#include "widgets/cards.h"
#include "widgets/modal_overlay.h"
#include "widgets/notice_host.h"
#include "widgets/qr_image.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kContentWidth = 420;
constexpr int kProvisioningQrDialogLabelColumnWidth = 150;
// The drawn code including its quiet zone: 260 pixels, of which 260 - 2 * 10 = 240 hold modules.
constexpr int kQrSize = 260;
constexpr int kQrQuietZonePx = 10;
// White added outside the quiet zone. The label is 260 + 2 * 12 = 284 pixels square, which leaves
// 12 + 10 = 22 white pixels on each side of the modules.
constexpr int kQrMargin = 12;

// A label-and-value row whose value can be selected and copied.
QWidget* valueRow(const QString& label, QLabel* value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    auto* labelText = new QLabel(label);
    labelText->setFixedWidth(kProvisioningQrDialogLabelColumnWidth);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    value->setWordWrap(true);
    // Adding the labels to the row's layout makes them children of the row. The caller creates
    // `value` without a parent, so this is where it gets an owner.
    layout->addWidget(labelText, 0, Qt::AlignTop);
    layout->addWidget(value, 1);
    followTheme(row, [labelText, value] {
        const AppTheme& t = appTheme();
        applyTextStyle(labelText, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        AppTextStyle bold = t.text.bodyLarge.withWeight(700).withColor(t.role(&MaterialScheme::onSurface));
        bold.letterSpacing = 1;
        applyTextStyle(value, bold);
    });
    return row;
}

} // namespace

QImage renderQrCode(const QString& text, int size, int quietZone)
{
    // The white fill doubles as the quiet zone and as the answer when no code can be made: a null
    // module image leaves a blank white square of the requested size.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // One pixel per module, spread over the square inside the quiet zone.
    const QImage modules = qrImage(text.toUtf8(), 1, 0);
    if (modules.isNull())
        return image;
    // The module image is scaled to this side whatever its own size. With size 260 and quiet zone
    // 10 the side is 240, so a code of 25 modules gets 9.6 pixels per module. `size` must exceed
    // twice `quietZone`, or no room is left for the modules.
    const int side = size - 2 * quietZone;
    QPainter painter(&image);
    painter.drawImage(QRect(quietZone, quietZone, side, side), modules);
    return image;
}

// The order of initialisation matters here. The base class reads inputs.device for the title
// before `inputs` is moved into m_inputs, and m_server is built from m_inputs, so m_inputs must
// stay declared before m_server in the class. The widgets made in the initialiser list have no
// parent until the body puts them into layouts.
ProvisioningQrDialog::ProvisioningQrDialog(const ViewContext& context, ProvisioningDialogInputs inputs,
                                           ProvisioningServerOptions serverOptions, QWidget* parent)
    : DialogPanel(context.l10n().table<TabletTexts>().provisioningDialogTitle(device_names::shownName(inputs.device)),
                  kContentWidth, parent),
      m_context(context), m_inputs(std::move(inputs)),
      m_server(
          std::make_shared<ProvisioningServer>(m_inputs.packageText, m_inputs.adminDeviceId, std::move(serverOptions))),
      m_progress(new BusySpinner), m_errorLabel(new QLabel), m_qrArea(new QWidget), m_qr(new QLabel),
      m_claimIcon(nullptr), m_claimText(new QLabel), m_serverRows(new QWidget), m_hostValue(new QLabel),
      m_codeValue(new QLabel), m_roleValue(nullptr), m_scopeValue(nullptr)
{
    setObjectName(QStringLiteral("provisioningQrDialog"));
    const auto& tabletTexts = context.l10n().table<TabletTexts>();
    const auto& settings = context.l10n().table<SettingsTexts>();
    auto* content = new QWidget;
    content->setFixedWidth(kContentWidth);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);

    m_progress->setObjectName(QStringLiteral("provisioningProgress"));
    contentColumn->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_errorLabel->setObjectName(QStringLiteral("provisioningError"));
    m_errorLabel->setWordWrap(true);
    contentColumn->addWidget(m_errorLabel);

    // The QR code on a white square with its margin, so it scans on any theme.
    auto* qrColumn = new QVBoxLayout(m_qrArea);
    qrColumn->setContentsMargins(0, 0, 0, 0);
    qrColumn->setSpacing(12);
    m_qr->setObjectName(QStringLiteral("provisioningQr"));
    m_qr->setFixedSize(kQrSize + 2 * kQrMargin, kQrSize + 2 * kQrMargin);
    m_qr->setAlignment(Qt::AlignCenter);
    m_qr->setStyleSheet(QStringLiteral("background: white;"));
    qrColumn->addWidget(m_qr, 0, Qt::AlignHCenter);
    auto* claimRow = new QHBoxLayout;
    claimRow->setSpacing(8);
    // Kept as its concrete type in a local because the theme callback below needs setColor, while
    // the m_claimIcon member is a plain QWidget.
    auto* icon = new MaterialIconView(MaterialIcon::checkCircle, 20, appTheme().primary);
    icon->setObjectName(QStringLiteral("packageReceivedIcon"));
    m_claimIcon = icon;
    m_claimText->setObjectName(QStringLiteral("provisioningClaimLine"));
    m_claimText->setWordWrap(true);
    claimRow->addWidget(icon, 0, Qt::AlignTop);
    claimRow->addWidget(m_claimText, 1);
    qrColumn->addLayout(claimRow);
    contentColumn->addWidget(m_qrArea);

    auto* rows = new QVBoxLayout(m_serverRows);
    rows->setContentsMargins(0, 12, 0, 0);
    rows->setSpacing(0);
    m_hostValue->setObjectName(QStringLiteral("adminIpAddressValue"));
    m_codeValue->setObjectName(QStringLiteral("joinCodeValue"));
    rows->addWidget(valueRow(tabletTexts.adminIpAddressLabel(), m_hostValue));
    rows->addWidget(valueRow(context.l10n().table<DeviceTexts>().joinCode(), m_codeValue));
    contentColumn->addWidget(m_serverRows);

    contentColumn->addSpacing(12);
    // Admin is the one mode tested for; a device in another mode is labelled a scorer tablet.
    auto* role = new LabelValueRow(tabletTexts.roleLabel(), m_inputs.device.mode == DeviceMode::admin
                                                                ? tabletTexts.roleAdminDevice()
                                                                : tabletTexts.roleScorerTablet());
    auto* scope = new LabelValueRow(tabletTexts.scopeLabel(), m_inputs.scope);
    m_roleValue = role->valueText();
    m_scopeValue = scope->valueText();
    m_roleValue->setObjectName(QStringLiteral("roleValue"));
    m_scopeValue->setObjectName(QStringLiteral("scopeValue"));
    contentColumn->addWidget(role);
    contentColumn->addWidget(scope);
    body()->addWidget(content);
    // Closing answers with an empty QVariant, and showProvisioningPackage discards the answer: it
    // only waits for the dialog to end.
    m_close = addAnswer(tabletTexts.close(), QVariant(), AppButton::Kind::text, QStringLiteral("closeButton"));

    // The claim line's style depends on whether the package was claimed, so a theme change goes
    // through showState instead of restyling that label here.
    followTheme(this, [this, icon] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_errorLabel, t.text.bodyMedium.withColor(t.role(&MaterialScheme::error)));
        icon->setColor(t.primary);
        showState();
    });
    // A claim changes neither m_payload nor m_error, so showState has to be triggered from the
    // notifier to swap the scan hint and the join code.
    connect(m_server->claimedNotifier(), &BoolNotifier::valueChanged, this, [this] { showState(); });
    // Where tablet sync could not start, a code would pair a tablet that can
    // never connect: the dialog says why instead of offering one.
    if (const std::optional<ListenFailure> sync = AppScope::read(context).tabletSyncListenFailure()) {
        m_error = sync->portInUse ? settings.tabletSyncPortInUseForSetup(sync->port)
                                  : settings.tabletSyncNotStarted(sync->error);
        showState();
        // The server is constructed but never started on this path, and m_payload stays empty, so
        // the error is all that shows above the role and scope rows. The destructor still calls
        // stop on it.
        return;
    }
    // This comes last because a QCoro task begins running as soon as it is called: startServer
    // executes inside the constructor up to its first suspension, and it needs the widgets and
    // connections in place.
    runCommand(this, ViewContext{}, QStringLiteral("ProvisioningQrDialog.startServer"), startServer(),
               Failure::logOnly());
}

ProvisioningQrDialog::~ProvisioningQrDialog()
{
    // The claimed flag reaches this dialog no more.
    disconnect(m_server->claimedNotifier(), nullptr, this, nullptr);
    m_server->stop();
}

QCoro::Task<> ProvisioningQrDialog::startServer()
{
    // Both locals are taken before the wait because `this` may be destroyed during it. `self`
    // tells whether the dialog is still there, and `server` keeps the server alive so that it can
    // be stopped even then.
    QPointer<ProvisioningQrDialog> self = this;
    const std::shared_ptr<ProvisioningServer> server = m_server;
    // The attempt hands a failure back as a value instead of throwing, so the check for a closed
    // dialog below is reached after a failed start too.
    const Attempt<QString> started = co_await attempt(server->start());
    // A failure that is no refusal is not one the user can act on: the
    // dialog keeps its progress and the log keeps the failure.
    const std::optional<QString> error = started.value ? std::nullopt : refusalMessage(started.error);
    // Logged before the check on `self`, so the failure is recorded even if the dialog has closed.
    if (!started.value && !error)
        logFailure(QStringLiteral("ProvisioningQrDialog.startServer"), started.error);
    if (!self) {
        // The dialog closed while the server started: it must not serve.
        server->stop();
        co_return;
    }
    const std::optional<QString>& payload = started.value;
    // At most one of the two is set: `error` is empty whenever the start gave a value. Both stay
    // empty after a failure that is no refusal, which showState renders as continuing progress.
    m_payload = payload;
    m_error = error;
    showState();
    fitOverlay();
}

void ProvisioningQrDialog::fitOverlay()
{
    // The dialog grew or shrank: its layer sizes and centres the panel anew
    // (clamped to the window, the content scrolling), as on a window resize.
    QTimer::singleShot(0, this, [this] {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (w->objectName() == QStringLiteral("modalLayer")) {
                // Old and new size are equal: the layer itself does not change, and the event
                // serves only to run its resize handling.
                QResizeEvent resize(w->size(), w->size());
                QCoreApplication::sendEvent(w, &resize);
                return;
            }
        }
    });
}

void ProvisioningQrDialog::showState()
{
    const auto& tabletTexts = m_context.l10n().table<TabletTexts>();
    const AppTheme& t = appTheme();
    // Three states come from two optionals: neither set shows progress, m_error shows the message,
    // and m_payload shows the QR code with the address and code rows.
    m_progress->setVisible(!m_payload && !m_error);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_qrArea->setVisible(m_payload.has_value());
    m_serverRows->setVisible(m_payload.has_value());
    if (!m_payload)
        return;
    // The payload is set once and never changes, so the code is drawn on the first pass only.
    // Later passes, such as a claim or a theme change, find the pixmap and keep it.
    if (m_qr->pixmap().isNull()) {
        QImage square(kQrSize + 2 * kQrMargin, kQrSize + 2 * kQrMargin, QImage::Format_RGB32);
        square.fill(Qt::white);
        QPainter painter(&square);
        painter.drawImage(kQrMargin, kQrMargin, renderQrCode(*m_payload, kQrSize, kQrQuietZonePx));
        // Painting has to end before the image is converted, as the painter is still active on it
        // until then.
        painter.end();
        m_qr->setPixmap(QPixmap::fromImage(square));
    }
    const bool claimed = m_server->claimed();
    m_claimIcon->setVisible(claimed);
    if (claimed) {
        m_claimText->setText(tabletTexts.provisioningPackageReceived());
        m_claimText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        applyTextStyle(m_claimText, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurface)));
    } else {
        m_claimText->setText(tabletTexts.provisioningScanHint());
        m_claimText->setAlignment(Qt::AlignCenter);
        applyTextStyle(m_claimText, t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    }
    m_hostValue->setText(m_server->hostAddress().value_or(QString()));
    // Once claimed, the code gives way to a text saying it was used. Before that a missing code
    // shows as a dash, whereas a missing address leaves its field empty.
    if (claimed)
        m_codeValue->setText(tabletTexts.joinCodeUsed());
    else
        m_codeValue->setText(m_server->displayCode().value_or(tabletTexts.noValueDash()));
}

QCoro::Task<> showProvisioningPackage(ViewContext context, QPointer<QWidget> screen, ClubDevice device,
                                      ProvisioningServerOptions serverOptions)
{
    // Guarded pointers, since the screen, store and overlay can all disappear during the waits.
    // The parameters are taken by value for a similar reason: a coroutine keeps copies across
    // suspension, while references could dangle.
    QPointer<AppStore> store = &AppScope::read(context);
    QPointer<ModalOverlay> overlay = context.overlay;
    QPointer<NoticeHost> notices = context.notices;
    const Attempt<QString> built = co_await attempt(store->buildProvisioningPackage(device.id));
    // Checked before the result is looked at, so a packing failure is dropped quietly when the
    // screen has gone.
    if (!screen || !store || !overlay)
        co_return;
    if (!built.value) {
        std::optional<QString> refusal = refusalMessage(built.error);
        // An ArgumentError takes precedence over the general refusal text. With an empty message
        // it is reported as an unknown device.
        if (const std::optional<ArgumentError> bad = failureAs<ArgumentError>(built.error))
            refusal = bad->message().isEmpty() ? context.l10n().table<TabletTexts>().deviceNotFound() : bad->message();
        if (!refusal)
            std::rethrow_exception(built.error);
        if (notices)
            notices->showNotice(*refusal);
        co_return;
    }
    const QString packageText = *built.value;
    // Without a current device the dialog gets no admin device id, and the server is built with an
    // empty one.
    const std::optional<ClubDevice> self = store->currentDevice();
    ProvisioningDialogInputs inputs{device, packageText, store->deviceLaneScopeLabel(device),
                                    self ? std::optional<QString>(self->id) : std::nullopt};
    auto* dialog = new ProvisioningQrDialog(context, std::move(inputs), std::move(serverOptions));
    QCoro::Task<QVariant> showing = overlay->show(dialog);
    co_await std::move(showing);
}

} // namespace velmora
