/*
 * Turns snapshots and single changes into the JSON sent between devices, and applies arriving
 * records through a ClubTransportBinding. A snapshot can be built as a JSON value or written
 * straight as envelope text. A change is lifted out of its parsed object by takeMutation();
 * deriveChange() then tells which record it touches, so that one function can apply that record
 * and another can write it as an envelope of the record's own type. mutationEnvelopeText() writes
 * the change itself. A match that was already parsed can be handed in to spare a second reading.
 */
#include "data/transport/lan_records.h"

#include "data/models/app_snapshot.h"
#include "data/sync/sync_change_kinds.h"
#include "data/transport/club_transport.h"
#include "data/transport/lan_framing.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora::lan_records {

Json snapshotToTransportJson(const AppSnapshot& snapshot)
{
    // Devices and matches go out as arrays without their map keys, so a reader has to take the ids
    // from the records.
    Json devices = Json::array();
    for (const auto& [id, device] : snapshot.devices)
        devices.push_back(device.toJson());
    Json matches = Json::array();
    for (const auto& [id, match] : snapshot.matches)
        matches.push_back(match.toJson());
    // snapshotEnvelopeText() writes the same six members by hand; a member added here has to be
    // added there too.
    Json out = Json::object();
    out["club"] = snapshot.club.toJson();
    out["session"] = snapshot.session.toJson();
    out["devices"] = std::move(devices);
    out["matches"] = std::move(matches);
    out["clubBrandingSettings"] = snapshot.clubBrandingSettings.toJson();
    out["presentationSettings"] = snapshot.applicationSettings.presentationJson();
    return out;
}

QByteArray snapshotEnvelopeText(const char* type, const AppSnapshot& snapshot)
{
    // Compact JSON nests: a member's text is its value's text, so the records
    // are encoded one at a time into the one buffer.
    QByteArray out;
    auto append = [&out](const Json& value) {
        const std::string text = value.dump();
        out.append(text.data(), qsizetype(text.size()));
    };
    auto appendList = [&](const auto& records) {
        out.append('[');
        bool first = true;
        for (const auto& [id, record] : records) {
            if (!first)
                out.append(',');
            first = false;
            // A match writes its own text, which spares building a Json value for it; other
            // records go through toJson() and dump().
            if constexpr (std::is_same_v<std::decay_t<decltype(record)>, LeagueMatch>) {
                const std::string text = record.toJsonText();
                out.append(text.data(), qsizetype(text.size()));
            } else {
                append(record.toJson());
            }
        }
        out.append(']');
    };
    append(typedEnvelope(type));
    // Reopens the envelope so that the snapshot becomes its last member: {"type":"x"} loses its
    // brace and goes on with a comma. This needs an envelope that already has a member.
    out.chop(1); // the closing brace
    out.append(",\"snapshot\":{\"club\":");
    append(snapshot.club.toJson());
    out.append(",\"session\":");
    append(snapshot.session.toJson());
    out.append(",\"devices\":");
    appendList(snapshot.devices);
    out.append(",\"matches\":");
    appendList(snapshot.matches);
    out.append(",\"clubBrandingSettings\":");
    append(snapshot.clubBrandingSettings.toJson());
    out.append(",\"presentationSettings\":");
    append(snapshot.applicationSettings.presentationJson());
    // One brace closes the snapshot, the other the envelope opened again above.
    out.append("}}");
    return out;
}

// The type and envelope are taken by value because the coroutine may suspend while it still needs
// them; the binding is a reference and must outlive the task. A blank id, a missing object or a
// type without a branch, such as "device", applies nothing.
QCoro::Task<> applyRecordEnvelope(QString type, Json envelope, ClubTransportBinding& binding)
{
    if (type == QLatin1String("match_remove")) {
        const QString id = trimText(envelopeText(envelope, "matchId"));
        if (!id.isEmpty())
            co_await binding.applyMatchRemove(id);
    } else if (type == QLatin1String("device_remove")) {
        const QString id = trimText(envelopeText(envelope, "deviceId"));
        if (!id.isEmpty())
            co_await binding.applyDeviceRemove(id);
    } else if (type == QLatin1String("session")) {
        if (const Json* session = envelopeObject(envelope, "session"))
            co_await binding.applySession(ClubSession::fromJson(*session));
    } else if (type == QLatin1String("match")) {
        if (const Json* match = envelopeObject(envelope, "match"))
            co_await binding.applyMatchUpsert(LeagueMatch::fromJson(*match));
    }
}

QCoro::Task<> applyDerivedStateForMutation(const SyncMutation& mutation, ClubTransportBinding& binding,
                                           std::optional<LeagueMatch> carriedMatch)
{
    // Session and upsert kinds always point at their record (null when absent).
    const DerivedChange derived = deriveChange(mutation);
    switch (derived.kind) {
    case ChangeDerivation::session:
        if (derived.record->is_object())
            co_await binding.applySession(ClubSession::fromJson(*derived.record));
        break;
    case ChangeDerivation::deviceRemove: co_await binding.applyDeviceRemove(derived.entityId); break;
    case ChangeDerivation::deviceUpsert:
        if (derived.record->is_object())
            co_await binding.applyDeviceUpsert(ClubDevice::fromJson(*derived.record));
        break;
    case ChangeDerivation::matchRemove: co_await binding.applyMatchRemove(derived.entityId); break;
    case ChangeDerivation::matchUpsert:
        // The parsed match is used only when its id is the one the change names; otherwise the
        // match is read from the change's own record.
        if (carriedMatch && carriedMatch->id == derived.entityId)
            co_await binding.applyMatchUpsert(std::move(*carriedMatch));
        else if (derived.record->is_object())
            co_await binding.applyMatchUpsert(LeagueMatch::fromJson(*derived.record));
        break;
    case ChangeDerivation::none: break;
    }
}

std::optional<EnvelopeText> derivedEnvelopeForMutation(const SyncMutation& mutation, const LeagueMatch* carriedMatch)
{
    const DerivedChange derived = deriveChange(mutation);
    auto text = [](const char* type, const char* key, const Json& value) {
        return EnvelopeText{QString::fromLatin1(type), envelopeTextWith(type, key, value)};
    };
    // Upserts and removals become the plain record types, so a deviceUpsert goes out as "device"
    // and a matchRemove as "match_remove" with only the id.
    switch (derived.kind) {
    case ChangeDerivation::session: return text("session", "session", *derived.record);
    case ChangeDerivation::deviceRemove: return text("device_remove", "deviceId", Json(derived.entityId));
    case ChangeDerivation::deviceUpsert: return text("device", "device", *derived.record);
    case ChangeDerivation::matchRemove: return text("match_remove", "matchId", Json(derived.entityId));
    case ChangeDerivation::matchUpsert:
        // The view points into the text of toJsonText(), which lasts until this return expression
        // is done; it must not be kept beyond the call.
        if (carriedMatch && carriedMatch->id == derived.entityId)
            return EnvelopeText{QStringLiteral("match"),
                                envelopeTextWith("match", "match", std::string_view(carriedMatch->toJsonText()))};
        return text("match", "match", *derived.record);
    case ChangeDerivation::none: break;
    }
    return std::nullopt;
}

SyncMutation takeMutation(Json& object)
{
    Json payload;
    const auto it = object.find("payload");
    // The payload is moved out before fromJson() runs, so a large one is not copied. The caller's
    // object is left with an empty payload; one that is not an object stays in place for
    // fromJson().
    if (it != object.end() && it->is_object()) {
        payload = std::move(*it);
        *it = Json::object();
    }
    SyncMutation mutation = SyncMutation::fromJson(object);
    if (payload.is_object())
        mutation.payload = std::move(payload);
    return mutation;
}

QByteArray mutationEnvelopeText(const SyncMutation& mutation, const Json& originDeviceId)
{
    // A copy without the payload, so that only the small members pass through Json. A field added
    // to SyncMutation must be copied here or it is missing from the text.
    SyncMutation shell;
    shell.id = mutation.id;
    shell.scope = mutation.scope;
    shell.action = mutation.action;
    shell.entityId = mutation.entityId;
    shell.createdAt = mutation.createdAt;
    shell.updatedAt = mutation.updatedAt;
    shell.attemptCount = mutation.attemptCount;
    shell.status = mutation.status;
    Json envelope = envelopeWith("mutation", "mutation", shell.toJson());
    envelope["originDeviceId"] = originDeviceId;
    const std::string text = envelope.dump();
    // The first "payload":{} is the change's own key: every quote inside a
    // text is escaped, so only a key matches, and the members written
    // before it hold no objects.
    constexpr std::string_view placeholder = "\"payload\":{}";
    const std::size_t at = text.find(placeholder);
    if (at == std::string::npos)
        throw StateError(QStringLiteral("A change's text has no payload"));
    const std::string payload = mutation.payload.dump();
    // The placeholder is 12 characters and its last two are the braces. Found at 40, it gives a
    // keyEnd of 50, just after the colon; the payload goes in there and the rest of the text
    // resumes at 52.
    const std::size_t keyEnd = at + placeholder.size() - 2;
    QByteArray out;
    out.reserve(qsizetype(text.size() + payload.size()));
    out.append(text.data(), qsizetype(keyEnd));
    out.append(payload.data(), qsizetype(payload.size()));
    out.append(text.data() + at + placeholder.size(), qsizetype(text.size() - at - placeholder.size()));
    return out;
}

} // namespace velmora::lan_records
