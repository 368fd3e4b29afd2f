#pragma once
// Who may write a match, and which of its parts. A scorer tablet of a
// single-lane club writes only the lineups and game scores of teams on its
// own lanes; a pair scorecard under a session host is written by its owner
// or the session host (the ownership rule the LAN host applies as well,
// data/sync/match_write_access.h). Pure.
#include <QList>
#include <QString>
#include <optional>

#include "data/sync/match_write_access.h"
#include "models/club_models.h"
#include "models/match_models.h"

namespace velmora::match_writes {

// Whether this device may write the part `partKey` ("match", "lineup:<team>",
// "game<g>:<team>") of the match. `accessibleLanes` are this device's lanes.
bool canWriteMatchPart(const BowlingClub& club, const DeviceAccessConfig& access, const QList<int>& accessibleLanes,
                       const LeagueMatch& match, const QString& partKey);

// How this device may write a match it can reach: not at all, as it stands,
// or after taking ownership of it.
enum class MatchWriteAccess { refused, write, claim };

// `sessionHostId` is the trimmed session host id (none when blank);
// `canAccessLanePair` whether this device may score the match's lane pair.
MatchWriteAccess matchWriteAccess(const LeagueMatch& match, bool canAccessLanePair,
                                  const std::optional<QString>& sessionHostId, const QString& deviceId);

// The match with this device as owner, claimed at `claimedAt`.
LeagueMatch claimedBy(const LeagueMatch& match, const QString& deviceId, const QString& claimedAt);

} // namespace velmora::match_writes
