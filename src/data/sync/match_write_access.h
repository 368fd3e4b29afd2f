#pragma once
// The one rule of who may write or delete a match, by its owner and by its
// lanes, read by a device's own store before it writes and by the admin's
// LAN host before it takes a tablet's write. Ownership binds only while the
// club has a session host: then a pair scorecard is written by its owner (or
// the session host), and any match is deleted only by its owner or the
// session host. Lanes bind only a scorer tablet of a single-lane club: it
// writes the lineups and game scores of teams on its own lanes. Pure.
#include <QList>
#include <QString>
#include <optional>

#include "models/club_models.h"
#include "models/enums.h"
#include "models/match_models.h"

namespace velmora::match_writes {

// The owner's id trimmed, none when blank.
std::optional<QString> ownerOf(const LeagueMatch& match);

// How ownership lets `deviceId` write the match as it stands: freely, by
// claiming it first (it has no owner, or the writer is the session host), or
// not at all. `sessionHostId` is trimmed, none when blank.
enum class OwnershipWrite { write, claim, refused };
OwnershipWrite ownershipWrite(const LeagueMatch& match, const std::optional<QString>& sessionHostId,
                              const QString& deviceId);

// Whether this device may take a match over from its owner: a scorer
// tablet, or the session host.
bool mayTakeOver(const std::optional<QString>& sessionHostId, const QString& deviceId, DeviceMode mode);

// Whether ownership lets `deviceId` delete the match.
bool ownershipAllowsDelete(const LeagueMatch& match, const std::optional<QString>& sessionHostId,
                           const QString& deviceId);

// Whether a peer's copy `arriving` of a match held as `held` (none when new)
// is the sender's to write: what the sender's own store allows, a take-over
// by a scorer tablet or the session host included. A pair scorecard's copy
// names as owner the sender, none, or the owner held.
bool peerMayWrite(const LeagueMatch* held, const LeagueMatch& arriving, const std::optional<QString>& sessionHostId,
                  const QString& senderId, DeviceMode senderMode);

// What a tablet's republish of its state carries, and what the admin takes
// of it: the tablet's own device record, single-lane scorecards (a receiver
// merges them part by part) and the pair scorecards it owns. `held` is the
// receiver's copy of the match (none on the sender, and for a match new to
// the receiver): a pair scorecard held as another device's stays theirs.
bool republishCarriesDevice(const ClubDevice& device, const QString& senderId);
bool republishCarriesMatch(const LeagueMatch& match, const QString& senderId, const LeagueMatch* held = nullptr);

// Whether a device with this lane access may write the part `partKey`
// ("match", "lineup:<team>", "game<g>:<team>") of the match; any other key
// names no lane and may be written. `accessibleLanes` are the device's lanes
// (lanes::accessibleLanes).
bool canWriteMatchPart(const BowlingClub& club, const DeviceAccessConfig& access, const QList<int>& accessibleLanes,
                       const LeagueMatch& match, const QString& partKey);

} // namespace velmora::match_writes
