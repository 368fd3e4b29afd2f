#pragma once
// Multicast-DNS announcement and discovery of the club host. On this platform
// it announces and resolves nothing: club discovery runs on the LAN
// transport's UDP adverts, and this service only logs and keeps its timer.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velmora {

class MdnsDiscoveryService : public QObject {
    Q_OBJECT
public:
    MdnsDiscoveryService(std::function<QString()> clubIdProvider, std::function<QString()> deviceIdProvider, int port,
                         QObject* parent = nullptr);
    ~MdnsDiscoveryService() override;

    QCoro::Task<> startHostBroadcast();
    QCoro::Task<> startClientDiscovery();
    QCoro::Task<> stopDiscovery();
    QCoro::Task<> close();
    // Closes, then deletes this once control is back in the event loop.
    QCoro::Task<> closeAndDeleteLater();

    // Why nothing is announced, as the log lines begin: only an Apple build
    // turns mDNS off; elsewhere it is not built in.
    static QString offReason();

    int port() const { return m_port; }
    bool hasReResolveTimer() const { return m_reResolveTimer != nullptr; }
    // 30 seconds unless set otherwise.
    void setReResolveInterval(std::chrono::milliseconds interval) { m_interval = interval; }

private:
    void stopTimer();

    std::function<QString()> m_clubId;
    std::function<QString()> m_deviceId;
    int m_port;
    std::chrono::milliseconds m_interval{30000};
    QTimer* m_reResolveTimer = nullptr;
};

} // namespace velmora
