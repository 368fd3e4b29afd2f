#pragma once
// A club transport that moves whole club states on request (the LAN
// transport): a scorer tablet asks its host for one, the host pushes one to
// a linked tablet. The store's Sync Now and device push need only this.
#include <QString>
#include <qcoro/qcorotask.h>

namespace velmora {

class FullSyncLink {
public:
    virtual ~FullSyncLink() = default;

    // Client: linked to the host.
    virtual bool isConnected() const = 0;
    // Client: asks the host for a snapshot and the setup; false on the host
    // or without a link.
    virtual bool requestFullSync() = 0;
    // Host: sends a snapshot and the setup to that linked tablet; false when
    // it is not linked.
    virtual QCoro::Task<bool> pushFullSyncToDevice(QString deviceId) = 0;
    // Host: sends the setup alone to every linked tablet; how many it went
    // to.
    virtual int pushSetupToLinkedTablets() { return 0; }
};

} // namespace velmora
