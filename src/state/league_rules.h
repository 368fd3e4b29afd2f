#pragma once
// League records as the league editor saves them, a new season's starting
// record, and league names. Pure functions over records.
#include <QString>

#include "models/club_models.h"
#include "models/league_models.h"

namespace velmora::league_rules {

// Ranges repaired rather than refused: teams within the club's lanes, at
// least one week, the week within the season, 1..3 games, lineups of six,
// the start time in "HH:mm" when it reads as a time, absentee scores kept
// to what the mode uses.
League normalizeForSave(const League& league, const QString& id, const BowlingClub& club);

// The given settings as a season without history, copied from the source.
League newSeasonFrom(const League& settings, const QString& sourceLeagueId);

// "Name (Season)", or the name alone when the season is blank.
QString displayName(const League& league);

} // namespace velmora::league_rules
