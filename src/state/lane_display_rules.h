#pragma once
// What the lane displays show, built from the club's records: one state per
// lane in use (the live board of the team bowling there, or the final result
// of a match that just ended), idle boards for free lanes, and the names
// under which bowlers appear on boards and score sheets. Pure: every call
// builds from scratch, nothing is cached (the store keeps the states built
// per match between changes: app_store_lane_states.h).
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "data/models/app_snapshot.h"
#include "models/date_time.h"
#include "models/lane_display_models.h"

namespace velmora::lane_display {

// The records the builders read. References: the context lives for one call.
struct DisplayContext {
    const BowlingClub& club;
    const ApplicationSettings& settings;
    const RecordMap<League>& leagues;
    const RecordMap<Team>& teams;
    const RecordMap<Player>& players;
    const RecordMap<ClubDevice>& devices;
    // The trimmed session host id; none without a session host.
    std::optional<QString> sessionHostId;
    // The current local time (idle boards are stamped with it).
    DateTime now;
    // The end of a completed match's final-result hold, none without one.
    std::function<std::optional<DateTime>(const LeagueMatch&)> holdUntil;
};

// ---- Names -------------------------------------------------------------------

// "name (season)", or the name alone when the season is blank.
QString leagueDisplayName(const League& league);
// The league's display name; "Independent Match" without a league.
QString leagueName(const RecordMap<League>& leagues, const std::optional<QString>& leagueId);
// The match's name snapshot of that team when not blank, else the team's
// current name, "Unassigned" when the team does not exist.
QString matchTeamName(const LeagueMatch& match, const RecordMap<Team>& teams, const QString& teamId);
// Nickname, else first name (with the last name when asked and both are
// there), else the full name; "Unknown bowler" for an unknown id.
QString playerDisplayName(const RecordMap<Player>& players, const QString& playerId, bool useLastName = false);
// The bowler's display name, else the slot's stored label, else "Open Slot",
// "Absent" or "Unknown bowler".
QString slotDisplayName(const RecordMap<Player>& players, const MatchLineupSlot& slot);
// Lower-cased first names that two or more nickname-less bowlers share.
QSet<QString> duplicateDisplayFirstNamesForSlots(const RecordMap<Player>& players,
                                                 const QList<MatchLineupSlot>& lineup);
// The name of a lineup position on boards and sheets: bowlers sharing a
// first name (and no nickname) get their last name too. "" past the lineup.
QString lineupSlotLabel(const RecordMap<Player>& players, const LeagueMatch& match, const QString& teamId,
                        int slotIndex);

// ---- States --------------------------------------------------------------------

// The first game not complete, else the last; the match has a game.
const MatchGame& currentDisplayGame(const LeagueMatch& match);
// Frame i's score (running total) as text when it has a turn or is complete.
QString displayFrameScoreValue(const TeamGameScore* score, int frameIndex);
QString displayTotalScoreValue(const TeamGameScore* score, int frameIndex);

LaneDisplayTeamState buildLaneDisplayTeamState(const DisplayContext& ctx, const LeagueMatch& match,
                                               const MatchGame& game, const QString& teamId);
LaneDisplayFinalResult buildLaneDisplayFinalResult(const DisplayContext& ctx, const LeagueMatch& match);
// One state per team of the display game, in lane order; none without games.
QList<LaneDisplayState> buildLaneDisplayStates(const DisplayContext& ctx, const LeagueMatch& match);
LaneDisplayState buildIdleLaneDisplayState(const DisplayContext& ctx, int laneNumber);

// Every lane in use: live matches (given newest first) win their lanes, then
// held final results (given most recently completed first) take the lanes
// still free, then idle boards when the club shows them; sorted by lane,
// then by update time.
QList<LaneDisplayState> activeLaneDisplayStates(const DisplayContext& ctx, const QList<LeagueMatch>& liveMatches,
                                                const QList<LeagueMatch>& heldMatches);
// The same from the states already built for each match (buildLaneDisplayStates),
// in the same orders.
QList<LaneDisplayState> assignLanes(const DisplayContext& ctx, const QList<QList<LaneDisplayState>>& liveStates,
                                    const QList<QList<LaneDisplayState>>& heldStates);
// Lane ids compare trimmed and lower-cased; a blank id finds nothing.
std::optional<LaneDisplayState> laneDisplayStateById(const QList<LaneDisplayState>& states, const QString& laneId);

} // namespace velmora::lane_display
