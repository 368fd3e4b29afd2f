// Scoring commands: a turn or its second ball, clearing a ball, ending a
// frame, adding a game, finishing the match. The changes themselves are the
// pure steps of score_entry.h; here they pass the write preparation, replace
// the stored match and commit.
#include "state/app_store_private.h"

#include "models/record_support.h"
#include "state/score_entry.h"

namespace velmora {

namespace {

// These three fields are common to the turn changes. recordAttempt and clearAttemptBall add the
// lineup index themselves; endFrame takes no bowler and sends them as they are.
Json turnPayload(int gameIndex, const QString& teamId, int frameIndex)
{
    Json payload = Json::object();
    payload["gameIndex"] = gameIndex;
    payload["teamId"] = teamId;
    payload["frameIndex"] = frameIndex;
    return payload;
}

} // namespace

// The ids are taken by value because the coroutine may suspend at the commit, and a reference to
// the caller's string could be gone when it resumes.
QCoro::Task<> AppStore::recordAttempt(BowlerAttempt attempt, int frameIndex, int gameIndex, int lineupIndex,
                                      QString matchId, QString teamId)
{
    // Throws when the saved club failed to load, so no score is written over data that memory does
    // not hold. In a coroutine the caller meets the exception on awaiting the task.
    d->requireWritable();
    const std::optional<LeagueMatch> prepared = d->prepareMatchForWrite(matchId);
    if (!prepared)
        co_return;
    std::optional<LeagueMatch> next =
        score_entry::recordAttempt(*prepared, attempt, frameIndex, gameIndex, lineupIndex, teamId);
    if (!next)
        co_return;
    // From here the store holds the new match. next has been moved from and must not be read
    // again, so the payload is built from the arguments.
    d->m_matches.insert_or_assign(matchId, std::move(*next));
    Json payload = turnPayload(gameIndex, teamId, frameIndex);
    payload["lineupIndex"] = lineupIndex;
    QCoro::Task<> committing =
        d->commit(d->buildMutation(ChangeAction::recordAttempt, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

QCoro::Task<> AppStore::clearAttemptBall(int ball, int frameIndex, int gameIndex, int lineupIndex, QString matchId,
                                         QString teamId)
{
    d->requireWritable();
    const std::optional<LeagueMatch> prepared = d->prepareMatchForWrite(matchId);
    if (!prepared)
        co_return;
    std::optional<LeagueMatch> next =
        score_entry::clearAttemptBall(*prepared, ball, frameIndex, gameIndex, lineupIndex, teamId);
    if (!next)
        co_return;
    d->m_matches.insert_or_assign(matchId, std::move(*next));
    Json payload = turnPayload(gameIndex, teamId, frameIndex);
    payload["lineupIndex"] = lineupIndex;
    // The other four values name only the turn, not which of its balls was cleared.
    payload["ball"] = ball;
    QCoro::Task<> committing =
        d->commit(d->buildMutation(ChangeAction::clearAttempt, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

QCoro::Task<> AppStore::endFrame(int gameIndex, QString matchId, QString teamId)
{
    d->requireWritable();
    const std::optional<LeagueMatch> prepared = d->prepareMatchForWrite(matchId);
    if (!prepared)
        co_return;
    std::optional<score_entry::EndedFrame> ended = score_entry::endFrame(*prepared, gameIndex, teamId);
    if (!ended)
        co_return;
    d->m_matches.insert_or_assign(matchId, std::move(ended->match));
    // The caller names no frame: endFrame works out which one it closed and returns it beside the
    // match. Only the match was moved out above, so frameIndex can still be read.
    const Json payload = turnPayload(gameIndex, teamId, ended->frameIndex);
    QCoro::Task<> committing =
        d->commit(d->buildMutation(ChangeAction::endFrame, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

QCoro::Task<> AppStore::addGameToMatch(QString matchId)
{
    d->requireWritable();
    const std::optional<LeagueMatch> prepared = d->prepareMatchForWrite(matchId);
    if (!prepared)
        co_return;
    std::optional<LeagueMatch> next = score_entry::addGame(*prepared);
    if (!next)
        co_return;
    Json payload = Json::object();
    // Read before the move below, after which next can no longer be relied on. The new game is
    // included: a match going from three sets to four sends 4.
    payload["gameCount"] = next->gameSets.size();
    d->m_matches.insert_or_assign(matchId, std::move(*next));
    QCoro::Task<> committing = d->commit(d->buildMutation(ChangeAction::addGame, ChangeScope::match, matchId, payload));
    co_await std::move(committing);
}

QCoro::Task<> AppStore::finalizeMatch(QString matchId)
{
    d->requireWritable();
    const std::optional<LeagueMatch> prepared = d->prepareMatchForWrite(matchId);
    if (!prepared)
        co_return;
    const std::optional<QString> leagueId = prepared->leagueId;
    d->m_matches.insert_or_assign(matchId, score_entry::finalized(*prepared, encodeDate(now())));
    // Runs after the replacement, so the matchups are refreshed while the store already holds the
    // finished match. A match without a league skips it.
    if (leagueId)
        d->refreshScheduledMatchupsForLeague(leagueId);
    QCoro::Task<> committing = d->commit(d->buildMutation(ChangeAction::finalize, ChangeScope::match, matchId));
    co_await std::move(committing);
}

} // namespace velmora
