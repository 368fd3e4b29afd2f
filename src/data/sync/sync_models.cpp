/*
 * Creates change records and converts them to and from JSON. `pending` stamps a new change,
 * `toJson` writes it out for sending or keeping, and `fromJson` rebuilds it, filling in times that
 * are absent.
 */
#include "data/sync/sync_models.h"

#include "models/record_support.h"

namespace velmora {

SyncMutation SyncMutation::pending(const QString& id, const QString& scope, const QString& action,
                                   const std::optional<QString>& entityId, Json payload, const WallClock& clock)
{
    return pending(id, scope, action, entityId, std::move(payload), clock.now());
}

SyncMutation SyncMutation::pending(const QString& id, const QString& scope, const QString& action,
                                   const std::optional<QString>& entityId, Json payload, const DateTime& at)
{
    // Encoded once, so createdAt and updatedAt of a new change are the same text.
    const QString stamp = encodeDate(at);
    SyncMutation m;
    m.id = id;
    m.scope = scope;
    m.action = action;
    m.entityId = entityId;
    // Taken, not copied: a match's change carries the whole match.
    if (payload.is_null())
        payload = Json::object();
    // Has to follow the null replacement above, since null is not an object and would be rejected
    // here.
    requireObject(payload, "payload");
    m.payload = std::move(payload);
    m.createdAt = stamp;
    m.updatedAt = stamp;
    return m;
}

Json SyncMutation::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["scope"] = scope;
    out["action"] = action;
    out["entityId"] = optionalTextJson(entityId);
    out["payload"] = deepCloneMap(payload);
    out["createdAt"] = createdAt;
    out["updatedAt"] = updatedAt;
    out["attemptCount"] = attemptCount;
    out["status"] = enumJson(status);
    return out;
}

SyncMutation SyncMutation::fromJson(const Json& json, const WallClock& clock)
{
    const Json& obj = requireObject(json, "SyncMutation");
    SyncMutation m;
    m.id = readText(field(obj, "id"));
    m.scope = readText(field(obj, "scope"));
    m.action = readText(field(obj, "action"));
    m.entityId = readOptionalText(field(obj, "entityId"));
    const Json& payload = field(obj, "payload");
    m.payload = payload.is_null() ? Json::object() : deepCloneMap(requireObject(payload, "payload"));
    const Json& created = field(obj, "createdAt");
    m.createdAt = created.is_null() ? encodeDate(clock.now()) : jsonValueText(created);
    const Json& updated = field(obj, "updatedAt");
    // An absent updatedAt takes the value of createdAt, so a record with only a creation time
    // reads as never updated. With neither present, the clock is read once for each, and the two
    // may differ slightly.
    if (!updated.is_null())
        m.updatedAt = jsonValueText(updated);
    else if (!created.is_null())
        m.updatedAt = jsonValueText(created);
    else
        m.updatedAt = encodeDate(clock.now());
    m.attemptCount = readInt64(field(obj, "attemptCount"), 0);
    m.status = readEnum(field(obj, "status"), SyncMutationStatus::pending);
    return m;
}

} // namespace velmora
