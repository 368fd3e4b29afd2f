/*
 * Computes bowler totals and match lists from stored matches and hides duplicate records of the
 * same played match. The work runs on pointer lists; the overloads taking a QList of matches wrap
 * it through refsOf and copy matches only into their results. Where a league or season filter
 * applies, it is tested before the player. For display, matches sharing a key of league, day, lane
 * pair and teams compete pairwise, the preferred one keeps the slot, and the survivors are sorted
 * newest first by date text.
 */
#include "state/player_stats.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <climits>

#include "models/record_support.h"

namespace velmora::playerstats {

namespace {

int saturated(qint64 value)
{
    // Clamps instead of wrapping: a sum of 3000000000 becomes 2147483647.
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : int(value));
}

bool hasAttemptBy(const TeamGameScore& score, const QString& playerId)
{
    for (const ScoreFrame& frame : score.frames)
        for (const BowlerAttempt& attempt : frame.attempts)
            if (attempt.bowlerId == playerId)
                return true;
    return false;
}

int statusRank(MatchStatus status)
{
    switch (status) {
    case MatchStatus::completed: return 3;
    case MatchStatus::inProgress: return 2;
    case MatchStatus::planned: return 1;
    }
    return 0;
}

int completedGames(const LeagueMatch& match)
{
    return int(std::count_if(match.gameSets.begin(), match.gameSets.end(),
                             [](const MatchGame& game) { return game.isComplete; }));
}

// Whether the match holds the matchup's teams in the matchup's order.
bool fitsMatchup(const LeagueMatch& match, const LeagueMatchup& matchup)
{
    return matchup.team1Id == match.team1Id && matchup.team2Id == match.team2Id;
}

} // namespace

// The lineup as lineupSlotsForTeam() gives it, read in place: stored slots,
// else one present slot per stored id.
bool namesPlayer(const LeagueMatch& match, const QString& playerId)
{
    for (const QString* teamId : {&match.team1Id, &match.team2Id}) {
        const bool first = *teamId == match.team1Id;
        const QList<MatchLineupSlot>& stored = first ? match.team1LineupSlots : match.team2LineupSlots;
        // Stored slots win outright: the id list is consulted only when a team has no slots, so an
        // id left there beside other slots does not count.
        if (!stored.isEmpty()) {
            for (const MatchLineupSlot& slot : stored)
                if (slot.playerId == playerId)
                    return true;
        } else if ((first ? match.team1LineupIds : match.team2LineupIds).contains(playerId)) {
            return true;
        }
    }
    // Catches a bowler who has turns in the match but is no longer in either lineup, such as one
    // who was replaced.
    for (const MatchGame& game : match.gameSets)
        for (const TeamGameScore& score : game.teamScores)
            if (hasAttemptBy(score, playerId))
                return true;
    return false;
}

bool matchMatchesFilters(const LeagueMatch& match, const std::optional<QString>& leagueId,
                         const std::optional<QString>& season, const RecordMap<League>& leagues)
{
    if (leagueId && match.leagueId != leagueId)
        return false;
    // A missing or blank season means no season filter, so matches without a league pass this step
    // too.
    const QString wanted = trimText(season.value_or(QString()));
    if (wanted.isEmpty())
        return true;
    if (!match.leagueId)
        return false;
    // The season belongs to the league record, so a match whose league is not in the map cannot
    // satisfy a season filter.
    const auto league = leagues.find(*match.leagueId);
    return league != leagues.end() && trimText(league->second.season) == wanted;
}

PlayerStats statsForPlayer(const MatchRefs& matches, const QString& playerId, const std::optional<QString>& leagueId,
                           const std::optional<QString>& season, const RecordMap<League>& leagues)
{
    QSet<QString> matchIds;
    int games = 0;
    qint64 pins = 0;
    for (const LeagueMatch* ref : matches) {
        const LeagueMatch& match = *ref;
        if (!matchMatchesFilters(match, leagueId, season, leagues))
            continue;
        bool played = false;
        for (const MatchGame& game : match.gameSets) {
            for (const TeamGameScore& score : game.teamScores) {
                // Reset per team score, so ten turns by the player within one score add ten totals
                // to pins but a single game.
                bool inThisGame = false;
                for (const ScoreFrame& frame : score.frames) {
                    for (const BowlerAttempt& attempt : frame.attempts) {
                        if (attempt.bowlerId != playerId)
                            continue;
                        inThisGame = true;
                        pins += attempt.totalScored;
                    }
                }
                if (inThisGame) {
                    ++games;
                    played = true;
                }
            }
        }
        if (played)
            matchIds.insert(match.id);
    }
    return PlayerStats{int(matchIds.size()), games, saturated(pins)};
}

QList<LeagueMatch> matchesForPlayer(const MatchRefs& matches, const QString& playerId,
                                    const std::optional<QString>& leagueId, const std::optional<QString>& season,
                                    const RecordMap<League>& leagues)
{
    QList<LeagueMatch> list;
    for (const LeagueMatch* match : matches)
        if (matchMatchesFilters(*match, leagueId, season, leagues) && namesPlayer(*match, playerId))
            list.append(*match);
    return list;
}

MatchRefs matchesForLeague(const MatchRefs& matches, const QString& leagueId)
{
    MatchRefs list;
    for (const LeagueMatch* match : matches)
        if (match->leagueId == leagueId)
            list.append(match);
    return list;
}

PlayerStats statsForPlayer(const QList<LeagueMatch>& matches, const QString& playerId,
                           const std::optional<QString>& leagueId, const std::optional<QString>& season,
                           const RecordMap<League>& leagues)
{
    return statsForPlayer(refsOf(matches), playerId, leagueId, season, leagues);
}

QList<LeagueMatch> matchesForPlayer(const QList<LeagueMatch>& matches, const QString& playerId,
                                    const std::optional<QString>& leagueId, const std::optional<QString>& season,
                                    const RecordMap<League>& leagues)
{
    return matchesForPlayer(refsOf(matches), playerId, leagueId, season, leagues);
}

QList<LeagueMatch> matchesForLeague(const QList<LeagueMatch>& matches, const QString& leagueId)
{
    QList<LeagueMatch> list;
    // The pointers aim into the caller's list, not into the temporary from refsOf, so they stay
    // valid throughout the loop.
    for (const LeagueMatch* match : matchesForLeague(refsOf(matches), leagueId))
        list.append(*match);
    return list;
}

namespace {

// A date text that does not parse keys by itself rather than failing.
QString displayMatchKey(const LeagueMatch& match, MatchDays& days)
{
    // Only the day enters the key, so records with different times on one day can share it.
    const QString day = days.dateOnlyText(match.date);
    const QString& a = match.team1Id;
    const QString& b = match.team2Id;
    // Ordering the ids makes the key ignore which team is stored first: teams B and A on lane pair
    // 3 give the same ending, 3|A|B, as A and B.
    const bool inOrder = a.compare(b) <= 0;
    return QStringLiteral("match:") + match.leagueId.value_or(QString()) + QLatin1Char('|') + day + QLatin1Char('|')
           + QString::number(match.lanePair) + QLatin1Char('|') + (inOrder ? a : b) + QLatin1Char('|')
           + (inOrder ? b : a);
}

} // namespace

QString displayMatchKey(const LeagueMatch& match)
{
    MatchDays days;
    return displayMatchKey(match, days);
}

int displayMatchPinfall(const LeagueMatch& match)
{
    qint64 pins = 0;
    for (const MatchGame& game : match.gameSets)
        for (const TeamGameScore& score : game.teamScores)
            pins += score.totalScore();
    return saturated(pins);
}

bool preferDisplayMatch(const LeagueMatch& candidate, const LeagueMatch& kept, const RecordMap<LeagueMatchup>& matchups)
{
    // The matchup is the one the candidate names, and both matches are held against it. It decides
    // only when exactly one has the teams in its order; otherwise the later tests do.
    if (candidate.matchupId) {
        const auto matchup = matchups.find(*candidate.matchupId);
        if (matchup != matchups.end()) {
            const bool candidateFits = fitsMatchup(candidate, matchup->second);
            if (candidateFits != fitsMatchup(kept, matchup->second))
                return candidateFits;
        }
    }
    // The match further along wins, then the one with more complete games, then the one with more
    // pins; each test falls through on a tie.
    if (const int a = statusRank(candidate.status), b = statusRank(kept.status); a != b)
        return a > b;
    if (const int a = completedGames(candidate), b = completedGames(kept); a != b)
        return a > b;
    if (const int a = displayMatchPinfall(candidate), b = displayMatchPinfall(kept); a != b)
        return a > b;
    // A missing completion time becomes empty text and loses to any non-empty one; equal times
    // leave the choice to the greater id, so two distinct ids never tie.
    const QString a = candidate.completedAt.value_or(QString());
    const QString b = kept.completedAt.value_or(QString());
    if (a == b)
        return candidate.id.compare(kept.id) > 0;
    return a.compare(b) > 0;
}

MatchRefs displayMatchRefs(const MatchRefs& matches, const RecordMap<LeagueMatchup>& matchups)
{
    MatchDays days;
    MatchRefs kept;
    QHash<QString, qsizetype> indexByKey;
    for (const LeagueMatch* match : matches) {
        const QString key = displayMatchKey(*match, days);
        const auto it = indexByKey.constFind(key);
        if (it == indexByKey.constEnd()) {
            // The index is taken before the append, when the size equals the position the new
            // entry will get.
            indexByKey.insert(key, kept.size());
            kept.append(match);
        } else if (preferDisplayMatch(*match, *kept[it.value()], matchups)) {
            // Replacing in place keeps the stored index valid for later matches with this key.
            kept[it.value()] = match;
        }
    }
    // Sorting waits until the loop is done because it moves entries away from their stored
    // indexes; equal dates keep the order in which their keys first appeared.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const LeagueMatch* a, const LeagueMatch* b) { return a->date > b->date; });
    return kept;
}

QList<LeagueMatch> displayMatches(const MatchRefs& matches, const RecordMap<LeagueMatchup>& matchups)
{
    const MatchRefs kept = displayMatchRefs(matches, matchups);
    QList<LeagueMatch> list;
    list.reserve(kept.size());
    for (const LeagueMatch* match : kept)
        list.append(*match);
    return list;
}

QList<LeagueMatch> displayMatches(const QList<LeagueMatch>& matches, const RecordMap<LeagueMatchup>& matchups)
{
    return displayMatches(refsOf(matches), matchups);
}

} // namespace velmora::playerstats
