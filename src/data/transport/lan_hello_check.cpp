/*
 * Decides whether a tablet's hello is accepted and builds the host's answer to it.
 * speaksCurrentProtocol comes first because it needs no secret; authentic then checks clock, MAC,
 * encryption offer and replay, in that order, and lanHostAck is for a hello that passed both. The
 * only state kept between hellos is the table of nonces already accepted.
 */
#include "data/transport/lan_hello_check.h"

#include "data/lan_logger.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_records.h"
#include "models/record_support.h"

namespace velmora {

namespace {
const QString because = QStringLiteral(" \u2014 ");
constexpr qint64 helloSkewSeconds = 60;
// Twice the skew, because a hello stamped 60 seconds ahead is accepted at once and its timestamp
// stays acceptable for 120 seconds. A shorter memory would forget its nonce while the hello could
// still pass the clock check.
constexpr qint64 replayWindowSeconds = 120;
} // namespace

bool LanHelloCheck::speaksCurrentProtocol(const Json& hello, const QString& deviceId)
{
    const int version = readInt(field(hello, "v"), 1);
    if (version < lan_records::protocolVersion) {
        lanLog(QStringLiteral("Rejected hello v=") + QString::number(version) + QStringLiteral(" from deviceId=")
               + lanQuoted(deviceId) + because
               + QStringLiteral("protocol upgrade required, scorekeeper must re-provision via QR"));
        return false;
    }
    return !deviceId.isEmpty();
}

bool LanHelloCheck::authentic(const Json& hello, const QString& clubId, const QString& deviceId, const QString& secret,
                              qint64 nowSeconds, int maxSeenNonces)
{
    const int version = readInt(field(hello, "v"), 1);
    const qint64 timestamp = readInt64(field(hello, "ts"), 0);
    if (const std::optional<quint64> skew = helloTimestampSkewBeyond(timestamp, nowSeconds, helloSkewSeconds)) {
        lanLog(QStringLiteral("Rejected hello from deviceId=") + lanQuoted(deviceId) + because
               + QStringLiteral("timestamp skew ") + QString::number(*skew) + QStringLiteral("s exceeds ")
               + QString::number(helloSkewSeconds) + QStringLiteral("s window"));
        return false;
    }
    const QString nonce = envelopeText(hello, "nonce");
    const QString mac = envelopeText(hello, "mac");
    if (nonce.isEmpty() || mac.isEmpty())
        return false;
    const QString offered = envelopeText(hello, "enc");
    // The MAC covers the offer exactly as received, so it is computed before the list is split and
    // trimmed. Nothing is stored until it matches: a sender without the secret cannot fill the
    // nonce table.
    const QString expected = computeHelloMac(clubId, deviceId, nonce, secret, timestamp, version, offered);
    if (!constantTimeEquals(expected, mac))
        return false;
    bool offersAesGcm = false;
    for (const QString& item : offered.split(QLatin1Char(',')))
        offersAesGcm = offersAesGcm || item.trimmed() == QLatin1String(lanEncryptionAesGcm);
    if (!offersAesGcm) {
        lanLog(QStringLiteral("Rejected hello from deviceId=") + lanQuoted(deviceId) + because
               + QStringLiteral("an encrypted link (aesgcm1) is required"));
        return false;
    }
    // Old entries go before the lookup: a nonce stored at 1000 is kept at 1120 and dropped at
    // 1121.
    for (auto it = m_seenNonces.begin(); it != m_seenNonces.end();) {
        if (nowSeconds - it.value() > replayWindowSeconds)
            it = m_seenNonces.erase(it);
        else
            ++it;
    }
    const QString replayKey = deviceId + QLatin1Char('|') + nonce;
    if (m_seenNonces.contains(replayKey)) {
        lanLog(QStringLiteral("Rejected hello from deviceId=") + lanQuoted(deviceId) + because
               + QStringLiteral("replayed nonce"));
        return false;
    }
    // maxSeenNonces must be above zero, since with an empty table there would be no oldest entry
    // to erase.
    if (m_seenNonces.size() >= maxSeenNonces) {
        // Only authentic hellos get here; forget the oldest to stay bounded.
        auto oldest = m_seenNonces.begin();
        for (auto it = m_seenNonces.begin(); it != m_seenNonces.end(); ++it)
            if (it.value() < oldest.value())
                oldest = it;
        m_seenNonces.erase(oldest);
    }
    m_seenNonces.insert(replayKey, nowSeconds);
    return true;
}

LanHostAck lanHostAck(const Json& hello, const QString& clubId, const QString& deviceId, const QString& secret)
{
    const QString offered = envelopeText(hello, "enc");
    // Only an authentic hello that offers it gets here.
    const QString chosen = QString::fromLatin1(lanEncryptionAesGcm);
    const QString clientNonce = envelopeText(hello, "nonce");
    // A fresh nonce for each acknowledgement. The same value must go into the envelope, its MAC
    // and the key derivation, or the tablet would reach other keys than the host.
    const QString hostNonce = randomToken(16);
    const Json ack{{"type", "hello_ack"},
                   {"nonce", hostNonce},
                   {"enc", chosen},
                   {"mac", computeHostAckMac(chosen, clientNonce, clubId, deviceId, hostNonce, offered, secret)}};
    return LanHostAck{QByteArray::fromStdString(ack.dump()),
                      LanSessionKeys::derive(clientNonce, clubId, deviceId, hostNonce, secret)};
}

} // namespace velmora
