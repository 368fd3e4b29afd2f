/*
 * Repairs league settings before they are stored, derives a new season's record from existing
 * settings, and builds the league's title. Each function works on a copy and returns it, so the
 * record passed in stays as it was.
 */
#include "state/league_rules.h"

#include <algorithm>

#include "models/record_support.h"
#include "state/store_normalization.h"
#include "utils/date_utils.h"

namespace velmora::league_rules {

League normalizeForSave(const League& league, const QString& id, const BowlingClub& club)
{
    League out = league;
    out.id = id;
    // A league that already names a club keeps it.
    if (out.clubId.isEmpty())
        out.clubId = club.id;
    out.name = trimText(league.name);
    out.season = trimText(league.season);
    // A club without lanes still keeps room for one team.
    out.maxTeams = std::clamp(league.maxTeams, 1, std::max(1, club.numberOfLanes));
    out.totalWeeks = league.totalWeeks > 0 ? league.totalWeeks : 1;
    // Clamped against the repaired season length, so totalWeeks must be set first: std::clamp
    // needs an upper bound not below 1. With 0 weeks and week 5, both become 1.
    out.currentWeek = std::clamp(league.currentWeek, 1, out.totalWeeks);
    out.gamesPerNight = std::clamp(league.gamesPerNight, 1, 3);
    out.requiredLineupSize = 6;
    out.startTime = normalizeTime(league.startTime);
    out.absenteeScores = normalization::normalizeAbsenteeScores(league.absenteeScoreMode, league.absenteeScores);
    out.teamNumberSequence = league.teamNumberSequence > 0 ? league.teamNumberSequence : 1;
    return out;
}

League newSeasonFrom(const League& settings, const QString& sourceLeagueId)
{
    League out = settings;
    out.teamIds.clear();
    out.gameIds.clear();
    out.skipDates.clear();
    out.weeklyLaneAssignments.clear();
    out.currentWeek = 1;
    out.teamNumberSequence = 1;
    // The id is still that of the settings; normalizeForSave sets the one to store.
    out.copiedFromLeagueId = sourceLeagueId;
    return out;
}

QString displayName(const League& league)
{
    const QString season = trimText(league.season);
    if (season.isEmpty())
        return league.name;
    return league.name + QStringLiteral(" (") + league.season + QLatin1Char(')');
}

} // namespace velmora::league_rules
