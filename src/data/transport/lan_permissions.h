#pragma once
// What a scorer tablet may change on the host. The host runs these checks on
// every envelope an authenticated tablet sends; a refused envelope changes
// nothing and is not relayed.
#include <QList>
#include <QString>
#include <optional>

#include "models/club_models.h"
#include "models/json.h"
#include "models/match_models.h"

namespace velmora {

class ClubTransportBinding;

// Why the host refuses this envelope from the tablet with this proven device
// id, or none when it may be applied. `host` answers for the host's state.
// A change that carries a match leaves the match it read in `carriedMatch`
// (when given), so the host applies it without reading it again.
std::optional<QString> lanClientMessageDenial(const QString& type, const Json& envelope, const QString& deviceId,
                                              const ClubTransportBinding& host,
                                              std::optional<LeagueMatch>* carriedMatch = nullptr);

// A tablet removes only matches that no other device owns, on its own lanes.
std::optional<QString> lanClientMatchDeleteDenial(const QString& matchId, const QString& deviceId,
                                                  const ClubTransportBinding& host);

// A tablet writes a match only on a lane it is assigned to; a pair scorecard
// under a session host only while no other device owns it (or to take it
// over, as its own store allows); a single-lane scorecard only in the
// parts that lie on its lanes. Every write is judged against the host's
// stored copy: which lane a team bowls on is read from it, and a part on
// another lane must arrive as the host holds it, stamp and all, or older
// than the host's so that the merge keeps the host's part.
std::optional<QString> lanClientMatchWriteDenial(const LeagueMatch& match, const QString& deviceId,
                                                 const ClubTransportBinding& host);

// A tablet's report of its own record, as the host takes it: the fields the
// device reports come from the report; the admin's (device_fields.h) stay as
// the host holds them, so a report sent before the tablet heard of the
// admin's change cannot undo it. A tablet changes those only through its
// access change record.
ClubDevice lanTabletReport(ClubDevice reported, const std::optional<ClubDevice>& held);

} // namespace velmora
