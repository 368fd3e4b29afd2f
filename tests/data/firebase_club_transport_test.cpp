// The cloud club transport of two devices over one in-memory cloud service.
#include <gtest/gtest.h>

#include "data/firebase/firebase_runtime.h"
#include "data/firebase/in_memory_cloud_database.h"
#include "data/models/app_snapshot.h"
#include "data/transport/firebase_club_transport.h"
#include "firebase_test_support.h"
#include "recording_club_binding.h"

using namespace velmora;
using velmora::testing::drainEvents;
using velmora::testing::RecordingClubBinding;
using velmora::testing::run;

namespace {

// The binding members the cloud transport may call.
const QStringList cloudMembers{"clubId",           "deviceId",         "onConnectionChanged", "onReconnect",
                               "applyMutation",    "applySession",     "applyDeviceUpsert",   "applyDeviceRemove",
                               "applyMatchUpsert", "applyMatchRemove", "applyPresence"};

// One device of the club: its own cloud client, runtime, transport and store.
struct Device {
    // Shared with the runtime's factory, so a test can switch the connection or inject failures on
    // the very client the transport uses. Members are destroyed in reverse order, so the transport
    // goes first, while the binding, the runtime and this client still exist.
    std::shared_ptr<InMemoryCloudDatabase> client;
    // Counts the factory calls, not the clients made: the constructor makes the one client itself,
    // so a count of 0 means the runtime did not ask for it.
    int clientsBuilt = 0;
    FirebaseRuntime runtime;
    // Starts with an empty device ID; the constructor body fills it in, which has to happen before
    // start() hands the binding to the transport.
    RecordingClubBinding log{QString(), DeviceMode::scorekeeper};
    FirebaseClubTransport transport{runtime};

    // The factory lambda captures this, so a Device has to stay where it was built; a copy or move
    // would leave the runtime pointing at the old object.
    Device(const std::shared_ptr<InMemoryCloudService>& service, const QString& deviceId, bool connected = true,
           bool cloudEnabled = true)
        : client(std::make_shared<InMemoryCloudDatabase>(service, connected)), runtime(cloudEnabled, [this] {
              ++clientsBuilt;
              return client;
          })
    {
        log.deviceIdValue = deviceId;
    }
    // Gives every test that builds a Device one more check, that the transport kept to the allowed
    // binding members. The body runs before the members are destroyed, so it covers the calls made
    // up to that point.
    ~Device() { EXPECT_EQ(log.usedOutside(cloudMembers), QStringList()); }

    void start()
    {
        // Finishing initialize is not enough, because connection states and stored values arrive
        // as queued deliveries; draining them lets a test start from a settled log.
        run(transport.initialize(log));
        drainEvents();
    }
};

ClubDevice device(const QString& id)
{
    ClubDevice d;
    d.id = id;
    d.name = QStringLiteral("Tablet ") + id;
    d.registeredAt = QStringLiteral("2026-03-01T10:00:00.000");
    return d;
}

// Owner and part writer are separate inputs, so a match can belong to one device and hold a part
// written by another, which the republishing test depends on.
LeagueMatch match(const QString& id, std::optional<QString> owner, ScorecardMode mode = ScorecardMode::pair,
                  const QString& partWriter = {})
{
    LeagueMatch m;
    m.id = id;
    m.date = QStringLiteral("2026-03-04T19:30:00.000");
    m.ownerDeviceId = std::move(owner);
    m.scorecardModeAtStart = mode;
    // A single part at revision 2 is enough to mark the device as a writer; with an empty
    // partWriter the match carries no part revisions at all.
    if (!partWriter.isEmpty())
        m.syncRevisions.insert({QStringLiteral("game0:t1"), MatchPartRevision{2, partWriter}});
    return m;
}

// Pass std::nullopt as the entity for a change that concerns no single record, such as a session
// update; without a payload the change carries an empty object.
SyncMutation change(const QString& id, const QString& scope, const QString& action, std::optional<QString> entity,
                    Json payload = Json::object())
{
    return SyncMutation::pending(id, scope, action, entity, payload);
}

// A missing node reads as null and gives an empty list, so an absent and an empty collection
// compare alike. Sorting keeps the expectations independent of the order in which children were
// stored.
QStringList childKeys(const Json& node)
{
    QStringList keys;
    if (node.is_object())
        for (auto it = node.begin(); it != node.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
    keys.sort();
    return keys;
}

} // namespace

TEST(FirebaseClubTransport, CloudSwitchOffDoesNothingAtAll)
{
    auto service = std::make_shared<InMemoryCloudService>();
    // Connected, but with the cloud switched off, so the silence checked below comes from the
    // switch and not from a missing connection.
    Device d1(service, QStringLiteral("d1"), true, false);
    d1.start();
    run(d1.transport.publishDevice(device("d1")));
    run(d1.transport.publishMutation(change("m1", "session", "update", std::nullopt)));
    AppSnapshot snapshot;
    // The snapshot holds this device's own record, which republishing would write if the cloud
    // were on; an empty snapshot would prove nothing.
    snapshot.devices.insert({QStringLiteral("d1"), device("d1")});
    run(d1.transport.republishOwnedState(snapshot));
    run(d1.transport.restart(d1.log));
    run(d1.transport.close());
    drainEvents();
    EXPECT_EQ(d1.clientsBuilt, 0);
    EXPECT_EQ(d1.client->operationCount(), 0);
    EXPECT_TRUE(d1.log.calls.isEmpty());
    // Stricter than the check on calls: the transport must not even have asked the binding for its
    // club or device ID.
    EXPECT_TRUE(d1.log.used.isEmpty());
    EXPECT_FALSE(d1.transport.isConfigured());
    EXPECT_EQ(d1.transport.connectedHostAddress(), std::nullopt);
}

TEST(FirebaseClubTransport, ConnectionArmsPresenceThatTheCloudDropsOnDisconnect)
{
    // The service's clock reads this variable by reference, so the time stamps it writes can be
    // compared exactly.
    qint64 ms = 1700000000000;
    auto service =
        std::make_shared<InMemoryCloudService>(WallClock([&ms] { return DateTime::fromMillisecondsSinceEpoch(ms); }));
    // d1 begins offline so that its first connection happens under the test's control, while d2 is
    // online and watches d1's presence from the other side.
    Device d1(service, QStringLiteral("d1"), false);
    Device d2(service, QStringLiteral("d2"));
    d2.start();
    d2.log.take();
    d1.start();
    // The first false changes nothing: the transport was not connected yet.
    EXPECT_TRUE(d1.log.take().isEmpty());
    // Only d2 is listed: d1 has not connected and so has no presence node of its own yet.
    EXPECT_EQ(d1.log.presence, (QMap<QString, bool>{{"d2", true}}));
    EXPECT_TRUE(d1.transport.isConfigured());

    d1.client->setConnected(true);
    drainEvents();
    EXPECT_EQ(d1.log.take(), (QStringList{"connection:true", "reconnect"}));
    const Json presence = service->valueAt("clubs/club-1/presence/d1");
    // The connection's key is generated, so the test counts the children and reads the first one
    // instead of naming it. The assertion stops the test before begin() is read on an empty node.
    ASSERT_EQ(presence["connections"].size(), 1u);
    EXPECT_EQ(presence["connections"].begin().value(), Json(true));
    EXPECT_EQ(presence["lastChanged"], Json(1700000000000));
    EXPECT_EQ(d2.log.presence.value("d1"), true);

    d1.client->setConnected(false);
    drainEvents();
    EXPECT_EQ(d1.log.take(), QStringList{"connection:false"});
    // Holds whether the whole presence node is gone or just its connections, since contains() is
    // false on a null value too.
    EXPECT_FALSE(service->valueAt("clubs/club-1/presence/d1").contains("connections"));
    EXPECT_EQ(d2.log.presence.value("d1"), false);

    // A reconnection makes a new connection node.
    const QStringList before = childKeys(presence["connections"]);
    d1.client->setConnected(true);
    drainEvents();
    EXPECT_EQ(d1.log.take(), (QStringList{"connection:true", "reconnect"}));
    const QStringList after = childKeys(service->valueAt("clubs/club-1/presence/d1/connections"));
    ASSERT_EQ(after.size(), 1);
    // The earlier keys come from the copy of the node read before the disconnect, so they can
    // still be compared after the service has dropped that node.
    EXPECT_NE(after, before);
    EXPECT_EQ(d2.log.presence.value("d1"), true);

    // Presence children without live connections count as offline; a removed
    // child is offline too.
    d1.log.presence.clear();
    // Writing through d2's client puts arbitrary children in the cloud, as other devices could,
    // without going through any transport.
    CloudReference presenceNode(d2.client.get(), "clubs/club-1/presence");
    run(presenceNode.child("d3").set(Json{{"lastChanged", 5}}));
    run(presenceNode.child("d4").set(Json{{"connections", Json::array()}}));
    run(presenceNode.child("d5").set(Json{{"connections", Json{{"p1", true}}}}));
    drainEvents();
    // The map was cleared first, so it holds exactly the children that changed since: d3 has only
    // a time stamp, d4 an empty list, and d5 one live connection, which makes it the only one
    // online.
    EXPECT_EQ(d1.log.presence, (QMap<QString, bool>{{"d3", false}, {"d4", false}, {"d5", true}}));
    run(presenceNode.child("d5").remove());
    drainEvents();
    // The default of true matters: if the removal had erased the entry instead of reporting it as
    // false, value() would return true and the check would fail.
    EXPECT_EQ(d1.log.presence.value("d5", true), false);
    EXPECT_TRUE(d1.log.calls.isEmpty());
}

TEST(FirebaseClubTransport, PublishesEventsAndTheRecordsTheyCarry)
{
    auto service = std::make_shared<InMemoryCloudService>();
    Device d1(service, QStringLiteral("d1"));
    d1.start();
    // Seeds x1 and, below, d7 straight into the cloud so that the later delete and remove have a
    // record to take away.
    run(CloudReference(d1.client.get(), "clubs/club-1/state/matches/x1").set(match("x1", "d9").toJson()));
    run(CloudReference(d1.client.get(), "clubs/club-1/state/devices/d7").set(device("d7").toJson()));

    run(d1.transport.publishDevice(device("d1")));
    EXPECT_EQ(service->valueAt("clubs/club-1/state/devices/d1"), device("d1").toJson());

    ClubSession session;
    session.hostDeviceId = QStringLiteral("d1");
    const Json matchJson = match("x2", "d1").toJson();
    // Each change tests one rule. e2 has spaces around its entity ID and must land under d8. e3
    // removes a device and e5 deletes a match. e4 says remove for a match, yet x2 is expected to
    // be stored at the end. e6 has a blank entity, e7 a scope without a record here, and e8 a
    // payload that is no object.
    const SyncMutation changes[] = {
        change("e1", "session", "update", std::nullopt, Json{{"session", session.toJson()}}),
        change("e2", "device", "update", QStringLiteral(" d8 "), Json{{"device", device("d8").toJson()}}),
        change("e3", "device", "remove", QStringLiteral("d7")),
        change("e4", "match", "remove", QStringLiteral("x2"), Json{{"match", matchJson}}),
        change("e5", "match", "delete", QStringLiteral("x1")),
        change("e6", "match", "update", QStringLiteral("  "), Json{{"match", matchJson}}),
        change("e7", "league", "delete", QStringLiteral("l1")),
        change("e8", "device", "update", QStringLiteral("d9"), Json{{"device", "not an object"}}),
    };
    // Each publish runs to its end before the next begins, so a later change meets the state the
    // earlier ones left.
    for (const SyncMutation& m : changes)
        run(d1.transport.publishMutation(m));

    EXPECT_EQ(service->valueAt("clubs/club-1/state/session"), session.toJson());
    // d1 comes from publishDevice and d8 from e2; d7 was removed by e3, and e8 must not have
    // created d9.
    EXPECT_EQ(childKeys(service->valueAt("clubs/club-1/state/devices")), (QStringList{"d1", "d8"}));
    EXPECT_EQ(childKeys(service->valueAt("clubs/club-1/state/matches")), QStringList{"x2"});
    EXPECT_EQ(service->valueAt("clubs/club-1/state/matches/x2"), matchJson);
    const Json events = service->valueAt("clubs/club-1/events");
    // One event for each of the eight changes, including e6 to e8, whose records are unusable or
    // absent. publishDevice wrote a record before them but adds no event.
    EXPECT_EQ(events.size(), 8u);
    Json expected = changes[2].toJson();
    expected["originDeviceId"] = "d1";
    EXPECT_EQ(events["e3"].dump(), expected.dump()); // the origin is the last key

    // Cloud write failures reach the caller.
    d1.client->setFailure(QStringLiteral("permission denied"));
    // The failure stays set for both calls; run() rethrows what the task threw, which is how the
    // exception gets here.
    EXPECT_THROW(run(d1.transport.publishDevice(device("d1"))), CloudDatabaseException);
    EXPECT_THROW(run(d1.transport.publishMutation(changes[0])), CloudDatabaseException);
}

TEST(FirebaseClubTransport, OtherDevicesChangesReachTheStoreButOwnEventsDoNot)
{
    auto service = std::make_shared<InMemoryCloudService>();
    Device d1(service, QStringLiteral("d1"));
    Device d2(service, QStringLiteral("d2"));
    d1.start();
    d2.start();
    // Empties both logs of the entries made by connecting, so the exact lists below hold only what
    // the publishing causes.
    d1.log.take();
    d2.log.take();

    ClubSession session;
    session.hostDeviceId = QStringLiteral("d2");
    run(d2.transport.publishMutation(
        change("e1", "session", "update", std::nullopt, Json{{"session", session.toJson()}})));
    run(d2.transport.publishMutation(
        change("e2", "match", "update", QStringLiteral("x1"), Json{{"match", match("x1", "d2").toJson()}})));
    run(d2.transport.publishDevice(device("d2")));
    run(d2.transport.publishMutation(change("e3", "match", "delete", QStringLiteral("x1"))));
    drainEvents();
    // For each change the event comes before the record it carries. publishDevice writes a record
    // alone, so device:d2 has no mutation entry in front of it.
    EXPECT_EQ(d1.log.take(), (QStringList{"mutation:e1", "session:d2", "mutation:e2", "match:x1", "device:d2",
                                          "mutation:e3", "matchRemove:x1"}));
    // d2 hears its own records back from the cloud but none of its events, because those carry its
    // ID as origin.
    EXPECT_EQ(d2.log.take(), (QStringList{"session:d2", "match:x1", "device:d2", "matchRemove:x1"}));

    // An event without an origin is applied everywhere; records that are not
    // objects, or that their reader rejects, are skipped.
    CloudReference club(d2.client.get(), "clubs/club-1");
    // Goes past publishMutation, which would add the origin. d2 writes this event itself and still
    // receives it below, so the stored origin decides, not the client that wrote it.
    run(club.child("events/e4").set(change("e4", "league", "delete", QStringLiteral("l1")).toJson()));
    run(club.child("events/e5").set(Json("junk")));
    run(club.child("state/devices/bad").set(Json(7)));
    run(club.child("state/matches/bad").set(Json{{"gameSets", "not a list"}}));
    // A valid change after the bad ones shows that the listeners are still working once they have
    // skipped those.
    run(club.child("state/devices/d2").remove());
    drainEvents();
    EXPECT_EQ(d1.log.take(), (QStringList{"mutation:e4", "deviceRemove:d2"}));
    EXPECT_EQ(d2.log.take(), (QStringList{"mutation:e4", "deviceRemove:d2"}));

    // A new subscription hands over every stored event again, own ones excepted.
    Device d1Again(service, QStringLiteral("d1"));
    // A second client with the same device ID, while the first is still running; it has to be
    // handed e1 and e4 although both were stored before it subscribed.
    d1Again.start();
    const QStringList replay = d1Again.log.take();
    EXPECT_TRUE(replay.contains("mutation:e1"));
    EXPECT_TRUE(replay.contains("mutation:e4"));
}

TEST(FirebaseClubTransport, RepublishesOnlyWhatThisDeviceOwns)
{
    auto service = std::make_shared<InMemoryCloudService>();
    Device d1(service, QStringLiteral("d1"));
    d1.start();
    AppSnapshot snapshot;
    for (const char* id : {"d1", "d2"})
        snapshot.devices.insert({QString::fromLatin1(id), device(QString::fromLatin1(id))});
    // With d2 as host, the session is not this device's to write, so the node must stay null after
    // the first call.
    snapshot.session.hostDeviceId = QStringLiteral("d2");
    // "own" is owned by d1 once the spaces are trimmed. "single-written" belongs to d2 but was
    // started in single mode and has a part written by d1, so it is republished as well.
    // "pair-written" differs from it only in the mode and "single-other" only in the writer, and
    // neither is written; nor is a match without an owner.
    for (const LeagueMatch& m :
         {match("own", QStringLiteral(" d1 ")), match("theirs", QStringLiteral("d2")),
          match("single-written", QStringLiteral("d2"), ScorecardMode::single, "d1"),
          match("pair-written", QStringLiteral("d2"), ScorecardMode::pair, "d1"),
          match("single-other", QStringLiteral("d2"), ScorecardMode::single, "d2"), match("unowned", std::nullopt)})
        snapshot.matches.insert({m.id, m});
    run(d1.transport.republishOwnedState(snapshot));
    EXPECT_EQ(childKeys(service->valueAt("clubs/club-1/state/devices")), QStringList{"d1"});
    EXPECT_TRUE(service->valueAt("clubs/club-1/state/session").is_null());
    EXPECT_EQ(childKeys(service->valueAt("clubs/club-1/state/matches")), (QStringList{"own", "single-written"}));

    // Now d1 is the host, apart from a leading space, so the same snapshot must write its session
    // too.
    snapshot.session.hostDeviceId = QStringLiteral(" d1");
    run(d1.transport.republishOwnedState(snapshot));
    EXPECT_EQ(service->valueAt("clubs/club-1/state/session"), snapshot.session.toJson());
}

TEST(FirebaseClubTransport, ClubChangeMovesListenersAndPresence)
{
    qint64 ms = 1700000000000;
    auto service =
        std::make_shared<InMemoryCloudService>(WallClock([&ms] { return DateTime::fromMillisecondsSinceEpoch(ms); }));
    Device d1(service, QStringLiteral("d1"));
    d1.start();
    EXPECT_EQ(d1.log.take(), (QStringList{"connection:true", "reconnect"}));
    ASSERT_EQ(service->valueAt("clubs/club-1/presence/d1/connections").size(), 1u);
    // The slash after the club ID keeps an ID that merely starts the same, such as club-10, from
    // passing.
    for (const QString& listener : service->listenerDescriptions())
        EXPECT_TRUE(listener.contains("clubs/club-1/")) << listener.toStdString();

    // Noticed at the next operation; presence is released under the old club.
    ms = 1700000005000;
    // Changing the value notifies nobody; the transport finds out when the publish below asks for
    // the club.
    d1.log.clubIdValue = QStringLiteral("club-2");
    run(d1.transport.publishDevice(device("d1")));
    // The exact comparison shows that the connection is gone and that the time stamp is the moment
    // of release, 1700000005000, not that of connecting.
    EXPECT_EQ(service->valueAt("clubs/club-1/presence/d1"), (Json{{"lastChanged", 1700000005000}}));
    EXPECT_EQ(service->valueAt("clubs/club-2/presence/d1/connections").size(), 1u);
    EXPECT_FALSE(service->valueAt("clubs/club-2/state/devices/d1").is_null());
    const QStringList listeners = service->listenerDescriptions();
    // Exactly twelve, so the listeners of the old club were removed and not just joined by new
    // ones.
    EXPECT_EQ(listeners.size(), 12); // session, 3 device, 2 event, 3 match, 3 presence
    for (const QString& listener : listeners)
        EXPECT_TRUE(listener.contains("clubs/club-2/")) << listener.toStdString();
    EXPECT_EQ(d1.transport.activeClubId(), QStringLiteral("club-2"));

    // A blank club drops every club listener and publishes nothing.
    d1.log.clubIdValue = QStringLiteral("  ");
    // Must finish without throwing, though there is no club to write to.
    run(d1.transport.publishMutation(change("e1", "league", "delete", QStringLiteral("l1"))));
    EXPECT_TRUE(service->valueAt("clubs/club-2/events").is_null());
    EXPECT_TRUE(service->listenerDescriptions().isEmpty());
    EXPECT_EQ(d1.transport.activeClubId(), std::nullopt);

    // Close releases presence, stops listening and forgets the connection.
    d1.log.clubIdValue = QStringLiteral("club-2");
    run(d1.transport.restart(d1.log));
    drainEvents();
    EXPECT_EQ(service->valueAt("clubs/club-2/presence/d1/connections").size(), 1u);
    run(d1.transport.close());
    EXPECT_FALSE(service->valueAt("clubs/club-2/presence/d1").contains("connections"));
    // Closing also withdraws what was armed for a disconnect, so a later loss of the connection
    // has nothing left to write.
    EXPECT_EQ(d1.client->pendingDisconnectActions(), 0);
    EXPECT_FALSE(d1.transport.isConnected());
    EXPECT_TRUE(service->listenerDescriptions().isEmpty());
}

TEST(FirebaseClubTransport, PresenceFailuresAreIgnored)
{
    auto service = std::make_shared<InMemoryCloudService>();
    Device d1(service, QStringLiteral("d1"), false);
    d1.start();
    // Set before the first connection, so arming presence already fails.
    d1.client->setFailure(QStringLiteral("offline"));
    d1.client->setConnected(true);
    drainEvents();
    // The store is told of the connection all the same; a failure in presence must not hold back
    // the reconnect.
    EXPECT_EQ(d1.log.take(), (QStringList{"connection:true", "reconnect"}));
    EXPECT_TRUE(service->valueAt("clubs/club-1/presence").is_null());
    run(d1.transport.close()); // releasing what failed to arm fails quietly too
    EXPECT_FALSE(d1.transport.isConnected());
}
