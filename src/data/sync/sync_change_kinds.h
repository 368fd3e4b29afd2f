#pragma once
// The vocabulary of change records: every (scope, action) pair a device
// sends, with its wire names and what the pair means to the devices that
// build, receive and check it. Builders, both transports and the host's
// checks read this one table.
#include <QList>
#include <QString>
#include <optional>

#include "models/json.h"

namespace velmora {

struct SyncMutation;

enum class ChangeScope { league, team, player, match, device, session, club, app };

// Wire names are the enumerator names with dashes ("clone-season"); the two
// that are C++ keywords are `deleteEntity` ("delete") and `registerDevice`
// ("register").
enum class ChangeAction {
    create,
    update,
    deleteEntity,
    cloneSeason,
    saveLaneAssignments,
    toggleHoliday,
    advanceWeek,
    setCaptain,
    deactivate,
    reactivate,
    bulkImport,
    removeTeam,
    assignTeam,
    recordAttempt,
    clearAttempt,
    endFrame,
    finalize,
    addGame,
    autoAbsent,
    markAbsent,
    replaceAbsent,
    reorderLineup,
    claimOwner,
    takeOver,
    releaseOwner,
    closeDisplay,
    resendParts,
    registerDevice,
    updateAccess,
    remove,
    setHost,
    refreshHost,
    clearHost,
    upsert,
    updateSettings,
};

// The record the builder adds to the payload under the scope's name
// ("club", "session", "device", "match"), or, for a removal of an entity it
// no longer finds, "deleted": true.
enum class ChangeAttachment { none, club, session, device, match };

// What a receiving transport applies through the binding for the change,
// before handing the change itself to the store.
enum class ChangeDerivation { none, session, deviceUpsert, deviceRemove, matchUpsert, matchRemove };

// What a receiving store does with the change itself (beyond the derived state).
// A scorer tablet takes the club record it carries: its lanes bound the
// lanes the admin gives the tablet.
enum class ChangeStoreEffect { none, deleteLeague, presentationSettings, clubRecord };

// What the host demands of a scorer tablet that sends the change.
enum class ChangeTabletRule {
    adminOnly,       // refused
    ownDeviceRecord, // the entity and the carried device record are the sender's own
    matchWrite,      // carries the match it names, which the sender may write
    matchDelete,     // the named match is the sender's to remove
};

struct ChangeKind {
    ChangeScope scope;
    ChangeAction action;
    ChangeAttachment attaches;
    ChangeDerivation derives;
    ChangeStoreEffect storeEffect;
    ChangeTabletRule tabletRule;
};

QString changeScopeName(ChangeScope scope);
QString changeActionName(ChangeAction action);
// Exact names only (no trimming, case counts); none for a name no device sends.
std::optional<ChangeScope> changeScopeFromName(const QString& name);
std::optional<ChangeAction> changeActionFromName(const QString& name);

// Every pair the store sends, grouped by scope, in the store's order.
const QList<ChangeKind>& changeKinds();
// The row of a pair; none for a pair no command sends.
std::optional<ChangeKind> findChangeKind(ChangeScope scope, ChangeAction action);

// How a received record is read: the row of its pair; for an action of a
// known scope that no command sends, what the scope means for any action
// ("delete" and "remove" aside); none for an unknown scope.
std::optional<ChangeKind> changeKindOf(const QString& scope, const QString& action);
std::optional<ChangeKind> changeKindOf(const SyncMutation& mutation);

// The state a received record carries, as the receiving transport applies
// it. `entityId` is trimmed; `record` points at the payload's value under the
// attached key, in the mutation it was derived from (a null value when
// absent: a receiver then applies nothing, and a relay passes the null on).
// Device and match changes without an entity id derive nothing.
struct DerivedChange {
    ChangeDerivation kind = ChangeDerivation::none;
    QString entityId;
    const Json* record = nullptr;
};
DerivedChange deriveChange(const SyncMutation& mutation);

} // namespace velmora
