#pragma once
// A realtime cloud database held in memory. One InMemoryCloudService is the
// service side (the JSON tree and everything listening to it); each
// InMemoryCloudDatabase is one client with its own connection state and
// on-disconnect actions, so several devices can share one service.
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "data/firebase/cloud_database.h"
#include "models/date_time.h"

namespace velmora {

class InMemoryCloudService {
public:
    explicit InMemoryCloudService(WallClock clock = {}) : m_clock(std::move(clock)) {}
    InMemoryCloudService(const InMemoryCloudService&) = delete;
    InMemoryCloudService& operator=(const InMemoryCloudService&) = delete;

    // What is stored at a path (null when nothing is).
    Json valueAt(const QString& path) const;
    // Paths of the active listeners, as "value:", "childAdded:", ... + path.
    QStringList listenerDescriptions() const;
    // The service's clock, in milliseconds.
    qint64 serverTime() const;

    struct Listener {
        QStringList segments;
        CloudEventType type = CloudEventType::value;
        CloudEventHandler onEvent;
        CloudErrorHandler onError;
        QPointer<QObject> context;
        bool active = true;
    };

    // Replaces the node at a path; null removes it. Placeholders must already
    // be resolved.
    void write(const QStringList& segments, Json value);
    void addListener(const std::shared_ptr<Listener>& listener);
    void removeListener(const Listener* listener);
    static void deliver(const std::shared_ptr<Listener>& listener, CloudEvent event);

private:
    Json m_root = Json::object();
    std::vector<std::shared_ptr<Listener>> m_listeners;
    WallClock m_clock;
};

class InMemoryCloudDatabase : public QObject, public CloudDatabase {
    Q_OBJECT
public:
    explicit InMemoryCloudDatabase(std::shared_ptr<InMemoryCloudService> service = {}, bool connected = true,
                                   QObject* parent = nullptr);
    ~InMemoryCloudDatabase() override;

    const std::shared_ptr<InMemoryCloudService>& service() const { return m_service; }
    Json valueAt(const QString& path) const { return m_service->valueAt(path); }

    bool isConnected() const { return m_connected; }
    // Losing the connection runs this client's on-disconnect actions.
    void setConnected(bool connected);
    // While set, every write, removal and on-disconnect registration fails
    // with this message.
    void setFailure(std::optional<QString> message) { m_failure = std::move(message); }
    // Calls made through this client (writes, removals, listeners, push ids,
    // on-disconnect actions).
    int operationCount() const { return m_operations; }
    int pendingDisconnectActions() const { return int(m_onDisconnect.size()); }

    QCoro::Task<> set(QString path, Json value) override;
    QCoro::Task<> remove(QString path) override;
    QString generatePushId() override;
    CloudSubscription listen(QString path, CloudEventType type, CloudEventHandler onEvent,
                             CloudErrorHandler onError = {}) override;
    QCoro::Task<> onDisconnectSet(QString path, Json value) override;
    QCoro::Task<> onDisconnectRemove(QString path) override;
    QCoro::Task<> cancelOnDisconnect(QString path) override;

private:
    QStringList checkedWritePath(const QString& path) const;
    void countAndCheck(bool isWrite);
    Json resolved(Json value) const;

    struct DisconnectAction {
        QStringList segments;
        Json value; // null removes
    };

    std::shared_ptr<InMemoryCloudService> m_service;
    bool m_connected = true;
    std::optional<QString> m_failure;
    int m_operations = 0;
    std::vector<DisconnectAction> m_onDisconnect;
    std::vector<std::shared_ptr<InMemoryCloudService::Listener>> m_connectionListeners;
    qint64 m_lastPushTime = -1;
    std::array<quint8, 12> m_lastPushDigits{};
};

} // namespace velmora
