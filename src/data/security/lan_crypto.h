#pragma once
// Encryption and authentication of the club LAN link: the per-direction line
// cipher (AES-256-GCM with counter nonces), the two link keys derived from the
// pairing secret, the hello and hello_ack MACs, random tokens and a
// constant-time comparison.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "models/date_time.h"

namespace velmora {

class AesGcm;

// A line that cannot be opened; text form "LanCryptoException: " + message.
class LanCryptoException : public std::runtime_error {
public:
    explicit LanCryptoException(const QString& message)
        : std::runtime_error(("LanCryptoException: " + message).toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The one encryption the link speaks.
inline constexpr const char* lanEncryptionAesGcm = "aesgcm1";

// One direction of one link. Sender and receiver stay in step by sealing and
// opening lines in wire order; the counter never resynchronises. The key is
// set up once per direction; each line only sets its nonce.
class LanLineCipher {
public:
    // key: 32 bytes.
    explicit LanLineCipher(const QByteArray& key);
    ~LanLineCipher();
    LanLineCipher(const LanLineCipher&) = delete;
    LanLineCipher& operator=(const LanLineCipher&) = delete;

    // "E1." + base64url(ciphertext + 16-byte tag).
    QString seal(const QString& text);
    // The same over bytes already encoded; gives the line's ASCII bytes.
    QByteArray sealUtf8(const QByteArray& plain);
    // The same line in pieces, for a line too large to hold twice: `out`
    // has room for 3 bytes (beginSeal), sealPieceRoom(size) (sealPiece) and
    // sealPieceRoom(0) (endSeal); each step answers where its text ends.
    // The pieces of plaintext go in order, and nothing else is sealed or
    // opened with this cipher until endSeal.
    char* beginSeal(char* out);
    char* sealPiece(const char* plain, qsizetype size, char* out);
    char* endSeal(char* out);
    qsizetype sealPieceRoom(qsizetype plainSize) const;
    // Throws LanCryptoException for a bad line, FormatException for a
    // plaintext that is not UTF-8.
    QString open(const QString& line);
    // The same over the line's bytes; gives the plaintext's UTF-8 bytes.
    QByteArray openUtf8(const QByteArray& line);
    // Opens the line in its own buffer (decoded and decrypted in place) and
    // leaves the UTF-8 check to the caller, whose JSON parser makes it
    // anyway. The buffer keeps its spare room past the plaintext.
    QByteArray openInPlace(QByteArray line);

    std::uint64_t counter() const { return m_counter; }

private:
    QByteArray nextNonce();
    char* encodeStaged(char* out, bool last);
    [[noreturn]] void failSeal();

    QByteArray m_key;
    std::uint64_t m_counter = 0;
    std::unique_ptr<AesGcm> m_gcm;
    std::vector<unsigned char> m_stage;
    std::size_t m_staged = 0;
};

struct LanSessionKeys {
    QByteArray hostToClient;
    QByteArray clientToHost;

    static LanSessionKeys derive(const QString& clientNonce, const QString& clubId, const QString& deviceId,
                                 const QString& hostNonce, const QString& pairingSecret);
};

// HMAC-SHA-256 of the UTF-8 message under the UTF-8 key.
QByteArray lanHmac(const QString& key, const QString& message);

// base64url with "=" padding; strict decoding gives false on any deviation.
QString base64UrlEncode(const QByteArray& bytes);
bool base64UrlDecodeStrict(const QString& text, QByteArray& out);

// The hello MAC covers the protocol version and the offered encryption too,
// so nobody on the network can downgrade a link undetected.
QString computeHelloMac(const QString& clubId, const QString& deviceId, const QString& nonce,
                        const QString& pairingSecret, qint64 timestamp, int version, const QString& offeredEnc);

QString computeHostAckMac(const QString& chosenEnc, const QString& clientNonce, const QString& clubId,
                          const QString& deviceId, const QString& hostNonce, const QString& offeredEnc,
                          const QString& pairingSecret);

// The hello's timestamp: whole seconds since the epoch, rounded down.
qint64 helloTimestampNow(const WallClock& clock);

// base64url of `length` bytes from the system's secure random source.
QString randomToken(int length = 16);

// Length mismatch is false at once; otherwise no early exit.
bool constantTimeEquals(const QString& a, const QString& b);

} // namespace velmora
