#pragma once
// Who may see, claim, take over, release and delete a match, and how its
// owner is named. Ownership binds only pair scorecards while the club has a
// session host; deleting respects the owner for every scorecard. Pure.
#include <QString>
#include <optional>

#include "data/sync/match_refusals.h"
#include "models/club_models.h"
#include "models/match_models.h"

namespace velmora::match_ownership {

// What the rules need to know about this device and the club.
struct Viewer {
    QString deviceId;                     // this device's id, trimmed
    DeviceMode mode = DeviceMode::admin;  // this device's mode
    std::optional<QString> sessionHostId; // trimmed, none when blank
    bool canAccessLanePair = false;       // this device may score the match's lane pair
    // A club network carries this device's matches to the club's other
    // devices (now or once it links).
    bool inClubNetwork = false;

    bool isSessionHost() const { return !deviceId.isEmpty() && sessionHostId == deviceId; }
};

bool canEdit(const LeagueMatch& match, const Viewer& viewer);
bool canTakeOver(const LeagueMatch& match, const Viewer& viewer);
bool canRelease(const LeagueMatch& match, const Viewer& viewer);
bool canDelete(const LeagueMatch& match, const Viewer& viewer);

// What claiming the match would do on this device.
enum class Claim { refused, claim, takeOver };
Claim claimFor(const LeagueMatch& match, const Viewer& viewer);

// What the admin device did not take of this device's write of a match,
// and why, as the scorer is told it.
struct Refusal {
    enum class What {
        balls,    // balls this device scored
        takeOver, // this device's take-over
        newMatch, // a match this device started
        removal,  // this device's deletion: the admin keeps the match
        change,   // any other change (lineups, games, the result)
    };
    QString matchId;
    What what = What::change;
    int balls = 0; // What::balls
    match_refusals::Cause why = match_refusals::Cause::other;
    // Cause::owner: the shown name of the device the admin says owns it.
    std::optional<QString> ownerName;
    int lanePair = 0;
    std::optional<int> lane; // a single-lane scorecard's lane
    quint64 serial = 0;      // the store's, new for every refusal
    bool operator==(const Refusal&) const = default;
};

// What this device loses as its copy `local` (none when it holds none)
// gives way to the admin's `held` (none when the admin holds none); none
// when nothing is lost. `ownDeviceId` is trimmed.
std::optional<Refusal> refusalOf(const LeagueMatch* local, const std::optional<LeagueMatch>& held,
                                 const QString& ownDeviceId, match_refusals::Cause why);

// The owner device's shown name (" (This Device)" added on the owner
// itself), or without a known owner device "Unclaimed", and "Local only"
// where the match stays on this device (no session host, no club network).
QString ownerLabel(const std::optional<ClubDevice>& ownerDevice, const Viewer& viewer);

} // namespace velmora::match_ownership
