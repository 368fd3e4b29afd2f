// Match creation, the write preparation every match command passes, and the
// lineup commands. The lineup rules themselves are pure (lineup_rules.h).
#include "state/app_store_private.h"

#include "models/record_support.h"
#include "state/lane_display_rules.h"
#include "state/lineup_rules.h"
#include "state/match_write_rules.h"
#include "utils/date_utils.h"

namespace velmora {

namespace {

// The upper bound createMatch() puts on a league's games per night.
constexpr int kMaxGamesPerMatch = 3;

} // namespace

// ---- Write preparation ----------------------------------------------------

std::optional<LeagueMatch> AppStorePrivate::prepareMatchForWrite(const QString& matchId)
{
    // A missing match and a refused write look alike to the caller: both give none, and the
    // commands then return without a commit.
    const auto found = m_matches.find(matchId);
    if (found == m_matches.end())
        return std::nullopt;
    const LeagueMatch& match = found->second;
    // Lane access, the session host and this device's id decide together. Commands must build on
    // the copy returned, not on the map's record: after a claim only the copy carries the new
    // owner.
    switch (match_writes::matchWriteAccess(match, q->canAccessLanePair(match.lanePair), normalizedSessionHostDeviceId(),
                                           m_deviceAccess.deviceId)) {
    case match_writes::MatchWriteAccess::refused: return std::nullopt;
    case match_writes::MatchWriteAccess::write: return match;
    case match_writes::MatchWriteAccess::claim:
        // The claim is the caller's to store: it reaches the map, and the
        // club, only with the command's own change.
        return match_writes::claimedBy(match, m_deviceAccess.deviceId, encodeDate(now()));
    }
    // Each case above returns; a value outside them ends here and is refused.
    return std::nullopt;
}

bool AppStorePrivate::matchHasAnyRecordedAttempts(const LeagueMatch& match) const
{
    return lineups::matchHasAnyRecordedAttempts(match);
}

// ---- Fills ------------------------------------------------------------------

LeagueMatch AppStorePrivate::applyAutoAbsentToMatch(const LeagueMatch& match, int gameIndex) const
{
    // Where the rule returns none, the match comes back unchanged. A caller that must know whether
    // anything was filled asks the rule itself, as ensureAutoAbsentProgress() does.
    return lineups::applyAutoAbsentToMatch(match, gameIndex).value_or(match);
}

TeamGameScore AppStorePrivate::fillAutoAbsentAttemptsForTeam(const TeamGameScore& score,
                                                             const QList<MatchLineupSlot>& lineup) const
{
    return lineups::fillAutoAbsentAttemptsForTeam(score, lineup).value_or(score);
}

ScoreFrame AppStorePrivate::fillAbsentAttemptsForFrame(const ScoreFrame& frame,
                                                       const QList<MatchLineupSlot>& lineup) const
{
    return lineups::fillAbsentAttemptsForFrame(frame, lineup).value_or(frame);
}

LeagueMatch AppStorePrivate::copyMatchWithLineupSlots(const LeagueMatch& match, const QString& teamId,
                                                      const QList<MatchLineupSlot>& lineup) const
{
    return lineups::copyMatchWithLineupSlots(match, teamId, lineup);
}

MatchGame AppStorePrivate::reorderGameAttemptsForTeam(const MatchGame& game, const QList<MatchLineupSlot>& lineup,
                                                      const QString& teamId) const
{
    // None from the rule means the game stays as it is.
    return lineups::reorderGameAttemptsForTeam(game, lineup, teamId).value_or(game);
}

bool AppStorePrivate::listEqualsBowlerAttempts(const QList<BowlerAttempt>& a, const QList<BowlerAttempt>& b)
{
    return lineups::listEqualsBowlerAttempts(a, b);
}

// ---- Match creation -----------------------------------------------------------

std::optional<AppStore::MatchStartRefusal> AppStore::matchStartRefusal(const DateTime& date, int lanePair,
                                                                       const std::optional<QString>& leagueId,
                                                                       MatchType matchType, const QString& team1Id,
                                                                       const QString& team2Id) const
{
    using Reason = MatchStartRefusal::Reason;
    // The tests run in order and the first to fail names the reason: a pair that is busy and also
    // closed to this device reports noLaneAccess.
    if (!canAccessLanePair(lanePair))
        return MatchStartRefusal{Reason::noLaneAccess, {}};
    if (team1Id == team2Id)
        return MatchStartRefusal{Reason::sameTeam, {}};
    // createMatch() relies on this test: it reads both team records without checking its lookups
    // again.
    if (d->m_teams.find(team1Id) == d->m_teams.end() || d->m_teams.find(team2Id) == d->m_teams.end())
        return MatchStartRefusal{Reason::unknownTeam, {}};
    // The same rule the quick start judges by: one league match per night and pair.
    if (matchType == MatchType::league && leagueId
        && d->hasExistingLeagueMatchForDateAndPair(date, lanePair, *leagueId))
        return MatchStartRefusal{Reason::leagueNightTaken, {}};
    // One live match per pair, and a team plays one match at a time.
    if (lanePairsInActiveMatches().contains(lanePair))
        return MatchStartRefusal{Reason::pairBusy, {}};
    const QSet<QString> playing = teamsInActiveMatches();
    // Team 1 is looked at first, so if both are playing, the refusal names team 1.
    for (const QString& teamId : {team1Id, team2Id})
        if (playing.contains(teamId))
            return MatchStartRefusal{Reason::teamPlaying, teamId};
    return std::nullopt;
}

QCoro::Task<std::optional<LeagueMatch>> AppStore::createMatch(DateTime date, int lanePair,
                                                              std::optional<QString> leagueId, MatchType matchType,
                                                              QString team1Id, QList<MatchLineupSlot> team1Slots,
                                                              QString team2Id, QList<MatchLineupSlot> team2Slots,
                                                              bool claimOwnership, std::optional<int> scoringLaneNumber)
{
    d->requireWritable();
    // The refusal is asked for again here, so the rules hold even if the caller did not ask first
    // or things changed since. A refusal of any reason counts as true.
    if (team1Slots.isEmpty() || team2Slots.isEmpty()
        || matchStartRefusal(date, lanePair, leagueId, matchType, team1Id, team2Id))
        co_return std::nullopt;
    const auto team1 = d->m_teams.find(team1Id);
    const auto team2 = d->m_teams.find(team2Id);

    // The league may be missing, either because no id was given or because none is stored under
    // it; the uses below test for that.
    const auto league = leagueId ? d->m_leagues.find(*leagueId) : d->m_leagues.end();
    int games = 1;
    // A league set to 5 games gives 3, one set to 0 gives 1, and a league match whose league is
    // not found gets 3. Other match types keep the single game.
    if (matchType == MatchType::league)
        games = std::clamp(league != d->m_leagues.end() ? league->second.gamesPerNight : 3, 1, kMaxGamesPerMatch);

    LeagueMatch match;
    match.id = d->createId(QStringLiteral("match"));
    match.matchupId = d->scheduledMatchupIdForContext(date, lanePair, leagueId);
    match.leagueId = leagueId;
    match.date = encodeDate(date.toLocal());
    match.team1Id = team1Id;
    match.team2Id = team2Id;
    match.team1LineupSlots = team1Slots;
    match.team2LineupSlots = team2Slots;
    // Taken from the match itself, so its team ids and slots have to be set before.
    match.team1LineupIds = match.lineupForTeam(team1Id);
    match.team2LineupIds = match.lineupForTeam(team2Id);
    match.lanePair = lanePair;
    match.gameType = matchType;
    match.status = MatchStatus::inProgress;
    // Games are numbered from 0, the same index the lineup commands take as gameIndex: three games
    // are 0, 1 and 2.
    for (int g = 0; g < games; ++g)
        match.gameSets.append(MatchGame::initial(g, team1Id, team2Id));
    const QString deviceId = d->m_deviceAccess.deviceId;
    // A device id that is blank after trimming claims nothing, so the match starts without an
    // owner.
    if (claimOwnership && !trimText(deviceId).isEmpty()) {
        match.ownerDeviceId = deviceId;
        match.ownerClaimedAt = encodeDate(now());
    }
    const bool single = d->m_club.laneAssignmentMode == LaneAssignmentMode::singleLane;
    match.scorecardModeAtStart = single ? ScorecardMode::single : ScorecardMode::pair;
    // In pair mode the lane number handed in is dropped, as the pair shares one scorecard mode and
    // no single scoring lane.
    if (single)
        match.scoringLaneNumber = scoringLaneNumber;
    // The names are copied into the match, so a team or league renamed or deleted later does not
    // change what it was called that night.
    match.team1NameSnapshot = team1->second.name;
    match.team2NameSnapshot = team2->second.name;
    if (league != d->m_leagues.end())
        match.leagueNameSnapshot = lane_display::leagueDisplayName(league->second);
    const QString matchId = match.id;
    d->m_matches.insert_or_assign(matchId, match);

    if (leagueId) {
        // Runs after the match is in the map, so the refresh can take it into account.
        d->refreshScheduledMatchupsForLeague(leagueId);
        // edit() gives a null pointer for a league that is not stored; the match then stands
        // without being listed in one.
        if (League* stored = d->m_leagues.edit(*leagueId))
            stored->gameIds.append(matchId);
    }
    Json payload = Json::object();
    payload["leagueId"] = optionalTextJson(leagueId);
    payload["lanePair"] = lanePair;
    // A single scorecard comes back stamped from the record's construction.
    SyncMutation record = d->buildMutation(ChangeAction::create, ChangeScope::match, matchId, payload);
    // Copied between the two steps on purpose: before buildMutation() it would lack the stamp, and
    // after the await it could show changes made while the commit was waiting.
    LeagueMatch created = d->m_matches.at(matchId);
    QCoro::Task<> committing = d->commit(std::move(record));
    co_await std::move(committing);
    co_return created;
}

// ---- Lineup commands --------------------------------------------------------

QCoro::Task<> AppStore::markLineupSlotAbsent(int gameIndex, QString matchId, int slotIndex, QString teamId)
{
    d->requireWritable();
    const std::optional<LeagueMatch> prepared = d->prepareMatchForWrite(matchId);
    // gameSets is indexed from 0, so an index equal to its size is already out of range.
    if (!prepared || gameIndex < 0 || gameIndex >= prepared->gameSets.size())
        co_return;
    QList<MatchLineupSlot> lineup = prepared->lineupSlotsForTeam(teamId);
    // A slot already absent is left alone; marking it again would count it among the absent ones
    // and give it another score.
    if (slotIndex < 0 || slotIndex >= lineup.size() || lineup[slotIndex].isAbsent)
        co_return;

    // The place of this absence in the team, counting from 1. With one slot already absent it is
    // 2, and the league's score for the second absentee applies; the slot itself is not yet marked
    // and so not counted.
    int order = 1;
    for (const MatchLineupSlot& slot : lineup)
        order += slot.isAbsent ? 1 : 0;
    // Stays 0 for a match without a league or whose league is no longer stored.
    int score = 0;
    if (prepared->leagueId)
        if (const auto league = d->m_leagues.find(*prepared->leagueId); league != d->m_leagues.end())
            score = league->second.absenteeScoreForOrder(order);
    const MatchLineupSlot& slot = lineup[slotIndex];
    // The bowler's name is looked up while the slot still holds the player; a slot without one
    // keeps its label.
    const QString shown =
        slot.playerId ? lane_display::lineupSlotLabel(d->m_players, *prepared, teamId, slotIndex) : slot.label;
    lineup[slotIndex] = lineups::markedAbsent(slot, shown, score);

    const LeagueMatch withSlots = lineups::copyMatchWithLineupSlots(*prepared, teamId, lineup);
    // The fill works on the match with the new slots, so that it sees this absence, and only for
    // the game given. If it has nothing to change, the new lineup is still stored.
    d->m_matches.insert_or_assign(matchId, lineups::applyAutoAbsentToMatch(withSlots, gameIndex).value_or(withSlots));
    Json payload = Json::object();
    payload["teamId"] = teamId;
    payload["slotIndex"] = slotIndex;
    payload["gameIndex"] = gameIndex;
    QCoro::Task<> committing =
        d->commit(d->buildMutation(ChangeAction::markAbsent, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

QCoro::Task<> AppStore::replaceAbsentSlot(int gameIndex, QString matchId, QString playerId, int slotIndex,
                                          QString teamId)
{
    d->requireWritable();
    const std::optional<LeagueMatch> prepared = d->prepareMatchForWrite(matchId);
    // The game index changes nothing in the match here, but it goes into the payload and so has to
    // name a real game.
    if (!prepared || gameIndex < 0 || gameIndex >= prepared->gameSets.size())
        co_return;
    QList<MatchLineupSlot> lineup = prepared->lineupSlotsForTeam(teamId);
    if (slotIndex < 0 || slotIndex >= lineup.size())
        co_return;
    // The new slot is made from the old one, with the player's id and the name shown for it put
    // in.
    lineup[slotIndex] =
        lineups::filledWith(lineup[slotIndex], playerId, lane_display::playerDisplayName(d->m_players, playerId));
    // Absentee turns already written stay in their frames.
    d->m_matches.insert_or_assign(matchId, lineups::copyMatchWithLineupSlots(*prepared, teamId, lineup));
    Json payload = Json::object();
    payload["teamId"] = teamId;
    payload["slotIndex"] = slotIndex;
    payload["playerId"] = playerId;
    payload["gameIndex"] = gameIndex;
    QCoro::Task<> committing =
        d->commit(d->buildMutation(ChangeAction::replaceAbsent, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

QCoro::Task<> AppStore::reorderLineupSlots(QString matchId, QList<MatchLineupSlot> lineup, QString teamId)
{
    d->requireWritable();
    const std::optional<LeagueMatch> prepared = d->prepareMatchForWrite(matchId);
    // The order is open only until the first attempt is recorded. An empty lineup is turned away,
    // so a call cannot wipe out the team's slots.
    if (!prepared || lineups::matchHasAnyRecordedAttempts(*prepared) || lineup.isEmpty())
        co_return;
    LeagueMatch next = lineups::copyMatchWithLineupSlots(*prepared, teamId, lineup);
    // The games were laid out when the match was created, so their attempts have to follow the new
    // order too, or they would no longer line up with the slots.
    for (MatchGame& game : next.gameSets)
        if (auto reordered = lineups::reorderGameAttemptsForTeam(game, lineup, teamId))
            game = std::move(*reordered);
    d->m_matches.insert_or_assign(matchId, std::move(next));

    Json payload = Json::object();
    payload["teamId"] = teamId;
    // Read back from the stored match, since `next` was moved into the map above and must not be
    // used any more.
    payload["slotIds"] = stringListJson(d->m_matches.at(matchId).lineupForTeam(teamId));
    QCoro::Task<> committing =
        d->commit(d->buildMutation(ChangeAction::reorderLineup, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

QCoro::Task<> AppStore::ensureAutoAbsentProgress(int gameIndex, QString matchId)
{
    d->requireWritable();
    const std::optional<LeagueMatch> prepared = d->prepareMatchForWrite(matchId);
    if (!prepared || gameIndex < 0 || gameIndex >= prepared->gameSets.size())
        co_return;
    std::optional<LeagueMatch> filled = lineups::applyAutoAbsentToMatch(*prepared, gameIndex);
    // With nothing to fill there is no write and no commit, so repeated calls cause no empty
    // changes. An ownership claim made by prepareMatchForWrite() is dropped along with the copy.
    if (!filled)
        co_return;
    d->m_matches.insert_or_assign(matchId, std::move(*filled));
    Json payload = Json::object();
    payload["gameIndex"] = gameIndex;
    QCoro::Task<> committing =
        d->commit(d->buildMutation(ChangeAction::autoAbsent, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

// ---- Replacement candidates --------------------------------------------------

QList<Player> AppStore::availableReplacementPlayersForMatch(const LeagueMatch& match, const QString& teamId,
                                                            int slotPosition) const
{
    // The slot's own bowler stays a candidate; everyone else in either lineup is taken.
    QSet<QString> excluded;
    // Compared by the slot's position field, not by its index in the list, which is what the
    // lineup commands take.
    for (const MatchLineupSlot& slot : match.lineupSlotsForTeam(teamId))
        if (slot.position != slotPosition && slot.playerId)
            excluded.insert(*slot.playerId);
    // Any id other than team 1's counts as team 2, so the caller has to pass one of the match's
    // two teams.
    const QString& otherTeamId = teamId == match.team1Id ? match.team2Id : match.team1Id;
    for (const MatchLineupSlot& slot : match.lineupSlotsForTeam(otherTeamId))
        if (slot.playerId)
            excluded.insert(*slot.playerId);
    return availableMatchPlayersForTeam(teamId, excluded, match.id);
}

} // namespace velmora
