/*
 * Computes everything the live score sheet displays as one comparable value, without touching
 * widgets or changing the store. ScoreSheetView::from settles the page first, then the lock flags,
 * then which teams are visible and selected, and later steps rely on those results. Each board is
 * built by teamBoard, which finds the current frame and next bowler and fills the grid cell by
 * cell. Lookups, access rights and names come from the store, while the screen's state supplies
 * the chosen game, team and cell.
 */
#include "screens/scoring/score_sheet_view.h"

#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/match_setup_texts.h"
#include "l10n/score_sheet_texts.h"
#include "state/app_store.h"
#include "state/device_names.h"
#include "state/lineup_rules.h"
#include "utils/schedule_utils.h"
#include "utils/scoring_utils.h"

namespace velmora {

namespace {

// Returns a pointer into the game's own list, valid only while that game lives and is unchanged.
// Null means the team has no score entry in this game.
const TeamGameScore* scoreSheetViewScoreOf(const MatchGame& game, const QString& teamId)
{
    for (const TeamGameScore& score : game.teamScores)
        if (score.teamId == teamId)
            return &score;
    return nullptr;
}

// Bundles references, so it must not outlive the locals of ScoreSheetView::from that it points to.
struct BoardInputs {
    const AppStore& store;
    const LeagueMatch& match;
    const MatchGame& game;
    const ScoreSheetState& state;
    const AppLocalizations& texts;
    bool locked;
};

TeamBoardView teamBoard(const BoardInputs& in, const QString& teamId)
{
    const QList<MatchLineupSlot> lineup = in.match.lineupSlotsForTeam(teamId);
    const int size = int(lineup.size());
    // Static empty lists let the references below bind to a real object when there is no score or
    // no such frame, without copying the frames.
    static const QList<ScoreFrame> noFrames;
    const TeamGameScore* score = scoreSheetViewScoreOf(in.game, teamId);
    const QList<ScoreFrame>& frames = score ? score->frames : noFrames;

    const auto& t = in.texts.table<ScoreSheetTexts>();
    TeamBoardView view;
    view.teamId = teamId;
    view.lane = in.store.laneNumberForTeam(in.match, in.game, teamId);
    // A negative index is raised to 0. The index may still lie past the recorded frames, so the
    // attempts below are looked up with a bounds check.
    const int c = std::max(0, currentFrameIndex(frames, size));
    static const QList<BowlerAttempt> noAttempts;
    const QList<BowlerAttempt>& current = c < frames.size() ? frames[c].attempts : noAttempts;
    // Keeps the row inside the lineup: with 4 bowlers the result is 0 to 3. For an empty lineup
    // the upper bound becomes 0 rather than -1, as std::clamp needs a valid range.
    const int n = std::clamp(nextLineupIndex(current, size), 0, std::max(size - 1, 0));
    view.currentFrame = c;
    view.nextRow = n;

    TeamScoreBoardModel& board = view.board;
    board.bandTitle = t.laneLabel(view.lane) + QStringLiteral(" \u2022 ") + in.store.matchTeamName(in.match, teamId);
    board.activeFrameText = t.activeFrame(c + 1);
    board.endFrameLabel = t.endFrame();
    // Depends on the lock alone, not on whether the frame is filled.
    board.endFrameEnabled = !in.locked;
    board.totalText = QString::number(score ? score->totalScore() : 0);

    ScoreGridModel& grid = board.grid;
    grid.teamId = teamId;
    grid.metrics = ScoreSheetView::boardMetrics();
    const qreal textScale = 1.0;
    grid.headers = ScoreGridModel::headerRow(t.scoreSheetBowlerHeader(), t.scoreSheetTeamFrameScoreHeader(),
                                             t.scoreSheetTeamTotalScoreHeader(), grid.metrics.headerHeight / 40, true);
    // Row text scales with the row height against a base of 72, so the current metrics give
    // exactly 1.
    const qreal s = grid.metrics.rowHeight / 72 * textScale;
    const BowlerCountMap ringers = matchRingerCountsByBowler(in.match, teamId);
    const std::optional<ScoreEntryTarget>& target = in.state.selectedTarget;
    // A target on the other team leaves this board without an active row or selected cell, because
    // the fallback to the next bowler needs an empty target.
    const bool targetOnTeam = target && target->teamId == teamId;

    // There may be more rows than bowlers, because the summary columns need one row per frame. A
    // lineup of 4 still gives 6 rows, and the last two have a null slot with empty, untappable
    // cells.
    const int rows = ScoreSheetView::boardRowCount(size);
    grid.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const MatchLineupSlot* slot = i < size ? &lineup[i] : nullptr;
        const bool live = slot && !in.locked;
        ScoreGridRow row;
        row.name.name = slot ? in.store.lineupSlotLabel(in.match, teamId, i) : QString();
        // An absent bowler is not marked active, even when the row is the target. Without a target
        // the mark goes to the bowler who is next.
        row.name.isActive = live && !slot->isAbsent && ((targetOnTeam && target->row == i) || (!target && i == n));
        // A slot without a player has no ringer count to look up.
        if (slot && slot->playerId) {
            const auto it = ringers.find(*slot->playerId);
            row.name.ringerCount = it != ringers.end() ? it->second : 0;
        }
        row.name.isAbsent = slot && slot->isAbsent;
        row.name.absenteeScore = slot ? slot->absenteeScore : std::nullopt;
        row.name.tappable = live;
        row.name.scale = s;

        row.attempts.reserve(6);
        for (int j = 0; j < 6; ++j) {
            ScoreSheetAttemptCell cell;
            if (slot) {
                cell.bowlerName = row.name.name;
                cell.frameNumber = j + 1;
                // Both bounds are needed: a frame may not exist yet, or may hold attempts for only
                // the first few rows.
                if (j < frames.size() && frames[j].attempts.size() > i)
                    cell.attempt = frames[j].attempts[i];
            }
            // Either the target's cell or, with no target, the next cell to bowl. With c = 2 and n
            // = 1 that is the second row in the third frame. Unlike the name's active mark, this
            // does not look at absence.
            cell.isSelected = live
                              && (target ? (target->teamId == teamId && target->row == i && target->frameIndex == j)
                                         : (j == c && i == n));
            cell.tappable = live;
            cell.textScale = s;
            cell.showTotal = true;
            row.attempts.append(cell);
        }
        // Row i of the two summary columns lists frame i's totals.
        if (i < frames.size() && i < 6 && (!frames[i].attempts.isEmpty() || frames[i].isComplete)) {
            // Here i counts frames, not bowlers: the row of the third bowler shows the totals of
            // frame 3, whoever bowled in it.
            row.frameScore.value = QString::number(frames[i].frameScore);
            row.total.value = QString::number(frames[i].runningTotal);
        }
        // The current frame is highlighted only once its totals were filled in above, so a frame
        // not yet started stays plain.
        const bool highlighted = i == c && (!row.frameScore.value.isEmpty() || !row.total.value.isEmpty());
        row.frameScore.isHighlighted = highlighted;
        row.total.isHighlighted = highlighted;
        row.frameScore.fontScale = s;
        row.total.fontScale = s;
        grid.rows.append(std::move(row));
    }
    return view;
}

} // namespace

ScoreGridMetrics ScoreSheetView::boardMetrics()
{
    // The values are positional, and the grid adds up to 220 + 6 * 72 + 2 * 88 = 828 wide. A
    // changed row or header height also alters the text scales that teamBoard derives from it.
    return ScoreGridMetrics{220, 72, 88, 72, 40};
}

// Returns exactly two ids, the lower lane first, which lets callers use first() and last() without
// a check. Teams on lanes 8 and 7 come back as 7, 8.
QStringList ScoreSheetView::teamOrder(const AppStore& store, const LeagueMatch& match, const MatchGame& game)
{
    QList<std::pair<int, QString>> byLane;
    for (const TeamGameScore& score : game.teamScores)
        byLane.append(std::pair(store.laneNumberForTeam(match, game, score.teamId), score.teamId));
    // With fewer than two score entries the lanes cannot order the teams, so the match's own order
    // is used.
    if (byLane.size() < 2)
        return {match.team1Id, match.team2Id};
    // A stable sort, so teams with the same lane number keep the order of the score entries.
    std::stable_sort(byLane.begin(), byLane.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return {byLane[0].second, byLane[1].second};
}

// Early returns leave the remaining fields at their defaults, so callers must look at page before
// using boards or team ids. The match id is filled in on every path.
ScoreSheetView ScoreSheetView::from(const AppStore& store, const QString& matchId, const ScoreSheetState& state,
                                    const AppLocalizations& texts)
{
    const auto& t = texts.table<ScoreSheetTexts>();
    ScoreSheetView view;
    view.matchId = matchId;
    const std::optional<LeagueMatch> found = store.matchById(matchId);
    // A match without games is broken data: nothing to show.
    if (!found || found->gameSets.isEmpty())
        return view;
    if (!store.canAccessMatch(matchId)) {
        view.page = Page::restricted;
        return view;
    }
    view.page = Page::sheet;
    const LeagueMatch& match = *found;
    // A remembered index may exceed this match's games: index 2 with two games becomes 1. The
    // empty list was ruled out above, so the upper bound is at least 0.
    view.gameIndex = std::clamp(state.selectedGameIndex, 0, int(match.gameSets.size()) - 1);
    const MatchGame& game = match.gameSets[view.gameIndex];

    view.completed = match.status == MatchStatus::completed;
    const bool canEdit = store.canEditMatch(matchId);
    // A completed match is locked but not read-only, so it shows no notice about another device
    // scoring it.
    view.readOnly = !view.completed && !canEdit;
    view.locked = view.completed || !canEdit;
    const bool singleScorecard = match.scorecardModeAtStart == ScorecardMode::single;
    // Once completed, a single-scorecard match is shown like a pair, with both boards.
    view.singleLaneMode = singleScorecard && !view.completed;
    view.presentationCapable = view.singleLaneMode;
    view.hasAttempts = lineups::matchHasAnyRecordedAttempts(match);

    view.orderedTeamIds = teamOrder(store, match, game);
    auto laneOf = [&](const QString& teamId) { return store.laneNumberForTeam(match, game, teamId); };
    if (view.completed || !singleScorecard) {
        view.visibleTeamIds = view.orderedTeamIds;
    } else {
        // In single-scorecard mode a device sees just the teams on its accessible lanes.
        const QList<int> lanes = store.accessibleLanes();
        for (const QString& teamId : std::as_const(view.orderedTeamIds))
            if (lanes.contains(laneOf(teamId)))
                view.visibleTeamIds.append(teamId);
        // Falls back to the first team, so that the sheet still has a board when no accessible
        // lane matches.
        if (view.visibleTeamIds.isEmpty())
            view.visibleTeamIds.append(view.orderedTeamIds.first());
    }
    // A remembered team counts only while it is visible; after a change of lanes or game the first
    // visible team takes over.
    if (state.selectedDisplayTeamId && view.visibleTeamIds.contains(*state.selectedDisplayTeamId))
        view.selectedDisplayTeamId = *state.selectedDisplayTeamId;
    else if (!view.visibleTeamIds.isEmpty())
        view.selectedDisplayTeamId = view.visibleTeamIds.first();

    const QString& selected = view.selectedDisplayTeamId;
    view.title = store.club().name + QStringLiteral(" | ") + store.matchLeagueName(match);
    if (view.singleLaneMode && !selected.isEmpty()) {
        view.subtitle =
            store.matchTeamName(match, selected) + QStringLiteral(" \u2022 ") + t.gameNumberLabel(view.gameIndex + 1);
    } else {
        // A completed single-scorecard match also comes here and names the selected team's lane,
        // while other matches name the lane pair.
        view.subtitle = singleScorecard && !selected.isEmpty() ? t.laneLabel(laneOf(selected))
                                                               : t.lanesLabel(formatLanePair(match.lanePair));
        const QString owner = store.matchOwnerLabel(match);
        if (!owner.isEmpty())
            view.subtitle += QStringLiteral(" \u2022 ") + owner;
    }
    // The notice is set for any read-only match, but the device name stays empty when the owner is
    // unknown.
    if (view.readOnly) {
        const std::optional<ClubDevice> owner = store.matchOwnerDevice(match);
        const bool ownerIsAdmin = owner && owner->mode == DeviceMode::admin;
        view.readOnlyNotice = ownerIsAdmin ? t.readOnlyScoringNoticeAdminOwner() : t.readOnlyScoringNotice();
        if (owner)
            view.scoringDeviceName =
                device_names::isAdminWithDefaultName(*owner) ? t.theAdminDevice() : device_names::shownName(*owner);
    }
    // The chips switch between teams, so a single visible team needs none.
    if (view.singleLaneMode && view.visibleTeamIds.size() >= 2) {
        for (const QString& teamId : std::as_const(view.visibleTeamIds))
            view.chips.append(LaneChipView{
                teamId, t.laneLabel(laneOf(teamId)) + QStringLiteral(" \u2022 ") + store.matchTeamName(match, teamId),
                teamId == selected});
    }

    // Holds references to locals, so both boards must be built before this function returns.
    const BoardInputs inputs{store, match, game, state, texts, view.locked};
    if (view.singleLaneMode) {
        if (!selected.isEmpty())
            view.boards.append(teamBoard(inputs, selected));
    } else {
        // The order has two entries, so first() and last() are the two sides, lower lane on the
        // left or on top.
        view.boards.append(teamBoard(inputs, view.orderedTeamIds.first()));
        view.boards.append(teamBoard(inputs, view.orderedTeamIds.last()));
    }

    MatchFooterView& footer = view.footer;
    // Reordering ends with the first recorded attempt of the whole match, not only of the selected
    // game.
    footer.showReorder = !view.locked && !view.hasAttempts;
    footer.gameCount = int(match.gameSets.size());
    footer.selectedGame = view.gameIndex;
    // A match can grow to three games: the button shows with two games and disappears with the
    // third.
    footer.showAddGame = !view.locked && footer.gameCount < 3;
    footer.showReleaseClaim = store.canReleaseMatchOwnership(matchId);
    footer.showTakeOver = store.canTakeOverMatch(matchId);
    footer.finalized = view.completed;
    footer.finalizeEnabled = !view.locked;
    if (view.singleLaneMode) {
        if (!selected.isEmpty())
            view.reorderTeamIds.append(selected);
    } else {
        view.reorderTeamIds = view.orderedTeamIds.mid(0, 2);
    }

    if (!view.locked)
        view.activityDetail = matchId;
    // Only a request: this function changes nothing, and the caller has to do the filling. It
    // waits for the first recorded attempt in the match.
    view.wantsAutoAbsent = !view.locked && view.hasAttempts;
    return view;
}

} // namespace velmora
