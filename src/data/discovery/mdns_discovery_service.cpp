/*
 * Discovery calls that log why they do nothing, while client discovery also keeps one repeating
 * timer whose ticks just log. Starting, stopping, closing and destruction share stopTimer(), so
 * there is at most one timer at a time.
 */
#include "data/discovery/mdns_discovery_service.h"

#include "data/lan_logger.h"

namespace velmora {

MdnsDiscoveryService::MdnsDiscoveryService(std::function<QString()> clubIdProvider,
                                           std::function<QString()> deviceIdProvider, int port, QObject* parent)
    : QObject(parent), m_clubId(std::move(clubIdProvider)), m_deviceId(std::move(deviceIdProvider)), m_port(port)
{
}

MdnsDiscoveryService::~MdnsDiscoveryService()
{
    stopTimer();
}

QString MdnsDiscoveryService::offReason()
{
#if defined(Q_OS_DARWIN)
    return QStringLiteral("mDNS disabled for Apple-safe build");
#else
    return QStringLiteral("mDNS not used on this platform");
#endif
}

QCoro::Task<> MdnsDiscoveryService::startHostBroadcast()
{
    // The id providers are called while the line is built, so it shows the ids in force now, not
    // those at construction.
    lanLog(offReason() + QStringLiteral("; host broadcast skipped clubId=") + m_clubId() + QStringLiteral(" deviceId=")
           + m_deviceId() + QStringLiteral(" port=") + QString::number(m_port));
    co_return;
}

QCoro::Task<> MdnsDiscoveryService::startClientDiscovery()
{
    // Without this, a second start would leave the earlier timer ticking as a child of this
    // object, with no pointer left to stop it.
    stopTimer();
    lanLog(offReason() + QStringLiteral("; client discovery skipped clubId=") + m_clubId());
    m_reResolveTimer = new QTimer(this);
    // Read once per start: a later setReResolveInterval() changes the next start, not a running
    // timer.
    m_reResolveTimer->setInterval(m_interval);
    connect(m_reResolveTimer, &QTimer::timeout, this,
            [this] { lanLog(offReason() + QStringLiteral("; re-resolve tick skipped clubId=") + m_clubId()); });
    m_reResolveTimer->start();
    co_return;
}

QCoro::Task<> MdnsDiscoveryService::stopDiscovery()
{
    stopTimer();
    co_return;
}

QCoro::Task<> MdnsDiscoveryService::close()
{
    // No host announcement exists to stop on this platform.
    stopTimer();
    co_return;
}

QCoro::Task<> MdnsDiscoveryService::closeAndDeleteLater()
{
    co_await close();
    deleteLater();
}

void MdnsDiscoveryService::stopTimer()
{
    if (m_reResolveTimer) {
        m_reResolveTimer->stop();
        delete m_reResolveTimer;
        m_reResolveTimer = nullptr;
    }
}

} // namespace velmora
