/*
 * Supplies the sort orders for leaderboards and standings, looks up a bowler's place on a sorted
 * board, and tells whether there are results to show. The comparators return false for equal keys,
 * as std::sort requires. The lookup trusts the order it is given, so a board must be sorted before
 * a place is read from it.
 */
#include "models/stats_models.h"

namespace velmora {

namespace {

bool standingIsEmpty(const PlayerLifetimeStatStanding& s)
{
    return !s.rank && s.value < 1;
}

} // namespace

bool LeagueLeaderboards::isEmpty() const
{
    return bowlerGames.isEmpty() && bowlerSeries.isEmpty() && teamGames.isEmpty() && teamSeries.isEmpty()
           && teamFrames.isEmpty() && ringers.isEmpty() && splits.isEmpty();
}

bool PlayerLifetimeStandings::isEmpty() const
{
    return standingIsEmpty(pinfall) && standingIsEmpty(bestGame) && standingIsEmpty(bestSeries)
           && standingIsEmpty(ringers) && standingIsEmpty(splits);
}

bool performanceEntryBefore(const LeagueLeaderboardEntry& a, const LeagueLeaderboardEntry& b)
{
    if (a.value != b.value)
        return a.value > b.value;
    if (const int byName = a.name.compare(b.name); byName != 0)
        return byName < 0;
    return a.detail.value_or(QString()).compare(b.detail.value_or(QString())) < 0;
}

bool countingEntryBefore(const LeagueLeaderboardEntry& a, const LeagueLeaderboardEntry& b)
{
    if (a.value != b.value)
        return a.value > b.value;
    return a.name.compare(b.name) < 0;
}

bool standingRowBefore(const StandingRow& a, const StandingRow& b)
{
    if (a.wins != b.wins)
        return a.wins > b.wins;
    // Ties are compared before losses, so with equal wins a 5-1-3 row (wins, ties, losses) comes
    // before a 5-0-0 row.
    if (a.ties != b.ties)
        return a.ties > b.ties;
    if (a.losses != b.losses)
        return a.losses < b.losses;
    if (a.totalPins != b.totalPins)
        return a.totalPins > b.totalPins;
    if (a.highSeries != b.highSeries)
        return a.highSeries > b.highSeries;
    if (a.highGame != b.highGame)
        return a.highGame > b.highGame;
    return a.team.teamNumber < b.team.teamNumber;
}

// Rank is the index plus one, so entries with equal values still get different ranks. If an id
// occurs twice, the first entry counts.
PlayerLifetimeStatStanding lifetimeStandingOn(const QList<LeagueLeaderboardEntry>& board, const QString& id)
{
    for (qsizetype i = 0; i < board.size(); ++i) {
        if (board.at(i).id == id)
            return PlayerLifetimeStatStanding{int(i + 1), board.at(i).value};
    }
    return {};
}

} // namespace velmora
