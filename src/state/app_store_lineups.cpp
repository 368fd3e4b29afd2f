// Match creation, the write preparation every match command passes, and the
// lineup commands. The lineup rules themselves are pure (lineup_rules.h).
#include "state/app_store.h"

#include "models/record_support.h"
#include "state/lineup_rules.h"
#include "state/match_write_rules.h"

namespace velmora {

// ---- Write preparation ----------------------------------------------------

std::optional<LeagueMatch> AppStore::prepareMatchForWrite(const QString& matchId)
{
    const auto found = m_matches.find(matchId);
    if (found == m_matches.end())
        return std::nullopt;
    const LeagueMatch& match = found->second;
    switch (match_writes::matchWriteAccess(match, canAccessLanePair(match.lanePair), normalizedSessionHostDeviceId(),
                                           m_deviceAccess.deviceId)) {
    case match_writes::MatchWriteAccess::refused:
        return std::nullopt;
    case match_writes::MatchWriteAccess::write:
        return match;
    case match_writes::MatchWriteAccess::claim:
        // The claim is the caller's to store: it reaches the map, and the
        // club, only with the command's own change.
        return match_writes::claimedBy(match, m_deviceAccess.deviceId, encodeDate(now()));
    }
    return std::nullopt;
}

bool AppStore::matchHasAnyRecordedAttempts(const LeagueMatch& match) const
{
    return lineups::matchHasAnyRecordedAttempts(match);
}

// ---- Fills ------------------------------------------------------------------

LeagueMatch AppStore::applyAutoAbsentToMatch(const LeagueMatch& match, int gameIndex) const
{
    return lineups::applyAutoAbsentToMatch(match, gameIndex).value_or(match);
}

TeamGameScore AppStore::fillAutoAbsentAttemptsForTeam(const TeamGameScore& score,
                                                      const QList<MatchLineupSlot>& lineup) const
{
    return lineups::fillAutoAbsentAttemptsForTeam(score, lineup).value_or(score);
}

ScoreFrame AppStore::fillAbsentAttemptsForFrame(const ScoreFrame& frame, const QList<MatchLineupSlot>& lineup) const
{
    return lineups::fillAbsentAttemptsForFrame(frame, lineup).value_or(frame);
}

LeagueMatch AppStore::copyMatchWithLineupSlots(const LeagueMatch& match, const QString& teamId,
                                               const QList<MatchLineupSlot>& lineup) const
{
    return lineups::copyMatchWithLineupSlots(match, teamId, lineup);
}

MatchGame AppStore::reorderGameAttemptsForTeam(const MatchGame& game, const QList<MatchLineupSlot>& lineup,
                                               const QString& teamId) const
{
    return lineups::reorderGameAttemptsForTeam(game, lineup, teamId).value_or(game);
}

bool AppStore::listEqualsBowlerAttempts(const QList<BowlerAttempt>& a, const QList<BowlerAttempt>& b)
{
    return lineups::listEqualsBowlerAttempts(a, b);
}

// ---- Lineup commands --------------------------------------------------------

QCoro::Task<> AppStore::reorderLineupSlots(QString matchId, QList<MatchLineupSlot> lineup, QString teamId)
{
    const std::optional<LeagueMatch> prepared = prepareMatchForWrite(matchId);
    if (!prepared || lineups::matchHasAnyRecordedAttempts(*prepared) || lineup.isEmpty())
        co_return;
    LeagueMatch next = lineups::copyMatchWithLineupSlots(*prepared, teamId, lineup);
    for (MatchGame& game : next.gameSets)
        if (auto reordered = lineups::reorderGameAttemptsForTeam(game, lineup, teamId))
            game = std::move(*reordered);
    m_matches.insert_or_assign(matchId, std::move(next));

    Json payload = Json::object();
    payload["teamId"] = teamId;
    payload["slotIds"] = stringListJson(m_matches.at(matchId).lineupForTeam(teamId));
    QCoro::Task<> committing = commit(buildMutation(ChangeAction::reorderLineup, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

QCoro::Task<> AppStore::ensureAutoAbsentProgress(int gameIndex, QString matchId)
{
    const std::optional<LeagueMatch> prepared = prepareMatchForWrite(matchId);
    if (!prepared || gameIndex < 0 || gameIndex >= prepared->gameSets.size())
        co_return;
    std::optional<LeagueMatch> filled = lineups::applyAutoAbsentToMatch(*prepared, gameIndex);
    if (!filled)
        co_return;
    m_matches.insert_or_assign(matchId, std::move(*filled));
    Json payload = Json::object();
    payload["gameIndex"] = gameIndex;
    QCoro::Task<> committing = commit(buildMutation(ChangeAction::autoAbsent, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

} // namespace velmora
