#pragma once
// What the LAN transport's front shares with the role it plays, the host or
// a tablet's client: the configuration, the store's binding, the sync port
// and the state of the connection. The front holds it; the role reads it
// and reports its connection to it.
#include <optional>

#include "data/transport/lan_transport_config.h"
#include "models/date_time.h"

namespace velmora {

class ClubTransportBinding;

struct LanRoleContext {
    explicit LanRoleContext(LanTransportConfig config) : config(std::move(config)) {}

    LanTransportConfig config;
    ClubTransportBinding* binding = nullptr; // owned by the caller
    bool connected = false;
    std::optional<DateTime> lastHostMessageAt;
    std::optional<DateTime> disconnectedSince;

    // The store's sync port (the user's setting), else the configured one.
    int syncPort() const;
    // Records the change and tells the store, without waiting for it.
    void setConnected(bool value);
};

} // namespace velmora
