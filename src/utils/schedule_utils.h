#pragma once
// The season calendar of a league, week numbers and week types, round-robin
// pairings and the lane pair of each pairing. Pure functions: they read only
// their arguments.
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "models/date_time.h"
#include "models/enums.h"
#include "models/league_models.h"

namespace velmora {

struct LeagueMatch;

// A side of a pairing: a team, or none for the empty side of a bye.
using TeamSlot = std::optional<Team>;
using TeamPairing = std::pair<TeamSlot, TeamSlot>;
using RoundRobinRound = QList<TeamPairing>;

// The most weeks a season's calendar is built for; longer seasons are cut
// here so a stray week count cannot stall the program.
inline constexpr int kMaxSeasonWeeks = 1000;

// Every league night from the start date, skipped ones included, up to the
// totalWeeks-th playable one. FormatException when startDate is not a date.
QList<DateTime> buildLeagueCalendarDates(const League& league);
// The calendar nights that are not skipped; totalWeeks of them.
QList<DateTime> buildPlayableLeagueDates(const League& league);
// A playable night with its date-only text (dateOnly of the night).
struct LeagueNight {
    DateTime date;
    QString day;
};
// buildPlayableLeagueDates with each night's date-only text, read once.
QList<LeagueNight> buildPlayableLeagueNights(const League& league);
// The 1-based week of the playable night on the same day, or none.
std::optional<int> weekNumberForDate(const League& league, const DateTime& date);
MatchupWeekType weekTypeForSeason(int totalWeeks, int weekNumber);

// Circle-method rounds; every two teams meet once. An odd count gets a bye.
QList<RoundRobinRound> buildRoundRobinRounds(const QList<Team>& teams);
// The night's lane assignments in lane-pair order: hand-entered ones when
// stored for that date, else the rotation of the round-robin schedule.
QList<LaneAssignment> assignmentsForLeagueDate(const DateTime& date, const League& league, const QList<Team>& teams);
// The computed assignments of a playable week (1-based) from the league's
// rounds; `day` is the date-only text the assignments are filed under.
QList<LaneAssignment> assignmentsForRoundOfWeek(const QList<RoundRobinRound>& rounds, int week, const QString& day);

// Lane pair 3 gives "5-6".
QString formatLanePair(int lanePair);
// "Lane 3" for a single-lane match, else "Lanes 3-4".
QString matchLanesLabel(const LeagueMatch& match);

} // namespace velmora
