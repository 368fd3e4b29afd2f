/*
 * Keeps a cloud database as one JSON tree in memory, which several clients can share through the
 * same service. A client checks the path of a write, replaces timestamp placeholders and hands the
 * result to the service. The service records what the affected listeners saw, changes the tree and
 * then queues events for the differences, so handlers run later from the event loop. Each client
 * keeps its own connection state, connection listeners and on-disconnect actions; the actions go
 * through the same service write when the connection drops.
 */
#include "data/firebase/in_memory_cloud_database.h"

#include <QRandomGenerator>
#include <algorithm>

#include "models/date_time.h"

namespace velmora {

namespace {

std::string keyOf(const QString& segment)
{
    return segment.toStdString();
}

// The node at a path below `node`, or null.
const Json* nodeAt(const Json& node, const QStringList& segments, qsizetype from = 0)
{
    const Json* current = &node;
    for (qsizetype i = from; i < segments.size(); ++i) {
        // Only objects are entered, so a segment below a plain value or an array finds nothing. An
        // empty path yields `node` itself. The result points into the tree and must not be used
        // after the tree changes.
        if (!current->is_object())
            return nullptr;
        const auto it = current->find(keyOf(segments[i]));
        if (it == current->end())
            return nullptr;
        current = &*it;
    }
    return current;
}

Json valueOrNull(const Json* node)
{
    return node ? *node : Json(nullptr);
}

// Removes the node at a path and every parent it leaves empty.
void eraseAt(Json& node, const QStringList& segments, qsizetype index)
{
    if (!node.is_object())
        return;
    // There must be at least one segment; write handles the root itself for that reason.
    const auto it = node.find(keyOf(segments[index]));
    if (it == node.end())
        return;
    if (index + 1 == segments.size()) {
        node.erase(it);
        return;
    }
    eraseAt(*it, segments, index + 1);
    // Checked after the recursion, so emptiness climbs: when c is the only leaf in a/b/c, removing
    // it erases b and then a.
    if (it->is_object() && it->empty())
        node.erase(it);
}

// Walks down from the root, creating missing levels on the way. Anything in the way that is not an
// object is replaced by one, so writing a/b over a = 5 loses the 5.
void putAt(Json& root, const QStringList& segments, Json value)
{
    Json* current = &root;
    for (const QString& segment : segments) {
        if (!current->is_object())
            *current = Json::object();
        current = &(*current)[keyOf(segment)];
    }
    *current = std::move(value);
}

bool isEmptyValue(const Json& value)
{
    return value.is_null() || (value.is_object() && value.empty());
}

// Whole segments are compared, so "a/bc" is not below "a/b". Equal lists match, and an empty
// prefix matches everything, which puts a root listener above every write.
bool startsWith(const QStringList& list, const QStringList& prefix)
{
    if (prefix.size() > list.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), list.begin());
}

// Children of a node in key order, as the service delivers them.
std::vector<std::pair<QString, const Json*>> sortedChildren(const Json* node)
{
    // The pointers refer into `node`, so the list is good only while that tree stays unchanged.
    std::vector<std::pair<QString, const Json*>> out;
    if (!node || !node->is_object())
        return out;
    out.reserve(node->size());
    for (auto it = node->begin(); it != node->end(); ++it)
        out.emplace_back(QString::fromStdString(it.key()), &it.value());
    // The binary search in diffChildren relies on this exact QString order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// Compares the two child lists and reports only the kind of event the listener asked for. From
// {a:1, b:2} to {b:3, c:4}, a removal listener gets a with 1, an added listener c with 4 and a
// changed listener b with 3. A null node counts as having no children.
void diffChildren(const std::shared_ptr<InMemoryCloudService::Listener>& listener, const Json* before,
                  const Json* after)
{
    const auto oldChildren = sortedChildren(before);
    const auto newChildren = sortedChildren(after);
    auto findIn = [](const auto& children, const QString& key) -> const Json* {
        const auto it = std::lower_bound(children.begin(), children.end(), key,
                                         [](const auto& entry, const QString& k) { return entry.first < k; });
        return (it != children.end() && it->first == key) ? it->second : nullptr;
    };
    if (listener->type == CloudEventType::childRemoved) {
        for (const auto& [key, value] : oldChildren) {
            if (!findIn(newChildren, key))
                InMemoryCloudService::deliver(listener, {CloudEventType::childRemoved, key, *value});
        }
        return;
    }
    for (const auto& [key, value] : newChildren) {
        const Json* old = findIn(oldChildren, key);
        if (!old && listener->type == CloudEventType::childAdded)
            InMemoryCloudService::deliver(listener, {CloudEventType::childAdded, key, *value});
        else if (old && *old != *value && listener->type == CloudEventType::childChanged)
            InMemoryCloudService::deliver(listener, {CloudEventType::childChanged, key, *value});
    }
}

QString typeName(CloudEventType type)
{
    switch (type) {
    case CloudEventType::value: return QStringLiteral("value");
    case CloudEventType::childAdded: return QStringLiteral("childAdded");
    case CloudEventType::childChanged: return QStringLiteral("childChanged");
    case CloudEventType::childRemoved: return QStringLiteral("childRemoved");
    }
    return {};
}

bool isConnectedPath(const QStringList& segments)
{
    return segments.size() == 2 && segments[0] == QLatin1String(".info") && segments[1] == QLatin1String("connected");
}

} // namespace

// --- Service -----------------------------------------------------------------

Json InMemoryCloudService::valueAt(const QString& path) const
{
    return valueOrNull(nodeAt(m_root, cloudPathSegments(path)));
}

// Gives one "type:path" text per listener in order of registration, such as "childAdded:rooms".
// Connection listeners are missing here, because the clients hold them.
QStringList InMemoryCloudService::listenerDescriptions() const
{
    QStringList out;
    for (const auto& listener : m_listeners)
        out.append(typeName(listener->type) + QLatin1Char(':') + joinCloudPath(listener->segments));
    return out;
}

qint64 InMemoryCloudService::serverTime() const
{
    return m_clock.now().millisecondsSinceEpoch();
}

// The event is copied into a queued call on the context object, which also keeps the listener
// alive until the call has run. Callers can therefore pass values taken straight from the tree.
void InMemoryCloudService::deliver(const std::shared_ptr<Listener>& listener, CloudEvent event)
{
    if (!listener->context)
        return;
    QMetaObject::invokeMethod(
        listener->context.data(),
        [listener, event = std::move(event)] {
            // Tested when the call runs, not when it is queued, so cancelling also stops events
            // already waiting.
            if (listener->active)
                listener->onEvent(event);
        },
        Qt::QueuedConnection);
}

// The order matters: snapshots first, then the change, then the events. After the change the old
// children could no longer be told from the new ones.
void InMemoryCloudService::write(const QStringList& segments, Json value)
{
    if (isEmptyValue(value))
        value = nullptr;
    // A copy, since the tree is altered below. Writing the value that is already there ends here
    // and causes no event.
    const Json oldValue = valueOrNull(nodeAt(m_root, segments));
    if (oldValue == value)
        return;

    // What each affected listener saw before the write.
    struct Affected {
        std::shared_ptr<Listener> listener;
        Json before; // the child (listener above the write) or the listener's node
    };
    std::vector<Affected> affected;
    for (const auto& listener : m_listeners) {
        const QStringList& at = listener->segments;
        // The listener sits on the written node or above it. No snapshot is needed for a value
        // listener, nor for one on the node itself, where `oldValue` serves. Otherwise the one
        // child on the way to the write is kept: for a listener at "rooms" and a write to
        // "rooms/r1/name", that is "rooms/r1".
        if (startsWith(segments, at)) {
            if (listener->type == CloudEventType::value || at.size() == segments.size())
                affected.push_back({listener, Json()});
            else
                affected.push_back({listener, valueOrNull(nodeAt(m_root, segments.mid(0, at.size() + 1)))});
        } else if (startsWith(at, segments)) {
            // The listener sits below the write, so its old node is looked up inside `oldValue`,
            // skipping the segments the write already covers: for a write to "a" and a listener at
            // "a/b/c", only b and c are followed.
            affected.push_back({listener, valueOrNull(nodeAt(oldValue, at, segments.size()))});
        }
    }

    if (value.is_null()) {
        if (!segments.isEmpty())
            eraseAt(m_root, segments, 0);
        else
            m_root = Json::object();
    } else if (segments.isEmpty()) {
        // The root stays an object: any other value written there leaves an empty tree.
        m_root = value.is_object() ? value : Json::object();
    } else {
        putAt(m_root, segments, std::move(value));
    }

    // Events are only queued here, so no handler can write or cancel while this loop runs.
    for (const Affected& entry : affected) {
        const auto& listener = entry.listener;
        const QStringList& at = listener->segments;
        const Json* now = nodeAt(m_root, at);
        const QString key = at.isEmpty() ? QString() : at.last();
        if (listener->type == CloudEventType::value) {
            // A value listener below the write hears of it only if its own value changed;
            // replacing "a" while "a/b" stays equal sends nothing to "a/b".
            if (startsWith(segments, at) || entry.before != valueOrNull(now))
                deliver(listener, {CloudEventType::value, key, valueOrNull(now)});
            continue;
        }
        if (startsWith(segments, at) && at.size() < segments.size()) {
            // One child of the listener's node changed.
            const QString childKey = segments[at.size()];
            const Json* child = nodeAt(m_root, segments.mid(0, at.size() + 1));
            // With a listener at "rooms", the first write to "rooms/r1/name" is an addition of r1
            // and a different name is a change. Removing the name, if r1 held nothing else, prunes
            // r1 too and so counts as its removal, delivered with the old value.
            const bool existed = !entry.before.is_null();
            if (!existed && child && listener->type == CloudEventType::childAdded)
                deliver(listener, {CloudEventType::childAdded, childKey, *child});
            else if (existed && child && listener->type == CloudEventType::childChanged)
                deliver(listener, {CloudEventType::childChanged, childKey, *child});
            else if (existed && !child && listener->type == CloudEventType::childRemoved)
                deliver(listener, {CloudEventType::childRemoved, childKey, entry.before});
            continue;
        }
        // The listener's node itself was replaced.
        const Json before = at.size() == segments.size() ? oldValue : entry.before;
        diffChildren(listener, before.is_null() ? nullptr : &before, now);
    }
}

// The current state is queued at registration, ahead of events from later writes. Listeners for
// changed or removed children get nothing at first.
void InMemoryCloudService::addListener(const std::shared_ptr<Listener>& listener)
{
    m_listeners.push_back(listener);
    const Json* node = nodeAt(m_root, listener->segments);
    const QString key = listener->segments.isEmpty() ? QString() : listener->segments.last();
    if (listener->type == CloudEventType::value) {
        deliver(listener, {CloudEventType::value, key, valueOrNull(node)});
    } else if (listener->type == CloudEventType::childAdded) {
        for (const auto& [childKey, value] : sortedChildren(node))
            deliver(listener, {CloudEventType::childAdded, childKey, *value});
    }
}

void InMemoryCloudService::removeListener(const Listener* listener)
{
    std::erase_if(m_listeners, [listener](const auto& l) { return l.get() == listener; });
}

// --- Client ------------------------------------------------------------------

InMemoryCloudDatabase::InMemoryCloudDatabase(std::shared_ptr<InMemoryCloudService> service, bool connected,
                                             QObject* parent)
    : QObject(parent), m_service(service ? std::move(service) : std::make_shared<InMemoryCloudService>()),
      m_connected(connected)
{
}

// These listeners are shared with their subscriptions and may outlive the client, so they are
// marked inactive, not just dropped.
InMemoryCloudDatabase::~InMemoryCloudDatabase()
{
    for (const auto& listener : m_connectionListeners)
        listener->active = false;
}

// Does nothing when the state stays the same. On a drop the on-disconnect actions are written
// before the connection listeners are told.
void InMemoryCloudDatabase::setConnected(bool connected)
{
    if (connected == m_connected)
        return;
    m_connected = connected;
    if (!connected) {
        // Taking the list out empties it, so the actions run once, in the order they were
        // registered, and must be registered again after a reconnect. Placeholders are resolved
        // now and carry the time of the drop.
        const auto actions = std::exchange(m_onDisconnect, {});
        for (const DisconnectAction& action : actions)
            m_service->write(action.segments, resolved(action.value));
    }
    for (const auto& listener : m_connectionListeners)
        InMemoryCloudService::deliver(listener, {CloudEventType::value, QStringLiteral("connected"), Json(connected)});
}

// Counts the operation before it can fail, so refused writes are counted as well.
void InMemoryCloudDatabase::countAndCheck(bool isWrite)
{
    ++m_operations;
    if (isWrite && m_failure)
        throw CloudDatabaseException(*m_failure);
}

QStringList InMemoryCloudDatabase::checkedWritePath(const QString& path) const
{
    const QStringList segments = cloudPathSegments(path);
    const QString problem = cloudPathProblem(segments);
    if (!problem.isEmpty())
        throw CloudDatabaseException(problem);
    // cloudPathProblem accepts ".info" as a first segment because listeners may use it; writes are
    // refused here.
    if (!segments.isEmpty() && segments.first() == QLatin1String(".info"))
        throw CloudDatabaseException(QStringLiteral("Cannot write to \"%1\"").arg(path));
    return segments;
}

// The placeholder is itself an object, so it is tested before going into children. At time 5000,
// {"at": {".sv": "timestamp"}, "n": 1} becomes {"at": 5000, "n": 1}.
Json InMemoryCloudDatabase::resolved(Json value) const
{
    if (isServerTimestamp(value))
        return Json(m_service->serverTime());
    if (value.is_object() || value.is_array()) {
        for (auto& element : value)
            element = resolved(std::move(element));
    }
    return value;
}

// As this is a coroutine, an exception from the checks is kept in the task and reaches the caller
// when it is awaited.
QCoro::Task<> InMemoryCloudDatabase::set(QString path, Json value)
{
    countAndCheck(true);
    m_service->write(checkedWritePath(path), resolved(std::move(value)));
    co_return;
}

QCoro::Task<> InMemoryCloudDatabase::remove(QString path)
{
    countAndCheck(true);
    m_service->write(checkedWritePath(path), Json(nullptr));
    co_return;
}

QString InMemoryCloudDatabase::generatePushId()
{
    ++m_operations;
    const qint64 time = m_service->serverTime();
    if (time == m_lastPushTime) {
        // Same millisecond: count the random part up so keys stay ordered.
        for (int i = 11; i >= 0; --i) {
            // Counts in base 64 from the last digit: an ending of 5, 63 becomes 6, 0, the carry
            // moving one place left.
            if (++m_lastPushDigits[size_t(i)] < 64)
                break;
            m_lastPushDigits[size_t(i)] = 0;
        }
    } else {
        // A new millisecond starts from fresh random digits, each from 0 to 63; the time part
        // already orders the key after earlier ones.
        m_lastPushTime = time;
        for (auto& digit : m_lastPushDigits)
            digit = quint8(QRandomGenerator::global()->bounded(64));
    }
    return makePushId(time, m_lastPushDigits);
}

CloudSubscription InMemoryCloudDatabase::listen(QString path, CloudEventType type, CloudEventHandler onEvent,
                                                CloudErrorHandler onError)
{
    ++m_operations;
    const QStringList segments = cloudPathSegments(path);
    const QString problem = cloudPathProblem(segments);
    if (!problem.isEmpty())
        throw CloudDatabaseException(problem);
    auto listener = std::make_shared<InMemoryCloudService::Listener>();
    listener->segments = segments;
    listener->type = type;
    listener->onEvent = std::move(onEvent);
    listener->onError = std::move(onError);
    listener->context = this;

    // The connection state belongs to this client, not to the shared tree, so these listeners stay
    // in its own list and setConnected serves them.
    if (isConnectedPath(segments)) {
        // The state is a plain true or false without children, so a child listener gets a
        // subscription that delivers nothing.
        if (type != CloudEventType::value)
            return CloudSubscription([listener] { listener->active = false; });
        m_connectionListeners.push_back(listener);
        InMemoryCloudService::deliver(listener,
                                      {CloudEventType::value, QStringLiteral("connected"), Json(m_connected)});
        // The subscription may be cancelled after the client is gone, so the list is touched only
        // while the guarded pointer still holds.
        QPointer<InMemoryCloudDatabase> self(this);
        return CloudSubscription([self, listener] {
            listener->active = false;
            if (self)
                std::erase(self->m_connectionListeners, listener);
        });
    }

    m_service->addListener(listener);
    // A weak pointer keeps a leftover subscription from holding the service alive.
    std::weak_ptr<InMemoryCloudService> service = m_service;
    return CloudSubscription([service, listener] {
        listener->active = false;
        if (auto s = service.lock())
            s->removeListener(listener.get());
    });
}

QCoro::Task<> InMemoryCloudDatabase::onDisconnectSet(QString path, Json value)
{
    countAndCheck(true);
    // The value is stored with its placeholders unresolved. Several actions for one path are all
    // kept, and the last one registered decides the result.
    m_onDisconnect.push_back({checkedWritePath(path), std::move(value)});
    co_return;
}

QCoro::Task<> InMemoryCloudDatabase::onDisconnectRemove(QString path)
{
    countAndCheck(true);
    m_onDisconnect.push_back({checkedWritePath(path), Json(nullptr)});
    co_return;
}

// Drops the actions at the path and below it, not those above: cancelling "rooms/r1" also cancels
// "rooms/r1/name" but leaves "rooms". An empty path cancels all of them.
QCoro::Task<> InMemoryCloudDatabase::cancelOnDisconnect(QString path)
{
    countAndCheck(true);
    const QStringList segments = checkedWritePath(path);
    std::erase_if(m_onDisconnect,
                  [&](const DisconnectAction& action) { return startsWith(action.segments, segments); });
    co_return;
}

} // namespace velmora
