/*
 * Settles which sync port applies and records changes of the link, stamping their times before the
 * binding hears of them.
 */
#include "data/transport/lan_role_context.h"

#include "data/async/start_detached.h"
#include "data/transport/club_transport.h"

namespace velmora {

int LanRoleContext::syncPort() const
{
    if (binding)
        if (const auto port = binding->syncPort())
            return *port;
    return config.syncPort;
}

void LanRoleContext::setConnected(bool value)
{
    // connected starts false, so a link that never came up stops here and gets no
    // disconnectedSince from this method.
    if (value == connected)
        return;
    connected = value;
    if (value) {
        lastHostMessageAt = config.clock.now();
        disconnectedSince.reset();
    } else if (!disconnectedSince) {
        disconnectedSince = config.clock.now();
    }
    // Not awaited: the store's reaction must not hold up the link.
    if (binding)
        startDetached(binding->onConnectionChanged(value), QStringLiteral("LAN connection change callback"));
}

} // namespace velmora
