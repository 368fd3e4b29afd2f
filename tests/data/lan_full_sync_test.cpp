// Full syncs of a club with history over real sockets on 127.0.0.1: the
// snapshot and the republish are single lines far above the bound a link
// has before it is authenticated, and an unproven host cannot make a tablet
// hold more than that bound.
#include <gtest/gtest.h>

#include "data/lan_logger.h"
#include "data/lan_test_peers.h"
#include "data/storage_club_fixture.h"

using namespace velmora;
using namespace velmora::lantest;
using velmora::testing::makeFinishedMatch;

namespace {

constexpr int kClubMatches = 200;

struct SyncedClub {
    LanTestNetwork net;
    RecordingClubBinding hostStore{"admin-1", DeviceMode::admin};
    RecordingClubBinding tablet{"tab-A", DeviceMode::scorekeeper};
    LanClubTransport host{net.config(LanTransportRole::host)};
    LanClubTransport client{slowHostConfig(net)};

    // Host and tablet share one thread here: while the host encodes the
    // club's snapshot the tablet cannot read the hello_ack it already has,
    // and under the sanitizers one side's full sync can keep the other
    // silent for more than a minute.
    static LanTransportConfig slowHostConfig(const LanTestNetwork& net)
    {
        LanTransportConfig config = net.config(LanTransportRole::client);
        config.hostAckTimeout = std::chrono::milliseconds(60000);
        config.hostSilenceLimit = std::chrono::milliseconds(600000);
        return config;
    }

    SyncedClub()
    {
        hostStore.state.devices["tab-A"] = tabletDevice("tab-A", {1});
        hostStore.pairedSecrets = {{"tab-A", "secret-A"}};
        tablet.hostAddress = QStringLiteral("127.0.0.1");
        tablet.ownSecret = QStringLiteral("secret-A");
        tablet.state.devices["tab-A"] = hostStore.state.devices["tab-A"];
    }
    ~SyncedClub()
    {
        run(client.close());
        run(host.close());
        spin(20);
    }
};

} // namespace

TEST(LanFullSync, SnapshotEnvelopeTextIsTheEnvelopesEncoding)
{
    AppSnapshot snapshot;
    snapshot.session.hostDeviceId = QStringLiteral("admin-1");
    snapshot.devices["tab-\u00e9"] = tabletDevice(QStringLiteral("tab-\u00e9"), {1});
    snapshot.clubBrandingSettings.tvDisplayThemeId = QStringLiteral("Kegelclub \u201eAlle Neune\u201c");
    for (int m = 0; m < 3; ++m) {
        LeagueMatch match = makeFinishedMatch(m, 2, 1);
        snapshot.matches.emplace(match.id, match);
    }
    for (const AppSnapshot& s : {AppSnapshot{}, snapshot}) {
        const Json envelope = envelopeWith("snapshot", "snapshot", lan_records::snapshotToTransportJson(s));
        EXPECT_EQ(lan_records::snapshotEnvelopeText("snapshot", s), QByteArray::fromStdString(envelope.dump()));
    }
}

TEST(LanFullSync, ClubWithHundredsOfMatchesReachesTheTabletAndItsRepublishTheHost)
{
    SyncedClub club;
    for (int m = 0; m < kClubMatches; ++m) {
        LeagueMatch match = makeFinishedMatch(m);
        club.hostStore.state.matches.emplace(match.id, match);
    }
    // The tablet's own matches travel back in its republish on every link.
    for (int m = 0; m < kClubMatches; ++m) {
        LeagueMatch match = makeFinishedMatch(1000 + m);
        match.lanePair = 1;
        match.ownerDeviceId = QStringLiteral("tab-A");
        club.tablet.state.matches.emplace(match.id, match);
    }
    club.tablet.reconnectHook = [&]() -> QCoro::Task<> { co_await club.client.republishOwnedState(club.tablet.state); };
    const QByteArray line = lan_records::snapshotEnvelopeText("snapshot", club.hostStore.state);
    ASSERT_GT(line.size(), 100 * club.net.config(LanTransportRole::client).maxUnprovenHostLineBytes);

    ASSERT_EQ(run(club.host.initialize(club.hostStore)), std::nullopt);
    ASSERT_EQ(run(club.client.initialize(club.tablet)), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return club.tablet.state.matches.size() >= 2 * kClubMatches; }, 120000));
    ASSERT_TRUE(waitUntil([&] { return club.hostStore.state.matches.size() == 2 * kClubMatches; }, 120000));
    for (const auto& [id, match] : club.tablet.state.matches)
        ASSERT_EQ(club.hostStore.state.matches.at(id), match) << qPrintable(id);
    EXPECT_TRUE(club.client.isConnected());
    EXPECT_EQ(club.host.authenticatedDeviceIds(), QStringList{QStringLiteral("tab-A")});
}

TEST(LanFullSync, UnprovenHostCannotSendMoreThanTheTightBound)
{
    LanLogCapture log;
    LanTestNetwork net;
    RecordingClubBinding tablet{"tab-A", DeviceMode::scorekeeper};
    tablet.hostAddress = QStringLiteral("127.0.0.1");
    tablet.ownSecret = QStringLiteral("secret-A");
    LanTransportConfig config = net.config(LanTransportRole::client);
    config.hostAckTimeout = std::chrono::milliseconds(60000);
    config.reconnectDelay = std::chrono::milliseconds(60000);
    RawHost host(net.syncPort);
    LanClubTransport client(config);
    ASSERT_EQ(run(client.initialize(tablet)), std::nullopt);
    ASSERT_TRUE(host.accept());
    ASSERT_TRUE(host.nextEnvelope().has_value()) << "the hello";

    // A first line longer than the bound, never finished: the link goes.
    host.writeRaw(QByteArray(config.maxUnprovenHostLineBytes + 1, 'x'));
    EXPECT_TRUE(
        waitUntil([&] { return host.socket.isNull() || host.socket->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_FALSE(client.hostProven());
    run(client.close());
}

TEST(LanFullSync, AuthenticatedLinesAreBoundedByTheLargestClubsFullSync)
{
    // The default bound carries the full sync of the largest club the LAN is
    // for, measured on real matches sealed as they travel, and not much more.
    auto clubOf = [](int matches) {
        AppSnapshot club;
        club.session.hostDeviceId = QStringLiteral("admin-1");
        for (int m = 0; m < matches; ++m) {
            LeagueMatch match = makeFinishedMatch(m);
            club.matches.emplace(match.id, match);
        }
        return club;
    };
    auto sealedSize = [](const AppSnapshot& club) {
        LanLineCipher cipher(QByteArray(32, '\x21'));
        return qint64(cipher.sealUtf8(lan_records::snapshotEnvelopeText("snapshot", club)).size());
    };
    const qint64 perMatch = sealedSize(clubOf(20)) / 20;
    const qint64 bound = LanTransportConfig().maxLineBytes;
    EXPECT_LT(perMatch * LanTransportConfig::largestClubMatches, bound);
    EXPECT_GT(perMatch * LanTransportConfig::largestClubMatches, bound / 2);

    // With the bound set to one full sync's sealed line: a proven host's
    // line of that length is read, one byte more ends the link.
    LanTestNetwork net;
    RecordingClubBinding tablet{"tab-A", DeviceMode::scorekeeper};
    tablet.hostAddress = QStringLiteral("127.0.0.1");
    tablet.ownSecret = QStringLiteral("secret-A");
    const AppSnapshot club = clubOf(8);
    LanTransportConfig config = net.config(LanTransportRole::client);
    config.reconnectDelay = std::chrono::milliseconds(60000);
    config.maxLineBytes = sealedSize(club);
    ASSERT_GT(config.maxLineBytes, 4 * config.maxUnprovenHostLineBytes);
    RawHost host(net.syncPort);
    LanClubTransport client(config);
    ASSERT_EQ(run(client.initialize(tablet)), std::nullopt);
    ASSERT_TRUE(host.accept());
    ASSERT_TRUE(host.acknowledge(QStringLiteral("secret-A")));
    ASSERT_TRUE(waitUntil([&] { return client.hostProven(); }));

    const QByteArray line = host.sendCipher->sealUtf8(lan_records::snapshotEnvelopeText("snapshot", club));
    ASSERT_EQ(line.size(), config.maxLineBytes);
    host.writeRaw(line + '\n');
    ASSERT_TRUE(waitUntil([&] { return tablet.state.matches.size() == club.matches.size(); }, 20000));
    EXPECT_TRUE(client.isConnected());

    host.writeRaw(QByteArray(config.maxLineBytes + 1, 'x'));
    EXPECT_TRUE(
        waitUntil([&] { return host.socket.isNull() || host.socket->state() != QAbstractSocket::ConnectedState; }));
    run(client.close());
}
