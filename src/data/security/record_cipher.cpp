#include "data/security/record_cipher.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "data/security/base64.h"

namespace velmora {

namespace {
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

[[noreturn]] void cryptoFailure(const char* what)
{
    throw std::runtime_error(std::string("AES-256-GCM ") + what + " failed");
}

const QByteArray prefix = QByteArrayLiteral("R1.");

// Fetched once: an implicit fetch per operation takes the provider lock.
const EVP_CIPHER* aesGcm()
{
    static EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return fetched ? fetched : EVP_aes_256_gcm();
}

// One keyed context per thread and direction. A club load opens thousands of
// rows on several threads; a fresh context per row cost more than the AES
// work of most rows.
struct ThreadContext {
    CipherCtx ctx;
    std::array<unsigned char, RecordCipher::keyLength> key{};
    bool keyed = false;
    ~ThreadContext() { OPENSSL_cleanse(key.data(), key.size()); }
};

EVP_CIPHER_CTX* startContext(bool encrypt, const QByteArray& key, const unsigned char* nonce)
{
    thread_local ThreadContext encryptContext;
    thread_local ThreadContext decryptContext;
    ThreadContext& tc = encrypt ? encryptContext : decryptContext;
    if (!tc.ctx) {
        tc.ctx.reset(EVP_CIPHER_CTX_new());
        if (!tc.ctx)
            cryptoFailure("context");
    }
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    if (tc.keyed && std::memcmp(tc.key.data(), keyBytes, tc.key.size()) == 0) {
        // Same key: only the nonce changes, which also resets the GCM state.
        if (init(tc.ctx.get(), nullptr, nullptr, nullptr, nonce) != 1)
            cryptoFailure("setup");
        return tc.ctx.get();
    }
    tc.keyed = false;
    if (init(tc.ctx.get(), aesGcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(tc.ctx.get(), EVP_CTRL_GCM_SET_IVLEN, RecordCipher::nonceLength, nullptr) != 1 ||
        init(tc.ctx.get(), nullptr, nullptr, keyBytes, nonce) != 1)
        cryptoFailure("setup");
    std::memcpy(tc.key.data(), keyBytes, tc.key.size());
    tc.keyed = true;
    return tc.ctx.get();
}

bool isAsciiWord(const unsigned char* p)
{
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
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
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

QByteArray RecordCipher::randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        throw std::runtime_error("the secure random source failed");
    return out;
}

QByteArray RecordCipher::newKey() { return randomBytes(keyLength); }

QByteArray RecordCipher::seal(const QByteArray& plaintext, const QByteArray& binding) const
{
    const QByteArray nonce = randomBytes(nonceLength);
    QByteArray body(nonceLength + plaintext.size() + tagLength, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(body.data());
    std::memcpy(out, nonce.constData(), nonceLength);

    EVP_CIPHER_CTX* ctx = startContext(true, m_key, reinterpret_cast<const unsigned char*>(nonce.constData()));
    int len = 0;
    if (!binding.isEmpty() &&
        EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(binding.constData()),
                          int(binding.size())) != 1)
        cryptoFailure("encryption");
    int written = 0;
    if (!plaintext.isEmpty()) {
        if (EVP_EncryptUpdate(ctx, out + nonceLength, &len,
                              reinterpret_cast<const unsigned char*>(plaintext.constData()),
                              int(plaintext.size())) != 1)
            cryptoFailure("encryption");
        written = len;
    }
    if (EVP_EncryptFinal_ex(ctx, out + nonceLength + written, &len) != 1)
        cryptoFailure("encryption");
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, tagLength, out + nonceLength + plaintext.size()) != 1)
        cryptoFailure("tag");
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

    const auto* in = reinterpret_cast<const unsigned char*>(body.constData());
    const int cipherLength = int(body.size()) - nonceLength - tagLength;
    QByteArray plain(cipherLength, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());

    EVP_CIPHER_CTX* ctx = startContext(false, m_key, in);
    int len = 0;
    if (!binding.isEmpty() &&
        EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(binding.constData()),
                          int(binding.size())) != 1)
        cryptoFailure("decryption");
    int written = 0;
    if (cipherLength > 0) {
        if (EVP_DecryptUpdate(ctx, out, &len, in + nonceLength, cipherLength) != 1)
            cryptoFailure("decryption");
        written = len;
    }
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, tagLength,
                            const_cast<unsigned char*>(in + nonceLength + cipherLength)) != 1)
        cryptoFailure("tag");
    if (EVP_DecryptFinal_ex(ctx, out + written, &len) != 1)
        throw RecordCryptoException(QStringLiteral("value failed authentication"));
    return plain;
}

QString RecordCipher::open(const QString& stored, const QString& binding) const
{
    return QString::fromUtf8(open(stored.toUtf8(), binding.toUtf8()));
}

} // namespace velmora
