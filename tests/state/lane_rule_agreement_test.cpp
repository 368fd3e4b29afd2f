// A tablet's store and the admin's LAN host judge a tablet's match write by
// one rule: whatever the tablet's store lets it write, the admin takes, and
// whatever the store refuses, the admin refuses as well. (A tablet that
// declares itself an admin device is still judged by its record's lanes:
// tests/ui/devices/tablet_role_switch_test.cpp.)
#include <gtest/gtest.h>

#include "data/transport/lan_permissions.h"
#include "state/match_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

using Access = MatchWritesTestAccess;

// The device whose write is judged throughout: the tablet's own id, the device named in the stamps
// of changePart, and the sender the host is asked about.
const QString kWriter = QStringLiteral("tab-A");
const QString kOtherTablet = QStringLiteral("tab-B");
const QString kClubAdmin = QStringLiteral("device-admin");

// Pairs and lanes are given separately, so a tablet can hold a pair but only one of its lanes. The
// name serves the failure message alone.
struct Role {
    const char* name;
    DeviceMode mode;
    QList<int> pairs;
    QList<int> lanes;
};

// The owner as seen from kWriter: self is kWriter, other is kOtherTablet, and none leaves the
// match as liveMatch made it.
enum class Owner { none, self, other };

// The part named by the key, changed as a tablet's command would change it;
// a key that names no part only gets the stamp.
void changePart(LeagueMatch& m, const QString& key)
{
    if (key == QLatin1String("match"))
        m.team1NameSnapshot += QStringLiteral("!");
    else if (key == QStringLiteral("lineup:") + kTeam1)
        m.team1LineupSlots[0].label += QStringLiteral("*");
    else if (key == QStringLiteral("lineup:") + kTeam2)
        m.team2LineupSlots[0].label += QStringLiteral("*");
    // Only the first game set is looked at and the key is compared whole, so "game7:team-2" or
    // "game01:team-1" changes no score.
    for (TeamGameScore& score : m.gameSets[0].teamScores)
        if (key == QStringLiteral("game0:") + score.teamId) {
            score.frames[0].frameScore = 9;
            score.frames[0].isComplete = true;
        }
    // The revision goes one above the one held, so 4 becomes 5, and a key without an entry starts
    // at 1. This gives even a meaningless key a stamp for the host to judge.
    const auto it = m.syncRevisions.find(key);
    m.syncRevisions[key] = MatchPartRevision{(it == m.syncRevisions.end() ? 0 : it->second.rev) + 1, kWriter};
}

} // namespace

TEST(LaneRuleAgreement, TheStoresWriteCheckAndTheHostsRefusalAgree)
{
    const QList<Role> roles{
        {"tablet on pair 1 (lane 1)", DeviceMode::scorekeeper, {1}, {1}},
        {"tablet on pair 1 (lanes 1-2)", DeviceMode::scorekeeper, {1}, {1, 2}},
        {"tablet on pair 2", DeviceMode::scorekeeper, {2}, {3}},
        {"tablet without lanes", DeviceMode::scorekeeper, {}, {}},
    };
    // Proper part keys stand beside broken ones. "game+0" and "game01" would pass a plain number
    // parse, so a check that reads keys more loosely on one side than on the other shows up here.
    const QStringList keys{
        QStringLiteral("match"),        QStringLiteral("lineup:team-1"), QStringLiteral("lineup:team-2"),
        QStringLiteral("game0:team-1"), QStringLiteral("game0:team-2"),  QStringLiteral("game7:team-2"),
        QStringLiteral("game0:"),       QStringLiteral("game+0:team-2"), QStringLiteral("gamex:team-2"),
        QStringLiteral("lineup:"),      QStringLiteral("game01:team-1"), QStringLiteral("bogus")};
    int writes = 0;
    int refusals = 0;
    // The loops make 2 x 4 x 2 x 3 x 3 = 144 set-ups, each tried with 12 keys: 1728 comparisons.
    for (const LaneAssignmentMode clubMode : {LaneAssignmentMode::lanePair, LaneAssignmentMode::singleLane})
        for (const Role& role : roles)
            for (const ScorecardMode card : {ScorecardMode::single, ScorecardMode::pair})
                for (const QString& sessionHost : {QString(), kClubAdmin, kWriter})
                    for (const Owner owner : {Owner::none, Owner::self, Owner::other}) {
                        LeagueMatch match =
                            liveMatch(QStringLiteral("m1"), 1, presentSlots(1), presentSlots(2), 1, card);
                        // The owner has to be set before the match goes into the snapshot below,
                        // because the insert copies it.
                        if (owner != Owner::none)
                            match.ownerDeviceId = owner == Owner::self ? kWriter : kOtherTablet;
                        AppSnapshot tabletState =
                            withDevices(matchClubSnapshot(clubMode, role.mode, kWriter, role.pairs, role.lanes),
                                        {kWriter, kOtherTablet, kClubAdmin});
                        tabletState.devices.at(kClubAdmin).mode = DeviceMode::admin;
                        if (!sessionHost.isEmpty())
                            tabletState.session.hostDeviceId = sessionHost;
                        tabletState.matches.insert({match.id, match});
                        MatchStore tablet(tabletState);

                        // The admin holds the tablet's record as the tablet holds its access.
                        AppSnapshot adminState = tabletState;
                        // Copied after the session host and the match were set, so both stores
                        // judge the same club and differ only in which device they run on.
                        adminState.deviceAccess.deviceId = kClubAdmin;
                        adminState.deviceAccess.mode = DeviceMode::admin;
                        ClubDevice& record = adminState.devices.at(kWriter);
                        // Read back from the running store rather than from the role, so the
                        // record matches the access the tablet really uses.
                        record.mode = tablet->deviceAccess().mode;
                        record.assignedLanePairs = tablet->deviceAccess().assignedLanePairs;
                        record.assignedLanes = tablet->deviceAccess().assignedLanes;
                        MatchStore admin(adminState);
                        ClubTransportBinding& host = Access::binding(*admin);

                        // An empty result means the store refuses the match as a whole, and every
                        // key below then counts as refused.
                        const std::optional<LeagueMatch> prepared = Access::prepareMatchForWrite(*tablet, match.id);
                        for (const QString& key : keys) {
                            // Once a pair scorecard may be written, all its parts may.
                            const bool storeWrites =
                                prepared
                                && (card == ScorecardMode::pair || Access::canWriteMatchPart(*tablet, *prepared, key));
                            // After a refusal the untouched match is sent all the same, so the
                            // host has to refuse it by its own judgement. Each key changes a fresh
                            // copy, so no change carries over to the next key.
                            LeagueMatch sent = prepared.value_or(match);
                            changePart(sent, key);
                            const std::optional<QString> denial = lanClientMatchWriteDenial(sent, kWriter, host);
                            EXPECT_EQ(!denial.has_value(), storeWrites)
                                << (clubMode == LaneAssignmentMode::singleLane ? "single-lane club, "
                                                                               : "lane-pair club, ")
                                << role.name << (card == ScorecardMode::single ? ", single card" : ", pair card")
                                << ", session host " << sessionHost.toStdString() << ", owner " << int(owner)
                                << ", key " << key.toStdString() << ": " << denial.value_or(QString()).toStdString();
                            (storeWrites ? writes : refusals) += 1;
                        }
                    }
    // Both answers are well represented.
    EXPECT_GT(writes, 100);
    // Two sides that refused everything, or took everything, would agree as well; these floors
    // rule that out.
    EXPECT_GT(refusals, 100);
}
