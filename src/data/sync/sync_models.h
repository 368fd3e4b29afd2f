#pragma once
// The record of one change a device made to the club's state, as it travels
// to other devices and waits in the outbox.
#include <QString>
#include <optional>

#include "models/date_time.h"
#include "models/enums.h"
#include "models/json.h"

namespace velmora {

struct SyncMutation {
    QString id;
    QString scope;
    QString action;
    std::optional<QString> entityId;
    Json payload = Json::object(); // a private deep copy
    QString createdAt;
    QString updatedAt;
    qint64 attemptCount = 0;
    SyncMutationStatus status = SyncMutationStatus::pending;

    // A new change: the payload taken (null gives an empty object), both
    // times `at` (one reading of the clock when not given), no attempts,
    // pending.
    static SyncMutation pending(const QString& id, const QString& scope, const QString& action,
                                const std::optional<QString>& entityId, Json payload, const WallClock& clock = {});
    static SyncMutation pending(const QString& id, const QString& scope, const QString& action,
                                const std::optional<QString>& entityId, Json payload, const DateTime& at);

    bool operator==(const SyncMutation&) const = default;
    // The payload is written as a fresh copy.
    Json toJson() const;
    // A "payload" that is present but not an object fails with JsonTypeError.
    static SyncMutation fromJson(const Json& json, const WallClock& clock = {});
};

} // namespace velmora
