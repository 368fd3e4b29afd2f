#pragma once
// A match scored on single-lane scorecards can change on several devices at
// once. It is cut into parts ("match", "lineup:<team>", "game<g>:<team>",
// utils/match_part_keys.h), each part carries a revision stamp in syncRevisions, and two copies are
// merged part by part, the newer stamp winning.
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <tsl/ordered_map.h>

#include "models/match_models.h"

namespace velmora {

// Part key -> compact JSON text of the part, for change detection on the
// device that made it (never stored or sent).
using MatchPartTexts = tsl::ordered_map<QString, std::string>;
// Whether this device may write the part with the given key.
using MatchPartWriteRule = std::function<bool(const QString& partKey)>;

// The match part, then each team's lineup (team 1, team 2), then each team
// score of each game.
MatchPartTexts matchPartsJson(const LeagueMatch& match);

// Stamps every part of `next` that changed since `previous` (none for a new
// match): a writable part gets 1 + the higher known rev with this device's
// id; a changed part this device may not write is put back as `previous`
// had it, with its stamp. Game completion is derived from the frames.
LeagueMatch stampMatchRevisions(const LeagueMatch* previous, const MatchPartWriteRule& mayWrite,
                                const LeagueMatch& next, const QString& deviceId);
inline LeagueMatch stampMatchRevisions(const std::optional<LeagueMatch>& previous, const MatchPartWriteRule& mayWrite,
                                       const LeagueMatch& next, const QString& deviceId)
{
    return stampMatchRevisions(previous ? &*previous : nullptr, mayWrite, next, deviceId);
}

// Each part from the copy with the newer stamp (the remote copy on a tie).
// When either copy has no stamps at all, the remote copy as it is.
LeagueMatch mergeMatchParts(const LeagueMatch& local, const LeagueMatch& remote);

// True when `candidate` holds a part stamped by this device that is newer
// than `reference`'s stamp for it.
bool hasNewerOwnParts(const QString& deviceId, const LeagueMatch& reference, const LeagueMatch& candidate);

} // namespace velmora
