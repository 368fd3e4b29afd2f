// The host against hand-driven tablets: hello checks, limits before the
// hello, permissions of authenticated tablets, and a fuzz of dispatch.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <limits>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "data/lan_logger.h"
#include "data/lan_test_peers.h"
#include "data/storage_club_fixture.h"

using namespace velmora;
using namespace velmora::lantest;

namespace {

const QString dash = QString::fromUtf8(" \u2014 ");

struct HostFixture : ::testing::Test {
    LanTestNetwork net;
    RecordingClubBinding store{"admin-1", DeviceMode::admin};
    std::unique_ptr<LanClubTransport> host;
    LanLogCapture log;
    DateTime frozen = DateTime::utc(2026, 3, 4, 19, 30, 0);

    void SetUp() override
    {
        store.state.devices["tab-A"] = tabletDevice("tab-A", {1});
        store.state.devices["tab-B"] = tabletDevice("tab-B", {2});
        store.state.matches["m-B"] = pairMatch("m-B", 2, QStringLiteral("tab-B"));
        store.state.matches["m-free"] = pairMatch("m-free", 1, std::nullopt);
        store.pairedSecrets = {{"tab-A", "secret-A"}, {"tab-B", "secret-B"}};
        startHost();
    }
    void TearDown() override
    {
        run(host->close());
        spin(20);
    }
    void startHost(LanTransportConfig config)
    {
        config.clock = WallClock([this] { return frozen; });
        host = std::make_unique<LanClubTransport>(config);
        ASSERT_EQ(run(host->initialize(store)), std::nullopt);
    }
    void startHost() { startHost(net.config(LanTransportRole::host)); }

    std::unique_ptr<RawTablet> linkedTablet(const QString& id = QStringLiteral("tab-A"))
    {
        auto tablet = std::make_unique<RawTablet>(net.syncPort);
        EXPECT_TRUE(tablet->handshake(id, store.pairedSecrets.value(id), nowSeconds()));
        EXPECT_TRUE(tablet->nextOfType("snapshot").has_value());
        // The link is greeted as a full sync is answered: the setup follows.
        const std::optional<Json> setup = tablet->nextEnvelope();
        EXPECT_TRUE(setup && envelopeText(*setup, "type") == QLatin1String("setup"));
        return tablet;
    }
    qint64 nowSeconds() const { return frozen.microsecondsSinceEpoch() / 1000000; }
    std::string stateText() const { return store.state.toJson().dump(); }
};

} // namespace

TEST_F(HostFixture, AcceptsAValidHelloWithAProofAndASnapshot)
{
    auto tablet = linkedTablet();
    EXPECT_EQ(host->authenticatedDeviceIds(), QStringList{"tab-A"});
    EXPECT_EQ(store.connectedClients, QStringList{"tab-A"});
    EXPECT_TRUE(log.contains("Received hello from deviceId=\"tab-A\""));
    // Its first sealed line is the ping of a heartbeat, or anything: the link is up.
    EXPECT_TRUE(tablet->stillOpen());
}

// The host waits for each of its writes: the store hears of a tablet only
// once the acknowledgement, the snapshot and the setup have left, and a full
// sync completes only once both of its lines have.
TEST_F(HostFixture, TellsTheStoreAndEndsAFullSyncOnlyOnceTheLinesAreWritten)
{
    RawTablet tablet(net.syncPort);
    // Reads without running the host's event loop: only what the host has
    // already handed to the system arrives.
    auto linesOnTheWire = [&tablet] {
        while (tablet.socket.waitForReadyRead(200)) {
        }
        return tablet.buffer.count('\n');
    };
    qsizetype atConnect = -1;
    store.clientConnectedHook = [&](const QString&) { atConnect = linesOnTheWire(); };
    tablet.sendPlain(RawTablet::hello("tab-A", "secret-A", nowSeconds(), randomToken()));
    ASSERT_TRUE(waitUntil([&] { return atConnect >= 0; }));
    EXPECT_EQ(atConnect, 3); // the acknowledgement, the snapshot and the setup

    ASSERT_TRUE(QCoro::waitFor(host->pushFullSyncToDevice("tab-A")));
    EXPECT_EQ(linesOnTheWire(), 5); // and the snapshot and setup of the full sync
}

// A linking tablet's snapshot is written off the host's event loop from the
// club as it was when taken: a change the host sends meanwhile follows it on
// the link and is not undone by it.
TEST_F(HostFixture, AChangeSentWhileTheSnapshotIsWrittenFollowsIt)
{
    for (int m = 0; m < 200; ++m) {
        LeagueMatch match = velmora::testing::makeFinishedMatch(m);
        store.state.matches.emplace(match.id, match);
    }
    std::optional<QCoro::Task<>> publishing;
    store.snapshotHook = [&] {
        if (!publishing)
            QTimer::singleShot(0, [&] { publishing = host->publishDevice(tabletDevice("tab-B", {3})); });
    };
    RawTablet tablet(net.syncPort);
    ASSERT_TRUE(tablet.handshake("tab-A", "secret-A", nowSeconds()));
    std::optional<Json> line = tablet.nextEnvelope(20000);
    while (line && envelopeText(*line, "type") == QLatin1String("ping"))
        line = tablet.nextEnvelope(20000);
    ASSERT_TRUE(line);
    ASSERT_EQ(envelopeText(*line, "type"), QStringLiteral("snapshot"));
    EXPECT_EQ((*line)["snapshot"]["matches"].size(), store.state.matches.size());
    const std::optional<Json> device = tablet.nextOfType("device");
    ASSERT_TRUE(device);
    EXPECT_EQ(ClubDevice::fromJson((*device)["device"]).assignedLanePairs, QList<int>{3});
}

TEST_F(HostFixture, RefusesBadHellosWithTheirReasons)
{
    struct Case {
        const char* name;
        Json hello;
        QString logged;
    };
    Json noVersion = RawTablet::hello("tab-A", "secret-A", nowSeconds(), randomToken());
    noVersion.erase("v");
    Json noMac = RawTablet::hello("tab-A", "secret-A", nowSeconds(), randomToken());
    noMac.erase("mac");
    // An encryption offer stripped by someone on the network breaks the MAC.
    Json stripped = RawTablet::hello("tab-A", "secret-A", nowSeconds(), randomToken());
    stripped["enc"] = "";
    // A "ts" at the ends of the range (clamped to them when read) is far out
    // of the window, and the skew is told without overflowing.
    Json farPast = RawTablet::hello("tab-A", "secret-A", nowSeconds(), randomToken());
    farPast["ts"] = -1e19;
    Json farPastText = RawTablet::hello("tab-A", "secret-A", nowSeconds(), randomToken());
    farPastText["ts"] = "-9223372036854775808";
    Json farFuture = RawTablet::hello("tab-A", "secret-A", nowSeconds(), randomToken());
    farFuture["ts"] = 1e300;
    const QString pastSkew = QString::number(quint64(nowSeconds()) + (quint64(1) << 63));
    const QString futureSkew = QString::number(quint64(std::numeric_limits<qint64>::max()) - quint64(nowSeconds()));
    const QList<Case> cases{
        {"ts -1e19", farPast, "timestamp skew " + pastSkew + "s exceeds 60s window"},
        {"ts as the lowest integer text", farPastText, "timestamp skew " + pastSkew + "s exceeds 60s window"},
        {"ts 1e300", farFuture, "timestamp skew " + futureSkew + "s exceeds 60s window"},
        {"skew 61 s", RawTablet::hello("tab-A", "secret-A", nowSeconds() - 61, randomToken()),
         "Rejected hello from deviceId=\"tab-A\"" + dash + "timestamp skew 61s exceeds 60s window"},
        {"future skew", RawTablet::hello("tab-A", "secret-A", nowSeconds() + 61, randomToken()),
         "timestamp skew 61s exceeds 60s window"},
        {"wrong MAC", RawTablet::hello("tab-A", "other-secret", nowSeconds(), randomToken()),
         "deviceId=\"tab-A\"" + dash + "failed v2 auth check"},
        {"no MAC", noMac, "failed v2 auth check"},
        {"stripped encryption", stripped, "failed v2 auth check"},
        {"no version", noVersion,
         "Rejected hello v=1 from deviceId=\"tab-A\"" + dash
             + "protocol upgrade required, scorekeeper must re-provision via QR"},
        {"unpaired", RawTablet::hello("tab-Z", "secret-Z", nowSeconds(), randomToken()),
         "Rejected hello from deviceId=\"tab-Z\"" + dash + "device not in host allowlist (re-provision via QR)"},
        {"other club", RawTablet::hello("tab-A", "secret-A", nowSeconds(), randomToken(), "aesgcm1", "club-2"),
         "remoteClubId=\"club-2\" currentClubId=\"club-1\""},
    };
    for (const Case& c : cases) {
        log.clear();
        RawTablet tablet(net.syncPort);
        tablet.sendPlain(c.hello);
        EXPECT_TRUE(tablet.closedByPeer()) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.lines().join('\n').toStdString();
    }
    EXPECT_TRUE(host->authenticatedDeviceIds().isEmpty());
    EXPECT_TRUE(store.connectedClients.isEmpty());
}

TEST_F(HostFixture, SixtySecondsOfSkewPassAndAReplayedNonceDoesNot)
{
    const QString nonce = randomToken();
    const Json hello = RawTablet::hello("tab-A", "secret-A", nowSeconds() - 60, nonce);
    RawTablet first(net.syncPort);
    first.sendPlain(hello);
    ASSERT_TRUE(first.nextOfType("hello_ack").has_value());

    RawTablet replay(net.syncPort);
    replay.sendPlain(hello);
    EXPECT_TRUE(replay.closedByPeer());
    EXPECT_TRUE(log.contains("Rejected hello from deviceId=\"tab-A\"" + dash + "replayed nonce"));

    // The nonce is forgotten 120 seconds after it was accepted.
    frozen = frozen.addSeconds(121);
    RawTablet later(net.syncPort);
    later.sendPlain(RawTablet::hello("tab-A", "secret-A", nowSeconds() - 60, nonce));
    EXPECT_TRUE(later.nextOfType("hello_ack").has_value());
}

TEST_F(HostFixture, BoundsWhatATabletMaySendBeforeItsHello)
{
    RawTablet atLimit(net.syncPort);
    atLimit.writeRaw(QByteArray(16384, 'x'));
    EXPECT_TRUE(atLimit.stillOpen(200));
    atLimit.writeRaw("y");
    EXPECT_TRUE(atLimit.closedByPeer());

    RawTablet unauthenticated(net.syncPort);
    Json device = typedEnvelope("device");
    device["device"] = tabletDevice("tab-A", {1}).toJson();
    unauthenticated.sendPlain(device);
    EXPECT_TRUE(unauthenticated.closedByPeer());
    EXPECT_TRUE(
        log.containsMatch(QRegularExpression("Rejected \"device\" from unauthenticated client 127\\.0\\.0\\.1:\\d+")));
    EXPECT_EQ(store.count("device:tab-A"), 0);
}

TEST_F(HostFixture, ConnectionsAwaitingTheirHelloHoldNoSocketObjectAndTheTabletStillLinks)
{
    // 300 connections from 20 addresses (15 each, under the cap of 16) that
    // send nothing, or only lines that are no envelope.
    std::vector<int> waiting;
    for (int i = 0; i < 300; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl((127u << 24) | (1u << 8) | quint32(1 + i % 20));
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(net.syncPort));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        if (i % 10 == 0)
            ::send(fd, "not an envelope\n[1,2]\n", 22, MSG_NOSIGNAL);
        waiting.push_back(fd);
    }
    EXPECT_TRUE(waitUntil([&] { return host->clientSocketCount() == 300; }));
    EXPECT_EQ(host->findChildren<QTcpSocket*>().size(), 0);

    auto tablet = linkedTablet();
    EXPECT_EQ(host->authenticatedDeviceIds(), QStringList{"tab-A"});
    EXPECT_EQ(host->findChildren<QTcpSocket*>().size(), 1);
    for (const int fd : waiting)
        ::close(fd);
    EXPECT_TRUE(waitUntil([&] { return host->clientSocketCount() == 1; }));
    EXPECT_TRUE(tablet->stillOpen());
}

TEST_F(HostFixture, DropsATabletThatSendsNoHelloInTime)
{
    run(host->close());
    LanTransportConfig config = net.config(LanTransportRole::host);
    config.helloDeadline = std::chrono::milliseconds(100);
    startHost(config);
    RawTablet silent(net.syncPort);
    EXPECT_TRUE(silent.closedByPeer());
    EXPECT_TRUE(log.containsMatch(
        QRegularExpression("Dropping 127\\.0\\.0\\.1:\\d+" + dash + "no valid hello within deadline")));
}

TEST_F(HostFixture, RefusesConnectionsWhileNoClubIsConfigured)
{
    store.clubIdValue = QStringLiteral("  ");
    RawTablet tablet(net.syncPort);
    EXPECT_TRUE(tablet.closedByPeer());
    EXPECT_TRUE(log.containsMatch(
        QRegularExpression("Rejected client socket from 127\\.0\\.0\\.1:\\d+ because no club is configured")));
}

TEST_F(HostFixture, RefusesWritesATabletMayNotMakeAndKeepsTheLink)
{
    // Owners bind while the club has a session host.
    store.state.session.hostDeviceId = QStringLiteral("admin-1");
    auto tablet = linkedTablet();
    const std::string before = stateText();
    auto mutation = [](const QString& scope, const QString& action, const QString& entity, Json payload) {
        Json envelope = typedEnvelope("mutation");
        envelope["mutation"] = SyncMutation::pending("sync-x", scope, action, entity, payload).toJson();
        return envelope;
    };
    Json otherDevice = typedEnvelope("device");
    otherDevice["device"] = tabletDevice("tab-B", {1}).toJson();
    Json foreignLane = typedEnvelope("match");
    foreignLane["match"] = pairMatch("m-new", 2, QStringLiteral("tab-A")).toJson();
    Json movedOwned = typedEnvelope("match");
    movedOwned["match"] = pairMatch("m-B", 1, std::nullopt).toJson();
    Json ownedByOther = typedEnvelope("match_remove");
    ownedByOther["matchId"] = "m-B";
    Json session = typedEnvelope("session");
    session["session"] = ClubSession{QStringLiteral("tab-A"), {}, {}}.toJson();
    Json removal = typedEnvelope("device_remove");
    removal["deviceId"] = "tab-B";
    Json disguised = Json::object();
    disguised["device"] = tabletDevice("tab-B", {1}).toJson();
    Json laneMatch = Json::object();
    laneMatch["match"] = pairMatch("m-new", 2, QStringLiteral("tab-A")).toJson();

    struct Case {
        Json envelope;
        QString reason;
    };
    const QList<Case> cases{
        {otherDevice, "\"device\" from deviceId=\"tab-A\"" + dash + "a tablet may only update its own device record"},
        {mutation("team", "create", "t9", Json::object()), "scope \"team\" is admin-only"},
        {mutation("session", "set-host", "", Json::object()), "scope \"session\" is admin-only"},
        {mutation("device", "remove", "tab-B", Json::object()), "only the admin device removes devices"},
        {mutation("device", "update", "tab-A", disguised), "a tablet may only update its own device record"},
        {mutation("match", "delete", "m-B", Json::object()), "match m-B is owned by another device"},
        {mutation("match", "create", "m-new", laneMatch), "match m-new is on a lane this tablet is not assigned to"},
        {foreignLane, "match m-new is on a lane this tablet is not assigned to"},
        {movedOwned, "match m-B is owned by another device"},
        {ownedByOther, "match m-B is owned by another device"},
        {session, "only the admin device sends \"session\""},
        {removal, "only the admin device removes devices"},
    };
    for (const Case& c : cases) {
        log.clear();
        tablet->sendSealed(c.envelope);
        ASSERT_TRUE(waitUntil([&] { return log.contains(c.reason); }, 2000)) << c.reason.toStdString() << "\n"
                                                                             << log.lines().join('\n').toStdString();
    }
    EXPECT_TRUE(tablet->stillOpen());
    EXPECT_EQ(stateText(), before);
    EXPECT_TRUE(store.mutations.isEmpty());

    // What the tablet may do is applied: an unowned match on its own pair.
    Json freeDelete = mutation("match", "delete", "m-free", Json::object());
    tablet->sendSealed(freeDelete);
    ASSERT_TRUE(waitUntil([&] { return !store.state.matches.contains("m-free"); }));
}

TEST_F(HostFixture, RelaysOnlyAcceptedChangesToOtherTablets)
{
    auto a = linkedTablet("tab-A");
    auto b = linkedTablet("tab-B");
    Json foreign = typedEnvelope("match");
    foreign["match"] = pairMatch("m-x", 2, QStringLiteral("tab-A")).toJson();
    a->sendSealed(foreign);
    Json own = typedEnvelope("device");
    ClubDevice report = tabletDevice("tab-A", {2});
    report.name = QStringLiteral("Front desk");
    report.activity = DeviceActivity::scoring;
    own["device"] = report.toJson();
    a->sendSealed(own);
    // B sees the accepted device record and nothing of the refused match.
    const auto relayed = b->nextEnvelope();
    ASSERT_TRUE(relayed.has_value());
    EXPECT_EQ(envelopeText(*relayed, "type"), "device");
    // A report brings what the tablet does; its name and lanes stay the
    // admin's, on the host and in the relay.
    const ClubDevice& taken = store.state.devices.at("tab-A");
    EXPECT_EQ(taken.activity, DeviceActivity::scoring);
    EXPECT_EQ(taken.name, QStringLiteral("tab-A"));
    EXPECT_EQ(taken.assignedLanePairs, QList<int>{1});
    EXPECT_EQ(ClubDevice::fromJson((*relayed)["device"]), taken);
    EXPECT_FALSE(store.state.matches.contains("m-x"));
}

// Changes that name one thing and carry another, or carry nothing at all,
// are refused: nothing is applied and nothing reaches the other tablets.
TEST_F(HostFixture, RefusesHollowOrMismatchedChangesAndRelaysNothing)
{
    auto a = linkedTablet("tab-A");
    auto b = linkedTablet("tab-B");
    const std::string before = stateText();
    auto mutation = [](const QString& action, const QString& scope, const QString& entity, Json payload) {
        Json envelope = typedEnvelope("mutation");
        envelope["mutation"] = SyncMutation::pending("sync-" + action, scope, action, entity, payload).toJson();
        return envelope;
    };
    Json freeMatch = Json::object();
    freeMatch["match"] = store.state.matches.at("m-free").toJson();
    const QString deviceRecord = "a device change must carry the sender's own device record";
    const QString namedMatch = "a match change must carry the match it names";
    struct Case {
        Json envelope;
        QString reason;
    };
    const QList<Case> cases{
        {mutation("update", "device", "tab-A", Json::object()), deviceRecord},
        {mutation("record-attempt", "match", "m-B", Json::object()), namedMatch},
        {mutation("record-attempt", "match", "m-B", freeMatch), namedMatch},
        {mutation("record-attempt", "match", "", freeMatch), namedMatch},
    };
    for (const Case& c : cases) {
        log.clear();
        a->sendSealed(c.envelope);
        ASSERT_TRUE(waitUntil([&] { return log.contains(c.reason); }, 2000)) << c.reason.toStdString() << "\n"
                                                                             << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.contains("Ignored \"mutation\" from deviceId=\"tab-A\"" + dash + c.reason));
    }
    EXPECT_EQ(stateText(), before);
    EXPECT_TRUE(store.mutations.isEmpty());
    // The first thing B hears of A is the device record A may send.
    Json own = typedEnvelope("device");
    own["device"] = store.state.devices.at("tab-A").toJson();
    a->sendSealed(own);
    const auto relayed = b->nextEnvelope();
    ASSERT_TRUE(relayed.has_value());
    EXPECT_EQ(envelopeText(*relayed, "type"), "device");
    EXPECT_EQ(store.count("device:tab-A"), 1);
}

TEST_F(HostFixture, RepublishAppliesOnlyWhatTheSenderOwns)
{
    auto a = linkedTablet("tab-A");
    AppSnapshot republished;
    republished.devices["tab-A"] = tabletDevice("tab-A", {1});
    republished.devices["tab-B"] = tabletDevice("tab-B", {1, 2});
    republished.matches["m-own"] = pairMatch("m-own", 1, QStringLiteral("tab-A"));
    republished.matches["m-B"] = pairMatch("m-B", 2, QStringLiteral("tab-A")); // owned by B on the host
    LeagueMatch single = pairMatch("m-single", 1, QStringLiteral("tab-B"));
    single.scorecardModeAtStart = ScorecardMode::single;
    republished.matches["m-single"] = single;
    Json envelope = typedEnvelope("republish");
    envelope["snapshot"] = lan_records::snapshotToTransportJson(republished);
    a->sendSealed(envelope);
    ASSERT_TRUE(waitUntil([&] { return store.batchesEnded == 1; }));
    EXPECT_TRUE(store.state.matches.contains("m-own"));
    EXPECT_TRUE(store.state.matches.contains("m-single"));
    EXPECT_EQ(store.state.matches.at("m-B").lanePair, 2);
    EXPECT_EQ(store.state.devices.at("tab-B").assignedLanePairs, QList<int>{2});
    EXPECT_EQ(store.batchDepth, 0);
}

// A tablet that links and then stops reading: the host holds at most its
// bound for it, drops it with a log line, and the tablet's next link brings
// it the whole club again.
TEST_F(HostFixture, ATabletThatStopsReadingIsDroppedAtTheBoundAndCatchesUpWhenItLinksAgain)
{
    run(host->close());
    LanTransportConfig config = net.config(LanTransportRole::host);
    config.maxQueuedBytesPerLink = qint64(1) << 20;
    startHost(config);
    auto stalled = linkedTablet(QStringLiteral("tab-A"));
    auto reading = linkedTablet(QStringLiteral("tab-B"));
    QObject::disconnect(&stalled->socket, &QTcpSocket::readyRead, nullptr, nullptr);
    stalled->socket.setReadBufferSize(1);

    qint64 largestLine = 0;
    qint64 mostQueued = 0;
    int sent = 0;
    int relayed = 0;
    for (; sent < 4000 && host->authenticatedDeviceIds().contains(QStringLiteral("tab-A")); ++sent) {
        LeagueMatch match = velmora::testing::makeFinishedMatch(sent);
        match.id = QStringLiteral("m-live");
        match.lanePair = 1;
        store.state.matches[match.id] = match;
        const SyncMutation mutation = matchMutation(match);
        largestLine = std::max(largestLine, qint64(lan_records::mutationEnvelopeText(mutation, Json()).size()));
        ASSERT_EQ(run(host->publishMutation(mutation)), std::nullopt);
        mostQueued = std::max(mostQueued, host->queuedBytes(QStringLiteral("tab-A")));
        // The other tablet reads each change as it comes.
        if (reading->nextOfType("mutation", 20000))
            ++relayed;
    }
    ASSERT_FALSE(host->authenticatedDeviceIds().contains(QStringLiteral("tab-A"))) << sent << " changes sent";
    EXPECT_TRUE(log.containsMatch(QRegularExpression(
        "Closing the link to 127\\.0\\.0\\.1:\\d+ \u2014 \\d+ bytes wait unread, more than 1048576")));
    // The stalled link holds its bound and one line more (sealed lines are a
    // little longer than their text).
    EXPECT_LE(mostQueued, config.maxQueuedBytesPerLink + 2 * largestLine);
    // The tablet that reads keeps its link and gets every change.
    EXPECT_EQ(host->authenticatedDeviceIds(), QStringList{QStringLiteral("tab-B")});
    EXPECT_EQ(relayed, sent);

    // Reading again, the stalled tablet finds its link closed; linking anew
    // brings the club as it is now.
    stalled->socket.setReadBufferSize(0);
    stalled->socket.readAll();
    EXPECT_TRUE(stalled->closedByPeer());
    auto relinked = std::make_unique<RawTablet>(net.syncPort);
    ASSERT_TRUE(relinked->handshake(QStringLiteral("tab-A"), QStringLiteral("secret-A"), nowSeconds()));
    const std::optional<Json> snapshot = relinked->nextOfType("snapshot", 20000);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ((*snapshot)["snapshot"], lan_records::snapshotToTransportJson(store.state));
    EXPECT_EQ(host->authenticatedDeviceIds(), (QStringList{QStringLiteral("tab-B"), QStringLiteral("tab-A")}));
}

namespace {

// This process's end of the TCP connection between the two ports on
// 127.0.0.1, or -1.
int connectionDescriptor(quint16 localPort, quint16 peerPort)
{
    const auto portOf = [](const sockaddr_storage& address) {
        return address.ss_family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port) : 0;
    };
    for (int fd = 0; fd < 65536; ++fd) {
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0
            && ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 && portOf(local) == localPort
            && portOf(peer) == peerPort)
            return fd;
    }
    return -1;
}

} // namespace

// A tablet whose connection is reset while the host broadcasts to it and to
// others: the socket reports the failure from inside the host's write, and
// the host walks on over its other tablets, which keep their links and get
// every line.
TEST_F(HostFixture, ATabletWhoseSocketDiesDuringABroadcastIsDroppedAndTheOthersGetEveryLine)
{
    run(host->close());
    store.state.devices["tab-C"] = tabletDevice("tab-C", {3}, {5, 6});
    store.pairedSecrets.insert("tab-C", "secret-C");
    LanTransportConfig config = net.config(LanTransportRole::host);
    // Each second line of a broadcast flushes the first out to the system,
    // where the reset connection's write fails at once.
    config.maxQueuedBytesPerLink = 1;
    startHost(config);
    auto a = linkedTablet(QStringLiteral("tab-A"));
    auto dying = linkedTablet(QStringLiteral("tab-B"));
    auto c = linkedTablet(QStringLiteral("tab-C"));
    ASSERT_EQ(host->authenticatedDeviceIds(), (QStringList{"tab-A", "tab-B", "tab-C"}));

    const int hostSide = connectionDescriptor(quint16(net.syncPort), dying->socket.localPort());
    ASSERT_GE(hostSide, 0);
    // Reset, not closed: the host's next write fails instead of being taken.
    const linger reset{1, 0};
    ASSERT_EQ(::setsockopt(int(dying->socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    dying->socket.abort();
    // The host's side holds the reset before the host's event loop has seen it.
    pollfd waiting{hostSide, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 20000), 1);

    // A change and the record it derives: two lines to each tablet in one turn.
    const SyncMutation mutation = matchMutation(pairMatch("m-free", 1, std::nullopt));
    ASSERT_EQ(run(host->publishMutation(mutation)), std::nullopt);

    for (RawTablet* reader : {a.get(), c.get()}) {
        const std::optional<Json> change = reader->nextOfType("mutation");
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(envelopeText((*change)["mutation"], "id"), mutation.id);
        const std::optional<Json> match = reader->nextOfType("match");
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(envelopeText((*match)["match"], "id"), QStringLiteral("m-free"));
    }
    ASSERT_TRUE(waitUntil([&] { return !host->authenticatedDeviceIds().contains(QStringLiteral("tab-B")); }));
    EXPECT_EQ(host->authenticatedDeviceIds(), (QStringList{"tab-A", "tab-C"}));
    EXPECT_TRUE(a->stillOpen());
    EXPECT_TRUE(c->stillOpen());
}

TEST_F(HostFixture, APlainLineOnAnEncryptedLinkEndsIt)
{
    auto tablet = linkedTablet();
    tablet->sendPlain(typedEnvelope("ping"));
    EXPECT_TRUE(tablet->closedByPeer());
    EXPECT_TRUE(log.contains("Dropping link: expected an encrypted line"));
    EXPECT_TRUE(waitUntil([&] { return host->authenticatedDeviceIds().isEmpty(); }));
}

// Thousands of random and mutated lines on a proven link: nothing crashes,
// nothing changes, and the host still serves a fresh tablet afterwards.
TEST_F(HostFixture, FuzzedLinesNeverChangeState)
{
    auto tablet = linkedTablet("tab-A");
    const std::string before = stateText();
    QRandomGenerator random(20260314);
    // Envelopes the host refuses or ignores; their ids differ from "tab-A" in
    // more than one character, so a single mutation cannot make them valid.
    QList<QByteArray> corpus;
    for (const char* text : {
             R"({"type":"device","device":{"id":"zz-other","name":"x"}})",
             R"({"type":"session","session":{"hostDeviceId":"zz-other"}})",
             R"({"type":"device_remove","deviceId":"tab-B"})",
             R"({"type":"match_remove","matchId":"m-B"})",
             R"({"type":"mutation","mutation":{"scope":"league","action":"delete","entityId":"l1","payload":{}}})",
             R"({"type":"mutation","mutation":{"scope":"device","action":"remove","entityId":"tab-B"}})",
             R"({"type":"match","match":{"id":"m-q","lanePair":7,"ownerDeviceId":"zz-other"}})",
             R"({"type":"snapshot","snapshot":{"devices":[],"matches":[]}})",
             R"({"type":"setup","setup":{"club":{}}})",
             R"({"type":"hello_ack","nonce":"n","enc":"aesgcm1","mac":"m"})",
             R"({"type":"ping"})",
             R"([1,2,3])",
         })
        corpus.append(QByteArray(text));
    for (int i = 0; i < 3000; ++i) {
        QByteArray line;
        switch (random.bounded(4)) {
        case 0: { // random bytes without line ends
            line.resize(random.bounded(1, 200));
            for (char& c : line)
                c = char(random.bounded(1, 256));
            break;
        }
        case 1: { // one byte of an envelope changed
            line = corpus.at(random.bounded(corpus.size()));
            line[random.bounded(line.size())] = char(random.bounded(32, 127));
            break;
        }
        case 2: // an envelope cut short
            line = corpus.at(random.bounded(corpus.size()));
            line.truncate(random.bounded(line.size()));
            break;
        default: line = corpus.at(random.bounded(corpus.size()));
        }
        line.replace('\n', ' ').replace('\r', ' ');
        tablet->sendSealed(line);
        if (i % 200 == 0)
            spin(5);
    }
    ASSERT_TRUE(waitUntil([&] { return tablet->socket.bytesToWrite() == 0; }));
    spin(300);
    EXPECT_EQ(stateText(), before);
    // Changes of scopes nobody acts on pass through; none the store acts on.
    for (const SyncMutation& m : store.mutations)
        EXPECT_FALSE(
            QStringList({"app", "club", "league", "player", "team", "session", "device", "match"}).contains(m.scope))
            << m.scope.toStdString();
    EXPECT_TRUE(tablet->stillOpen(10));
    auto fresh = linkedTablet("tab-B");
    EXPECT_TRUE(fresh->stillOpen());
}

TEST_F(HostFixture, FuzzedPlainLinesFromUnknownPeersChangeNothing)
{
    const std::string before = stateText();
    QRandomGenerator random(7);
    for (int i = 0; i < 40; ++i) {
        RawTablet peer(net.syncPort);
        QByteArray junk(random.bounded(1, 400), '\0');
        for (char& c : junk)
            c = char(random.bounded(0, 256));
        peer.writeRaw(junk + "\n{\"type\":\"device\",\"device\":{\"id\":\"tab-A\"}}\n");
        EXPECT_TRUE(peer.closedByPeer());
    }
    EXPECT_EQ(stateText(), before);
}
