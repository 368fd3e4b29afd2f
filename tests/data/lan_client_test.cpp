// The tablet against a hand-driven host: the host's proof, envelopes held
// during the handshake, snapshots from the host, silence and close.
#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include "data/lan_logger.h"
#include "data/lan_test_peers.h"
#include "models/record_support.h"

using namespace velmora;
using namespace velmora::lantest;

namespace {

const QString kClientDash = QString::fromUtf8(" \u2014 ");

struct ClientFixture : ::testing::Test {
    LanTestNetwork net;
    RawHost rawHost{net.syncPort};
    RecordingClubBinding store{"tab-A", DeviceMode::scorekeeper};
    LanTransportConfig config = net.config(LanTransportRole::client);
    std::unique_ptr<LanClubTransport> tablet;
    LanLogCapture log;

    void SetUp() override
    {
        store.hostAddress = QStringLiteral("127.0.0.1");
        store.ownSecret = QStringLiteral("secret-A");
        store.state.devices["tab-A"] = tabletDevice("tab-A", {1});
    }
    void TearDown() override
    {
        if (tablet)
            run(tablet->close());
        spin(20);
    }
    void start()
    {
        tablet = std::make_unique<LanClubTransport>(config);
        ASSERT_EQ(run(tablet->initialize(store)), std::nullopt);
        ASSERT_TRUE(rawHost.accept());
        // The hello is on its way once the tablet counts itself linked.
        ASSERT_TRUE(waitUntil([&] { return tablet->isConnected(); }));
    }
    void startProven()
    {
        start();
        ASSERT_TRUE(rawHost.acknowledge("secret-A"));
        ASSERT_TRUE(waitUntil([&] { return tablet->hostProven(); }));
    }
};

} // namespace

TEST_F(ClientFixture, HelloCarriesAMacOverVersionAndEncryption)
{
    start();
    const auto hello = rawHost.nextEnvelope();
    ASSERT_TRUE(hello.has_value());
    EXPECT_EQ(envelopeText(*hello, "type"), "hello");
    EXPECT_EQ(field(*hello, "v"), 2);
    EXPECT_EQ(envelopeText(*hello, "enc"), "aesgcm1");
    const QString nonce = envelopeText(*hello, "nonce");
    EXPECT_EQ(nonce.size(), 24);
    EXPECT_EQ(envelopeText(*hello, "mac"),
              computeHelloMac("club-1", "tab-A", nonce, "secret-A", field(*hello, "ts").get<qint64>(), 2, "aesgcm1"));
    EXPECT_TRUE(log.contains("Connected to host 127.0.0.1:" + QString::number(net.syncPort)));
    EXPECT_TRUE(tablet->isConnected());
    EXPECT_FALSE(tablet->hostProven());
}

// A large club takes the tablet a while to read: its hello is on the wire
// before, so the host's wait for a hello does not run out meanwhile.
TEST_F(ClientFixture, TheHelloIsOnTheWireBeforeTheTabletReadsItsClub)
{
    std::optional<bool> helloOut;
    store.snapshotHook = [&] {
        if (helloOut || !rawHost.accept())
            return;
        // Read without the event loop: only what the tablet has handed to
        // the system arrives.
        while (!rawHost.buffer.contains('\n') && rawHost.socket->waitForReadyRead(3000))
            rawHost.buffer += rawHost.socket->readAll();
        helloOut = rawHost.buffer.contains("\"hello\"");
    };
    tablet = std::make_unique<LanClubTransport>(config);
    ASSERT_EQ(run(tablet->initialize(store)), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return helloOut.has_value(); }));
    EXPECT_TRUE(*helloOut);
    store.snapshotHook = nullptr;
    ASSERT_TRUE(rawHost.acknowledge("secret-A"));
    EXPECT_TRUE(waitUntil([&] { return tablet->hostProven(); }));
}

// A republish carries what the host takes from it (the tablet's own record,
// the pair scorecards it owns, single-lane scorecards), not the club's
// history: a large club's whole state outran a busy host's reading.
TEST_F(ClientFixture, ARepublishCarriesOnlyWhatTheHostTakesFromIt)
{
    startProven();
    AppSnapshot state = store.state;
    state.devices["tab-B"] = tabletDevice("tab-B", {2});
    state.matches["m-own"] = pairMatch("m-own", 1, QStringLiteral(" tab-A "));
    state.matches["m-other"] = pairMatch("m-other", 1, QStringLiteral("tab-B"));
    state.matches["m-free"] = pairMatch("m-free", 1, std::nullopt);
    LeagueMatch single = pairMatch("m-single", 2, std::nullopt);
    single.scorecardModeAtStart = ScorecardMode::single;
    state.matches["m-single"] = single;
    ASSERT_EQ(run(tablet->republishOwnedState(state)), std::nullopt);
    std::optional<Json> republish;
    while (!republish) {
        std::optional<Json> envelope = rawHost.nextEnvelope();
        ASSERT_TRUE(envelope.has_value());
        if (envelopeText(*envelope, "type") == QLatin1String("republish"))
            republish = std::move(envelope);
    }
    QStringList devices, matches;
    for (const Json& device : (*republish)["snapshot"]["devices"])
        devices << envelopeText(device, "id");
    for (const Json& match : (*republish)["snapshot"]["matches"])
        matches << envelopeText(match, "id");
    matches.sort();
    EXPECT_EQ(devices, QStringList{QStringLiteral("tab-A")});
    EXPECT_EQ(matches, (QStringList{QStringLiteral("m-own"), QStringLiteral("m-single")}));
}

TEST_F(ClientFixture, HoldsEnvelopesUntilTheHostProvesItselfThenSendsThemSealedInOrder)
{
    start();
    ASSERT_EQ(run(tablet->publishDevice(store.state.devices["tab-A"])), std::nullopt);
    ASSERT_EQ(run(tablet->publishMutation(matchMutation(pairMatch("m1", 1, QStringLiteral("tab-A"))))), std::nullopt);
    ASSERT_TRUE(rawHost.acknowledge("secret-A"));
    ASSERT_TRUE(waitUntil([&] { return tablet->hostProven(); }));
    EXPECT_TRUE(log.contains("Host proved itself; link is encrypted (aesgcm1)"));
    EXPECT_EQ(store.proofsRemembered, 1);
    const auto first = rawHost.nextEnvelope();
    const auto second = rawHost.nextEnvelope();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(envelopeText(*first, "type"), "device");
    EXPECT_EQ(envelopeText(*second, "type"), "mutation");
    EXPECT_EQ(envelopeText(*second, "originDeviceId"), "tab-A");
}

TEST_F(ClientFixture, IgnoresTheHostUntilItsProofAndDropsTheLinkWithoutOne)
{
    // Long enough that the removal below is read before the proof's time
    // runs out on any loaded machine.
    config.hostAckTimeout = std::chrono::milliseconds(2000);
    start();
    ASSERT_TRUE(rawHost.nextEnvelope().has_value()); // the hello
    ASSERT_EQ(run(tablet->publishDevice(store.state.devices["tab-A"])), std::nullopt);
    Json removal = typedEnvelope("device_remove");
    removal["deviceId"] = "tab-B";
    store.state.devices["tab-B"] = tabletDevice("tab-B", {2});
    rawHost.sendPlain(removal);
    ASSERT_TRUE(
        waitUntil([&] { return log.contains("Ignored \"device_remove\" from a host that has not proven itself"); }));
    ASSERT_TRUE(waitUntil(
        [&] { return log.contains("Host did not prove itself in time" + kClientDash + "disconnecting"); }, 15000));
    EXPECT_TRUE(store.state.devices.contains("tab-B"));
    ASSERT_TRUE(waitUntil([&] { return rawHost.socket->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(rawHost.buffer.contains('\n')); // the held device record never went out
    EXPECT_EQ(store.connectionChanges, (QList<bool>{true, false}));
    // It tries again after the reconnect delay.
    EXPECT_TRUE(rawHost.accept());
}

TEST_F(ClientFixture, ChangesHeldForAFailedHandshakeGoOutAfterTheNext)
{
    config.hostAckTimeout = std::chrono::milliseconds(200);
    start();
    ASSERT_TRUE(rawHost.nextEnvelope().has_value()); // the hello
    ASSERT_EQ(run(tablet->publishDevice(store.state.devices["tab-A"])), std::nullopt);
    ASSERT_EQ(run(tablet->publishMutation(matchMutation(pairMatch("m1", 1, QStringLiteral("tab-A"))))), std::nullopt);
    ASSERT_TRUE(
        waitUntil([&] { return log.contains("Host did not prove itself in time" + kClientDash + "disconnecting"); }));
    ASSERT_TRUE(rawHost.accept());
    ASSERT_TRUE(rawHost.acknowledge("secret-A"));
    ASSERT_TRUE(waitUntil([&] { return tablet->hostProven(); }));
    // The change goes out sealed; the device record, which every new link
    // sends afresh, is not sent twice.
    const auto held = rawHost.nextEnvelope();
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(envelopeText(*held, "type"), "mutation");
    EXPECT_FALSE(rawHost.nextEnvelope(300).has_value());
}

// A busy tablet's store may still be taking in the new link when the host's
// proof runs out: the reconnect that the drop schedules must not be lost to
// the attempt still under way.
TEST_F(ClientFixture, ALinkDroppedWhileTheStoreStillTakesItInIsTriedAgain)
{
    config.hostAckTimeout = std::chrono::milliseconds(200);
    config.reconnectDelay = std::chrono::milliseconds(10);
    bool storeBusy = true;
    store.reconnectHook = [&]() -> QCoro::Task<> {
        while (storeBusy)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    };
    start();
    ASSERT_TRUE(
        waitUntil([&] { return log.contains("Host did not prove itself in time" + kClientDash + "disconnecting"); }));
    // The reconnect comes due while the store is still busy.
    spin(200);
    storeBusy = false;
    EXPECT_TRUE(rawHost.accept());
}

TEST_F(ClientFixture, ClosingWithHeldEnvelopesSaysSo)
{
    start();
    ASSERT_EQ(run(tablet->publishMutation(matchMutation(pairMatch("m1", 1, QStringLiteral("tab-A"))))), std::nullopt);
    run(tablet->close());
    EXPECT_TRUE(log.contains("Dropping 1 held envelope(s)" + kClientDash + "the link is closed"));
    tablet.reset();
}

TEST_F(ClientFixture, RefusesABadOrDowngradedHelloAck)
{
    for (const QString& enc : {QStringLiteral("other"), QString()}) {
        log.clear();
        if (!tablet)
            start();
        else
            ASSERT_TRUE(rawHost.accept());
        ASSERT_TRUE(rawHost.acknowledge("secret-A", enc));
        ASSERT_TRUE(waitUntil([&] {
            return log.contains("Host failed to prove itself (bad hello_ack)" + kClientDash + "disconnecting");
        })) << enc.toStdString();
        EXPECT_FALSE(tablet->hostProven());
    }
    // A host that does not hold the secret fails as well.
    log.clear();
    ASSERT_TRUE(rawHost.accept());
    ASSERT_TRUE(rawHost.acknowledge("secret-Z"));
    ASSERT_TRUE(waitUntil([&] { return log.contains("Host failed to prove itself (bad hello_ack)"); }));
}

TEST_F(ClientFixture, ASecondHelloAckIsIgnoredAndAPlainLineEndsTheLink)
{
    startProven();
    Json ack = typedEnvelope("hello_ack");
    ack["nonce"] = "n";
    rawHost.sendSealed(ack);
    ASSERT_TRUE(waitUntil([&] { return log.contains("Ignored an unexpected hello_ack"); }));
    EXPECT_TRUE(tablet->hostProven());
    Json ping = typedEnvelope("ping");
    const auto before = tablet->lastHostMessageAt();
    rawHost.sendSealed(ping);
    ASSERT_TRUE(waitUntil([&] { return tablet->lastHostMessageAt() != before; }));
    rawHost.sendPlain(ping);
    ASSERT_TRUE(waitUntil([&] { return log.contains("Dropping link: expected an encrypted line"); }));
    EXPECT_TRUE(waitUntil([&] { return !tablet->isConnected(); }));
}

TEST_F(ClientFixture, AppliesTheHostSnapshotInOneBatchAndKeepsWhatItOwns)
{
    store.state.devices["tab-old"] = tabletDevice("tab-old", {3});
    store.state.matches["m-mine-pair"] = pairMatch("m-mine-pair", 1, QStringLiteral("tab-A"));
    store.state.matches["m-mine-missing"] = pairMatch("m-mine-missing", 1, QStringLiteral("tab-A"));
    store.state.matches["m-other-missing"] = pairMatch("m-other-missing", 2, QStringLiteral("tab-B"));
    startProven();

    AppSnapshot hostState;
    hostState.devices["tab-B"] = tabletDevice("tab-B", {2});
    LeagueMatch hostCopy = pairMatch("m-mine-pair", 1, QStringLiteral("tab-A"));
    hostCopy.status = MatchStatus::completed;
    hostState.matches["m-mine-pair"] = hostCopy;
    hostState.matches["m-new"] = pairMatch("m-new", 2, std::nullopt);
    rawHost.sendSealed(envelopeWith("snapshot", "snapshot", lan_records::snapshotToTransportJson(hostState)));

    ASSERT_TRUE(waitUntil([&] { return store.batchesEnded == 1; }));
    EXPECT_EQ(store.batchDepth, 0);
    EXPECT_TRUE(store.state.devices.contains("tab-A"));                               // own record stays
    EXPECT_FALSE(store.state.devices.contains("tab-old"));                            // unknown to the host
    EXPECT_EQ(store.state.matches.at("m-mine-pair").status, MatchStatus::inProgress); // own pair scorecard kept
    EXPECT_TRUE(store.state.matches.contains("m-mine-missing"));
    EXPECT_FALSE(store.state.matches.contains("m-other-missing"));
    EXPECT_TRUE(store.state.matches.contains("m-new"));
    EXPECT_EQ(store.count("branding"), 1);
    EXPECT_EQ(store.count("presentation"), 1);

    // A snapshot whose devices member is not a list fails after the session,
    // and the batch still ends.
    Json broken = Json::object();
    broken["session"] = ClubSession{}.toJson();
    broken["devices"] = "nope";
    rawHost.sendSealed(envelopeWith("snapshot", "snapshot", broken));
    ASSERT_TRUE(waitUntil([&] { return store.batchesEnded == 2; }));
    EXPECT_TRUE(waitUntil([&] { return log.contains("Failed to handle line from host"); }));
    EXPECT_EQ(store.batchDepth, 0);
    EXPECT_TRUE(tablet->hostProven()); // the link stays up
}

// The host builds a snapshot when it reads a line; a change this tablet makes
// after that line is not in it and must not be undone by it.
TEST_F(ClientFixture, AHostSnapshotBuiltBeforeTheTabletsChangesDoesNotUndoThem)
{
    for (const char* id : {"m-scored", "m-deleted", "m-host-changed", "m-host-removed"})
        store.state.matches[id] = pairMatch(id, 1, std::nullopt);
    startProven();
    AppSnapshot hostState = store.state; // as the host read the hello

    LeagueMatch scored = store.state.matches["m-scored"];
    scored.status = MatchStatus::completed;
    store.state.matches["m-scored"] = scored;
    store.state.matches["m-made"] = pairMatch("m-made", 1, std::nullopt);
    store.state.matches.erase("m-deleted");
    hostState.matches["m-host-changed"].status = MatchStatus::completed;
    hostState.matches.erase("m-host-removed");
    const auto sendSnapshot = [&](const AppSnapshot& state) {
        const int before = store.batchesEnded;
        rawHost.sendSealed(envelopeWith("snapshot", "snapshot", lan_records::snapshotToTransportJson(state)));
        return waitUntil([&] { return store.batchesEnded == before + 1; });
    };
    ASSERT_TRUE(sendSnapshot(hostState));
    EXPECT_EQ(store.state.matches.at("m-scored").status, MatchStatus::completed);
    EXPECT_TRUE(store.state.matches.contains("m-made"));
    EXPECT_FALSE(store.state.matches.contains("m-deleted"));
    EXPECT_EQ(store.state.matches.at("m-host-changed").status, MatchStatus::completed);
    EXPECT_FALSE(store.state.matches.contains("m-host-removed"));

    // Once the host's copies show the changes, its later copies apply again.
    hostState.matches["m-scored"] = scored;
    hostState.matches["m-made"] = store.state.matches["m-made"];
    hostState.matches.erase("m-deleted");
    ASSERT_TRUE(sendSnapshot(hostState));
    hostState.matches["m-scored"].team1NameSnapshot = QStringLiteral("Renamed");
    hostState.matches.erase("m-made");
    ASSERT_TRUE(sendSnapshot(hostState));
    EXPECT_EQ(store.state.matches.at("m-scored").team1NameSnapshot, "Renamed");
    EXPECT_FALSE(store.state.matches.contains("m-made"));
    EXPECT_FALSE(store.state.matches.contains("m-deleted"));
}

TEST_F(ClientFixture, ReconnectsAfterHostSilence)
{
    DateTime clock = DateTime::utc(2026, 3, 4, 19, 0, 0);
    config.clock = WallClock([&clock] { return clock; });
    config.heartbeatInterval = std::chrono::milliseconds(50);
    startProven();
    clock = clock.addSeconds(60);
    spin(150);
    EXPECT_TRUE(tablet->isConnected()); // exactly the limit is not silence
    clock = clock.addSeconds(1);
    ASSERT_TRUE(waitUntil([&] { return log.contains("No word from the host for over 0:01:00.000000; reconnecting"); }));
    EXPECT_TRUE(rawHost.accept());
}
