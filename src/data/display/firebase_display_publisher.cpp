/*
 * Writes, removes and follows lane states in the cloud database, one node per lane. Each operation
 * first awaits the shared runtime and gives up quietly when that is not ready. A watch goes from
 * its constructor through the event loop to begin() and follow(), which subscribes; from then on
 * take() turns each stored value into a delivery or a failure.
 */
#include "data/display/firebase_display_publisher.h"

#include <QDebug>
#include <QPointer>

#include "data/firebase/firebase_runtime.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

namespace {

// Follows one lane's node once the cloud is ready; otherwise one none.
class CloudLaneWatch : public LaneWatch {
public:
    CloudLaneWatch(FirebaseRuntime& runtime, QString clubId, QString laneId)
    {
        // Started from the event loop so the caller can connect first.
        QMetaObject::invokeMethod(
            this, [this, &runtime, clubId, laneId] { begin(runtime, clubId, laneId); }, Qt::QueuedConnection);
    }

private:
    // Static, with a guarded pointer, because the watch may be destroyed while the runtime is
    // still starting. The watch must not be touched before the check that follows the await.
    static QCoro::Task<> follow(FirebaseRuntime& runtime, QPointer<CloudLaneWatch> self, QString clubId, QString laneId)
    {
        bool ready = false;
        try {
            ready = co_await runtime.ensureInitialized();
        } catch (const std::exception& e) {
            qWarning() << "Cloud runtime failed:" << e.what();
        }
        if (!self)
            co_return;
        // A failed start leaves ready false and ends here too, so the receiver still gets one
        // delivery and the finished signal.
        if (!ready || trimText(clubId).isEmpty() || trimText(laneId).isEmpty() || !runtime.database()) {
            self->deliverNone();
            self->finish();
            co_return;
        }
        CloudReference ref(runtime.database(), FirebaseDisplayPublisher::lanePath(clubId, laneId));
        // The callbacks hold a plain pointer, so they must not outlive the watch; for that reason
        // the subscription is stored in the watch itself.
        CloudLaneWatch* watch = self.data();
        watch->m_subscription = ref.onValue([watch](const CloudEvent& event) { watch->take(event.value); },
                                            [watch](const QString& message) { emit watch->failed(message); });
    }

    void begin(FirebaseRuntime& runtime, const QString& clubId, const QString& laneId)
    {
        // The returned task is dropped on purpose: the coroutine runs on by itself, and follow()
        // therefore catches what the runtime throws.
        follow(runtime, QPointer<CloudLaneWatch>(this), clubId, laneId);
    }

    void take(const Json& value)
    {
        if (!value.is_object()) {
            deliverNone();
            return;
        }
        // Declared outside the try so that delivered is emitted after it. An exception from a
        // connected receiver is then not reported as an unreadable state.
        std::optional<LaneDisplayState> state;
        try {
            state = LaneDisplayState::fromJson(value);
        } catch (const std::exception& e) {
            emit failed(errorText(e));
            return;
        }
        emit delivered(state);
    }

    CloudSubscription m_subscription;
};

} // namespace

FirebaseDisplayPublisher::FirebaseDisplayPublisher(FirebaseRuntime& runtime) : m_runtime(runtime)
{
}

QString FirebaseDisplayPublisher::lanePath(const QString& clubId, const QString& laneId)
{
    // Writers and watchers must build the path here to meet at the same node: club "c1" with lane
    // " A3 " gives "clubs/c1/display_lanes/a3".
    return QStringLiteral("clubs/") + clubId + QStringLiteral("/display_lanes/") + trimText(laneId).toLower();
}

QCoro::Task<> FirebaseDisplayPublisher::initialize()
{
    co_await m_runtime.ensureInitialized();
}

QCoro::Task<> FirebaseDisplayPublisher::publishLaneState(LaneDisplayState state)
{
    // A blank lane id would address every lane of the club at once.
    if (trimText(state.clubId).isEmpty() || trimText(state.laneId).isEmpty())
        co_return;
    // Awaited outside the condition: g++ 12 leaks the frame otherwise.
    const bool ready = co_await m_runtime.ensureInitialized();
    if (!ready)
        co_return;
    co_await CloudReference(m_runtime.database(), lanePath(state.clubId, state.laneId)).set(state.toJson());
}

QCoro::Task<> FirebaseDisplayPublisher::clearLane(QString clubId, QString laneId)
{
    if (trimText(clubId).isEmpty() || trimText(laneId).isEmpty())
        co_return;
    // Awaited outside the condition: g++ 12 leaks the frame otherwise.
    const bool ready = co_await m_runtime.ensureInitialized();
    if (!ready)
        co_return;
    co_await CloudReference(m_runtime.database(), lanePath(clubId, laneId)).remove();
}

std::unique_ptr<LaneWatch> FirebaseDisplayPublisher::watchLane(QString clubId, QString laneId)
{
    return std::make_unique<CloudLaneWatch>(m_runtime, std::move(clubId), std::move(laneId));
}

bool FirebaseDisplayPublisher::isConfigured() const
{
    return m_runtime.isInitialized();
}

} // namespace velmora
