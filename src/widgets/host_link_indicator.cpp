/*
 * Derives a link status from the link's state, the device's addresses and the clock, and shows it
 * as an icon; a second widget reports which activity a page shows. In the indicator, every network
 * check ends in rebuild(), which sets status, size, tooltip and spin, while paintEvent() only
 * reads them. In the tracker, the first show, the timer and setActivity() mark a report as
 * pending, and a deferred call sends it once the widget is visible.
 */
#include "widgets/host_link_indicator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <optional>

#include "data/async/start_detached.h"
#include "data/platform/network_info.h"
#include "l10n/app_localizations.h"
#include "l10n/shell_texts.h"
#include "models/date_time.h"
#include "theme/theme_painting.h"
#include "widgets/server_icons.h"

namespace velmora {

namespace {

constexpr qint64 kFreshLinkMicros = 50LL * 1000 * 1000; // 2.5 x the 20 s heartbeat
constexpr qint64 kUnreachableMicros = 30LL * 1000 * 1000;
constexpr int kNetworkCheckMs = 5000;
constexpr int kSpinPeriodMs = 1400;
constexpr int kTooltipMs = 4000;

constexpr quint32 kLinkGreen = 0xFF2E9E5B;
constexpr quint32 kLinkAmber = 0xFFE0A526;
constexpr quint32 kLinkRed = 0xFFE5534B;
constexpr quint32 kLinkGrey = 0xFF9AA3AF;

} // namespace

QString toString(HostLinkStatus status)
{
    switch (status) {
    case HostLinkStatus::connected: return QStringLiteral("HostLinkStatus.connected");
    case HostLinkStatus::connecting: return QStringLiteral("HostLinkStatus.connecting");
    case HostLinkStatus::unreachable: return QStringLiteral("HostLinkStatus.unreachable");
    case HostLinkStatus::noNetwork: break;
    }
    return QStringLiteral("HostLinkStatus.noNetwork");
}

// The order of the tests is the priority: a missing network hides whatever the link says, and the
// unreachable limit applies to an unlinked device only. Unlinked for 29 s gives connecting, for 30
// s unreachable; with no known start of the outage it stays connecting.
HostLinkStatus resolveHostLinkStatus(bool linked, const std::optional<DateTime>& unlinkedSince, bool hasNetwork,
                                     const std::optional<DateTime>& lastHeard, const DateTime& now)
{
    if (!hasNetwork)
        return HostLinkStatus::noNetwork;
    if (linked) {
        // Linked but silent counts as connecting: last heard 50 s ago is still connected, 51 s ago
        // or never heard is not.
        if (lastHeard && lastHeard->microsecondsTo(now) <= kFreshLinkMicros)
            return HostLinkStatus::connected;
        return HostLinkStatus::connecting;
    }
    if (unlinkedSince && unlinkedSince->microsecondsTo(now) >= kUnreachableMicros)
        return HostLinkStatus::unreachable;
    return HostLinkStatus::connecting;
}

QString hostLinkStatusText(const ShellTexts& texts, HostLinkStatus status)
{
    switch (status) {
    case HostLinkStatus::connected: return texts.hostLinkConnected();
    case HostLinkStatus::connecting: return texts.hostLinkConnecting();
    case HostLinkStatus::unreachable: return texts.hostLinkUnreachable();
    case HostLinkStatus::noNetwork: break;
    }
    return texts.hostLinkNoNetwork();
}

// ---- HostLinkIndicator ------------------------------------------------------------

HostLinkIndicator::HostLinkIndicator(const AppLocalizations& texts, LinkSource source, WallClock clock, QWidget* parent)
    : QWidget(parent), m_texts(texts.table<ShellTexts>()), m_source(std::move(source)), m_clock(std::move(clock)),
      m_lookup([] { return loadLocalIpAddresses(); }), m_networkTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("hostLinkIndicator"));
    // The timer is only prepared here; showEvent() starts it, so an indicator that is never shown
    // looks up no addresses by itself.
    m_networkTimer->setInterval(kNetworkCheckMs);
    connect(m_networkTimer, &QTimer::timeout, this, [this] { checkNetwork(); });
    rebuild();
}

HostLinkIndicator::~HostLinkIndicator() = default;

QSize HostLinkIndicator::sizeHint() const
{
    // The 28 px icon box with 8 px on either side, 44 px in all. paintEvent() uses the same
    // numbers, so change them together.
    return m_status ? QSize(8 + 28 + 8, 28) : QSize(0, 0);
}

bool HostLinkIndicator::isSpinning() const
{
    return m_spin && m_spin->state() == QAbstractAnimation::Running;
}

// The first show checks at once, as the timer's first tick comes only after 5 s. Later shows add
// nothing, since the timer keeps running while the widget is hidden.
void HostLinkIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    checkNetwork();
    m_networkTimer->start();
}

void HostLinkIndicator::checkNetwork()
{
    // The lookup may end after the widget is gone, so the handler holds a guarded pointer instead
    // of `this`.
    QPointer<HostLinkIndicator> self(this);
    // A failed lookup falls back to the link-based statuses.
    startDetached(lookUpNetwork(), QStringLiteral("HostLinkIndicator.checkNetwork"), {}, [self](const QString&) {
        if (self)
            self->setHasNetwork(true);
    });
}

QCoro::Task<> HostLinkIndicator::lookUpNetwork()
{
    QPointer<HostLinkIndicator> self(this);
    // The copy lives in the coroutine, so the function and its captures survive the wait even if
    // setAddressLookup() replaces m_lookup or the widget is destroyed. After the wait, members are
    // reached through `self` only.
    AddressLookup lookup = m_lookup;
    const QStringList addresses = co_await lookup();
    if (self)
        self->setHasNetwork(std::any_of(addresses.begin(), addresses.end(),
                                        [](const QString& a) { return !a.contains(QLatin1Char(':')); }));
}

void HostLinkIndicator::setHasNetwork(bool hasNetwork)
{
    m_hasNetwork = hasNetwork;
    rebuild();
}

void HostLinkIndicator::rebuild()
{
    // An unset source is treated like one that answers none: the status is cleared and the widget
    // shrinks to nothing.
    const std::optional<HostLinkState> link = m_source ? m_source() : std::nullopt;
    if (!link) {
        m_status.reset();
        if (m_spin)
            m_spin->stop();
        setFixedSize(0, 0);
        setToolTip({});
        return;
    }
    const HostLinkStatus status = resolveHostLinkStatus(link->linked, link->linked ? std::nullopt : link->unlinkedSince,
                                                        m_hasNetwork, link->lastHeard, m_clock.now());
    m_status = status;
    setFixedSize(sizeHint());
    setToolTip(hostLinkStatusText(m_texts, status));
    setAccessibleName(hostLinkStatusText(m_texts, status));
    if (status == HostLinkStatus::connecting) {
        // The animation is made once and reused. It is started only when not running, because
        // rebuild() is called often and a restart would make the icon jump back to its first
        // angle.
        if (!m_spin) {
            m_spin = new QVariantAnimation(this);
            m_spin->setStartValue(0.0);
            m_spin->setEndValue(-360.0); // anticlockwise
            m_spin->setDuration(kSpinPeriodMs);
            // -1 loops until stop() is called.
            m_spin->setLoopCount(-1);
            connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_angle = v.toReal();
                update();
            });
        }
        if (m_spin->state() != QAbstractAnimation::Running)
            m_spin->start();
    } else if (m_spin && m_spin->state() == QAbstractAnimation::Running) {
        m_spin->stop();
        m_angle = 0;
    }
    update();
}

void HostLinkIndicator::paintEvent(QPaintEvent*)
{
    if (!m_status)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centres the box vertically, should the widget be given more height than 28.
    const QRectF box(8, (height() - 28) / 2.0, 28, 28);
    switch (*m_status) {
    case HostLinkStatus::connected: {
        const QColor green = argbColor(kLinkGreen);
        paintMaterialIcon(p, QRectF(box.topLeft(), QSizeF(22, 22)), MaterialIcon::dns, 22, green);
        // The server icon reaches x 30 and the badge starts at x 21, so they overlap; the white
        // disc, drawn between them, keeps the tick readable.
        const QRectF badge(box.right() - 15, box.bottom() - 15, 15, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(badge);
        paintMaterialIcon(p, badge, MaterialIcon::checkCircle, 13, green);
        break;
    }
    case HostLinkStatus::connecting:
        // Moving the origin to the centre first makes the icon turn around its own middle instead
        // of the widget's corner.
        p.translate(box.center());
        p.rotate(m_angle);
        paintMaterialIcon(p, QRectF(-12, -12, 24, 24), MaterialIcon::sync, 24, argbColor(kLinkAmber));
        break;
    case HostLinkStatus::unreachable: {
        const QRectF icon(box.center() - QPointF(12, 12), QSizeF(24, 24));
        paintMaterialIcon(p, icon, MaterialIcon::dns, 24, argbColor(kLinkRed));
        // paintSlash() is given a size but no position, so the origin moves to the icon's corner.
        p.translate(icon.topLeft());
        paintSlash(p, icon.size(), argbColor(kLinkRed));
        break;
    }
    case HostLinkStatus::noNetwork:
        paintMaterialIcon(p, QRectF(box.center() - QPointF(12, 12), QSizeF(24, 24)), MaterialIcon::wifiOff, 24,
                          argbColor(kLinkGrey));
        break;
    }
}

// Shows the tooltip on a press as well, for touch screens, where nothing hovers.
void HostLinkIndicator::mousePressEvent(QMouseEvent* event)
{
    if (m_status)
        QToolTip::showText(event->globalPosition().toPoint(), hostLinkStatusText(m_texts, *m_status), this, rect(),
                           kTooltipMs);
    QWidget::mousePressEvent(event);
}

// ---- DeviceActivityTracker ------------------------------------------------------------

DeviceActivityTracker::DeviceActivityTracker(DeviceActivity activity, const std::optional<QString>& detail,
                                             QWidget* child, Reporter reporter, QWidget* parent)
    : QWidget(parent), m_activity(activity), m_detail(detail), m_child(child), m_reporter(std::move(reporter))
{
    setObjectName(QStringLiteral("deviceActivityTracker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

void DeviceActivityTracker::setActivity(DeviceActivity activity, const std::optional<QString>& detail)
{
    // Repeating the current values sends nothing extra; only a real change reports ahead of the
    // timer.
    if (activity == m_activity && detail == m_detail)
        return;
    m_activity = activity;
    m_detail = detail;
    reportActivity();
}

void DeviceActivityTracker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer is created on the first show and then runs on while hidden. Its ticks only leave a
    // report pending, so a page hidden for several intervals sends one report when it shows again,
    // and a page shown again before a tick sends none.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kReportIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &DeviceActivityTracker::reportActivity);
        m_timer->start();
        if (!m_reportedOnce) {
            m_reportedOnce = true;
            m_reportPending = true;
        }
    }
    if (m_reportPending)
        scheduleReport();
}

// A report waits until this view is drawn, so a page hidden under another
// page reports only once it shows again.
void DeviceActivityTracker::reportActivity()
{
    // Set before the visibility test, so that showEvent() finds the report of a hidden page.
    m_reportPending = true;
    if (isVisible())
        scheduleReport();
}

void DeviceActivityTracker::scheduleReport()
{
    QPointer<DeviceActivityTracker> self(this);
    // The zero delay lets the event loop run first. Several calls may be queued, but the first one
    // to report clears the flag and the rest return. Values are read when it runs, so the latest
    // activity is sent.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_reportPending || !self->isVisible())
            return;
        // Cleared before the reporter runs, so a change of activity made from inside it is marked
        // pending again and not lost.
        self->m_reportPending = false;
        if (self->m_reporter)
            self->m_reporter(self->m_activity, self->m_detail);
    });
}

} // namespace velmora
