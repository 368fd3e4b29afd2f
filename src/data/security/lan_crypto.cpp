/*
 * Seals text lines with AES-GCM under a counter nonce, and computes the HMACs, session keys and
 * random tokens used around them. A sealed line is "E1." followed by padded base64url of
 * ciphertext and tag; the nonce is not sent, so both ends must count lines alike. LanSessionKeys
 * derives one key per direction from the pairing secret, and each LanLineCipher holds one key and
 * one counter. Opening reverses the steps inside the line's own buffer.
 */
#include "data/security/lan_crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <memory>
#include <simdjson.h>
#include <vector>

#include "data/security/aes_gcm.h"
#include "data/security/base64.h"
#include "data/security/secure_random.h"
#include "models/date_time.h"
#include "models/errors.h"

namespace velmora {

namespace {

constexpr int tagLength = AesGcm::tagLength;
constexpr int nonceLength = AesGcm::nonceLength;
// Fixed texts shared by every device: 14 and 3 ASCII characters.
const QString keyDerivationLabel = QStringLiteral("velmora-lan-v1");
// Part of the text that computeHostAckMac authenticates: both ends must use the same characters or
// the codes will not match.
const QString ackPrefix = QStringLiteral("ack");

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

void requireUtf8(const QByteArray& data)
{
    // Checked without decoding: a full sync's line is a hundred megabytes.
    if (!simdjson::validate_utf8(data.constData(), std::size_t(data.size())))
        throw FormatException(QStringLiteral("Invalid UTF-8 in decrypted line"));
}

// Strict base64url with padding, as the bytes after "E1." are written.
Base64DecodeRules strictUrl()
{
    Base64DecodeRules rules;
    rules.alphabet = Base64Alphabet::url;
    rules.allowUnpadded = false;
    rules.requireZeroTrailingBits = true;
    return rules;
}

// Lines carry whole snapshots, so this is on the hot path. `out` may be the
// text's own buffer at or before `data`.
bool decodeBase64UrlTo(const char* data, qsizetype n, char* out, qsizetype& written)
{
    written = base64DecodeTo(out, data, n, strictUrl());
    return written >= 0;
}

bool decodeBase64UrlBytes(const char* data, qsizetype n, QByteArray& out)
{
    return base64Decode(data, n, out, strictUrl());
}

} // namespace

QString base64UrlEncode(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding));
}

bool base64UrlDecodeStrict(const QString& text, QByteArray& out)
{
    // Refused before the conversion to bytes, since toLatin1 cannot represent every character; out
    // is untouched in this case.
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    const QByteArray ascii = text.toLatin1();
    return decodeBase64UrlBytes(ascii.constData(), ascii.size(), out);
}

// Key and message are both taken as UTF-8. The result is 32 raw bytes, the length LanLineCipher
// asks of its key.
QByteArray lanHmac(const QString& key, const QString& message)
{
    const QByteArray k = key.toUtf8();
    const QByteArray m = message.toUtf8();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLength = 0;
    if (!HMAC(EVP_sha256(), k.constData(), int(k.size()), bytes(m), size_t(m.size()), out, &outLength))
        throw std::runtime_error("HMAC-SHA-256 failed");
    return QByteArray(reinterpret_cast<const char*>(out), int(outLength));
}

LanLineCipher::LanLineCipher(const QByteArray& key) : m_key(key), m_gcm(std::make_unique<AesGcm>())
{
    // AesGcm::begin reads the key through a bare pointer without knowing its length, so the size
    // has to be settled here.
    if (m_key.size() != 32)
        throw ArgumentError(QStringLiteral("LAN line keys are 32 bytes"), QStringLiteral("key"));
}

LanLineCipher::~LanLineCipher() = default;

// The counter goes big-endian into the last eight of twelve bytes and the first four stay zero:
// 258 ends in 0x01 0x02. Sealing and opening both draw from this counter, so a cipher should serve
// one direction, and lines must be opened in the order they were sealed. GCM must not see the same
// nonce twice under one key.
QByteArray LanLineCipher::nextNonce()
{
    QByteArray nonce(nonceLength, '\0');
    std::uint64_t value = m_counter;
    for (int i = nonceLength - 1; i >= 4; --i) {
        nonce[i] = char(value & 0xff);
        value >>= 8;
    }
    ++m_counter;
    return nonce;
}

QString LanLineCipher::seal(const QString& text)
{
    return QString::fromLatin1(sealUtf8(text.toUtf8()));
}

// Sealing runs in three steps so a large line can leave piece by piece; a
// line is the same whichever way it is cut. Only whole groups of three
// ciphertext bytes are encoded before the end, the rest waits in m_stage.
char* LanLineCipher::beginSeal(char* out)
{
    const QByteArray nonce = nextNonce();
    try {
        m_gcm->begin(AesGcm::Direction::seal, m_key.constData(), nonce.constData());
    } catch (const std::runtime_error&) {
        failSeal();
    }
    // Drops bytes left by a line that broke off, which would otherwise run into this one.
    m_staged = 0;
    std::memcpy(out, "E1.", 3);
    return out + 3;
}

// Enough characters for this piece and the closing endSeal together; the three of beginSeal are
// not in it. With 2 bytes staged and a piece of 10, 28 bytes with the tag make 40 characters.
qsizetype LanLineCipher::sealPieceRoom(qsizetype plainSize) const
{
    return base64EncodedSize(qsizetype(m_staged) + plainSize + tagLength);
}

char* LanLineCipher::sealPiece(const char* plain, qsizetype size, char* out)
{
    // A multiple of three, so a full piece leaves the number of waiting bytes unchanged. That
    // number is at most 2 between calls.
    constexpr qsizetype piece = 3 * 16384;
    // The 64 spare bytes hold the waiting bytes in front of the new ciphertext. Resizing keeps the
    // vector's content, so those bytes are not lost when it grows.
    const std::size_t stageSize = std::size_t(std::min(piece, size)) + 64;
    if (m_stage.size() < stageSize)
        m_stage.resize(stageSize);
    for (qsizetype offset = 0; offset < size; offset += piece) {
        const std::size_t length = std::size_t(std::min(piece, size - offset));
        try {
            m_gcm->update(plain + offset, length, m_stage.data() + m_staged);
        } catch (const std::runtime_error&) {
            failSeal();
        }
        m_staged += length;
        out = encodeStaged(out, false);
    }
    return out;
}

char* LanLineCipher::endSeal(char* out)
{
    if (m_stage.size() < m_staged + 64)
        m_stage.resize(m_staged + 64);
    try {
        // The tag goes straight behind the waiting ciphertext, since the two are encoded as one
        // run of bytes.
        m_gcm->finishSeal(m_stage.data() + m_staged);
    } catch (const std::runtime_error&) {
        failSeal();
    }
    m_staged += tagLength;
    out = encodeStaged(out, true);
    // A full sync's staging room is not kept for the pings after it.
    if (m_stage.size() > std::size_t(3 * 16384) + 64)
        std::vector<unsigned char>().swap(m_stage);
    return out;
}

char* LanLineCipher::encodeStaged(char* out, bool last)
{
    // Before the end only whole groups are taken, because "=" in the middle of a line would make
    // it undecodable: of 50 staged bytes 48 are encoded and 2 wait.
    const std::size_t usable = last ? m_staged : m_staged / 3 * 3;
    out = base64EncodeTo(out, reinterpret_cast<const char*>(m_stage.data()), qsizetype(usable), Base64Alphabet::url);
    // Moves the rest to the front for the next update to append to. With fewer than three bytes
    // staged, usable is 0 and source and target coincide, which memmove permits.
    std::memmove(m_stage.data(), m_stage.data() + usable, m_staged - usable);
    m_staged -= usable;
    return out;
}

void LanLineCipher::failSeal()
{
    // Drops the key so the next line sets the context up afresh. The nonce drawn for the failed
    // line stays used up.
    m_gcm->reset();
    throw std::runtime_error("AES-GCM encryption failed");
}

QByteArray LanLineCipher::sealUtf8(const QByteArray& plain)
{
    // Sealed straight into the line's one buffer, so a large text is not
    // held again while it is sealed; one byte of room past the end lets the
    // link append the line end in place.
    const qsizetype size = 3 + base64EncodedSize(plain.size() + tagLength);
    QByteArray line;
    line.reserve(size + 1);
    line.resize(size);
    char* out = beginSeal(line.data());
    out = sealPiece(plain.constData(), plain.size(), out);
    endSeal(out);
    return line;
}

QString LanLineCipher::open(const QString& line)
{
    return QString::fromUtf8(openUtf8(line.toUtf8()));
}

QByteArray LanLineCipher::openUtf8(const QByteArray& line)
{
    // The text is checked as UTF-8 only after authentication; a caller of openInPlace gets the
    // bytes without that check.
    QByteArray plain = openInPlace(line);
    requireUtf8(plain);
    return plain;
}

QByteArray LanLineCipher::openInPlace(QByteArray line)
{
    if (!line.startsWith("E1."))
        throw LanCryptoException(QStringLiteral("expected an encrypted line"));
    // Decoded over its own text, then opened over that: GCM writes each
    // plaintext byte over its ciphertext.
    char* data = line.data();
    qsizetype decoded = 0;
    if (!decodeBase64UrlTo(data + 3, line.size() - 3, data, decoded))
        throw LanCryptoException(QStringLiteral("malformed encrypted line"));
    // A tag alone is accepted: it is the sealed form of an empty text.
    if (decoded < tagLength)
        throw LanCryptoException(QStringLiteral("encrypted line too short"));
    // Drawn only after the format checks, so a malformed line leaves the counter alone, while one
    // that fails authentication below has used its number.
    const QByteArray nonce = nextNonce();
    const int cipherLength = int(decoded) - tagLength;
    unsigned char tag[tagLength];
    std::memcpy(tag, data + cipherLength, tagLength);
    bool ok = false;
    try {
        m_gcm->begin(AesGcm::Direction::open, m_key.constData(), nonce.constData());
        m_gcm->update(data, std::size_t(cipherLength), data);
        ok = m_gcm->finishOpen(tag);
    } catch (const std::runtime_error&) {
        // An OpenSSL error ends the same way as a wrong tag, so callers handle one exception for
        // both.
        ok = false;
    }
    if (!ok) {
        m_gcm->reset();
        throw LanCryptoException(QStringLiteral("encrypted line failed authentication"));
    }
    // Cuts off the tag and the leftover base64 text behind the plaintext.
    line.truncate(cipherLength);
    return line;
}

// Both ends must join the fields in the same order, which is not the order of the parameters. Only
// the direction word differs between the two keys, and the nonces of both sides make the keys
// change from session to session.
LanSessionKeys LanSessionKeys::derive(const QString& clientNonce, const QString& clubId, const QString& deviceId,
                                      const QString& hostNonce, const QString& pairingSecret)
{
    auto key = [&](const QString& direction) {
        return lanHmac(pairingSecret,
                       QStringList{keyDerivationLabel, direction, clubId, deviceId, clientNonce, hostNonce}.join(
                           QLatin1Char('|')));
    };
    return LanSessionKeys{key(QStringLiteral("h2c")), key(QStringLiteral("c2h"))};
}

// The text covers version and offeredEnc as well, so altering either in transit changes the code.
// The result is 44 characters, 32 bytes in padded base64url.
QString computeHelloMac(const QString& clubId, const QString& deviceId, const QString& nonce,
                        const QString& pairingSecret, qint64 timestamp, int version, const QString& offeredEnc)
{
    const QString message =
        QStringList{clubId, deviceId, QString::number(timestamp), nonce, QString::number(version), offeredEnc}.join(
            QLatin1Char('|'));
    return base64UrlEncode(lanHmac(pairingSecret, message));
}

// Takes in both nonces and both the offered and the chosen encryption, which ties the answer to
// one hello.
QString computeHostAckMac(const QString& chosenEnc, const QString& clientNonce, const QString& clubId,
                          const QString& deviceId, const QString& hostNonce, const QString& offeredEnc,
                          const QString& pairingSecret)
{
    const QString message =
        QStringList{ackPrefix, clubId, deviceId, clientNonce, hostNonce, offeredEnc, chosenEnc}.join(QLatin1Char('|'));
    return base64UrlEncode(lanHmac(pairingSecret, message));
}

qint64 helloTimestampNow(const WallClock& clock)
{
    const qint64 us = clock.now().microsecondsSinceEpoch();
    // Rounds down to whole seconds before 1970 too, where plain division would round toward zero:
    // -1 microsecond gives -1, and -1500000 gives -2.
    return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
}

// The length counts random bytes, not characters: 16 bytes give a token of 24 characters, padding
// included.
QString randomToken(int length)
{
    return base64UrlEncode(secureRandomBytes(length));
}

bool constantTimeEquals(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    char16_t acc = 0;
    // Goes through every character even after a difference, so the time taken does not show how
    // much of a guess was right. Only a differing length answers early.
    for (qsizetype i = 0; i < a.size(); ++i)
        acc |= char16_t(a.at(i).unicode() ^ b.at(i).unicode());
    return acc == 0;
}

} // namespace velmora
