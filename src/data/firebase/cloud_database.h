#pragma once
// Our own interface to a realtime cloud database: a JSON tree addressed by
// slash-separated paths, with writes, removals, generated push ids, value and
// child streams, on-disconnect actions and a server-timestamp placeholder.
// The cloud transport and the display publisher see only this interface; a
// client for the real service plugs in behind it (see FirebaseRuntime).
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include <qcoro/qcorotask.h>

#include "models/json.h"

namespace velmora {

// A failed cloud operation (write refused, invalid path, offline, ...).
class CloudDatabaseException : public std::runtime_error {
public:
    explicit CloudDatabaseException(const QString& message) : std::runtime_error(message.toStdString()) {}
};

enum class CloudEventType { value, childAdded, childChanged, childRemoved };

// One delivery of a stream. For value events `key` is the node's own key and
// `value` its whole value (null when nothing is there); for child events
// `key` names the child and `value` is the child's value (its last value for
// a removal).
struct CloudEvent {
    CloudEventType type = CloudEventType::value;
    QString key;
    Json value;
};

using CloudEventHandler = std::function<void(const CloudEvent&)>;
using CloudErrorHandler = std::function<void(const QString&)>;

// A running stream. Cancelling (or destroying) it stops every further
// delivery, also of events already queued.
class CloudSubscription {
public:
    CloudSubscription() = default;
    explicit CloudSubscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    CloudSubscription(CloudSubscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    CloudSubscription& operator=(CloudSubscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    CloudSubscription(const CloudSubscription&) = delete;
    CloudSubscription& operator=(const CloudSubscription&) = delete;
    ~CloudSubscription() { cancel(); }

    bool isActive() const { return bool(m_cancel); }
    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, {}))
            cancel();
    }

private:
    std::function<void()> m_cancel;
};

// The client of one database. Paths are slash-separated; empty segments are
// ignored. Writing null or an empty object removes the node, and a node left
// without children disappears with it. Events are delivered from the event
// loop, never from inside the call that caused them.
class CloudDatabase {
public:
    virtual ~CloudDatabase() = default;

    // The location the client reports its connection at (true while connected).
    static QString connectedPath() { return QStringLiteral(".info/connected"); }

    virtual QCoro::Task<> set(QString path, Json value) = 0;
    virtual QCoro::Task<> remove(QString path) = 0;
    // A new child key: time-ordered (later keys sort after earlier ones) and
    // unique for this client.
    virtual QString generatePushId() = 0;
    // A new listener on a path. A value listener first receives the current
    // value, a child-added listener an "added" event for each child already
    // there.
    virtual CloudSubscription listen(QString path, CloudEventType type, CloudEventHandler onEvent,
                                     CloudErrorHandler onError = {}) = 0;
    // Actions the service carries out when this client's connection drops.
    virtual QCoro::Task<> onDisconnectSet(QString path, Json value) = 0;
    virtual QCoro::Task<> onDisconnectRemove(QString path) = 0;
    virtual QCoro::Task<> cancelOnDisconnect(QString path) = 0;
};

// The placeholder the service replaces by its own time in milliseconds.
Json serverTimestamp();
bool isServerTimestamp(const Json& value);

// The path's segments (empty ones dropped) and their join.
QStringList cloudPathSegments(const QString& path);
QString joinCloudPath(const QStringList& segments);
// The problem with a path as a database location, or an empty text when it
// is valid: a segment may not hold '.', '#', '$', '[', ']' or control
// characters (the ".info" root excepted).
QString cloudPathProblem(const QStringList& segments);

// Turns a push-id time and 72 random bits into the 20-character key.
QString makePushId(qint64 milliseconds, const std::array<quint8, 12>& randomDigits);

class CloudOnDisconnect;

// A location in a database. Cheap to copy; the database must outlive it.
class CloudReference {
public:
    CloudReference() = default;
    CloudReference(CloudDatabase* database, const QString& path);

    CloudDatabase* database() const { return m_database; }
    const QString& path() const { return m_path; }
    // The last segment ("" for the root).
    QString key() const;
    bool isValid() const { return m_database != nullptr; }

    // CloudDatabaseException for a name without any segment.
    CloudReference child(const QString& name) const;
    // A new child named by a generated push id.
    CloudReference push() const;

    QCoro::Task<> set(Json value) const { return m_database->set(m_path, std::move(value)); }
    QCoro::Task<> remove() const { return m_database->remove(m_path); }

    CloudSubscription onValue(CloudEventHandler onEvent, CloudErrorHandler onError = {}) const
    {
        return m_database->listen(m_path, CloudEventType::value, std::move(onEvent), std::move(onError));
    }
    CloudSubscription onChild(CloudEventType type, CloudEventHandler onEvent, CloudErrorHandler onError = {}) const
    {
        return m_database->listen(m_path, type, std::move(onEvent), std::move(onError));
    }
    CloudOnDisconnect onDisconnect() const;

    bool operator==(const CloudReference&) const = default;

private:
    CloudDatabase* m_database = nullptr;
    QString m_path;
};

class CloudOnDisconnect {
public:
    explicit CloudOnDisconnect(CloudReference ref) : m_ref(std::move(ref)) {}
    QCoro::Task<> set(Json value) const { return m_ref.database()->onDisconnectSet(m_ref.path(), std::move(value)); }
    QCoro::Task<> remove() const { return m_ref.database()->onDisconnectRemove(m_ref.path()); }
    QCoro::Task<> cancel() const { return m_ref.database()->cancelOnDisconnect(m_ref.path()); }

private:
    CloudReference m_ref;
};

} // namespace velmora
