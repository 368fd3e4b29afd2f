/*
 * Keeps the choices for a new match and derives from them, together with the store, both the
 * page's view and the request that starts the match. A change of type, league, date or lane fills
 * the teams from the league's assignment and then syncs the lineups; choosing a team by hand skips
 * the assignment, which could overwrite it. build() and startRequest() settle the lane first and
 * share startCheck(), so the button and the request obey the same rules. m_lane and m_lanePair
 * move together: pair p has 2p - 1 as its odd lane.
 */
#include "screens/scoring/new_match_view.h"

#include <algorithm>
#include <tuple>

#include "data/sync/lane_access.h"
#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/match_setup_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"

namespace velmora {

// A weekday with no entry in the club's hours counts as closed, just like one marked closed.
bool isOpenMatchDay(const BowlingClub& club, QDate day)
{
    const auto hours = club.hoursOfOperation.find(weekdayName(day.dayOfWeek()));
    return hours != club.hoursOfOperation.end() && !hours->second.isClosed();
}

// Searches outward from the initial day, one day further on both sides at each step. The later day
// is tried first, so from the 10th, with the 9th and the 11th both passing, the result is the
// 11th.
std::optional<QDate> nearestSelectableDate(QDate first, QDate initial, QDate last,
                                           const std::function<bool(QDate)>& test)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return std::nullopt;
    // std::clamp() requires first <= last, which the check above ensures. An invalid initial day
    // starts the search at first, and one outside the range starts at the nearer end.
    const QDate start = std::clamp(initial.isValid() ? initial : first, first, last);
    if (test(start))
        return start;
    // At most 366 days are tried on each side, so a test that accepts nothing still ends, however
    // wide the range.
    for (int d = 1; d <= 366; ++d) {
        const QDate later = start.addDays(d);
        const QDate earlier = start.addDays(-d);
        // The range is checked before the test runs, so the test is asked only about days between
        // first and last.
        const bool laterIn = later <= last;
        const bool earlierIn = earlier >= first;
        if (laterIn && test(later))
            return later;
        if (earlierIn && test(earlier))
            return earlier;
        // Both sides have left the range, so further steps can't find anything.
        if (!laterIn && !earlierIn)
            break;
    }
    return std::nullopt;
}

namespace {

// The lanes of the live match a team plays in, for the start's reason line.
QString lanesOfLiveMatch(const AppStore& store, const QString& teamId)
{
    for (const auto& [id, match] : store.matchRecords())
        if (match.status == MatchStatus::inProgress && (match.team1Id == teamId || match.team2Id == teamId))
            return matchLanesLabel(match);
    return {};
}

QString startReasonText(const AppStore& store, const MatchSetupTexts& texts, const NewMatchSetup::StartCheck& check)
{
    using Block = NewMatchSetup::StartBlock;
    // The switch has no default, so a compiler can warn when a new block is added without a text.
    // The return after it covers values outside the enum.
    switch (check.block) {
    case Block::none: return {};
    case Block::noLanes: return texts.startBlockedNoLanes();
    case Block::noLaneFree: return texts.startBlockedNoLaneFree();
    case Block::noPairing: return texts.startBlockedNoPairing();
    case Block::chooseTeams: return texts.startBlockedChooseTeams();
    // The flag is true when one side already has a team, which separates a missing opponent from
    // having no team at all.
    case Block::noTeamFree: return texts.startBlockedNoTeamFree(!check.teamId.isEmpty());
    case Block::sameTeam: return texts.startBlockedSameTeam();
    case Block::teamPlaying:
        return texts.startBlockedTeamPlaying(store.teamName(check.teamId), lanesOfLiveMatch(store, check.teamId));
    case Block::slotEmpty: return texts.startBlockedSlotEmpty(store.teamName(check.teamId), check.slot);
    }
    return {};
}

} // namespace

NewMatchSetup::NewMatchSetup(NewMatchRequest arguments, const DateTime& now) : m_arguments(std::move(arguments))
{
    // Read from m_arguments, because the parameter has been moved from by now.
    m_leagueId = m_arguments.leagueId;
    m_matchDate = m_arguments.date.value_or(now);
    // m_lane is set only for a requested pair: pair 3 gives lane 5. Otherwise it stays empty, and
    // settleLaneAndPair() may take the first free lane in a single-lane club and not insist on
    // lane 1.
    m_lanePair = m_arguments.lanePair.value_or(1);
    if (m_arguments.lanePair)
        m_lane = 2 * *m_arguments.lanePair - 1;
}

void NewMatchSetup::initialize(const AppStore& store)
{
    if (m_initialized)
        return;
    // A league from the request wins over the first one in the store. Without any leagues the id
    // stays empty.
    if (!m_leagueId) {
        const QList<League> leagues = store.leagues();
        if (!leagues.isEmpty())
            m_leagueId = leagues.first().id;
    }
    // The first build would move a busy or disallowed pair; settling first
    // gives the teams of the pair the page opens on.
    settleLaneAndPair(store);
    // The order matters: the assignment is looked up by the settled pair, and the lineups are
    // synced to the teams it brings.
    applyAutoAssignment(store);
    syncLineupState(store);
    m_initialized = true;
}

bool NewMatchSetup::singleLaneClub(const AppStore& store) const
{
    return store.club().laneAssignmentMode == LaneAssignmentMode::singleLane;
}

// The hidden team of a single-lane layout can come only from a league's assignment. An open match
// has none, so it shows both teams even in a single-lane club.
bool NewMatchSetup::singleLaneLayout(const AppStore& store) const
{
    return singleLaneClub(store) && m_matchType == MatchType::league;
}

bool NewMatchSetup::selectedLaneIsOdd() const
{
    // With no lane chosen the pair's odd lane stands in, so the answer is then true; lane 6 gives
    // false.
    return m_lane.value_or(2 * m_lanePair - 1) % 2 == 1;
}

std::optional<League> NewMatchSetup::selectedLeague(const AppStore& store) const
{
    // An open match has no league here, whatever m_leagueId holds.
    if (m_matchType != MatchType::league)
        return std::nullopt;
    return store.leagueById(m_leagueId);
}

QList<int> NewMatchSetup::allowedPairs(const AppStore& store) const
{
    QList<int> pairs;
    // A list in the request replaces the store's accessible pairs, even when that list is empty.
    // Sorting works on a copy, so the request keeps its own order.
    if (m_arguments.allowedLanePairs) {
        pairs = *m_arguments.allowedLanePairs;
        std::sort(pairs.begin(), pairs.end());
    } else {
        pairs = store.accessibleLanePairs();
    }
    return pairs;
}

QList<int> NewMatchSetup::pairChoices(const AppStore& store) const
{
    QList<int> pairs = allowedPairs(store);
    const QSet<int> busy = store.lanePairsInActiveMatches();
    pairs.removeIf([&](int pair) { return busy.contains(pair); });
    return pairs;
}

QList<int> NewMatchSetup::allowedLanesForSetup(const AppStore& store) const
{
    // Here an empty list in the request counts as no list, and the store's accessible lanes are
    // used.
    const bool fromArguments = m_arguments.allowedLanePairs && !m_arguments.allowedLanePairs->isEmpty();
    QList<int> lanes;
    if (fromArguments) {
        for (int pair : *m_arguments.allowedLanePairs)
            for (int lane : store.lanesForPair(pair))
                if (!lanes.contains(lane))
                    lanes << lane;
    } else {
        lanes = store.accessibleLanes();
    }
    std::sort(lanes.begin(), lanes.end());
    // In a single-lane club the requested pairs are narrowed to the lanes the store lists as
    // accessible. If a requested pair holds lanes 3 and 4 and only 4 is accessible, 4 remains.
    // With no lane in common the requested lanes stay, so the list doesn't become empty here.
    if (singleLaneClub(store) && fromArguments) {
        const QList<int> accessible = store.accessibleLanes();
        QList<int> narrowed;
        for (int lane : lanes)
            if (accessible.contains(lane))
                narrowed << lane;
        if (!narrowed.isEmpty())
            lanes = narrowed;
    }
    return lanes;
}

QList<int> NewMatchSetup::laneChoices(const AppStore& store) const
{
    // An empty list from a club that works in pairs doesn't mean that all lanes are busy, so
    // callers test the mode first.
    if (!singleLaneClub(store))
        return {};
    QList<int> lanes = allowedLanesForSetup(store);
    const QSet<int> busy = store.lanesInActiveMatches();
    lanes.removeIf([&](int lane) { return busy.contains(lane); });
    return lanes;
}

QList<Team> NewMatchSetup::selectableTeams(const AppStore& store) const
{
    const std::optional<League> league = selectedLeague(store);
    const QList<Team> teams = league ? store.teamsForLeague(league->id) : store.teams();
    const QSet<QString> busy = store.teamsInActiveMatches();
    QList<Team> out;
    QSet<QString> seen;
    for (const Team& team : teams) {
        if (seen.contains(team.id))
            continue;
        // Teams in live matches are left out, except the two already chosen: their fields must
        // still find them among the choices. startCheck() stops such a team from starting again.
        if (busy.contains(team.id) && team.id != m_firstTeamId && team.id != m_secondTeamId)
            continue;
        seen.insert(team.id);
        out << team;
    }
    return out;
}

// The counterpart of selectableTeams(): the busy test is the same, but here the teams it drops are
// gathered by the live match they play in. The two conditions must change together, or a team
// could be missing from the choices without a note.
QList<NewMatchSetup::PlayingTeams> NewMatchSetup::teamsLeftOutAsPlaying(const AppStore& store) const
{
    const std::optional<League> league = selectedLeague(store);
    const QList<Team> teams = league ? store.teamsForLeague(league->id) : store.teams();
    const QSet<QString> busy = store.teamsInActiveMatches();
    QSet<QString> leftOut;
    for (const Team& team : teams)
        if (busy.contains(team.id) && team.id != m_firstTeamId && team.id != m_secondTeamId)
            leftOut.insert(team.id);
    QList<PlayingTeams> playing;
    if (leftOut.isEmpty())
        return playing;
    for (const auto& [id, match] : store.matchRecords()) {
        if (match.status != MatchStatus::inProgress)
            continue;
        // The contains() test keeps a team from being named twice when a match lists it on both
        // sides.
        PlayingTeams entry{match, {}};
        for (const QString& team : {match.team1Id, match.team2Id})
            if (leftOut.contains(team) && !entry.teamIds.contains(team))
                entry.teamIds << team;
        if (!entry.teamIds.isEmpty())
            playing << entry;
    }
    // Sorted by pair, then by scoring lane, with 0 for a match without one: on the same pair it
    // comes before lanes 3 and 4. Equal entries keep the store's order.
    std::stable_sort(playing.begin(), playing.end(), [](const PlayingTeams& a, const PlayingTeams& b) {
        return std::tuple(a.match.lanePair, a.match.scoringLaneNumber.value_or(0))
               < std::tuple(b.match.lanePair, b.match.scoringLaneNumber.value_or(0));
    });
    return playing;
}

// Moves the selection to a free lane or pair and keeps both fields in step. When nothing is free
// the selection stays, and startCheck() reports the block.
void NewMatchSetup::settleLaneAndPair(const AppStore& store)
{
    if (singleLaneClub(store)) {
        const QList<int> lanes = laneChoices(store);
        if (!m_lane)
            m_lane = lanes.isEmpty() ? 2 * m_lanePair - 1 : lanes.first();
        // With lanes 3 and 4 free and lane 1 selected, the selection moves to lane 3, and the pair
        // follows from it.
        if (!lanes.isEmpty() && !lanes.contains(*m_lane))
            m_lane = lanes.first();
        // Before :: only namespaces and types are looked up, so the local list named lanes doesn't
        // get in the way.
        m_lanePair = lanes::pairOfLane(*m_lane);
        return;
    }
    const QList<int> pairs = pairChoices(store);
    if (!pairs.isEmpty() && !pairs.contains(m_lanePair)) {
        m_lanePair = pairs.first();
        m_lane = 2 * m_lanePair - 1;
    }
}

// Changes the teams but leaves most lineup work undone, so the callers run syncLineupState() right
// after it.
void NewMatchSetup::applyAutoAssignment(const AppStore& store)
{
    const std::optional<League> league = selectedLeague(store);
    if (!league)
        return;
    if (const std::optional<LaneAssignment> found = store.assignmentForDateAndPair(*league, m_matchDate, m_lanePair)) {
        // Only the sides named in the assignment are replaced; a half-filled one leaves the other
        // team as it was.
        if (found->team1Id)
            m_firstTeamId = found->team1Id;
        if (found->team2Id)
            m_secondTeamId = found->team2Id;
        return;
    }
    // With both teams visible, a missing assignment keeps the current teams, so choices made by
    // hand survive a change of date or pair.
    if (!singleLaneLayout(store))
        return;
    // The hidden team must not stay behind from an earlier assignment, as nobody could see or
    // change it. On an odd lane that is the second team; once it is cleared, startCheck() reports
    // the missing pairing.
    if (selectedLaneIsOdd()) {
        m_secondTeamId.reset();
        m_secondLineup.clear();
    } else {
        m_firstTeamId.reset();
        m_firstLineup.clear();
    }
}

void NewMatchSetup::syncLineupState(const AppStore& store)
{
    const TeamPlayerPool firstPool = TeamPlayerPool::of(store, m_firstTeamId);
    const TeamPlayerPool secondPool = TeamPlayerPool::of(store, m_secondTeamId);
    LineupSyncInput input;
    input.first = m_firstLineup;
    input.second = m_secondLineup;
    input.firstTeamId = m_firstTeamId;
    input.secondTeamId = m_secondTeamId;
    // The input holds plain pointers to the two local pools, so it must not be used after this
    // method returns.
    input.firstPool = &firstPool;
    input.secondPool = &secondPool;
    input.league = selectedLeague(store);
    input.singleLaneLayout = singleLaneLayout(store);
    input.selectedLaneIsOdd = selectedLaneIsOdd();
    // The input holds its own copies of the lineups, and both results are assigned only after the
    // sync has finished.
    std::tie(m_firstLineup, m_secondLineup) = syncLineups(input);
}

void NewMatchSetup::clearTeams()
{
    m_firstTeamId.reset();
    m_secondTeamId.reset();
    m_firstLineup.clear();
    m_secondLineup.clear();
}

void NewMatchSetup::chooseMatchType(const AppStore& store, MatchType type)
{
    m_matchType = type;
    if (type == MatchType::open) {
        m_leagueId.reset();
    } else {
        // Coming back from an open match selects the first league, not the one chosen before.
        const QList<League> leagues = store.leagues();
        if (!leagues.isEmpty())
            m_leagueId = leagues.first().id;
    }
    // Clearing comes before the assignment; the other way round it would wipe the teams just
    // assigned.
    clearTeams();
    applyAutoAssignment(store);
    syncLineupState(store);
}

void NewMatchSetup::chooseLeague(const AppStore& store, const QString& leagueId)
{
    const std::optional<League> league = store.leagueById(leagueId);
    if (!league)
        return;
    m_leagueId = leagueId;
    // Assignments are looked up by date, so the date moves to the league's first playable one
    // before the lookup. A league without such dates keeps the current date.
    const QList<DateTime> dates = buildPlayableLeagueDates(*league);
    if (!dates.isEmpty())
        m_matchDate = dates.first();
    clearTeams();
    applyAutoAssignment(store);
    syncLineupState(store);
}

void NewMatchSetup::chooseDate(const AppStore& store, QDate day)
{
    if (!day.isValid())
        return;
    m_matchDate = DateTime::localFrom(day);
    // The teams aren't cleared for a new date; they change only as far as the assignment rules
    // require.
    applyAutoAssignment(store);
    syncLineupState(store);
}

void NewMatchSetup::chooseLaneOrPair(const AppStore& store, int value)
{
    if (value < 1)
        return;
    // The same number means a lane in the single-lane layout and a pair otherwise: 5 gives lane 5
    // of pair 3 in the first case, and pair 5 with lane 9 in the second.
    if (singleLaneLayout(store)) {
        m_lane = value;
        m_lanePair = lanes::pairOfLane(value);
    } else {
        m_lanePair = value;
        m_lane = 2 * value - 1;
    }
    applyAutoAssignment(store);
    syncLineupState(store);
}

void NewMatchSetup::chooseTeam(const AppStore& store, Side side, const QString& teamId)
{
    // The only selector reports itself as the first, even when an even lane shows the second team,
    // so the side is taken from the lane.
    if (singleLaneLayout(store))
        side = selectedLaneIsOdd() ? Side::first : Side::second;
    if (side == Side::first) {
        m_firstTeamId = teamId;
        // The old lineup belonged to the previous team, so it is dropped before the sync.
        m_firstLineup.clear();
    } else {
        m_secondTeamId = teamId;
        m_secondLineup.clear();
    }
    syncLineupState(store);
}

void NewMatchSetup::editLineup(const AppStore& store, Side side, int slot, const LineupEdit& edit)
{
    // In the single-lane layout only the visible team has an editor.
    if (singleLaneLayout(store))
        side = selectedLaneIsOdd() ? Side::first : Side::second;
    const std::optional<League> league = selectedLeague(store);
    // A reference to the member, so the assignment below changes the stored draft and not a copy.
    LineupDraft& lineup = side == Side::first ? m_firstLineup : m_secondLineup;
    lineup = applyLineupEdit(league, lineup, slot, edit);
    syncLineupState(store);
}

// Returns the first obstacle in a fixed order: lane, missing teams, same team, live matches,
// lineup slots. The order also protects the code, as both team ids are dereferenced only after the
// missing-team branch has returned.
NewMatchSetup::StartCheck NewMatchSetup::startCheck(const AppStore& store) const
{
    // The lane the page would start on must be one it offers: a busy pair
    // stays selected when no other is free, and the store would start a
    // second match there.
    if (singleLaneLayout(store)) {
        const QList<int> lanes = laneChoices(store);
        if (lanes.isEmpty() || !m_lane || !lanes.contains(*m_lane))
            return {allowedLanesForSetup(store).isEmpty() ? StartBlock::noLanes : StartBlock::noLaneFree};
    } else {
        const QList<int> pairs = pairChoices(store);
        if (!pairs.contains(m_lanePair))
            return {allowedPairs(store).isEmpty() ? StartBlock::noLanes : StartBlock::noLaneFree};
    }
    if (!m_firstTeamId || !m_secondTeamId) {
        // The hidden team of a single lane comes only from the assignment.
        const bool hiddenMissing = singleLaneLayout(store) && (selectedLaneIsOdd() ? !m_secondTeamId : !m_firstTeamId);
        if (hiddenMissing)
            return {StartBlock::noPairing};
        // Nothing left to choose because every other team is playing.
        const QList<Team> offered = selectableTeams(store);
        const bool freeTeam = std::any_of(offered.begin(), offered.end(), [&](const Team& team) {
            return team.id != m_firstTeamId && team.id != m_secondTeamId;
        });
        // Other teams exist but are all playing. When none was left out for that reason, the
        // answer stays the plain request to choose teams.
        if (!freeTeam && !teamsLeftOutAsPlaying(store).isEmpty())
            return {StartBlock::noTeamFree, m_firstTeamId.value_or(m_secondTeamId.value_or(QString()))};
        return {StartBlock::chooseTeams};
    }
    if (*m_firstTeamId == *m_secondTeamId)
        return {StartBlock::sameTeam};
    // A chosen team stays selectable while it plays, so this check is what stops it from entering
    // a second live match.
    const QSet<QString> playing = store.teamsInActiveMatches();
    for (const QString& team : {*m_firstTeamId, *m_secondTeamId})
        if (playing.contains(team))
            return {StartBlock::teamPlaying, team};
    const std::pair<const QString*, const LineupDraft*> sides[] = {{&*m_firstTeamId, &m_firstLineup},
                                                                   {&*m_secondTeamId, &m_secondLineup}};
    for (const auto& [team, lineup] : sides) {
        // An empty lineup is reported as slot 1. Slots count from 1, so an open entry at index 2
        // becomes slot 3.
        if (lineup->isEmpty())
            return {StartBlock::slotEmpty, *team, 1};
        for (int i = 0; i < lineup->size(); ++i)
            if ((*lineup)[i].isOpen())
                return {StartBlock::slotEmpty, *team, i + 1};
    }
    return {};
}

NewMatchView NewMatchSetup::build(const AppStore& store, const AppLocalizations& texts)
{
    const auto& setup = texts.table<MatchSetupTexts>();
    // Must come first, because the choices, labels and start check below read the lane and pair it
    // may move.
    settleLaneAndPair(store);
    NewMatchView view;
    const bool scorer = store.deviceAccess().mode == DeviceMode::scorekeeper;
    const bool singleLane = singleLaneLayout(store);
    const std::optional<League> league = selectedLeague(store);
    view.setupSubtitle = scorer ? setup.matchSetupScorerSubtitle() : setup.matchSetupAdminSubtitle();
    view.matchType = m_matchType;
    view.showLeague = m_matchType == MatchType::league;
    if (view.showLeague) {
        for (const League& item : store.leagues())
            view.leagueChoices << DropdownChoice{store.leagueDisplayName(item), item.id};
        // The value is set only if the league is still among the choices; otherwise the field
        // shows none.
        if (m_leagueId
            && std::any_of(view.leagueChoices.begin(), view.leagueChoices.end(),
                           [&](const DropdownChoice& c) { return c.value == *m_leagueId; }))
            view.leagueValue = m_leagueId;
    }
    view.dateLine = setup.matchDateLine(formatShortDate(m_matchDate));

    if (singleLane) {
        const QList<int> lanes = laneChoices(store);
        for (int lane : lanes)
            view.laneChoices << DropdownChoice{QString::number(lane), QString::number(lane)};
        // With no free lane the value stays empty, although m_lane still remembers the last
        // selection.
        if (!lanes.isEmpty() && m_lane)
            view.laneValue = QString::number(*m_lane);
    } else {
        const QList<int> pairs = pairChoices(store);
        for (int pair : pairs)
            view.laneChoices << DropdownChoice{formatLanePair(pair), QString::number(pair)};
        if (pairs.contains(m_lanePair))
            view.laneValue = QString::number(m_lanePair);
    }
    // A scorekeeper device with exactly one lane choice has nothing to choose, so the field is
    // locked.
    view.laneEnabled = !(view.laneChoices.size() == 1 && scorer);

    QList<DropdownChoice> teamChoices;
    for (const Team& team : selectableTeams(store))
        teamChoices << DropdownChoice{team.name, team.id};
    // Both fields share one list of choices. A team missing from it leaves the value empty, and
    // the key then ends in "none".
    const auto selector = [&](const QString& label, const std::optional<QString>& teamId) {
        TeamSelectorView s;
        s.label = label;
        s.choices = teamChoices;
        if (teamId && std::any_of(teamChoices.begin(), teamChoices.end(), [&](const DropdownChoice& c) {
                return c.value == *teamId;
            }))
            s.value = teamId;
        s.key = QStringLiteral("team-selector-") + label + QLatin1Char('-') + s.value.value_or(QStringLiteral("none"));
        return s;
    };
    // Pair 3 gives lanes 5 and 6: the first team plays on the odd lane, the second on the even
    // one.
    const int oddLane = 2 * m_lanePair - 1;
    const bool odd = selectedLaneIsOdd();
    const int selectedLane = m_lane.value_or(oddLane);
    if (singleLane) {
        view.teamSelectors << selector(setup.laneTeamLabel(selectedLane), odd ? m_firstTeamId : m_secondTeamId);
    } else {
        view.teamSelectors << selector(setup.laneTeamLabel(oddLane), m_firstTeamId)
                           << selector(setup.laneTeamLabel(oddLane + 1), m_secondTeamId);
    }

    QStringList playing;
    for (const PlayingTeams& entry : teamsLeftOutAsPlaying(store)) {
        QStringList names;
        for (const QString& team : entry.teamIds)
            names << store.teamName(team);
        playing << setup.teamsPlayingOn(names, matchLanesLabel(entry.match));
    }
    if (!playing.isEmpty())
        view.teamsPlayingNote = setup.teamsPlayingNote(playing);

    view.showClubSubs = m_showClubSubs;
    view.clubSubsText = m_showClubSubs ? setup.clubSubsAvailable() : setup.lineupsRosterOnly();
    // Each editor also receives the players selected for the other team, so the two lineups are
    // passed in swapped order for the two sides.
    const auto editor = [&](const QString& teamId, int lane, const LineupDraft& lineup, const LineupDraft& other) {
        const TeamPlayerPool pool = TeamPlayerPool::of(store, teamId);
        return buildLineupEditorView(pool, selectedPlayerIds(other), league, m_showClubSubs, lineup, teamId,
                                     setup.laneTeamTitle(lane, store.teamName(teamId)), texts);
    };
    if (singleLane) {
        const std::optional<QString>& visible = odd ? m_firstTeamId : m_secondTeamId;
        if (visible) {
            view.editors << editor(*visible, selectedLane, odd ? m_firstLineup : m_secondLineup,
                                   odd ? m_secondLineup : m_firstLineup);
            // Each entry here belongs to the editor at the same position, so both lists must grow
            // together. The page uses it to send an edit to the right side.
            view.editorSides << (odd ? 0 : 1);
        }
    } else {
        if (m_firstTeamId) {
            view.editors << editor(*m_firstTeamId, oddLane, m_firstLineup, m_secondLineup);
            view.editorSides << 0;
        }
        if (m_secondTeamId) {
            view.editors << editor(*m_secondTeamId, oddLane + 1, m_secondLineup, m_firstLineup);
            view.editorSides << 1;
        }
    }
    view.showLineups = !view.editors.isEmpty();

    view.startLabel =
        store.startsScoringOnThisDevice() ? setup.startLiveScoring() : texts.table<CommonTexts>().startMatch();
    const StartCheck check = startCheck(store);
    view.startEnabled = check.block == StartBlock::none;
    view.startReason = startReasonText(store, setup, check);
    // A lane problem is also explained beside the lanes field, where it can be solved.
    if (check.block == StartBlock::noLanes || check.block == StartBlock::noLaneFree)
        view.laneHelper = view.startReason;
    return view;
}

std::optional<NewMatchStart> NewMatchSetup::startRequest(const AppStore& store)
{
    // Settled again because the store may have changed since the last build.
    settleLaneAndPair(store);
    // Passing the check ensures that both team ids are set, which the dereferences below rely on.
    if (startCheck(store).block != StartBlock::none)
        return std::nullopt;
    const std::optional<League> league = selectedLeague(store);
    const auto name = [&store](const QString& id) { return store.playerName(id); };
    NewMatchStart start;
    start.date = m_matchDate;
    start.lanePair = m_lanePair;
    start.leagueId = league ? std::optional<QString>(league->id) : std::nullopt;
    start.matchType = m_matchType;
    start.team1Id = *m_firstTeamId;
    start.team1Slots = buildLineupSlots(league, m_firstLineup, name);
    start.team2Id = *m_secondTeamId;
    start.team2Slots = buildLineupSlots(league, m_secondLineup, name);
    // Only a single-lane start names its lane: lane 6 goes out as pair 3 with scoring lane 6.
    // Otherwise the field stays unset.
    if (singleLaneLayout(store))
        start.scoringLaneNumber = m_lane.value_or(2 * m_lanePair - 1);
    // The start label asks the store the same question, so the button's wording matches whether
    // the page goes on to the score sheet.
    start.claimOwnership = store.startsScoringOnThisDevice();
    return start;
}

} // namespace velmora
