#pragma once
// The admin device's side of a tablet's hello: a hello is taken from a device
// that speaks the current protocol, with a clock near the host's, a MAC over
// all it says (the encryption offer too, so nobody can strip encryption from
// a link), an encrypted link offered and a nonce not seen lately; the
// acknowledgement proves the host to the tablet and keys the link.
#include <QByteArray>
#include <QHash>
#include <QString>

#include "data/security/lan_crypto.h"
#include "models/json.h"

namespace velmora {

class LanHelloCheck {
public:
    // False, with a log line, for a hello of an older protocol or without a
    // device id: it is refused before the device's secret is looked up.
    static bool speaksCurrentProtocol(const Json& hello, const QString& deviceId);
    // Whether the hello is authentic with the device's pairing secret, at
    // `nowSeconds`; its nonce is remembered (at most `maxSeenNonces`). A
    // refusal that says why is logged.
    bool authentic(const Json& hello, const QString& clubId, const QString& deviceId, const QString& secret,
                   qint64 nowSeconds, int maxSeenNonces);

private:
    QHash<QString, qint64> m_seenNonces; // device id + "|" + nonce -> UTC seconds
};

// The acknowledgement of an authentic hello, in the clear, and the keys that
// seal every later line of the link.
struct LanHostAck {
    QByteArray text;
    LanSessionKeys keys;
};
LanHostAck lanHostAck(const Json& hello, const QString& clubId, const QString& deviceId, const QString& secret);

} // namespace velmora
