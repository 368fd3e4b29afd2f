#pragma once
// What both roles of the LAN transport write and apply alike: the protocol's
// version, the wire form of a club's state and of a change, and the records
// an envelope carries.
#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/sync/sync_models.h"
#include "models/json.h"
#include "models/match_models.h"

namespace velmora {

class ClubTransportBinding;
struct AppSnapshot;

namespace lan_records {

inline constexpr int protocolVersion = 2;

// The transport form of a snapshot.
Json snapshotToTransportJson(const AppSnapshot& snapshot);
// The text of {"type": type, "snapshot": <transport form>}, written record
// by record: the bytes of the whole envelope's encoding without the club
// ever being one Json tree.
QByteArray snapshotEnvelopeText(const char* type, const AppSnapshot& snapshot);

struct EnvelopeText {
    QString type;
    QByteArray text;
};
// What the host sends beside a relayed change: the record it derives.
// `carriedMatch`, the change's match as already read, is written straight to
// text; it reads back as the same record.
std::optional<EnvelopeText> derivedEnvelopeForMutation(const SyncMutation& mutation,
                                                       const LeagueMatch* carriedMatch = nullptr);
// The change of a received "mutation" member; its payload is moved out of
// the envelope rather than copied.
SyncMutation takeMutation(Json& object);
// The text of {"type":"mutation","mutation":..,"originDeviceId":..}, the
// payload written in place rather than copied into an envelope.
QByteArray mutationEnvelopeText(const SyncMutation& mutation, const Json& originDeviceId);

// Applies the records one envelope carries, on either side: a removed match
// or device, the session, a match.
QCoro::Task<> applyRecordEnvelope(QString type, Json envelope, ClubTransportBinding& binding);
// Applies the record a change derives. `carriedMatch`, when given, is the
// change's match as already read.
QCoro::Task<> applyDerivedStateForMutation(const SyncMutation& mutation, ClubTransportBinding& binding,
                                           std::optional<LeagueMatch> carriedMatch = std::nullopt);

} // namespace lan_records

} // namespace velmora
