/*
 * Decides what can be started on a league night and with which lineup. The sets of lane pairs and
 * teams held by live matches are meant to be collected first and handed to
 * isLaneAssignmentStartable, which leaves access and existing matches to the caller's callbacks.
 * The window test and the recommended date work on the time passed in and read no clock, so the
 * same arguments give the same answer.
 */
#include "state/quick_start_rules.h"

#include <algorithm>

#include "utils/date_utils.h"

namespace velmora::quickstart {

QSet<int> lanePairsInLiveMatches(const MatchRefs& matches)
{
    QSet<int> pairs;
    for (const LeagueMatch* match : matches)
        if (match->status == MatchStatus::inProgress)
            pairs.insert(match->lanePair);
    return pairs;
}

QSet<QString> teamsInLiveMatches(const MatchRefs& matches)
{
    QSet<QString> teams;
    for (const LeagueMatch* match : matches) {
        if (match->status != MatchStatus::inProgress)
            continue;
        teams.insert(match->team1Id);
        teams.insert(match->team2Id);
    }
    return teams;
}

// Pair 1 covers lanes 1 and 2, pair 3 covers lanes 5 and 6.
QSet<int> lanesOfPairs(const QSet<int>& lanePairs)
{
    QSet<int> lanes;
    for (const int pair : lanePairs) {
        lanes.insert(2 * pair - 1);
        lanes.insert(2 * pair);
    }
    return lanes;
}

bool isLaneAssignmentStartable(const LaneAssignment& assignment, const QSet<int>& busyLanePairs,
                               const QSet<QString>& busyTeams, const std::function<bool(int)>& canAccessLanePair,
                               const std::function<bool(int)>& hasExistingMatchOnPair)
{
    // Must come first, since the team ids are dereferenced below. The callback for existing
    // matches runs last, and only for an assignment that passed the other tests.
    if (!assignment.team1Id || !assignment.team2Id)
        return false;
    if (!canAccessLanePair(assignment.lanePair))
        return false;
    if (busyTeams.contains(*assignment.team1Id) || busyTeams.contains(*assignment.team2Id))
        return false;
    if (busyLanePairs.contains(assignment.lanePair))
        return false;
    return !hasExistingMatchOnPair(assignment.lanePair);
}

int baseAbsenteeScore(const League& league)
{
    return league.absenteeScores.isEmpty() ? 0 : league.absenteeScores.first();
}

// Bowlers beyond the sixth are left out. Ids and positions count from 0, the absent labels from 1:
// with four bowlers the fifth slot is "slot_absent_4", shown as "Absent 5".
QList<MatchLineupSlot> buildAutoLineup(const League& league, const QList<Player>& bowlers, int baseScore)
{
    const bool declining = league.absenteeScoreMode == AbsenteeScoreMode::decliningScore;
    QList<MatchLineupSlot> lineup;
    lineup.reserve(kAutoLineupSize);
    for (int i = 0; i < kAutoLineupSize; ++i) {
        const QString index = QString::number(i);
        if (i < bowlers.size()) {
            const Player& bowler = bowlers.at(i);
            lineup.append(MatchLineupSlot{QStringLiteral("slot_") + index + QLatin1Char('_') + bowler.id, i,
                                          bowler.name(), bowler.id, false, std::nullopt});
            continue;
        }
        // The slot's index picks the score, not the number of absentees so far. With scores 140,
        // 130, 120 and one bowler, slots 1 and 2 get 130 and 120, and slots 3 to 5 get the base
        // score.
        const int score = declining && league.absenteeScores.size() > i ? league.absenteeScores.at(i) : baseScore;
        lineup.append(MatchLineupSlot{QStringLiteral("slot_absent_") + index, i,
                                      QStringLiteral("Absent ") + QString::number(i + 1), std::nullopt, true, score});
    }
    return lineup;
}

bool isWithinQuickStartWindow(const std::optional<QTime>& startTime, const DateTime& now)
{
    if (!startTime)
        return true;
    const DateTime local = now.toLocal();
    const DateTime start = DateTime::localFrom(local.date(), QTime(startTime->hour(), startTime->minute()));
    // Whole minutes, rounded toward zero.
    const qint64 minutesToStart = local.microsecondsTo(start) / (qint64(60) * 1000 * 1000);
    // For a 19:00 start, 17:59:30 is 60.5 minutes away, counts as 60 and is inside; 17:59:00
    // counts as 61 and is outside. After the start the number is zero or negative and passes, so
    // the line below sets the end: 23:00 itself is already outside.
    if (minutesToStart > 60)
        return false;
    return local < start.addHours(4);
}

std::optional<DateTime> recommendedDate(const QList<DateTime>& playableDates, int currentWeek, const DateTime& today)
{
    if (playableDates.isEmpty())
        return std::nullopt;
    for (const DateTime& date : playableDates)
        if (sameDate(date, today))
            return date;
    // The empty list has to be ruled out before this, as the upper bound would fall below 1. With
    // 12 dates, week 0 gives the first date and week 15 the twelfth.
    const int week = std::clamp(currentWeek, 1, int(playableDates.size()));
    return playableDates.at(week - 1);
}

} // namespace velmora::quickstart
