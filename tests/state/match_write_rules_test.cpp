// Which parts of a match a device may write, and who may write a match at all.
#include <gtest/gtest.h>

#include "state/match_write_rules.h"

using namespace velmora;
using namespace velmora::match_writes;

namespace {

// Lane pair 2 (lanes 3 and 4): team A on lane 3 in game 0, the teams swap
// lanes in game 1.
LeagueMatch swappingMatch()
{
    // Both games start from the same initial layout, with A on the odd lane and B on the even one;
    // only game 1 is changed below.
    LeagueMatch m;
    m.id = QStringLiteral("m1");
    m.team1Id = QStringLiteral("A");
    m.team2Id = QStringLiteral("B");
    m.lanePair = 2;
    m.status = MatchStatus::inProgress;
    m.scorecardModeAtStart = ScorecardMode::single;
    m.gameSets = {MatchGame::initial(0, m.team1Id, m.team2Id), MatchGame::initial(1, m.team1Id, m.team2Id)};
    // Rebuilds game 1's scores with the sides exchanged: A goes to even lane 4 and B to odd lane
    // 3. The team id is read from the old score before it is overwritten.
    for (TeamGameScore& score : m.gameSets[1].teamScores)
        score = TeamGameScore::empty(score.teamId == m.team1Id ? LaneSide::even : LaneSide::odd, score.teamId);
    return m;
}

} // namespace

TEST(MatchWriteRules, PartsATabletMayWrite)
{
    BowlingClub single = BowlingClub::empty();
    single.laneAssignmentMode = LaneAssignmentMode::singleLane;
    BowlingClub pairs = BowlingClub::empty();
    DeviceAccessConfig tablet = DeviceAccessConfig::defaults();
    tablet.mode = DeviceMode::scorekeeper;
    DeviceAccessConfig admin = DeviceAccessConfig::defaults();

    const LeagueMatch m = swappingMatch();
    // Without games there is no lane to look a team up on, so a lineup cannot be tied to the other
    // lane.
    LeagueMatch noGames = m;
    noGames.gameSets.clear();
    // Dropping game 1 removes the swap, which leaves B on lane 4 only. That is what separates
    // "never on own lane" from "on own lane in some game".
    LeagueMatch oneGame = m;
    oneGame.gameSets.removeLast();

    // Club, access and match are held by reference, so they must be locals that outlive the table.
    struct Case {
        const char* name;
        const BowlingClub& club;
        const DeviceAccessConfig& access;
        QList<int> lanes;
        const LeagueMatch& match;
        const char* key;
        bool allowed;
    };
    // A refusal needs a single-lane club, a tablet, and a key that names a team on the other lane.
    // With lane 3, game0:B is refused because A bowls there in game 0, yet game1:B is allowed
    // after the swap. With lane 7 neither team is on an own lane, so nothing is held back. Keys
    // that lead to no game or team, such as game2:B or an index too large for an int, are allowed
    // as well.
    const Case cases[] = {
        {"admin writes another lane's game", single, admin, {3}, m, "game0:B", true},
        {"lane-pair club: tablet writes both lanes", pairs, tablet, {3, 4}, m, "game0:B", true},
        {"lane-pair club even without the lane", pairs, tablet, {1}, m, "game0:B", true},
        {"match part always", single, tablet, {3}, m, "match", true},
        {"own lane's game", single, tablet, {3}, m, "game0:A", true},
        {"other lane's game where own lane bowls", single, tablet, {3}, m, "game0:B", false},
        {"after the swap the other team is on own lane", single, tablet, {3}, m, "game1:B", true},
        {"after the swap own first team is on the other lane", single, tablet, {3}, m, "game1:A", false},
        {"a game where no own lane bowls", single, tablet, {7}, m, "game0:B", true},
        {"game index beyond the games", single, tablet, {3}, m, "game2:B", true},
        {"a huge game index", single, tablet, {3}, m, "game99999999999999999999:B", true},
        {"lineup of a team on own lane in some game", single, tablet, {3}, m, "lineup:B", true},
        {"lineup of a team never on own lane", single, tablet, {3}, oneGame, "lineup:B", false},
        {"lineup without games", single, tablet, {3}, noGames, "lineup:B", true},
        {"lineup of the other lane's team from lane 4", single, tablet, {4}, oneGame, "lineup:A", false},
        {"other keys", single, tablet, {3}, m, "notes", true},
        {"game key without a team", single, tablet, {3}, m, "game0:", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canWriteMatchPart(c.club, c.access, c.lanes, c.match, QString::fromUtf8(c.key)), c.allowed) << c.name;
}

TEST(MatchWriteRules, OwnershipMatrix)
{
    const QString me = QStringLiteral("dev-me");
    const QString other = QStringLiteral("dev-other");
    const std::optional<QString> noHost;
    const std::optional<QString> meHost = me;
    const std::optional<QString> otherHost = other;
    using W = MatchWriteAccess;

    // The host is the device id of the session host, empty when the club has none; the owner is
    // the one stored on the match.
    struct Case {
        const char* name;
        ScorecardMode mode;
        std::optional<QString> owner;
        std::optional<QString> host;
        W expected;
    };
    // Ownership counts only for a pair scorecard while there is a host. Then the owner writes, a
    // blank or absent owner must be claimed first, and another device's match is refused, except
    // that the host itself may claim it. Owner ids are compared without surrounding blanks, so "
    // dev-me " still counts as this device.
    const Case cases[] = {
        {"no host, pair, unowned", ScorecardMode::pair, std::nullopt, noHost, W::write},
        {"no host, pair, owned by another", ScorecardMode::pair, other, noHost, W::write},
        {"no host, single, owned by another", ScorecardMode::single, other, noHost, W::write},
        {"host elsewhere, single, owned by another", ScorecardMode::single, other, otherHost, W::write},
        {"host is me, single, owned by another", ScorecardMode::single, other, meHost, W::write},
        {"host elsewhere, pair, mine", ScorecardMode::pair, me, otherHost, W::write},
        {"host elsewhere, pair, mine with blanks", ScorecardMode::pair, QStringLiteral(" dev-me "), otherHost,
         W::write},
        {"host elsewhere, pair, unowned", ScorecardMode::pair, std::nullopt, otherHost, W::claim},
        {"host elsewhere, pair, blank owner", ScorecardMode::pair, QStringLiteral("  "), otherHost, W::claim},
        {"host elsewhere, pair, owned by another", ScorecardMode::pair, other, otherHost, W::refused},
        {"host is me, pair, owned by another", ScorecardMode::pair, other, meHost, W::claim},
        {"host is me, pair, mine", ScorecardMode::pair, me, meHost, W::write},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh match, so no owner or mode carries over from the one before.
        LeagueMatch m = swappingMatch();
        m.scorecardModeAtStart = c.mode;
        m.ownerDeviceId = c.owner;
        EXPECT_EQ(matchWriteAccess(m, true, c.host, me), c.expected) << c.name;
    }

    LeagueMatch m = swappingMatch();
    // With no host the answer would be write, so the missing lane access alone causes the refusal.
    EXPECT_EQ(matchWriteAccess(m, false, noHost, me), W::refused) << "no lane access";
    // Lane access is granted again here, which leaves the completed status as the only ground for
    // refusal.
    m.status = MatchStatus::completed;
    EXPECT_EQ(matchWriteAccess(m, true, noHost, me), W::refused) << "completed";

    // A claim sets the owner and the time together, the time being the text passed in.
    const LeagueMatch claimed = claimedBy(swappingMatch(), me, QStringLiteral("2026-03-05T19:00:00.000"));
    EXPECT_EQ(claimed.ownerDeviceId, me);
    EXPECT_EQ(claimed.ownerClaimedAt, QStringLiteral("2026-03-05T19:00:00.000"));
}
