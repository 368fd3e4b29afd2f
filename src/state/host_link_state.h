#pragma once
// What the UI shows of a scorer tablet's link to the admin device: a value the
// store reads from its LAN client, so views never hold the transport.
#include <optional>

#include "models/date_time.h"

namespace velmora {

struct HostLinkState {
    // Linked to the admin device now.
    bool linked = false;
    // The last line heard from the admin device (set when the link comes up).
    std::optional<DateTime> lastHeard;
    // Since when the link is down; none while it is up.
    std::optional<DateTime> unlinkedSince;
    bool operator==(const HostLinkState&) const = default;
};

} // namespace velmora
