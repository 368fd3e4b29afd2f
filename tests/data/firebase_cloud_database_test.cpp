// The in-memory cloud database behaves as the transport and the publisher
// expect of the real one: tree writes, streams, on-disconnect actions.
#include <gtest/gtest.h>

#include "data/firebase/firebase_runtime.h"
#include "data/firebase/in_memory_cloud_database.h"
#include "firebase_test_support.h"
#include "models/date_time.h"

using namespace velmora;
using velmora::testing::drainEvents;
using velmora::testing::run;

namespace {

struct Recorder {
    std::vector<CloudEvent> events;
    // The handler holds a pointer to this recorder, so the recorder must neither move nor end
    // while a stream can still deliver to it.
    CloudEventHandler handler()
    {
        return [this](const CloudEvent& e) { events.push_back(e); };
    }
    QStringList summary() const
    {
        QStringList out;
        for (const CloudEvent& e : events) {
            const char* kind = e.type == CloudEventType::value          ? "value"
                               : e.type == CloudEventType::childAdded   ? "added"
                               : e.type == CloudEventType::childChanged ? "changed"
                                                                        : "removed";
            // One line per event, such as: added a {"n":2}. Passing the three parts to a single
            // arg() call keeps a % inside a key or value from being taken for a placeholder.
            out.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(kind), e.key, jsonQString(e.value)));
        }
        return out;
    }
};

} // namespace

TEST(InMemoryCloudDatabase, WritesRemovesAndPrunesEmptyParents)
{
    InMemoryCloudDatabase db;
    // Leading, trailing and doubled slashes are dropped, so differently written paths reach the
    // same node.
    CloudReference clubs(&db, QStringLiteral("/clubs//c1/"));
    EXPECT_EQ(clubs.path(), QStringLiteral("clubs/c1"));
    run(clubs.child(QStringLiteral("state/devices/d1")).set(Json{{"id", "d1"}}));
    run(clubs.child(QStringLiteral("events/e1")).set(Json{{"id", "e1"}}));
    EXPECT_EQ(db.valueAt(QStringLiteral("clubs/c1/state/devices/d1/id")), Json("d1"));

    run(clubs.child(QStringLiteral("state/devices/d1")).remove());
    // d1 was the only device, so removing it empties devices and then state, and both disappear.
    // events still has a child and stays.
    EXPECT_TRUE(db.valueAt(QStringLiteral("clubs/c1/state")).is_null());
    EXPECT_FALSE(db.valueAt(QStringLiteral("clubs/c1/events")).is_null());

    // An empty object is no value at all.
    run(clubs.child(QStringLiteral("events/e1")).set(Json::object()));
    // Setting e1 to an empty object acts as a removal, and with it go events, c1 and clubs, each
    // left without a child.
    EXPECT_TRUE(db.valueAt(QStringLiteral("clubs")).is_null());

    // Keys the service refuses, and its own locations, fail the write.
    EXPECT_THROW(run(CloudReference(&db, QStringLiteral("clubs/a.b")).set(Json(1))), CloudDatabaseException);
    EXPECT_THROW(run(CloudReference(&db, QStringLiteral(".info/connected")).set(Json(true))), CloudDatabaseException);
    // From here writes fail whatever their path; the one below would otherwise be accepted.
    db.setFailure(QStringLiteral("offline"));
    EXPECT_THROW(run(clubs.set(Json(1))), CloudDatabaseException);
}

TEST(InMemoryCloudDatabase, ChildStreamsSeeExistingChildrenThenChanges)
{
    InMemoryCloudDatabase db;
    CloudReference devices(&db, QStringLiteral("clubs/c1/state/devices"));
    // b is written before a on purpose: the added stream below must list existing children by key,
    // not by time of writing.
    run(devices.child(QStringLiteral("b")).set(Json{{"n", 1}}));
    run(devices.child(QStringLiteral("a")).set(Json{{"n", 2}}));

    Recorder added, changed, removed, value;
    auto s1 = devices.onChild(CloudEventType::childAdded, added.handler());
    auto s2 = devices.onChild(CloudEventType::childChanged, changed.handler());
    auto s3 = devices.onChild(CloudEventType::childRemoved, removed.handler());
    auto s4 = devices.child(QStringLiteral("a")).onValue(value.handler());
    // Nothing is delivered from inside the call.
    EXPECT_TRUE(added.events.empty());
    // Deliveries wait in the event queue, so a handler is not called before the caller has stored
    // its subscription.
    drainEvents();
    EXPECT_EQ(added.summary(), (QStringList{"added a {\"n\":2}", "added b {\"n\":1}"}));
    EXPECT_EQ(value.summary(), QStringList{"value a {\"n\":2}"});

    // A write below a child is reported as a change of that child, with its whole new value and
    // not just the part written.
    run(devices.child(QStringLiteral("a/n")).set(Json(3)));      // deeper write
    run(devices.child(QStringLiteral("b")).set(Json{{"n", 1}})); // no change: no event
    run(devices.child(QStringLiteral("b")).remove());
    run(devices.child(QStringLiteral("c")).set(Json(true)));
    // Replacing the whole node diffs its children.
    run(devices.set(Json{{"c", true}, {"d", 4}}));
    // Removing a node far above the stream still reports each child that goes with it, here c and
    // d.
    run(CloudReference(&db, QStringLiteral("clubs")).remove());
    drainEvents();
    // Skips the two children that were there at the start. c is reported once, since the
    // replacement left its value as it was.
    EXPECT_EQ(added.summary().mid(2), (QStringList{"added c true", "added d 4"}));
    EXPECT_EQ(changed.summary(), QStringList{"changed a {\"n\":3}"});
    // b was removed directly, a was missing from the replacement object, and c and d went with
    // clubs.
    EXPECT_EQ(removed.summary(),
              (QStringList{"removed b {\"n\":1}", "removed a {\"n\":3}", "removed c true", "removed d 4"}));
    // a turns null when the replacement drops it. The later removal of clubs leaves it null, so no
    // second null is delivered.
    EXPECT_EQ(value.summary(), (QStringList{"value a {\"n\":2}", "value a {\"n\":3}", "value a null"}));

    // A cancelled stream gets nothing more, also of deliveries already queued.
    run(devices.child(QStringLiteral("e")).set(Json(1)));
    // The event for e is already queued here, yet the count stays at four: a, b, c and d.
    s1.cancel();
    drainEvents();
    EXPECT_EQ(added.events.size(), 4u);
    EXPECT_EQ(db.service()->listenerDescriptions().size(), 3);
}

TEST(InMemoryCloudDatabase, DisconnectRunsRegisteredActionsWithServerTime)
{
    // The service's clock reads this variable by reference, so the test moves server time by
    // assigning to it.
    qint64 ms = 1700000000123;
    auto service =
        std::make_shared<InMemoryCloudService>(WallClock([&ms] { return DateTime::fromMillisecondsSinceEpoch(ms); }));
    // Two clients share one service and so one tree. The false starts the tablet offline, which is
    // why its first connected value is false.
    InMemoryCloudDatabase tablet(service, false);
    InMemoryCloudDatabase observer(service);

    Recorder connected, presence;
    auto c = CloudReference(&tablet, CloudDatabase::connectedPath()).onValue(connected.handler());
    auto p =
        CloudReference(&observer, QStringLiteral("presence")).onChild(CloudEventType::childRemoved, presence.handler());
    CloudReference device(&tablet, QStringLiteral("presence/d1"));
    const CloudReference connection = device.child(QStringLiteral("connections")).push();
    EXPECT_EQ(connection.key().size(), 20);

    tablet.setConnected(true);
    // Registered before the connection entry is written: a drop between the two steps then cannot
    // leave an entry that nobody removes.
    run(connection.onDisconnect().remove());
    run(device.child(QStringLiteral("lastChanged")).onDisconnect().set(serverTimestamp()));
    run(device.child(QStringLiteral("other")).onDisconnect().set(Json(1)));
    // Takes back the action for this path alone. If it still ran, "other" would appear in the node
    // after the disconnect.
    run(device.child(QStringLiteral("other")).onDisconnect().cancel());
    run(connection.set(Json(true)));
    run(device.child(QStringLiteral("lastChanged")).set(serverTimestamp()));
    // The placeholder is replaced by the service's clock when the write is made, so a plain number
    // is stored.
    EXPECT_EQ(service->valueAt(QStringLiteral("presence/d1/lastChanged")), Json(1700000000123));

    ms = 1700000009000;
    tablet.setConnected(false);
    drainEvents();
    // The stored action resolves its timestamp at the disconnect, giving 1700000009000 and not the
    // time it was registered. The connection entry was the last child of connections, so that node
    // is gone as well.
    EXPECT_EQ(service->valueAt(QStringLiteral("presence/d1")), (Json{{"lastChanged", 1700000009000}}));
    EXPECT_EQ(connected.summary(),
              (QStringList{"value connected false", "value connected true", "value connected false"}));
    EXPECT_TRUE(presence.events.empty()); // the device node itself stays
}

TEST(InMemoryCloudDatabase, PushIdsAreTimeOrderedAndUnique)
{
    qint64 ms = 1700000000000;
    InMemoryCloudDatabase db(
        std::make_shared<InMemoryCloudService>(WallClock([&ms] { return DateTime::fromMillisecondsSinceEpoch(ms); })));
    QStringList ids;
    // The clock advances at i = 0, 50, 100 and 150, so each millisecond yields 50 ids. Those have
    // to sort in order of creation among themselves, not just from one millisecond to the next.
    for (int i = 0; i < 200; ++i) {
        if (i % 50 == 0)
            ++ms;
        ids.append(db.generatePushId());
    }
    QStringList sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, ids);
    // Equal neighbours would pass the sorted comparison, so uniqueness needs its own check.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
}

TEST(FirebaseRuntime, SwitchOffAnswersNotReadyWithoutTouchingTheCloud)
{
    int built = 0;
    FirebaseRuntime off(false, [&built] {
        ++built;
        return std::make_shared<InMemoryCloudDatabase>();
    });
    EXPECT_FALSE(run(off.ensureInitialized()));
    EXPECT_FALSE(run(off.ensureInitialized()));
    EXPECT_EQ(built, 0);
    EXPECT_EQ(off.database(), nullptr);

    // Switched on but given no client builder: the answer is "not ready", as with the switch off,
    // and not an exception.
    FirebaseRuntime noClient(true);
    EXPECT_FALSE(run(noClient.ensureInitialized()));

    FirebaseRuntime on(true, [&built] {
        ++built;
        return std::make_shared<InMemoryCloudDatabase>();
    });
    EXPECT_TRUE(run(on.ensureInitialized()));
    EXPECT_TRUE(run(on.ensureInitialized()));
    // The counter is shared with the switched-off runtime above, which left it at 0. Asking twice
    // builds one client, which is then kept.
    EXPECT_EQ(built, 1);
    EXPECT_NE(on.database(), nullptr);
}
