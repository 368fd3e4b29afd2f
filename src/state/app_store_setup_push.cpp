// The admin device's setup (club, settings, branding, leagues, teams,
// bowlers, memberships, matchups) goes to the linked tablets shortly after
// it changes: the tablets take those records only from the setup.
#include "state/app_store_private.h"

#include <QTimer>
#include <chrono>

#include "data/transport/full_sync_link.h"

namespace velmora {

namespace {

// The changes of a moment (a form saved, a roster filled) go as one setup.
constexpr auto kSetupPushDelay = std::chrono::milliseconds(1000);

// Records of these scopes are the setup's; matches, devices and the session
// travel as change records of their own. A commit without a record saved
// branding or TV ads.
bool changesSetup(const SyncMutation* change)
{
    if (!change)
        return true;
    for (ChangeScope scope :
         {ChangeScope::league, ChangeScope::team, ChangeScope::player, ChangeScope::club, ChangeScope::app})
        if (change->scope == changeScopeName(scope))
            return true;
    return false;
}

} // namespace

void AppStorePrivate::noteSetupChange(const SyncMutation* change)
{
    if (m_deviceAccess.mode != DeviceMode::admin || m_disposed || !changesSetup(change))
        return;
    if (!dynamic_cast<FullSyncLink*>(m_clubTransport.get()))
        return;
    if (!m_setupPushTimer) {
        m_setupPushTimer = new QTimer(q);
        m_setupPushTimer->setSingleShot(true);
        m_setupPushTimer->setInterval(kSetupPushDelay);
        QObject::connect(m_setupPushTimer, &QTimer::timeout, q, [this] {
            auto* link = dynamic_cast<FullSyncLink*>(m_clubTransport.get());
            if (!m_disposed && link)
                link->pushSetupToLinkedTablets();
        });
    }
    // Not started again by later changes: a long run of them still goes out
    // once a delay.
    if (!m_setupPushTimer->isActive())
        m_setupPushTimer->start();
}

} // namespace velmora
