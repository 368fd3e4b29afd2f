// Lane display states built from fixture records, against a golden JSON file
// the TV page and the publisher read, plus the rules that decide a board.
#include <gtest/gtest.h>

#include <QFile>

#include "models/record_support.h"
#include "state/lane_display_rules.h"
#include "state/store_test_support.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::lane_display;

namespace {

// Builds a small club night in memory and checks the boards that the lane display rules make of
// it. LaneDisplayRulesClub owns the records and turns them into a DisplayContext; match and scored
// make the matches, and Fixture arranges them on the pairs. The tests then compare all lanes with
// the golden file or look at single rules: which match takes a lane, which rows a board has, which
// row is active and which names appear. This time is the "now" of the context, five minutes after
// the fixture's finished matches ended.
const DateTime kNight = DateTime::local(2026, 3, 3, 21, 0);

// The stored labels differ from the player records' names, so a board that shows "Stored 1" has
// used the wrong source.
QList<MatchLineupSlot> lineupOf(const QStringList& playerIds)
{
    QList<MatchLineupSlot> lineup;
    for (int i = 0; i < playerIds.size(); ++i)
        lineup.append(MatchLineupSlot::present(QStringLiteral("Stored %1").arg(i + 1), playerIds[i], i));
    return lineup;
}

// Ids count from 1, as in P-t1-1. The club below cuts names from the last characters of the id,
// which works while the count has one digit.
QStringList teamPlayers(const QString& team, int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids.append(QStringLiteral("P-%1-%2").arg(team).arg(i));
    return ids;
}

// Scores `turns` two-ball turns of 12 then 9 for each team, frame by frame.
LeagueMatch scored(LeagueMatch m, int turns)
{
    // Each team gets the full number of turns, and the first game alone is scored.
    for (TeamGameScore& score : m.gameSets[0].teamScores) {
        const QList<MatchLineupSlot> lineup = m.lineupSlotsForTeam(score.teamId);
        int left = turns;
        for (ScoreFrame& frame : score.frames) {
            // A frame takes one attempt per lineup slot before the next frame starts. With 22
            // turns and four bowlers, five frames are full and the sixth has two attempts.
            while (left > 0 && frame.attempts.size() < lineup.size()) {
                const MatchLineupSlot& slot = lineup[frame.attempts.size()];
                // An absent slot has no player to dereference, so its turn is filled from its
                // absentee score. It uses up a turn like any other.
                frame.attempts.append(slot.isAbsent ? buildAbsenteeAttempt(slot.id, *slot.absenteeScore)
                                                    : attemptFromMarks("12", "9", *slot.playerId));
                --left;
            }
        }
        // Appending attempts leaves the frame scores and running totals as they were, so they are
        // worked out again from the lineup size.
        score.frames = recalculateFrames(score.frames, int(lineup.size()));
    }
    return m;
}

// Six teams of eight players, enough for the longest lineup used here. Tests change these records
// directly and then ask for a new context.
struct LaneDisplayRulesClub {
    BowlingClub club;
    ApplicationSettings settings;
    RecordMap<League> leagues;
    RecordMap<Team> teams;
    RecordMap<Player> players;
    RecordMap<ClubDevice> devices;

    LaneDisplayRulesClub()
    {
        club.id = QStringLiteral("club-1");
        club.name = QStringLiteral(" Lakeside Lanes ");
        // Eight lanes make four pairs. The fixture's matches use pairs 1 to 3, which leaves lanes
        // 7 and 8 idle.
        club.numberOfLanes = 8;
        settings.showIdleLaneDisplayStates = true;
        League league;
        league.id = QStringLiteral("league-1");
        league.name = QStringLiteral("Tuesday Night");
        league.season = QStringLiteral("2026");
        leagues.insert({league.id, league});
        for (const char* id : {"t1", "t2", "t3", "t4", "t5", "t6"}) {
            Team t;
            t.id = QString::fromLatin1(id);
            t.name = QStringLiteral("Team ") + t.id;
            teams.insert({t.id, t});
            for (const QString& p : teamPlayers(t.id, 8)) {
                Player player;
                player.id = p;
                // For P-t1-4 this gives the first name "Namet1-4" and the last name "Last4", so an
                // expected label can be read off the id.
                player.firstName = QStringLiteral("Name") + p.right(4);
                player.lastName = QStringLiteral("Last") + p.right(1);
                players.insert({p, player});
            }
        }
        // Two Sams without a nickname and one with: only the two get last names.
        players.at(QStringLiteral("P-t1-1")).firstName = QStringLiteral("Sam");
        // Differs from "Sam" in case and spaces, and must still count as the same first name.
        players.at(QStringLiteral("P-t1-2")).firstName = QStringLiteral(" sam ");
        players.at(QStringLiteral("P-t1-3")).firstName = QStringLiteral("Sam");
        players.at(QStringLiteral("P-t1-3")).nickname = QStringLiteral("Slim");
        ClubDevice owner;
        owner.id = QStringLiteral("device-a");
        owner.name = QStringLiteral("Lanes 1-2");
        devices.insert({owner.id, owner});
        ClubDevice host;
        host.id = QStringLiteral("device-host");
        host.name = QStringLiteral("Front desk");
        devices.insert({host.id, host});
    }

    DisplayContext context() const
    {
        return DisplayContext{club,
                              settings,
                              leagues,
                              teams,
                              players,
                              devices,
                              QStringLiteral("device-host"),
                              kNight,
                              [](const LeagueMatch& m) -> std::optional<DateTime> {
                                  const auto done = tryParseDate(m.completedAt.value_or(QString()));
                                  // A completion time that does not parse gives no hold at all.
                                  if (!done)
                                      return std::nullopt;
                                  // Fifteen minutes after completion: 20:55 gives 21:10, so the
                                  // result is still held at 21:00.
                                  return done->addMinutes(15);
                              }};
    }
};

// An in-progress match of two unscored games. The lineup ids are read back from the match, so they
// are set after the slots they are drawn from.
LeagueMatch match(const QString& id, int pair, const QString& t1, int size1, const QString& t2, int size2)
{
    LeagueMatch m;
    m.id = id;
    m.leagueId = QStringLiteral("league-1");
    m.date = QStringLiteral("2026-03-03T19:00:00.000");
    m.team1Id = t1;
    m.team2Id = t2;
    m.team1LineupSlots = lineupOf(teamPlayers(t1, size1));
    m.team2LineupSlots = lineupOf(teamPlayers(t2, size2));
    m.team1LineupIds = m.lineupForTeam(t1);
    m.team2LineupIds = m.lineupForTeam(t2);
    m.lanePair = pair;
    m.status = MatchStatus::inProgress;
    m.gameSets = {MatchGame::initial(0, t1, t2), MatchGame::initial(1, t1, t2)};
    return m;
}

// Live six-bowler match with an absent slot on pair 1, live four-bowler
// match on pair 2, a held final result on pair 3 and one hidden under the
// live match of pair 1; lanes 7 and 8 idle.
struct Fixture {
    LaneDisplayRulesClub club;
    // Order matters to the tests: the six-bowler match is first and the four-bowler match second.
    QList<LeagueMatch> live;
    // The result on pair 3 is first; the one hidden under pair 1 is second.
    QList<LeagueMatch> held;

    Fixture()
    {
        LeagueMatch six = match(QStringLiteral("match-six"), 1, QStringLiteral("t1"), 6, QStringLiteral("t2"), 6);
        // Row 1 of team t2 becomes absent with a score of 110. The lineup ids are taken again
        // afterwards, or they would still name the replaced player.
        six.team2LineupSlots[1] = MatchLineupSlot::absent(1, 110);
        six.team2LineupIds = six.lineupForTeam(QStringLiteral("t2"));
        six.ownerDeviceId = QStringLiteral("device-a");
        // Eight turns with six bowlers fill the first frame and leave two attempts in the second.
        live.append(scored(six, 8));
        live.append(
            scored(match(QStringLiteral("match-four"), 2, QStringLiteral("t3"), 4, QStringLiteral("t4"), 4), 22));
        // 36 turns are six full frames of six bowlers, a complete game.
        LeagueMatch done =
            scored(match(QStringLiteral("match-done"), 3, QStringLiteral("t5"), 6, QStringLiteral("t6"), 6), 36);
        done.status = MatchStatus::completed;
        done.completedAt = QStringLiteral("2026-03-03T20:55:00.000");
        // Copied after the status and time are set, so it is just as much held as the original and
        // loses its lanes to the live match alone.
        LeagueMatch hidden = done;
        hidden.id = QStringLiteral("match-hidden");
        hidden.lanePair = 1;
        held = {done, hidden};
    }
};

// Returns a reference into the match, so the match must outlive it. Team is the position in the
// first game's score list, 0 or 1.
const TeamGameScore& laneDisplayRulesScoreOf(const LeagueMatch& m, int team)
{
    return m.gameSets[0].teamScores[team];
}

} // namespace

// The comparison is between parsed values, so indentation in the golden file does not matter.
TEST(LaneDisplayRules, GoldenStatesOfAClubNight)
{
    Fixture f;
    const QList<LaneDisplayState> states = activeLaneDisplayStates(f.club.context(), f.live, f.held);
    Json all = Json::array();
    for (const LaneDisplayState& s : states)
        all.push_back(s.toJson());
    const QString path = QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/state/golden/lane_display_states.json");
    // With the variable set, the file is rewritten from the present states before it is read, so
    // the comparison below then checks the new file against its own source. The output file closes
    // at the end of the block, which flushes it before the reopening.
    if (qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray::fromStdString(all.dump(2) + "\n"));
    }
    QFile golden(path);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(all, Json::parse(golden.readAll().toStdString()));
    // The same states read back from their JSON form.
    for (const LaneDisplayState& s : states)
        EXPECT_EQ(LaneDisplayState::fromJson(s.toJson()), s);
}

TEST(LaneDisplayRules, WhichStateTakesALane)
{
    Fixture f;
    const QList<LaneDisplayState> states = activeLaneDisplayStates(f.club.context(), f.live, f.held);
    QList<int> lanes;
    QStringList matches;
    for (const LaneDisplayState& s : states) {
        lanes.append(s.laneNumber);
        matches.append(s.matchId);
    }
    // States come in lane order, with one for each of the eight lanes.
    EXPECT_EQ(lanes, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(matches,
              (QStringList{"match-six", "match-six", "match-four", "match-four", "match-done", "match-done", "", ""}))
        << "a live match wins its lanes over a held result";
    // Lane 7 is idle: it belongs to pair 4, has an empty match id and carries the planned status.
    EXPECT_EQ(states[6].lanePair, 4);
    EXPECT_EQ(states[6].matchStatus, MatchStatus::planned);
    EXPECT_EQ(states[4].finalResult->team1Total, seriesTotal(f.held[0], QStringLiteral("t5")));
    EXPECT_EQ(states[4].finalResult->holdUntil, QStringLiteral("2026-03-03T21:10:00.000"));
    EXPECT_EQ(states[4].finalResult->lanesLabel, QStringLiteral("Lanes 5-6"));

    // Two held results on one lane: the more recently completed one.
    LeagueMatch later = f.held[0];
    // Same pair and teams, completed at 20:58 against 20:55.
    later.id = QStringLiteral("match-later");
    later.completedAt = QStringLiteral("2026-03-03T20:58:00.000");
    const auto two = activeLaneDisplayStates(f.club.context(), {}, {later, f.held[0]});
    // The lookup trims the id and ignores its case, and a blank id finds nothing.
    EXPECT_EQ(laneDisplayStateById(two, QStringLiteral(" LANE_5 "))->matchId, QStringLiteral("match-later"));
    EXPECT_FALSE(laneDisplayStateById(two, QStringLiteral("  ")));

    // Without idle states, the three occupied pairs give six states, and lane 7 can no longer be
    // found.
    f.club.settings.showIdleLaneDisplayStates = false;
    const auto busy = activeLaneDisplayStates(f.club.context(), f.live, f.held);
    EXPECT_EQ(busy.size(), 6);
    EXPECT_FALSE(laneDisplayStateById(busy, QStringLiteral("lane_7")));
}

// A board has a row per bowler but at least six, because the rows also carry the values of the six
// frames: row 4 shows the score of frame 5 whether or not a bowler stands there.
TEST(LaneDisplayRules, BoardsOfShortAndLongLineups)
{
    Fixture f;
    const DisplayContext ctx = f.club.context();
    // Four bowlers: six rows; rows 4 and 5 carry frames 5 and 6.
    const LeagueMatch& four = f.live[1];
    const LaneDisplayTeamState board = buildLaneDisplayTeamState(ctx, four, four.gameSets[0], QStringLiteral("t3"));
    ASSERT_EQ(board.rows.size(), 6);
    EXPECT_EQ(board.rows[4].label, QString());
    // A row without a bowler still has six attempt cells, all of them empty.
    EXPECT_EQ(board.rows[4].attempts, QList<std::optional<BowlerAttempt>>(6));
    EXPECT_EQ(board.rows[4].frameScore, QString::number(laneDisplayRulesScoreOf(four, 0).frames[4].frameScore));
    EXPECT_EQ(board.rows[5].totalScore, QString::number(laneDisplayRulesScoreOf(four, 0).frames[5].runningTotal));
    // 22 turns of four bowlers fill five frames, so the sixth, index 5, is active. Two have bowled
    // in it, which makes the third bowler next.
    EXPECT_EQ(board.activeFrameIndex, 5);
    EXPECT_EQ(board.activeBowlerLabel, QStringLiteral("Namet3-3")) << "the next bowler of the active frame";

    // Eight bowlers: eight rows, the last two without frame values.
    const LeagueMatch eight = match(QStringLiteral("match-eight"), 1, QStringLiteral("t5"), 8, QStringLiteral("t6"), 8);
    const LaneDisplayTeamState wide = buildLaneDisplayTeamState(ctx, eight, eight.gameSets[0], QStringLiteral("t5"));
    ASSERT_EQ(wide.rows.size(), 8);
    EXPECT_EQ(wide.rows[6].frameScore, QString());
    EXPECT_EQ(wide.rows[7].totalScore, QString());
    // Nobody has bowled yet, so the first row is active.
    EXPECT_TRUE(wide.rows[0].isActive);

    // A complete frame leaves its last row active.
    LeagueMatch full =
        scored(match(QStringLiteral("match-full"), 1, QStringLiteral("t5"), 2, QStringLiteral("t6"), 2), 12);
    const auto last = buildLaneDisplayTeamState(ctx, full, full.gameSets[0], QStringLiteral("t5"));
    // Twelve turns of two bowlers fill all six frames, so there is no next bowler to mark.
    EXPECT_TRUE(last.rows[1].isActive);
}

// A device's selected row replaces the default active row when the device is on this match and
// this team. The owner counts first; among several devices the last activity decides.
TEST(LaneDisplayRules, TheSelectedRowFollowsTheScoringDevices)
{
    Fixture f;
    LeagueMatch six = f.live[0];
    const QString t2 = QStringLiteral("t2");
    ClubDevice& owner = f.club.devices.at(QStringLiteral("device-a"));
    owner.activeMatchId = six.id;
    owner.selectedTeamId = t2;
    owner.selectedRowIndex = 1; // the absent row
    owner.lastActivityAt = QStringLiteral("2026-03-03T20:50:00.000");
    auto board = buildLaneDisplayTeamState(f.club.context(), six, six.gameSets[0], t2);
    EXPECT_FALSE(board.rows[1].isActive) << "an absent row is never marked active";
    // The label above the board still names the absent bowler, although the row is not marked.
    EXPECT_EQ(board.activeBowlerLabel, board.lineupLabels[1]);

    // Another device on the match that reported later wins when the owner
    // looks at the other team.
    owner.selectedTeamId = QStringLiteral("t1");
    ClubDevice other;
    other.id = QStringLiteral("device-b");
    other.activeMatchId = six.id;
    other.selectedTeamId = t2;
    other.selectedRowIndex = 4;
    // Ten minutes before the owner's 20:50, so the owner's report is the later one although it
    // concerns the other team.
    other.lastActivityAt = QStringLiteral("2026-03-03T20:40:00.000");
    f.club.devices.insert({other.id, other});
    board = buildLaneDisplayTeamState(f.club.context(), six, six.gameSets[0], t2);
    EXPECT_FALSE(board.rows[4].isActive) << "the owner on the match is later and leaves the default row";
    // Now nine minutes after the owner, so this device's row 4 is followed.
    f.club.devices.at(QStringLiteral("device-b")).lastActivityAt = QStringLiteral("2026-03-03T20:59:00.000");
    board = buildLaneDisplayTeamState(f.club.context(), six, six.gameSets[0], t2);
    EXPECT_TRUE(board.rows[4].isActive);
}

TEST(LaneDisplayRules, BowlerNames)
{
    LaneDisplayRulesClub club;
    const LeagueMatch m = match(QStringLiteral("m"), 1, QStringLiteral("t1"), 4, QStringLiteral("t2"), 1);
    const QString t1 = QStringLiteral("t1");
    // Two players in the lineup share the first name, so their labels gain the last name. The one
    // with a nickname shows that instead.
    EXPECT_EQ(lineupSlotLabel(club.players, m, t1, 0), QStringLiteral("Sam Last1"));
    EXPECT_EQ(lineupSlotLabel(club.players, m, t1, 1), QStringLiteral("sam Last2"));
    EXPECT_EQ(lineupSlotLabel(club.players, m, t1, 2), QStringLiteral("Slim"));
    EXPECT_EQ(lineupSlotLabel(club.players, m, t1, 3), QStringLiteral("Namet1-4"));
    // The lineup has four slots, so index 4 is past its end and gives an empty label.
    EXPECT_EQ(lineupSlotLabel(club.players, m, t1, 4), QString());
    // The plain slot name knows nothing of the rest of the lineup and leaves out the last name.
    EXPECT_EQ(slotDisplayName(club.players, m.team1LineupSlots[0]), QStringLiteral("Sam"));

    struct Case {
        MatchLineupSlot slot;
        const char* shown;
    };
    // The player record is missing, so the label stored in the slot is shown. When that is blank
    // too, a fixed text takes its place.
    MatchLineupSlot gone = MatchLineupSlot::present(QStringLiteral("Old Name"), QStringLiteral("P-deleted"), 0);
    MatchLineupSlot goneBlank = gone;
    goneBlank.label = QStringLiteral(" ");
    // Neither a player nor an absence is set, which makes it an open slot.
    MatchLineupSlot open;
    open.id = QStringLiteral("open-1");
    MatchLineupSlot absent = MatchLineupSlot::absent(2, 100);
    absent.label = QString();
    const Case cases[] = {{gone, "Old Name"}, {goneBlank, "Unknown bowler"}, {open, "Open Slot"}, {absent, "Absent"}};
    for (const Case& c : cases)
        EXPECT_EQ(slotDisplayName(club.players, c.slot), QString::fromLatin1(c.shown)) << c.shown;
    EXPECT_EQ(playerDisplayName(club.players, QStringLiteral("nobody")), QStringLiteral("Unknown bowler"));
    // A match without a league gets a fixed name; one with a league has its season added in
    // brackets.
    EXPECT_EQ(leagueName(club.leagues, std::nullopt), QStringLiteral("Independent Match"));
    EXPECT_EQ(leagueName(club.leagues, QStringLiteral("league-1")), QStringLiteral("Tuesday Night (2026)"));
}

// All games are complete but the status is still in progress. The board then stays on the last
// game, number 2, counted from 1, and has no final result, as that needs the match to be
// completed.
TEST(LaneDisplayRules, AFinishedButNotFinalisedMatchShowsItsLastGame)
{
    Fixture f;
    LeagueMatch m = f.live[1];
    // The flag alone marks a game as complete; the second game has no attempts.
    for (MatchGame& g : m.gameSets)
        g.isComplete = true;
    const QList<LaneDisplayState> states = buildLaneDisplayStates(f.club.context(), m);
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0].currentGameNumber, 2);
    EXPECT_EQ(states[0].matchStatus, MatchStatus::inProgress);
    EXPECT_FALSE(states[0].finalResult);
    EXPECT_EQ(states[0].laneNumber, 3);
    EXPECT_EQ(states[1].laneNumber, 4);
    LeagueMatch none = m;
    // With no game to show, the match gives no states instead of empty boards.
    none.gameSets.clear();
    EXPECT_TRUE(buildLaneDisplayStates(f.club.context(), none).isEmpty());
}
