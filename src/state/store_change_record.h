#pragma once
// A pending change record as the store's commands send it: id "sync-",
// the microseconds since the epoch of `time`, "-" and the generated-id
// counter (read, not advanced). The caller puts the entity record last into
// the payload.
#include <optional>

#include "data/sync/sync_change_kinds.h"
#include "data/sync/sync_models.h"
#include "models/date_time.h"

namespace velmora {

inline SyncMutation storeChangeRecord(ChangeAction action, ChangeScope scope, const std::optional<QString>& entityId,
                                      Json payload, qint64 generatedIdCounter, const DateTime& time)
{
    const QString id = QStringLiteral("sync-") + QString::number(time.microsecondsSinceEpoch()) + QLatin1Char('-')
                       + QString::number(generatedIdCounter);
    return SyncMutation::pending(id, changeScopeName(scope), changeActionName(action), entityId, std::move(payload),
                                 time);
}

} // namespace velmora
