// One host and two tablets on 127.0.0.1: encrypted links, relays, full syncs,
// reconnects with held envelopes, and a tablet in another process.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "child_folder.h"
#include "data/discovery/mdns_discovery_service.h"
#include "data/lan_logger.h"
#include "data/lan_test_peers.h"

using namespace velmora;
using namespace velmora::lantest;

namespace {

struct ClubNetwork {
    LanTestNetwork net;
    RecordingClubBinding hostStore{"admin-1", DeviceMode::admin};
    RecordingClubBinding a{"tab-A", DeviceMode::scorekeeper};
    RecordingClubBinding b{"tab-B", DeviceMode::scorekeeper};
    LanClubTransport host{net.config(LanTransportRole::host)};
    LanClubTransport ta{net.config(LanTransportRole::client)};
    LanClubTransport tb{net.config(LanTransportRole::client)};

    ClubNetwork()
    {
        hostStore.state.devices["tab-A"] = tabletDevice("tab-A", {1});
        hostStore.state.devices["tab-B"] = tabletDevice("tab-B", {2});
        hostStore.pairedSecrets = {{"tab-A", "secret-A"}, {"tab-B", "secret-B"}};
        for (RecordingClubBinding* t : {&a, &b}) {
            t->hostAddress = QStringLiteral(" 127.0.0.1 ");
            t->ownSecret = t == &a ? QStringLiteral("secret-A") : QStringLiteral("secret-B");
            t->state.devices[t->deviceIdValue] = hostStore.state.devices[t->deviceIdValue];
        }
    }
    ~ClubNetwork()
    {
        run(ta.close());
        run(tb.close());
        run(host.close());
        spin(20);
    }
    bool linked(LanClubTransport& tablet) { return tablet.isConnected() && tablet.hostProven(); }
};

} // namespace

TEST(LanLink, ChangesTravelEncryptedFromTabletToHostAndOtherTablet)
{
    LanLogCapture log;
    ClubNetwork club;
    ASSERT_EQ(run(club.host.initialize(club.hostStore)), std::nullopt);
    EXPECT_TRUE(club.host.isHost());
    EXPECT_TRUE(club.host.isConnected());
    ASSERT_EQ(run(club.ta.initialize(club.a)), std::nullopt);
    ASSERT_EQ(run(club.tb.initialize(club.b)), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return club.linked(club.ta) && club.linked(club.tb); }));
    ASSERT_TRUE(waitUntil([&] { return club.host.authenticatedDeviceIds().size() == 2; }));
    // Told once each tablet's acknowledgement, snapshot and setup are
    // written: a tablet that links is greeted as one that asks for a sync.
    ASSERT_TRUE(waitUntil([&] { return club.hostStore.connectedClients.size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return club.a.setups.size() == 1 && club.b.setups.size() == 1; }));
    EXPECT_EQ(log.lines().count("Host proved itself; link is encrypted (aesgcm1)"), 2);
    EXPECT_EQ(club.a.proofsRemembered, 1);
    EXPECT_EQ(club.ta.connectedHostAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(club.host.connectedHostAddress(), std::nullopt);
    EXPECT_TRUE(log.contains("LAN transport initializing as client clubId=\"club-1\" deviceId=\"tab-A\""));

    const LeagueMatch match = pairMatch("m1", 1, QStringLiteral("tab-A"));
    club.a.state.matches["m1"] = match;
    const SyncMutation change = matchMutation(match);
    ASSERT_EQ(run(club.ta.publishMutation(change)), std::nullopt);
    // The other tablet applies the relayed change and then the derived "match".
    ASSERT_TRUE(waitUntil([&] { return club.b.count("match:m1") == 2; }));
    EXPECT_EQ(club.hostStore.state.matches.at("m1"), match);
    EXPECT_EQ(club.hostStore.mutations.size(), 1);
    EXPECT_EQ(club.hostStore.mutations.first().id, change.id);
    EXPECT_EQ(club.b.mutations.size(), 1);
    EXPECT_EQ(club.b.state.matches.at("m1"), match);
    EXPECT_EQ(club.a.count("match:m1"), 0); // the sender is left out

    // A change made on the host reaches both tablets, with its derived envelope.
    ClubDevice renamed = club.hostStore.state.devices["tab-B"];
    renamed.name = QStringLiteral("Lane 3-4");
    Json payload = Json::object();
    payload["device"] = renamed.toJson();
    ASSERT_EQ(run(club.host.publishMutation(SyncMutation::pending("sync-r", "device", "update", "tab-B", payload))),
              std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return club.a.count("device:tab-B") >= 3 && club.b.count("device:tab-B") >= 3; }));
    EXPECT_EQ(club.a.state.devices.at("tab-B").name, QStringLiteral("Lane 3-4"));

    // A full sync reaches one tablet only; unknown devices get none.
    EXPECT_TRUE(QCoro::waitFor(club.host.pushFullSyncToDevice("tab-A")));
    ASSERT_TRUE(waitUntil([&] { return club.a.setups.size() == 2; }));
    EXPECT_EQ(club.a.setups.last(), (Json{{"setup", true}}));
    EXPECT_FALSE(QCoro::waitFor(club.host.pushFullSyncToDevice("tab-Z")));
    EXPECT_FALSE(QCoro::waitFor(club.ta.pushFullSyncToDevice("tab-A")));
    spin(50);
    EXPECT_EQ(club.b.setups.size(), 1);

    // Sync Now from a tablet: a snapshot and then the setup.
    EXPECT_TRUE(club.tb.requestFullSync());
    EXPECT_FALSE(club.host.requestFullSync());
    ASSERT_TRUE(waitUntil([&] { return club.b.setups.size() == 2; }));

    // The setup alone to every linked tablet, as the admin's changes send it.
    EXPECT_EQ(club.host.pushSetupToLinkedTablets(), 2);
    EXPECT_EQ(club.ta.pushSetupToLinkedTablets(), 0);
    ASSERT_TRUE(waitUntil([&] { return club.a.setups.size() == 3 && club.b.setups.size() == 3; }));
}

TEST(LanLink, TabletReconnectsAfterTheHostRestartsAndHoldsItsRepublishUntilProven)
{
    LanLogCapture log;
    ClubNetwork club;
    // What the store republishes on every new link: its device, then a change.
    int republishes = 0;
    club.a.reconnectHook = [&]() -> QCoro::Task<> {
        ++republishes;
        co_await club.ta.publishDevice(club.a.state.devices["tab-A"]);
        co_await club.ta.publishMutation(matchMutation(pairMatch("m-own", 1, QStringLiteral("tab-A")), "claim-owner"));
    };
    ASSERT_EQ(run(club.host.initialize(club.hostStore)), std::nullopt);
    ASSERT_EQ(run(club.ta.initialize(club.a)), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return club.hostStore.mutations.size() == 1; }));
    // Held during the handshake, then sent in order once the host proved itself.
    const qsizetype deviceAt = club.hostStore.calls.indexOf("device:tab-A");
    const qsizetype mutationAt = club.hostStore.calls.indexOf(QRegularExpression("mutation:.*"));
    EXPECT_GE(deviceAt, 0);
    EXPECT_LT(deviceAt, mutationAt);

    ASSERT_EQ(run(club.host.close()), std::nullopt);
    EXPECT_FALSE(club.host.isConnected());
    ASSERT_TRUE(waitUntil([&] { return !club.ta.isConnected(); }));
    EXPECT_TRUE(club.ta.disconnectedSince().has_value());
    // Published with no link: dropped and logged, as the store republishes on reconnect.
    ASSERT_EQ(run(club.ta.publishDevice(club.a.state.devices["tab-A"])), std::nullopt);
    EXPECT_TRUE(log.contains(QString::fromUtf8("Dropping \"device\" envelope \u2014 no host socket")));
    // Attempts fail while the host is down and go on every reconnect delay.
    ASSERT_TRUE(waitUntil([&] { return log.lines().filter("Failed to connect to host").size() >= 2; }));

    ASSERT_EQ(run(club.host.initialize(club.hostStore)), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return club.hostStore.mutations.size() == 2; }, 5000));
    EXPECT_TRUE(club.linked(club.ta));
    EXPECT_EQ(republishes, 2);
    spin(100);
    EXPECT_EQ(club.hostStore.mutations.size(), 2); // once per link, none lost or doubled
    EXPECT_EQ(club.a.proofsRemembered, 1);         // the first proof is recorded once
    EXPECT_EQ(club.a.connectionChanges, (QList<bool>{true, false, true}));
    EXPECT_FALSE(club.ta.disconnectedSince().has_value());
}

TEST(LanLink, CloseDuringAPendingReconnectStopsIt)
{
    LanLogCapture log;
    ClubNetwork club;
    ASSERT_EQ(run(club.ta.initialize(club.a)), std::nullopt); // no host yet
    const QString failed = "Failed to connect to host 127.0.0.1:" + QString::number(club.net.syncPort) + ": ";
    ASSERT_TRUE(waitUntil([&] { return log.contains(failed); }));
    EXPECT_FALSE(club.ta.isConnected());
    EXPECT_FALSE(club.ta.requestFullSync());
    ASSERT_EQ(run(club.ta.close()), std::nullopt);
    ASSERT_EQ(run(club.host.initialize(club.hostStore)), std::nullopt);
    spin(400);
    EXPECT_EQ(club.host.clientSocketCount(), 0);
    EXPECT_EQ(club.a.reconnects, 0);
}

TEST(LanLink, TabletFindsTheHostByItsAdverts)
{
    LanLogCapture log;
    ClubNetwork club;
    club.a.hostAddress.reset();
    ASSERT_EQ(run(club.host.initialize(club.hostStore)), std::nullopt);
    ASSERT_EQ(run(club.ta.initialize(club.a)), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return club.linked(club.ta); }));
    EXPECT_EQ(club.ta.connectedHostAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(
        log.contains(MdnsDiscoveryService::offReason() + QStringLiteral("; client discovery skipped clubId=club-1")));
}

TEST(LanLink, AdvertsOfAnotherClubOrPortAreIgnored)
{
    ClubNetwork club;
    club.a.hostAddress.reset();
    ASSERT_EQ(run(club.ta.initialize(club.a)), std::nullopt);
    QUdpSocket sender;
    auto advert = [&](const char* clubId, std::optional<int> port) {
        Json json = typedEnvelope("advertise");
        json["clubId"] = clubId;
        json["hostDeviceId"] = "admin-1";
        if (port)
            json["syncPort"] = *port;
        sender.writeDatagram(QByteArray::fromStdString(json.dump()), QHostAddress::LocalHost,
                             quint16(club.net.discoveryPort));
    };
    advert("club-2", club.net.syncPort);
    advert("club-1", club.net.syncPort + 1);
    spin(200);
    EXPECT_EQ(club.ta.connectedHostAddress(), std::nullopt);
    advert("club-1", std::nullopt); // a missing port counts as the own one
    ASSERT_TRUE(waitUntil([&] { return club.ta.connectedHostAddress().has_value(); }));
}

TEST(LanLink, TabletInAnotherProcessSyncsWithTheHost)
{
    ClubNetwork club;
    ASSERT_EQ(run(club.host.initialize(club.hostStore)), std::nullopt);
    velmora::testing::ChildFolder folder; // the peer's log
    QProcess peer;
    folder.watch(peer, QStringLiteral("peer"));
    peer.start(QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-programs/lan_peer"),
               {QString::number(club.net.syncPort), QString::number(club.net.discoveryPort), "tab-A", "secret-A"});
    ASSERT_TRUE(peer.waitForStarted(5000));
    QByteArray out;
    QObject::connect(&peer, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray chunk = peer.readAllStandardOutput();
        folder.note(QStringLiteral("peer"), chunk);
        out += chunk;
    });
    // The peer publishes a match once its link is proven.
    ASSERT_TRUE(waitUntil([&] { return club.hostStore.state.matches.contains("peer-match"); }, 10000)) << out.data();
    EXPECT_EQ(club.host.authenticatedDeviceIds(), QStringList{"tab-A"});

    const LeagueMatch reply = pairMatch("host-match", 1, std::nullopt);
    club.hostStore.state.matches["host-match"] = reply;
    ASSERT_EQ(run(club.host.publishMutation(matchMutation(reply, "create"))), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return out.contains("match:host-match"); }, 10000)) << out.data();
    peer.closeWriteChannel(); // tells the peer to finish
    ASSERT_TRUE(waitUntil([&] { return peer.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(peer.exitCode(), 0);
}
