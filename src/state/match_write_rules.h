#pragma once
// Who may write a match: a pair scorecard under a session host is written
// by its owner or the session host. The ownership rule and the lane rule of
// a match's parts are the ones the LAN host applies as well
// (data/sync/match_write_access.h). Pure.
#include <QList>
#include <QString>
#include <optional>

#include "data/sync/match_write_access.h"
#include "models/club_models.h"
#include "models/match_models.h"

namespace velmora::match_writes {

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
