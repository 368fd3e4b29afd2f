#pragma once
// Who may see, claim, take over, release and delete a match, and how its
// owner is named. Ownership binds only pair scorecards while the club has a
// session host; deleting respects the owner for every scorecard. Pure.
#include <QString>
#include <optional>

#include "models/club_models.h"
#include "models/match_models.h"

namespace velmora::match_ownership {

// What the rules need to know about this device and the club.
struct Viewer {
    QString deviceId;                     // this device's id, trimmed
    DeviceMode mode = DeviceMode::admin;  // this device's mode
    std::optional<QString> sessionHostId; // trimmed, none when blank
    bool canAccessLanePair = false;       // this device may score the match's lane pair

    bool isSessionHost() const { return !deviceId.isEmpty() && sessionHostId == deviceId; }
};

// The owner's id trimmed, none when blank.
std::optional<QString> ownerOf(const LeagueMatch& match);

bool canEdit(const LeagueMatch& match, const Viewer& viewer);
bool canTakeOver(const LeagueMatch& match, const Viewer& viewer);
bool canRelease(const LeagueMatch& match, const Viewer& viewer);
bool canDelete(const LeagueMatch& match, const Viewer& viewer);

// What claiming the match would do on this device.
enum class Claim { refused, claim, takeOver };
Claim claimFor(const LeagueMatch& match, const Viewer& viewer);

// The name a device is shown by. An admin device that still carries the
// default scorer name ("Scorer Tablet") is shown as "Admin Device"; the
// stored name stays as it is.
QString shownDeviceName(const ClubDevice& device);
bool isAdminWithDefaultName(const ClubDevice& device);

// The owner device's shown name (" (This Device)" added on the owner
// itself), or "Local only" / "Unclaimed" without a known owner device.
QString ownerLabel(const std::optional<ClubDevice>& ownerDevice, const Viewer& viewer);

} // namespace velmora::match_ownership
