/*
 * Seals text with AES-256-GCM into a printable value and opens it again, passing clear values
 * through untouched. Sealing draws a nonce, encrypts, appends the tag and base64-encodes the lot
 * behind the prefix; opening undoes these steps in reverse and checks the tag before it returns
 * anything. The QString overloads convert to UTF-8 and call the byte versions. The GCM contexts
 * belong to the calling thread, so a cipher object shared between threads holds only its key.
 */
#include "data/security/record_cipher.h"

#include <cstdint>
#include <cstring>

#include "data/security/aes_gcm.h"
#include "data/security/base64.h"
#include "data/security/secure_random.h"

namespace velmora {

namespace {
const QByteArray prefix = QByteArrayLiteral("R1.");

// One keyed context per thread and direction. A club load opens thousands of
// rows on several threads; a fresh context per row cost more than the AES
// work of most rows.
AesGcm& threadGcm(AesGcm::Direction direction)
{
    // Two contexts, so sealing and opening on one thread do not disturb each other's set-up. Being
    // thread-local they need no lock, but a begin-to-finish sequence has to stay on one thread.
    thread_local AesGcm sealing;
    thread_local AesGcm opening;
    return direction == AesGcm::Direction::seal ? sealing : opening;
}

bool isAsciiWord(const unsigned char* p)
{
    // Copied rather than cast, since p need not be aligned for a 64-bit read. The mask picks the
    // top bit of each byte, so the byte order does not matter.
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}
} // namespace

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // JSON text is mostly ASCII: skip it eight bytes at a time.
        while (end - p >= 8 && isAsciiWord(p))
            p += 8;
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the first bits of the code
        // point. For E2 82 AC, extra is 2 and cp starts at 0x02, becomes 0x82 and ends as 0x20AC.
        int extra = 0;
        unsigned int cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence needs extra + 1 bytes; one cut off by the end of the data fails here, before
        // p[i] could read past it.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)
            || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        p += extra + 1;
    }
    return true;
}

RecordCipher::RecordCipher(const QByteArray& key) : m_key(key)
{
    if (key.size() != keyLength)
        throw ArgumentError(QStringLiteral("must be 32 bytes"), QStringLiteral("key"));
}

QByteArray RecordCipher::newKey()
{
    return secureRandomBytes(keyLength);
}

QByteArray RecordCipher::seal(const QByteArray& plaintext, const QByteArray& binding) const
{
    // Nonce, ciphertext and tag in one buffer: 5 bytes of plaintext make 12 + 5 + 16 = 33 bytes,
    // which is 44 base64 characters and 47 with the prefix.
    QByteArray body(nonceLength + plaintext.size() + tagLength, Qt::Uninitialized);
    char* out = body.data();
    // A fresh nonce for each value, because GCM loses its protection when a nonce repeats under
    // one key.
    fillSecureRandom(out, nonceLength);
    AesGcm& gcm = threadGcm(AesGcm::Direction::seal);
    gcm.begin(AesGcm::Direction::seal, m_key.constData(), out);
    gcm.addAad(binding.constData(), std::size_t(binding.size()));
    gcm.update(plaintext.constData(), std::size_t(plaintext.size()), out + nonceLength);
    gcm.finishSeal(out + nonceLength + plaintext.size());
    QByteArray sealed = prefix;
    sealed += base64Encode(body);
    return sealed;
}

QString RecordCipher::seal(const QString& plaintext, const QString& binding) const
{
    return QString::fromLatin1(seal(plaintext.toUtf8(), binding.toUtf8()));
}

QByteArray RecordCipher::open(const QByteArray& stored, const QByteArray& binding) const
{
    QByteArray plain = openUnvalidated(stored, binding);
    // Clear values skip the check and come back as they were stored.
    if (isEncrypted(stored) && !isValidUtf8(plain))
        throw RecordCryptoException(QStringLiteral("value is malformed: Invalid UTF-8 bytes"));
    return plain;
}

QByteArray RecordCipher::openUnvalidated(const QByteArray& stored, const QByteArray& binding) const
{
    if (!isEncrypted(stored))
        return stored;
    QByteArray body;
    if (!base64Decode(stored.constData() + prefix.size(), stored.size() - prefix.size(), body))
        throw RecordCryptoException(QStringLiteral("value is malformed: Invalid base64 text"));
    if (body.size() < nonceLength + tagLength)
        throw RecordCryptoException(QStringLiteral("value is malformed: Less than minimum length (12 + 16)"));

    const char* in = body.constData();
    // May be 0: an empty plaintext has a 28-byte body, and its tag is still checked.
    const int cipherLength = int(body.size()) - nonceLength - tagLength;
    QByteArray plain(cipherLength, Qt::Uninitialized);
    AesGcm& gcm = threadGcm(AesGcm::Direction::open);
    gcm.begin(AesGcm::Direction::open, m_key.constData(), in);
    gcm.addAad(binding.constData(), std::size_t(binding.size()));
    gcm.update(in + nonceLength, std::size_t(cipherLength), plain.data());
    // The decrypted bytes are unproven until the tag matches, so plain is returned only after
    // this.
    if (!gcm.finishOpen(in + nonceLength + cipherLength))
        throw RecordCryptoException(QStringLiteral("value failed authentication"));
    return plain;
}

QString RecordCipher::open(const QString& stored, const QString& binding) const
{
    return QString::fromUtf8(open(stored.toUtf8(), binding.toUtf8()));
}

} // namespace velmora
