/*
 * Computes a league's nights, numbers its weeks, pairs its teams and spreads the pairings over
 * lane pairs. Dates are stepped from the start date until enough nights that are not skipped are
 * found, and a night's place among those is its week number. That week number picks both the
 * round-robin round and the lane rotation. assignmentsForLeagueDate joins these steps, but returns
 * a stored assignment list for the date first when there is one.
 */
#include "utils/schedule_utils.h"

#include <QSet>
#include <algorithm>

#include "models/match_models.h"
#include "models/record_support.h"
#include "utils/date_utils.h"

namespace velmora {
namespace {

// The % operator keeps the sign of its left side, so a negative result is lifted by one modulus:
// -1 with modulus 5 gives 4. The modulus must be positive.
int positiveMod(int value, int modulus)
{
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

} // namespace

QList<DateTime> buildLeagueCalendarDates(const League& league)
{
    QList<DateTime> dates;
    const int weeks = std::min(league.totalWeeks, kMaxSeasonWeeks);
    if (weeks <= 0)
        return dates;
    const QSet<QString> skipped(league.skipDates.cbegin(), league.skipDates.cend());
    const DateTime start = parseDate(league.startDate);
    const int step = league.bowlingFrequency == BowlingFrequency::biweekly ? 14 : 7;
    // Counts only the nights that are not skipped, so the list can be longer than weeks: three
    // weeks with the second night skipped give four dates.
    int counted = 0;
    // Each night is counted in calendar days from the start, so every night
    // keeps the start's local time of day across daylight-saving changes.
    for (int i = 0; counted < weeks; ++i) {
        const DateTime night = start.addDays(i * step);
        dates.append(night);
        if (!skipped.contains(dateOnly(night)))
            ++counted;
    }
    return dates;
}

QList<LeagueNight> buildPlayableLeagueNights(const League& league)
{
    QList<LeagueNight> nights;
    const int weeks = std::min(league.totalWeeks, kMaxSeasonWeeks);
    if (weeks <= 0)
        return nights;
    const QSet<QString> skipped(league.skipDates.cbegin(), league.skipDates.cend());
    const DateTime start = parseDate(league.startDate);
    const int step = league.bowlingFrequency == BowlingFrequency::biweekly ? 14 : 7;
    nights.reserve(weeks);
    // The calendar's nights without the skipped ones; each night's day text
    // is read once (time-zone lookups are the dear part).
    for (int i = 0; nights.size() < weeks; ++i) {
        const DateTime night = start.addDays(i * step);
        QString day = dateOnly(night);
        // The set is asked before the text is moved into the night; after the move, day may no
        // longer be read.
        if (!skipped.contains(day))
            nights.append(LeagueNight{night, std::move(day)});
    }
    return nights;
}

QList<DateTime> buildPlayableLeagueDates(const League& league)
{
    QList<DateTime> playable;
    const QList<LeagueNight> nights = buildPlayableLeagueNights(league);
    playable.reserve(nights.size());
    for (const LeagueNight& night : nights)
        playable.append(night.date);
    return playable;
}

std::optional<int> weekNumberForDate(const League& league, const DateTime& date)
{
    const QList<DateTime> nights = buildPlayableLeagueDates(league);
    // Only playable nights are searched, so a skipped night has no week number and later weeks
    // close up over the gap.
    for (qsizetype i = 0; i < nights.size(); ++i)
        if (sameDate(nights.at(i), date))
            return int(i + 1);
    return std::nullopt;
}

MatchupWeekType weekTypeForSeason(int totalWeeks, int weekNumber)
{
    // The order of the tests decides short seasons: in a one-week season week 1 is opening, not
    // championship. With 10 weeks the middle is 5, so weeks 2 to 4 are regular, 5 is position, 6
    // to 9 are reverse and 10 is championship.
    if (weekNumber <= 1)
        return MatchupWeekType::opening;
    if (weekNumber >= totalWeeks)
        return MatchupWeekType::championship;
    const int middle = (totalWeeks + 1) / 2;
    if (weekNumber == middle)
        return MatchupWeekType::position;
    return weekNumber > middle ? MatchupWeekType::reverse : MatchupWeekType::regular;
}

QList<RoundRobinRound> buildRoundRobinRounds(const QList<Team>& teams)
{
    QList<TeamSlot> seats(teams.cbegin(), teams.cend());
    if (seats.size() % 2 == 1)
        seats.append(std::nullopt);
    const int n = int(seats.size());
    const int half = n / 2;
    QList<RoundRobinRound> rounds;
    // The seat count is even by now, so this catches an empty team list before the circle is sized
    // and written. A single team has been paired with the empty seat and gets one round.
    if (n < 2)
        return rounds;

    // Seat 0 stays put; the others sit on a circle of n - 1 positions.
    const int circleSize = n - 1;
    // The circle is laid out so that round 0 pairs neighbouring seats. Six seats give 1, 2, 4, 5,
    // 3, and round 0 becomes 0-1, 2-3, 4-5.
    QList<int> circle(circleSize, 0);
    circle[0] = 1;
    for (int k = 1; k < half; ++k) {
        circle[k] = 2 * k;
        circle[n - 1 - k] = 2 * k + 1;
    }

    // Puts the lower team number first; a pairing with the empty seat is left as it is.
    const auto ordered = [&](int a, int b) {
        TeamPairing p{seats.at(a), seats.at(b)};
        if (p.first && p.second && p.second->teamNumber < p.first->teamNumber)
            std::swap(p.first, p.second);
        return p;
    };

    rounds.reserve(circleSize);
    for (int r = 0; r < circleSize; ++r) {
        RoundRobinRound round;
        round.reserve(half);
        round.append(ordered(0, circle.at(r)));
        // Takes the seats at equal distance j on either side of position r, which seat 0 plays in
        // this round.
        for (int j = 1; j < half; ++j)
            round.append(ordered(circle.at(positiveMod(r + j, circleSize)), circle.at(positiveMod(r - j, circleSize))));
        rounds.append(std::move(round));
    }
    return rounds;
}

QList<LaneAssignment> assignmentsForLeagueDate(const DateTime& date, const League& league, const QList<Team>& teams)
{
    const QString key = dateOnly(date);
    // An empty stored list counts as none, and the computed rotation is used instead.
    if (const auto it = league.weeklyLaneAssignments.find(key);
        it != league.weeklyLaneAssignments.end() && !it->second.isEmpty())
        return it->second;

    QList<Team> ordered = teams;
    // Seats follow this order, so the pairings depend on it; teams with equal numbers keep the
    // order they were passed in.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Team& a, const Team& b) { return a.teamNumber < b.teamNumber; });
    if (ordered.isEmpty())
        return {};

    const std::optional<int> week = weekNumberForDate(league, date);
    if (!week)
        return {};

    return assignmentsForRoundOfWeek(buildRoundRobinRounds(ordered), *week, key);
}

QList<LaneAssignment> assignmentsForRoundOfWeek(const QList<RoundRobinRound>& rounds, int week, const QString& day)
{
    if (rounds.isEmpty() || rounds.first().isEmpty())
        return {};
    // The rounds start over after the last one, while the lane shift keeps its own cycle. With
    // four teams there are three rounds of two pairings: week 4 plays round 0 again, but with
    // shift 1, so the pairings swap lane pairs.
    const RoundRobinRound& round = rounds.at(positiveMod(week - 1, int(rounds.size())));
    const int m = int(round.size());
    const int shift = positiveMod(week - 1, m);
    QList<LaneAssignment> out;
    out.reserve(m);
    for (int i = 0; i < m; ++i) {
        const TeamPairing& p = round.at(i);
        LaneAssignment a;
        a.date = day;
        a.lanePair = positiveMod(shift + i, m) + 1;
        if (p.first)
            a.team1Id = p.first->id;
        if (p.second)
            a.team2Id = p.second->id;
        out.append(std::move(a));
    }
    // Each lane pair from 1 to m occurs once here, so the sort has no ties.
    std::sort(out.begin(), out.end(),
              [](const LaneAssignment& a, const LaneAssignment& b) { return a.lanePair < b.lanePair; });
    return out;
}

QString formatLanePair(int lanePair)
{
    // Doubling in 64 bits keeps a very large lane pair from overflowing int.
    return QString::number(2 * qint64(lanePair) - 1) + QLatin1Char('-') + QString::number(2 * qint64(lanePair));
}

QString matchLanesLabel(const LeagueMatch& match)
{
    if (match.scoringLaneNumber)
        return QStringLiteral("Lane ") + QString::number(*match.scoringLaneNumber);
    return QStringLiteral("Lanes ") + formatLanePair(match.lanePair);
}

} // namespace velmora
