/*
 * Turns the club's records and matches into the states that lane displays show, one for each team
 * on the lane it plays. buildLaneDisplayStates picks the game, finds the teams' lanes and fills
 * each state from baseState, the team board and, once the match is completed, the final result.
 * activeLaneDisplayStates runs it over live and held matches, then assignLanes settles which state
 * gets a lane and adds idle ones. The naming helpers give fixed texts where a record is missing.
 * Nothing is kept between calls: records, settings and the time come in through DisplayContext.
 */
#include "state/lane_display_rules.h"

#include <QHash>
#include <algorithm>

#include "data/sync/lane_access.h"
#include "data/sync/match_write_access.h"
#include "models/record_support.h"
#include "state/device_names.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"
#include "utils/scoring_utils.h"

namespace velmora::lane_display {

namespace {

// The least number of rows on a team's board; a longer lineup gets a row for each slot.
// kBoardFrames is the fixed number of attempt cells in a row.
constexpr int kBoardRows = 6;
constexpr int kBoardFrames = 6;

const TeamGameScore* scoreForTeam(const MatchGame& game, const QString& teamId)
{
    for (const TeamGameScore& score : game.teamScores)
        if (score.teamId == teamId)
            return &score;
    // Null means the team has no score in this game, which callers show as blanks or zero. A
    // pointer returned above leads into the game and lasts only as long as its score list is
    // unchanged.
    return nullptr;
}

const ClubDevice* deviceById(const RecordMap<ClubDevice>& devices, const std::optional<QString>& id)
{
    if (!id)
        return nullptr;
    const QString trimmed = trimText(*id);
    if (trimmed.isEmpty())
        return nullptr;
    const auto it = devices.find(trimmed);
    return it == devices.end() ? nullptr : &it->second;
}

const Player* playerById(const RecordMap<Player>& players, const std::optional<QString>& id)
{
    if (!id)
        return nullptr;
    const auto it = players.find(*id);
    return it == players.end() ? nullptr : &it->second;
}

DateTime activityTime(const ClubDevice& device)
{
    // lastSeenAt stands in only when lastActivityAt is not set. Without a readable time the device
    // counts as active at the epoch, so in selectedRow it loses to one with a later time.
    const std::optional<QString>& text = device.lastActivityAt ? device.lastActivityAt : device.lastSeenAt;
    if (text)
        if (const std::optional<DateTime> parsed = tryParseDate(*text))
            return parsed->toLocal();
    return DateTime::fromMicrosecondsSinceEpoch(0);
}

// The row the scoring devices report as selected for this team, or the
// next bowler of the active frame when none does.
int selectedRow(const DisplayContext& ctx, const LeagueMatch& match, const QString& teamId, int lineupSize,
                int defaultRow)
{
    // A report counts only from a device on this match and team whose row lies inside the lineup.
    // With an empty lineup no device passes, so the result can index the lineup unless it is the
    // default.
    const auto supports = [&](const ClubDevice& d) {
        return d.activeMatchId == match.id && d.selectedTeamId == teamId && d.selectedRowIndex
               && *d.selectedRowIndex >= 0 && *d.selectedRowIndex < lineupSize;
    };
    // The match's owner is asked first and, if its report counts, wins over devices with later
    // activity. An owner busy with another match is left out.
    const ClubDevice* candidate = deviceById(ctx.devices, match_writes::ownerOf(match));
    if (candidate && candidate->activeMatchId != match.id)
        candidate = nullptr;
    if (candidate && supports(*candidate))
        return *candidate->selectedRowIndex;
    for (const auto& [id, device] : ctx.devices) {
        if (!supports(device))
            continue;
        // An owner on this match without a usable row is still the candidate here, so another
        // device replaces it only with later activity. On equal times the earlier candidate stays.
        if (!candidate || activityTime(device) > activityTime(*candidate))
            candidate = &device;
    }
    // The candidate may still be that owner without a usable row, so it is tested again before its
    // row is read.
    return candidate && supports(*candidate) ? *candidate->selectedRowIndex : defaultRow;
}

QString frameText(const ScoreFrame& frame)
{
    // A zero shows only once the frame has an attempt or is complete, so an unplayed frame stays
    // blank. A score other than zero shows even without attempts.
    return frame.frameScore != 0 || !frame.attempts.isEmpty() || frame.isComplete ? QString::number(frame.frameScore)
                                                                                  : QString();
}

LaneDisplayState baseState(const DisplayContext& ctx, int laneNumber)
{
    LaneDisplayState state;
    state.clubId = ctx.club.id;
    // laneDisplayStateById looks for this form: lane 7 is "lane_7".
    state.laneId = QStringLiteral("lane_") + QString::number(laneNumber);
    state.laneNumber = laneNumber;
    state.clubName = trimText(ctx.club.name);
    if (const ClubDevice* host = deviceById(ctx.devices, ctx.sessionHostId)) {
        state.sessionHostDeviceId = host->id;
        state.sessionHostDeviceName = device_names::shownName(*host);
    }
    return state;
}

} // namespace

// ---- Names ---------------------------------------------------------------------

QString leagueDisplayName(const League& league)
{
    return trimText(league.season).isEmpty() ? league.name
                                             : league.name + QStringLiteral(" (") + league.season + QLatin1Char(')');
}

QString leagueName(const RecordMap<League>& leagues, const std::optional<QString>& leagueId)
{
    if (leagueId) {
        const auto it = leagues.find(*leagueId);
        if (it != leagues.end())
            return leagueDisplayName(it->second);
    }
    // A league id with no record ends here too, not only a match without a league.
    return QStringLiteral("Independent Match");
}

QString matchTeamName(const LeagueMatch& match, const RecordMap<Team>& teams, const QString& teamId)
{
    // A name stored in the match wins over the team's record, so renaming the team leaves the
    // match's label as it was.
    if (teamId == match.team1Id && !trimText(match.team1NameSnapshot).isEmpty())
        return match.team1NameSnapshot;
    if (teamId == match.team2Id && !trimText(match.team2NameSnapshot).isEmpty())
        return match.team2NameSnapshot;
    const auto it = teams.find(teamId);
    return it == teams.end() ? QStringLiteral("Unassigned") : it->second.name;
}

QString playerDisplayName(const RecordMap<Player>& players, const QString& playerId, bool useLastName)
{
    const Player* p = playerById(players, playerId);
    if (!p)
        return QStringLiteral("Unknown bowler");
    const QString nickname = trimText(p->nickname);
    if (!nickname.isEmpty())
        return nickname;
    const QString first = trimText(p->firstName);
    const QString last = trimText(p->lastName);
    // The last name is added only when there is no nickname and both names are present; a bowler
    // without a first name falls to name().
    if (useLastName && !first.isEmpty() && !last.isEmpty())
        return first + QLatin1Char(' ') + last;
    if (!first.isEmpty())
        return first;
    return p->name();
}

QString slotDisplayName(const RecordMap<Player>& players, const MatchLineupSlot& slot)
{
    // A known bowler comes first, then the slot's own label. After that, a slot without an id
    // reads "Absent" or "Open Slot", and an id without a record "Unknown bowler".
    if (const Player* p = playerById(players, slot.playerId))
        return playerDisplayName(players, p->id);
    if (!trimText(slot.label).isEmpty())
        return slot.label;
    if (!slot.playerId)
        return slot.isAbsent ? QStringLiteral("Absent") : QStringLiteral("Open Slot");
    return QStringLiteral("Unknown bowler");
}

QSet<QString> duplicateDisplayFirstNamesForSlots(const RecordMap<Player>& players, const QList<MatchLineupSlot>& lineup)
{
    QHash<QString, int> counts;
    for (const MatchLineupSlot& slot : lineup) {
        const Player* p = playerById(players, slot.playerId);
        // Bowlers shown by nickname cannot be confused by first name, so they are not counted.
        // With "Sam", "sam" and a Sam nicknamed "Ace" the count is 2, and the set holds "sam".
        if (!p || !trimText(p->nickname).isEmpty())
            continue;
        const QString first = trimText(p->firstName).toLower();
        if (!first.isEmpty())
            ++counts[first];
    }
    QSet<QString> duplicates;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > 1)
            duplicates.insert(it.key());
    return duplicates;
}

namespace {

QString slotLabel(const RecordMap<Player>& players, const MatchLineupSlot& slot, const QSet<QString>& duplicates)
{
    const Player* p = playerById(players, slot.playerId);
    if (!p)
        return slotDisplayName(players, slot);
    // The set's keys are trimmed and lower-cased, so the first name must be treated the same way
    // before the look-up.
    const bool useLastName = trimText(p->nickname).isEmpty() && duplicates.contains(trimText(p->firstName).toLower());
    return playerDisplayName(players, p->id, useLastName);
}

} // namespace

QString lineupSlotLabel(const RecordMap<Player>& players, const LeagueMatch& match, const QString& teamId,
                        int slotIndex)
{
    const QList<MatchLineupSlot> lineup = match.lineupSlotsForTeam(teamId);
    if (slotIndex < 0 || slotIndex >= lineup.size())
        return QString();
    // Duplicates are counted over the whole lineup, not the one slot, so this label agrees with
    // the one on the team's board.
    return slotLabel(players, lineup[slotIndex], duplicateDisplayFirstNamesForSlots(players, lineup));
}

// ---- States ----------------------------------------------------------------------

const MatchGame& currentDisplayGame(const LeagueMatch& match)
{
    // The first unfinished game is shown, or the last one when all are complete. The reference
    // leads into the match, which must outlive it, and the match needs at least one game because
    // last() must not be called on an empty list.
    for (const MatchGame& game : match.gameSets)
        if (!game.isComplete)
            return game;
    return match.gameSets.last();
}

QString displayFrameScoreValue(const TeamGameScore* score, int frameIndex)
{
    if (!score || frameIndex < 0 || frameIndex >= score->frames.size())
        return QString();
    const ScoreFrame& frame = score->frames[frameIndex];
    // A played frame worth nothing shows "0", while one not yet started stays blank.
    return !frame.attempts.isEmpty() || frame.isComplete ? QString::number(frame.frameScore) : QString();
}

QString displayTotalScoreValue(const TeamGameScore* score, int frameIndex)
{
    if (!score || frameIndex < 0 || frameIndex >= score->frames.size())
        return QString();
    const ScoreFrame& frame = score->frames[frameIndex];
    // The test is the same as for the frame score, so a frame's two cells fill at the same time.
    return !frame.attempts.isEmpty() || frame.isComplete ? QString::number(frame.runningTotal) : QString();
}

LaneDisplayTeamState buildLaneDisplayTeamState(const DisplayContext& ctx, const LeagueMatch& match,
                                               const MatchGame& game, const QString& teamId)
{
    const TeamGameScore* score = scoreForTeam(game, teamId);
    const QList<MatchLineupSlot> lineup = match.lineupSlotsForTeam(teamId);
    const int lineupSize = int(lineup.size());

    LaneDisplayTeamState team;
    team.teamId = teamId;
    team.teamName = matchTeamName(match, ctx.teams, teamId);
    team.currentGameScore = score ? score->totalScore() : 0;
    team.seriesScore = seriesTotal(match, teamId);
    // A negative index is raised to 0, since the frame list is indexed with it below. A team
    // without a score starts at frame 0.
    const int activeFrame = score ? std::max(0, currentFrameIndex(score->frames, lineupSize)) : 0;
    team.activeFrameIndex = activeFrame;

    // -1 marks no row, and stays so when the team has no score or no lineup.
    int defaultRow = -1;
    if (score && lineupSize > 0) {
        const QList<BowlerAttempt> attempts =
            activeFrame < score->frames.size() ? score->frames[activeFrame].attempts : QList<BowlerAttempt>();
        // The clamp needs lineupSize above 0, checked above, or its upper bound would fall below
        // its lower one.
        defaultRow = std::clamp(nextLineupIndex(attempts, lineupSize), 0, lineupSize - 1);
    }
    const int selected = selectedRow(ctx, match, teamId, lineupSize, defaultRow);

    const QSet<QString> duplicates = duplicateDisplayFirstNamesForSlots(ctx.players, lineup);
    for (const MatchLineupSlot& slot : lineup)
        team.lineupLabels.append(slotLabel(ctx.players, slot, duplicates));
    if (selected >= 0 && selected < lineupSize)
        team.activeBowlerLabel = team.lineupLabels[selected];

    // Counted once before the rows are built. A bowler missing from the map gets a tally of 0.
    const BowlerCountMap ringers = matchRingerCountsByBowler(match, teamId);
    // A lineup of 4 still gives 6 rows, with the last two unlabelled; a lineup of 8 gives 8.
    const int rowCount = std::max(lineupSize, kBoardRows);
    team.rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        LaneDisplayRowState row;
        const bool inLineup = i < lineupSize;
        row.attempts.reserve(kBoardFrames);
        for (int f = 0; f < kBoardFrames; ++f) {
            // Attempt i of a frame belongs to lineup slot i, so a row reads one bowler across the
            // frames. Cells with nothing bowled are still added as empty ones, which keeps all
            // rows the same length.
            if (inLineup && score && f < score->frames.size() && score->frames[f].attempts.size() > i)
                row.attempts.append(score->frames[f].attempts[i]);
            else
                row.attempts.append(std::nullopt);
        }
        // Here i counts frames, not bowlers: the third row carries the third frame's score and
        // running total beside the third bowler's attempts. That is why these cells are also
        // filled on rows past the lineup, and stay blank where the frame does not exist.
        row.frameScore = displayFrameScoreValue(score, i);
        row.totalScore = displayTotalScoreValue(score, i);
        if (inLineup) {
            const MatchLineupSlot& slot = lineup[i];
            row.label = team.lineupLabels[i];
            if (slot.playerId) {
                const auto count = ringers.find(*slot.playerId);
                row.ringerTally = count == ringers.end() ? 0 : count->second;
            }
            // An absent slot is never marked active, even when a device reports it or the default
            // falls on it.
            row.isActive = i == selected && !slot.isAbsent;
            row.isAbsent = slot.isAbsent;
            row.absenteeScore = slot.absenteeScore;
        }
        team.rows.append(std::move(row));
    }
    return team;
}

LaneDisplayFinalResult buildLaneDisplayFinalResult(const DisplayContext& ctx, const LeagueMatch& match)
{
    LaneDisplayFinalResult result;
    result.team1Name = matchTeamName(match, ctx.teams, match.team1Id);
    result.team2Name = matchTeamName(match, ctx.teams, match.team2Id);
    result.team1Total = seriesTotal(match, match.team1Id);
    result.team2Total = seriesTotal(match, match.team2Id);
    result.lanesLabel = matchLanesLabel(match);
    // A date that does not read leaves the label at its default rather than failing the whole
    // result.
    if (const std::optional<DateTime> date = tryParseDate(match.date))
        result.dateLabel = formatShortDate(date->toLocal());
    // The callback may be unset, and may answer none for a match; holdUntil then keeps its
    // default.
    if (ctx.holdUntil)
        if (const std::optional<DateTime> until = ctx.holdUntil(match))
            result.holdUntil = encodeDate(until->toLocal());
    for (qsizetype g = 0; g < match.gameSets.size(); ++g) {
        const MatchGame& game = match.gameSets[g];
        LaneDisplayFinalGame line;
        line.gameNumber = int(g) + 1;
        // A team without a score in this game keeps an empty frame list and the default total. The
        // line is still added, so the games stay numbered by their place in the match.
        if (const TeamGameScore* s1 = scoreForTeam(game, match.team1Id)) {
            for (const ScoreFrame& frame : s1->frames)
                line.team1Frames.append(frameText(frame));
            line.team1Total = s1->totalScore();
        }
        if (const TeamGameScore* s2 = scoreForTeam(game, match.team2Id)) {
            for (const ScoreFrame& frame : s2->frames)
                line.team2Frames.append(frameText(frame));
            line.team2Total = s2->totalScore();
        }
        result.games.append(std::move(line));
    }
    return result;
}

QList<LaneDisplayState> buildLaneDisplayStates(const DisplayContext& ctx, const LeagueMatch& match)
{
    // This must come before currentDisplayGame, which needs at least one game.
    if (match.gameSets.isEmpty())
        return {};
    const MatchGame& game = currentDisplayGame(match);
    // The game is a reference into match.gameSets, so the distance from the list's start is its
    // index: the second game gives 1 + 1 = 2. A copy of the game would break this.
    const int gameNumber = int(&game - match.gameSets.constData()) + 1;

    struct TeamLane {
        QString teamId;
        int lane;
    };
    QList<TeamLane> teams;
    for (const TeamGameScore& score : game.teamScores)
        teams.append({score.teamId, lanes::laneNumberForTeam(match, game, score.teamId)});
    // A game without any team scores still gets a state for each of the match's two teams, in
    // match order. Otherwise the states go by lane, and teams on the same lane keep the order of
    // their scores.
    if (teams.isEmpty()) {
        teams.append({match.team1Id, lanes::laneNumberForTeam(match, game, match.team1Id)});
        teams.append({match.team2Id, lanes::laneNumberForTeam(match, game, match.team2Id)});
    } else {
        std::stable_sort(teams.begin(), teams.end(),
                         [](const TeamLane& a, const TeamLane& b) { return a.lane < b.lane; });
    }

    // Built once and copied into each team's state, so both lanes show the same result. It stays
    // none until the match is completed.
    std::optional<LaneDisplayFinalResult> finalResult;
    if (match.status == MatchStatus::completed)
        finalResult = buildLaneDisplayFinalResult(ctx, match);
    const ClubDevice* owner = deviceById(ctx.devices, match_writes::ownerOf(match));
    const QString league = leagueName(ctx.leagues, match.leagueId);

    QList<LaneDisplayState> states;
    for (const TeamLane& t : teams) {
        LaneDisplayState state = baseState(ctx, t.lane);
        state.lanePair = match.lanePair;
        state.matchId = match.id;
        state.matchStatus = match.status;
        state.leagueName = league;
        // The completion time when there is one, else the match date. assignLanes uses this to
        // order states that share a lane.
        state.updatedAt = match.completedAt.value_or(match.date);
        if (owner) {
            state.ownerDeviceId = owner->id;
            state.ownerDeviceName = device_names::shownName(*owner);
        }
        state.currentGameNumber = gameNumber;
        state.totalGames = int(match.gameSets.size());
        state.team = buildLaneDisplayTeamState(ctx, match, game, t.teamId);
        state.finalResult = finalResult;
        states.append(std::move(state));
    }
    return states;
}

LaneDisplayState buildIdleLaneDisplayState(const DisplayContext& ctx, int laneNumber)
{
    LaneDisplayState state = baseState(ctx, laneNumber);
    // An idle state has no match or team: only the lane, its pair, the club, the session host and
    // the present time are filled in.
    state.lanePair = lanes::pairOfLane(laneNumber);
    state.matchStatus = MatchStatus::planned;
    state.updatedAt = encodeDate(ctx.now.toLocal());
    return state;
}

QList<LaneDisplayState> activeLaneDisplayStates(const DisplayContext& ctx, const QList<LeagueMatch>& liveMatches,
                                                const QList<LeagueMatch>& heldMatches)
{
    QList<QList<LaneDisplayState>> live;
    // A completed match in the live list is left out, so it reaches a lane only through the held
    // list.
    for (const LeagueMatch& match : liveMatches)
        if (match.status != MatchStatus::completed)
            live.append(buildLaneDisplayStates(ctx, match));
    QList<QList<LaneDisplayState>> held;
    for (const LeagueMatch& match : heldMatches)
        held.append(buildLaneDisplayStates(ctx, match));
    return assignLanes(ctx, live, held);
}

QList<LaneDisplayState> assignLanes(const DisplayContext& ctx, const QList<QList<LaneDisplayState>>& liveStates,
                                    const QList<QList<LaneDisplayState>>& heldStates)
{
    QList<LaneDisplayState> states;
    QSet<int> taken;
    for (const QList<LaneDisplayState>& match : liveStates) {
        // Live states are all kept, even two on one lane. They only mark the lane as taken for the
        // steps after.
        for (const LaneDisplayState& state : match) {
            taken.insert(state.laneNumber);
            states.append(state);
        }
    }
    for (const QList<LaneDisplayState>& match : heldStates) {
        for (const LaneDisplayState& state : match) {
            // A held state shows only on a lane nobody has yet, and of several held matches the
            // first in the list gets it. The choice is made lane by lane: with a live match on
            // lane 3, a match held on lanes 3 and 4 keeps only lane 4.
            if (taken.contains(state.laneNumber))
                continue;
            taken.insert(state.laneNumber);
            states.append(state);
        }
    }
    // Idle states come last, when the taken lanes are known, and cover lanes 1 to the club's
    // number of lanes. With the setting off, free lanes have no state at all.
    if (ctx.settings.showIdleLaneDisplayStates)
        for (int lane = 1; lane <= ctx.club.numberOfLanes; ++lane)
            if (!taken.contains(lane))
                states.append(buildIdleLaneDisplayState(ctx, lane));
    // Only live matches can leave two states on one lane. Those go by updatedAt, compared as text,
    // and keep their incoming order when it is equal.
    std::stable_sort(states.begin(), states.end(), [](const LaneDisplayState& a, const LaneDisplayState& b) {
        if (a.laneNumber != b.laneNumber)
            return a.laneNumber < b.laneNumber;
        return a.updatedAt < b.updatedAt;
    });
    return states;
}

std::optional<LaneDisplayState> laneDisplayStateById(const QList<LaneDisplayState>& states, const QString& laneId)
{
    // Blanks around the id and its case are ignored, so " Lane_3 " finds "lane_3". When several
    // states share the lane, the first in the list is answered.
    const QString wanted = trimText(laneId).toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const LaneDisplayState& state : states)
        if (state.laneId.toLower() == wanted)
            return state;
    return std::nullopt;
}

} // namespace velmora::lane_display
