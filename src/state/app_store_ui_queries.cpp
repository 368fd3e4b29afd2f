// Store queries that the page frame needs and no command group answers yet.
#include "data/transport/lan_club_transport.h"
#include "state/app_store.h"

namespace velmora {

LanClubTransport* AppStore::hostLinkTransport() const
{
    if (isAdminSession())
        return nullptr;
    auto* lan = dynamic_cast<LanClubTransport*>(m_clubTransport.get());
    // Only a started client has a link to the admin device to show.
    if (!lan || !lan->config().enabled || lan->isHost() || !lan->binding())
        return nullptr;
    return lan;
}

} // namespace velmora
