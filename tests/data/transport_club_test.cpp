// The transport configuration, the role decision, the no-op transport and
// the write rules a host applies to tablets.
#include <gtest/gtest.h>

#include "data/lan_logger.h"
#include "data/lan_test_peers.h"
#include "data/transport/lan_permissions.h"
#include "models/errors.h"
#include "test_build_settings.h"

using namespace velmora;
using namespace velmora::lantest;

TEST(LanTransportConfig, ReadsBuildSettingsWithTheirFallbacks)
{
    const auto defaults = LanTransportConfig::fromBuild(velmora::testing::buildSettingsOfThisBuild());
    EXPECT_TRUE(defaults.enabled);
    EXPECT_EQ(defaults.role, std::nullopt);
    EXPECT_EQ(defaults.discoveryPort, 42831);
    EXPECT_EQ(defaults.syncPort, 9999);
    EXPECT_EQ(defaults.hostAddress, std::nullopt);
    EXPECT_EQ(defaults.broadcastAddress, "255.255.255.255");
    EXPECT_EQ(defaults.heartbeatInterval, std::chrono::seconds(20));
    // Sixty seconds span three heartbeats of twenty, so a single late heartbeat stays within the
    // limit.
    EXPECT_EQ(defaults.hostSilenceLimit, std::chrono::seconds(60));

    // Transport and role are read without regard to case or outer blanks. "x" is no number, so the
    // discovery port falls back to 42831, while "4000" is taken as the sync port. The blank
    // broadcast address counts as unset and falls back too.
    const auto custom = LanTransportConfig::fromSettings(" LAN ", " Host ", "x", "4000", " 10.0.0.2 ", "  ");
    EXPECT_TRUE(custom.enabled);
    EXPECT_EQ(custom.role, LanTransportRole::host);
    EXPECT_EQ(custom.discoveryPort, 42831);
    EXPECT_EQ(custom.syncPort, 4000);
    EXPECT_EQ(custom.hostAddress, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(custom.broadcastAddress, "255.255.255.255");
    EXPECT_FALSE(LanTransportConfig::fromSettings("firebase", "client", "", "", "", "").enabled);
    EXPECT_EQ(LanTransportConfig::fromSettings("lan", "client", "", "", "", "").role, LanTransportRole::client);
    // "auto" leaves the role empty, which is the state that initialize later resolves from the
    // device's mode.
    EXPECT_EQ(LanTransportConfig::fromSettings("lan", "auto", "", "", "", "").role, std::nullopt);
    EXPECT_EQ(lanTransportRoleText(LanTransportRole::client), "LanTransportRole.client");
}

TEST(LanClubTransport, AutomaticRoleFollowsTheDeviceModeAndADisabledTransportStaysIdle)
{
    LanTestNetwork net;
    RecordingClubBinding admin("admin-1", DeviceMode::admin);
    LanTransportConfig config = net.config(LanTransportRole::host);
    // With no role configured, initialize has to ask the binding, and its admin mode makes this
    // transport the host.
    config.role.reset();
    {
        LanClubTransport transport(config);
        ASSERT_EQ(run(transport.initialize(admin)), std::nullopt);
        EXPECT_TRUE(transport.isHost());
        EXPECT_TRUE(transport.isConfigured());
        EXPECT_NE(transport.listeningPort(), 0);
        run(transport.close());
        EXPECT_FALSE(transport.isConnected());
        EXPECT_NE(transport.binding(), nullptr); // kept after close
    }
    config.enabled = false;
    // Capture starts after the first transport has closed, so the empty log checked at the end
    // speaks for the idle transport.
    LanLogCapture log;
    LanClubTransport idle(config);
    ASSERT_EQ(run(idle.initialize(admin)), std::nullopt);
    // The binding is still an admin's, yet no host role is taken: a disabled transport stops
    // before the role is decided.
    EXPECT_FALSE(idle.isHost());
    EXPECT_FALSE(idle.isConfigured());
    EXPECT_EQ(idle.listeningPort(), 0);
    // Publishing through a disabled transport reports no error and logs nothing, so a caller need
    // not ask first whether it is enabled.
    ASSERT_EQ(run(idle.publishDevice(tabletDevice("admin-1", {1}))), std::nullopt);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(LanClubTransport, AHostThatCannotBindFailsToStart)
{
    // Port 0 lets the system choose a free port. The server stays open for the whole test, so the
    // host's own attempt to listen on that number must fail.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    LanTestNetwork net;
    net.syncPort = taken.serverPort();
    RecordingClubBinding admin("admin-1", DeviceMode::admin);
    LanClubTransport transport(net.config(LanTransportRole::host));
    const auto error = run(transport.initialize(admin));
    ASSERT_TRUE(error.has_value());
    // The error text has to name the port, as that is what tells the user which one is in use.
    EXPECT_TRUE(error->contains(QString::number(net.syncPort)));
    // Closing must also work after an initialize that failed.
    run(transport.close());
}

// No value means no error, so callers can treat this transport like a working one. The empty call
// list at the end shows that neither initialize nor restart touches the store they are given.
TEST(NoopClubTransport, DoesNothingAndIsNotConfigured)
{
    NoopClubTransport noop;
    RecordingClubBinding store("dev", DeviceMode::admin);
    EXPECT_EQ(run(noop.initialize(store)), std::nullopt);
    EXPECT_EQ(run(noop.publishDevice(ClubDevice{})), std::nullopt);
    EXPECT_EQ(run(noop.publishMutation(SyncMutation{})), std::nullopt);
    EXPECT_EQ(run(noop.republishOwnedState(AppSnapshot{})), std::nullopt);
    EXPECT_EQ(run(noop.restart(store)), std::nullopt);
    EXPECT_EQ(run(noop.close()), std::nullopt);
    EXPECT_FALSE(noop.isConfigured());
    EXPECT_EQ(noop.connectedHostAddress(), std::nullopt);
    EXPECT_TRUE(store.calls.isEmpty());
}

// The texts written without a whole-envelope tree are the envelopes'
// encodings, also where a text member holds what the payload key looks like.
TEST(LanClubTransport, ChangeTextsAreTheEnvelopesEncodings)
{
    // Inside a JSON string the quotes are escaped, so the lookalike text differs from the real key
    // once it is encoded. Code that looked for the key before escaping would put the payload in
    // the wrong place.
    Json payload = Json::object();
    payload["match"] = pairMatch("m \"payload\":{}", 1, QStringLiteral("tab-1")).toJson();
    payload["note"] = "\"payload\":{}";
    // The lookalike also sits in the change's id and entity id, outside the payload, and the
    // second round has no entity, which must be written as the encoder writes it.
    for (const std::optional<QString>& entity : {std::optional<QString>("\"payload\":{}"), std::optional<QString>()}) {
        SyncMutation change = SyncMutation::pending("\"payload\":{}", "match", "record-attempt", entity, payload);
        change.attemptCount = 3;
        // The accented id checks that text beyond ASCII is encoded the same way, and the null
        // checks an envelope without an origin.
        for (const Json& origin : {Json("tab-\u00e9"), Json(nullptr)}) {
            Json envelope = envelopeWith("mutation", "mutation", change.toJson());
            envelope["originDeviceId"] = origin;
            // The comparison is byte for byte, so key order, spacing and escapes must all equal
            // those of dump.
            EXPECT_EQ(lan_records::mutationEnvelopeText(change, origin), QByteArray::fromStdString(envelope.dump()));
        }
        // Read back, the payload moved out of the envelope, it is the change.
        Json received = *decodeEnvelope(lan_records::mutationEnvelopeText(change, Json(nullptr)));
        EXPECT_EQ(lan_records::takeMutation(received["mutation"]), change);
    }
    SyncMutation hollow = SyncMutation::pending("id", "match", "record-attempt", QStringLiteral("m1"), Json::object());
    Json received = *decodeEnvelope(lan_records::mutationEnvelopeText(hollow, Json(nullptr)));
    // The payload is replaced after decoding, so the envelope itself is valid and the refusal
    // comes from takeMutation. It throws rather than returning a change with an empty payload.
    received["mutation"]["payload"] = "not an object";
    EXPECT_THROW(lan_records::takeMutation(received["mutation"]), JsonTypeError);

    const SyncMutation upsert = SyncMutation::pending("id", "match", "record-attempt", QStringLiteral("m1"), payload);
    const auto derived = lan_records::derivedEnvelopeForMutation(upsert);
    ASSERT_TRUE(derived.has_value());
    EXPECT_EQ(derived->type, "match");
    EXPECT_EQ(derived->text, QByteArray::fromStdString(envelopeWith("match", "match", payload["match"]).dump()));
    // The host's copy as its check read it is written straight to text; a
    // copy of another match is not taken for it.
    LeagueMatch carried = LeagueMatch::fromJson(payload["match"]);
    // The copy is recognised by the mutation's entity id, m1. The match inside the payload has a
    // different id, so comparing with that one would reject this copy.
    carried.id = QStringLiteral("m1");
    // The changed name makes the two possible texts differ, so the checks can tell whether the
    // carried copy or the payload was written. Its quotes test the escaping again.
    carried.team1NameSnapshot = QStringLiteral("Read \"once\"");
    const auto written = lan_records::derivedEnvelopeForMutation(upsert, &carried);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->text, QByteArray::fromStdString(envelopeWith("match", "match", carried.toJson()).dump()));
    carried.id = QStringLiteral("m2");
    // For m2 the carried copy is passed over and the text comes from the payload, as if no copy
    // had been given.
    EXPECT_EQ(lan_records::derivedEnvelopeForMutation(upsert, &carried)->text, derived->text);
}

namespace {
// A single-lane club: tab-1 scores lane 1, the match is on pair 1 (lanes 1, 2).
struct SingleLaneClub {
    RecordingClubBinding host{"admin-1", DeviceMode::admin};
    // This refers into host, so a change made through state is what the permission functions see.
    // It must stay declared after host, because members are initialised in the order of
    // declaration.
    AppSnapshot& state = host.state;
    LeagueMatch stored;

    SingleLaneClub()
    {
        state.club.laneAssignmentMode = LaneAssignmentMode::singleLane;
        // The first list holds lane pairs and the second single lanes: tab-1 has lane 1 of pair 1,
        // and tab-3 has lane 3 of pair 2.
        state.devices["tab-1"] = tabletDevice("tab-1", {1}, {1});
        state.devices["tab-3"] = tabletDevice("tab-3", {2}, {3});
        stored = pairMatch("m1", 1, std::nullopt);
        stored.scorecardModeAtStart = ScorecardMode::single;
        stored.gameSets.append(MatchGame::initial(0, "t1", "t2")); // t1 odd lane 1, t2 even lane 2
        // A part's key joins the game's index and the team's id. The held revision 5 of game0:t2
        // is the mark the cases below are measured against: 4 is older, 5 equal and 6 newer.
        stored.syncRevisions["game0:t1"] = MatchPartRevision{2, "tab-1"};
        stored.syncRevisions["game0:t2"] = MatchPartRevision{5, "admin"};
        state.matches["m1"] = stored;
    }
};
} // namespace

TEST(LanPermissions, SingleLaneScorecardsAreWrittenOnlyOnTheTabletsOwnLane)
{
    SingleLaneClub club;
    struct Case {
        const char* name;
        QString device;
        std::function<void(LeagueMatch&)> change;
        std::optional<QString> denial;
    };
    // For tab-1 the part game0:t2 belongs to the other lane. Revision 6 would replace the held 5
    // and is refused, while 5 with unchanged frames and 1 pass. The "match" part belongs to no
    // lane, so 9 passes. The last case sends pair 2, tab-3's own, but the host holds the match on
    // pair 1, so a copy cannot move a match within a tablet's reach.
    const QList<Case> cases{
        {"own lane part newer",
         "tab-1",
         [](LeagueMatch& m) {
             m.syncRevisions["game0:t1"] = {3, "tab-1"};
         },
         {}},
        {"other lane part as held",
         "tab-1",
         [](LeagueMatch& m) {
             m.syncRevisions["game0:t2"] = {5, "admin"};
         },
         {}},
        {"other lane part older",
         "tab-1",
         [](LeagueMatch& m) {
             m.syncRevisions["game0:t2"] = {1, "admin"};
         },
         {}},
        {"other lane part newer", "tab-1",
         [](LeagueMatch& m) {
             m.syncRevisions["game0:t2"] = {6, "tab-1"};
         },
         QStringLiteral("match m1 part game0:t2 is on a lane this tablet is not assigned to")},
        {"match part by anyone",
         "tab-1",
         [](LeagueMatch& m) {
             m.syncRevisions["match"] = {9, "tab-1"};
         },
         {}},
        {"tablet off the pair", "tab-3", [](LeagueMatch&) {},
         QStringLiteral("match m1 is on a lane this tablet is not assigned to")},
        {"unknown tablet", "tab-9", [](LeagueMatch&) {},
         QStringLiteral("match m1 is on a lane this tablet is not assigned to")},
        {"moved onto own pair", "tab-3", [](LeagueMatch& m) { m.lanePair = 2; },
         QStringLiteral("match m1 is on a lane this tablet is not assigned to")},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the stored match, so its change is the one
        // difference the rule can react to.
        LeagueMatch incoming = club.stored;
        c.change(incoming);
        EXPECT_EQ(lanClientMatchWriteDenial(incoming, c.device, club.host), c.denial) << c.name;
    }
}

namespace {
// The score of a team in the first game, changed: a strike in its first frame.
void changeFrames(LeagueMatch& m, const QString& teamId)
{
    for (TeamGameScore& score : m.gameSets[0].teamScores)
        if (score.teamId == teamId) {
            // The revisions are left alone, so each case decides separately which stamp the
            // changed frames carry.
            score.frames[0].frameScore = 9;
            score.frames[0].isComplete = true;
        }
}
} // namespace

// A tablet may not change the other lane's part of a single-lane scorecard,
// whatever stamps it puts on its copy: every write is judged against the
// host's stored copy, part by part.
TEST(LanPermissions, NoStampLetsATabletOverwriteTheOtherLanesGame)
{
    SingleLaneClub club;
    const QString refused = QStringLiteral("match m1 part game0:t2 is on a lane this tablet is not assigned to");
    struct Case {
        const char* name;
        std::function<void(LeagueMatch&)> change;
        std::optional<QString> denial;
    };
    // A stamp alone does not settle a write. Under the equal stamp 5 the frames themselves are
    // compared, and the difference is refused. Under 4 the same frames pass, because they cannot
    // replace the held revision 5.
    const QList<Case> cases{
        {"changed frames under an equal stamp", [](LeagueMatch& m) { changeFrames(m, "t2"); }, refused},
        {"changed frames under an older stamp",
         [](LeagueMatch& m) {
             changeFrames(m, "t2");
             m.syncRevisions["game0:t2"] = {4, "admin"};
         },
         {}}, // the host's newer copy wins the merge
        {"changed frames without any stamps",
         [](LeagueMatch& m) {
             changeFrames(m, "t2");
             // Without stamps there is no older revision to lose the merge, so the changed frames
             // are judged as a write.
             m.syncRevisions.clear();
         },
         refused},
        {"own lane without any stamps, dropping the other lane's",
         [](LeagueMatch& m) {
             changeFrames(m, "t1");
             m.syncRevisions.clear();
         },
         refused}, // the merge would take the copy whole, stamps and all
        {"other lane moved onto the tablet's lane side",
         [](LeagueMatch& m) {
             changeFrames(m, "t2");
             for (TeamGameScore& score : m.gameSets[0].teamScores)
                 for (ScoreFrame& frame : score.frames)
                     frame.laneSide = LaneSide::odd;
             // By the incoming copy both teams now bowl on the odd lane, tab-1's own, and the
             // stamp 6 is newer than 5. The refusal therefore has to come from the host's copy,
             // where t2 is on the even lane.
             m.syncRevisions["game0:t2"] = {6, "tab-1"};
         },
         refused},
        {"switched to a pair scorecard",
         [](LeagueMatch& m) {
             changeFrames(m, "t2");
             // A pair scorecard is not split by lane, so trusting the incoming mode would skip the
             // check of each part. The mode of the stored copy decides.
             m.scorecardModeAtStart = ScorecardMode::pair;
         },
         refused},
        {"the other lane's game dropped",
         [](LeagueMatch& m) {
             // Leaving a game out counts as changing it. The stamp 9 on "match", a part any tablet
             // of the pair may write, does not cover the loss of t2's game.
             m.gameSets.clear();
             m.syncRevisions["match"] = {9, "tab-1"};
         },
         refused},
    };
    for (const Case& c : cases) {
        LeagueMatch incoming = club.stored;
        c.change(incoming);
        EXPECT_EQ(lanClientMatchWriteDenial(incoming, "tab-1", club.host), c.denial) << c.name;
    }
    // Neither copy stamped yet: the own lane's change alone passes.
    LeagueMatch unstamped = club.stored;
    unstamped.syncRevisions.clear();
    // Stored before the frames change, so the host's copy and the incoming one differ in t1's
    // game. With the two lines swapped they would be equal and the check would prove nothing.
    club.state.matches["m1"] = unstamped;
    changeFrames(unstamped, "t1");
    EXPECT_EQ(lanClientMatchWriteDenial(unstamped, "tab-1", club.host), std::nullopt);
}

TEST(LanPermissions, PairScorecardsFollowTheOwnerAndPairLanes)
{
    RecordingClubBinding host("admin-1", DeviceMode::admin);
    AppSnapshot& state = host.state;
    // Owners bind while the session has a host, so the cases below need this set. The end of the
    // test clears it.
    state.session.hostDeviceId = QStringLiteral("admin-1");
    state.devices["tab-A"] = tabletDevice("tab-A", {1});
    state.matches["owned"] = pairMatch("owned", 1, QStringLiteral("tab-B"));
    state.matches["mine"] = pairMatch("mine", 1, QStringLiteral("tab-A"));
    const QString owned = QStringLiteral("match owned is owned by another device");
    struct Case {
        LeagueMatch match;
        std::optional<QString> denial;
    };
    // The arguments of pairMatch are id, lane pair and owner. "new" is not stored, so the owner it
    // names is judged: none or tab-A itself passes, tab-B does not. "owned" is held by tab-B, and
    // a copy without an owner is refused while one naming tab-A is a takeover. Pair 3 fails on the
    // lane, even with tab-A as owner.
    const QList<Case> cases{
        {pairMatch("new", 1, std::nullopt), {}},
        {pairMatch("new", 1, QStringLiteral("tab-A")), {}},
        {pairMatch("new", 1, QStringLiteral("tab-B")), QStringLiteral("match new is owned by another device")},
        {pairMatch("owned", 1, std::nullopt), owned},
        {pairMatch("owned", 1, QStringLiteral("tab-A")), {}}, // taking it over
        {pairMatch("mine", 1, std::nullopt), {}},             // releasing it
        {pairMatch("new", 3, QStringLiteral("tab-A")),
         QStringLiteral("match new is on a lane this tablet is not assigned to")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lanClientMatchWriteDenial(c.match, "tab-A", host), c.denial) << c.match.id.toStdString();
    // Only a scorer tablet or the session host takes a match over.
    ClubDevice otherAdmin = tabletDevice("admin-2", {1});
    // This device has pair 1 just as tab-A does, but it is an admin and not the session host
    // admin-1, so the takeover that tab-A may make is refused.
    otherAdmin.mode = DeviceMode::admin;
    state.devices["admin-2"] = otherAdmin;
    EXPECT_EQ(lanClientMatchWriteDenial(pairMatch("owned", 1, QStringLiteral("admin-2")), "admin-2", host), owned);
    // A delete carries no copy that could name a new owner, so there is no takeover here: tab-A
    // may write "owned" in its own name but may not delete it.
    EXPECT_EQ(lanClientMatchDeleteDenial("owned", "tab-A", host), owned);
    EXPECT_EQ(lanClientMatchDeleteDenial("mine", "tab-A", host), std::nullopt);
    // A match the host does not hold gives no denial, so deleting it again is accepted.
    EXPECT_EQ(lanClientMatchDeleteDenial("unknown", "tab-A", host), std::nullopt);
    // No owner is set, so the refusal below can come from the lane alone.
    state.matches["far"] = pairMatch("far", 3, std::nullopt);
    EXPECT_EQ(lanClientMatchDeleteDenial("far", "tab-A", host),
              QStringLiteral("match far is on a lane this tablet is not assigned to"));

    // Without a session host owners do not bind, as in the tablet's own store:
    // a match the admin started (and so owns) is scored by its pair's tablet.
    state.session.hostDeviceId.reset();
    // The copy names tab-B, which passes because the host already holds tab-B as the owner. The
    // same name on an unstored match is refused further down.
    EXPECT_EQ(lanClientMatchWriteDenial(pairMatch("owned", 1, QStringLiteral("tab-B")), "tab-A", host), std::nullopt);
    EXPECT_EQ(lanClientMatchDeleteDenial("owned", "tab-A", host), std::nullopt);
    // A copy still never names a third device as a new owner.
    EXPECT_EQ(lanClientMatchWriteDenial(pairMatch("new", 1, QStringLiteral("tab-B")), "tab-A", host),
              QStringLiteral("match new is owned by another device"));
    // Lanes bind with or without a session host.
    EXPECT_EQ(lanClientMatchWriteDenial(pairMatch("far", 3, QStringLiteral("tab-A")), "tab-A", host),
              QStringLiteral("match far is on a lane this tablet is not assigned to"));
}

TEST(LanPermissions, ATabletsReportKeepsTheAdminsNameAndLanes)
{
    // Pair 2 here against pair 1 in the report, and differing names and notes, so each check below
    // shows which side a field came from.
    ClubDevice held = tabletDevice("tab-A", {2});
    held.name = QStringLiteral("Lane Tablet 1");
    held.notes = QStringLiteral("by the bar");
    ClubDevice reported = tabletDevice("tab-A", {1});
    reported.name = QStringLiteral("Old name");
    reported.lastSeenAt = QStringLiteral("2026-03-03T19:05:00.000");
    reported.activity = DeviceActivity::scoring;
    reported.activeMatchId = QStringLiteral("m1");

    // The result mixes both sides: name, lanes and notes are the admin's to set and come from the
    // held record, while last seen time, activity and active match are known to the tablet and
    // come from its report. A tablet with an outdated record thus cannot undo a rename or a new
    // lane assignment.
    const ClubDevice taken = lanTabletReport(reported, held);
    EXPECT_EQ(taken.name, held.name);
    EXPECT_EQ(taken.assignedLanePairs, held.assignedLanePairs);
    EXPECT_EQ(taken.assignedLanes, held.assignedLanes);
    EXPECT_EQ(taken.notes, held.notes);
    EXPECT_EQ(taken.lastSeenAt, reported.lastSeenAt);
    EXPECT_EQ(taken.activity, DeviceActivity::scoring);
    EXPECT_EQ(taken.activeMatchId, reported.activeMatchId);
    // A device the host does not hold yet is taken as reported.
    EXPECT_EQ(lanTabletReport(reported, std::nullopt), reported);
}
