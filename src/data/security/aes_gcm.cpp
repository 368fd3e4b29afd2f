/*
 * Encrypts and authenticates with AES-256-GCM through OpenSSL's EVP interface. A message runs
 * begin, addAad, update, then finishSeal or finishOpen, and the context stays keyed afterwards so
 * the next begin can be cheap. An OpenSSL failure in the steps up to the tag drops the key and
 * throws runtime_error, while a tag that does not match is an ordinary false. aesGcmSeal and
 * aesGcmOpen run that sequence on a context of their own for one message.
 */
#include "data/security/aes_gcm.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

#include "models/errors.h"

namespace velmora {

namespace {

[[noreturn]] void gcmFailure(const char* what)
{
    throw std::runtime_error(std::string("AES-256-GCM ") + what + " failed");
}

// Fetched once: an implicit fetch per key set-up takes the provider lock.
const EVP_CIPHER* gcmCipher()
{
    static EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return fetched ? fetched : EVP_aes_256_gcm();
}

const unsigned char* gcmBytes(const void* p)
{
    return static_cast<const unsigned char*>(p);
}

// EVP takes int lengths.
constexpr std::size_t gcmPiece = std::size_t(1) << 30;

void requireSize(const QByteArray& value, int size, const char* name)
{
    if (value.size() != size)
        throw ArgumentError(QStringLiteral("must be %1 bytes").arg(size), QString::fromLatin1(name));
}

} // namespace

// Defined here because the header only forward-declares the context type and so needs no OpenSSL
// include.
void AesGcm::CtxFree::operator()(EVP_CIPHER_CTX* ctx) const
{
    EVP_CIPHER_CTX_free(ctx);
}

AesGcm::AesGcm() = default;

AesGcm::~AesGcm()
{
    // OPENSSL_cleanse rather than memset: a compiler may drop a plain write to memory that is
    // about to go away.
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

void AesGcm::reset()
{
    m_ctx.reset();
    m_keyed = false;
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

void AesGcm::begin(Direction direction, const void* key, const void* nonce)
{
    const int encrypt = direction == Direction::seal ? 1 : 0;
    // m_keyed is tested first because after reset m_key is all zeros and must not count as a key
    // that is set up.
    if (m_keyed && m_direction == direction && std::memcmp(m_key.data(), key, m_key.size()) == 0) {
        // Same key: only the nonce changes, which also resets the GCM state.
        if (EVP_CipherInit_ex(m_ctx.get(), nullptr, nullptr, nullptr, gcmBytes(nonce), encrypt) != 1) {
            reset();
            gcmFailure("setup");
        }
        return;
    }
    // Cleared before any set-up, so a failure below cannot leave the old key looking usable.
    m_keyed = false;
    if (!m_ctx) {
        m_ctx.reset(EVP_CIPHER_CTX_new());
        if (!m_ctx)
            gcmFailure("context");
    }
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded, since EVP reads as many nonce bytes as the length set by then.
    if (EVP_CipherInit_ex(m_ctx.get(), gcmCipher(), nullptr, nullptr, nullptr, encrypt) != 1
        || EVP_CIPHER_CTX_ctrl(m_ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1
        || EVP_CipherInit_ex(m_ctx.get(), nullptr, nullptr, gcmBytes(key), gcmBytes(nonce), encrypt) != 1) {
        reset();
        gcmFailure("setup");
    }
    // Remembered only after the set-up succeeded; the next begin compares against this copy.
    std::memcpy(m_key.data(), key, m_key.size());
    m_direction = direction;
    m_keyed = true;
}

void AesGcm::addAad(const void* data, std::size_t size)
{
    // Pieces of at most 2^30 bytes keep each length within an int: 2.5 GiB goes in as three calls,
    // of 1, 1 and 0.5 GiB. With size 0 the loop does not run and data is not touched.
    for (std::size_t offset = 0; offset < size; offset += gcmPiece) {
        int written = 0;
        const int length = int(std::min(gcmPiece, size - offset));
        // A null output pointer is how EVP is told that the input is additional data and not text.
        if (EVP_CipherUpdate(m_ctx.get(), nullptr, &written, gcmBytes(data) + offset, length) != 1) {
            reset();
            gcmFailure("additional data");
        }
    }
}

void AesGcm::update(const void* in, std::size_t size, void* out)
{
    auto* target = static_cast<unsigned char*>(out);
    for (std::size_t offset = 0; offset < size; offset += gcmPiece) {
        int written = 0;
        const int length = int(std::min(gcmPiece, size - offset));
        // GCM works as a stream cipher, so each call gives out exactly as many bytes as it took
        // in. That lets the same offset serve both sides, and any other count is treated as a
        // failure.
        if (EVP_CipherUpdate(m_ctx.get(), target + offset, &written, gcmBytes(in) + offset, length) != 1
            || written != length) {
            reset();
            gcmFailure(m_direction == Direction::seal ? "encryption" : "decryption");
        }
    }
}

void AesGcm::finishSeal(void* tag)
{
    unsigned char rest[EVP_MAX_BLOCK_LENGTH];
    int written = 0;
    // The tag exists only after the final call, which adds no bytes in GCM. The tag is fetched
    // second for that reason.
    if (EVP_CipherFinal_ex(m_ctx.get(), rest, &written) != 1 || written != 0
        || EVP_CIPHER_CTX_ctrl(m_ctx.get(), EVP_CTRL_GCM_GET_TAG, tagLength, tag) != 1) {
        reset();
        gcmFailure("encryption");
    }
}

bool AesGcm::finishOpen(const void* tag)
{
    // The control call takes a non-const pointer, so the caller's tag is copied first.
    unsigned char expected[tagLength];
    std::memcpy(expected, tag, tagLength);
    if (EVP_CIPHER_CTX_ctrl(m_ctx.get(), EVP_CTRL_GCM_SET_TAG, tagLength, expected) != 1) {
        reset();
        gcmFailure("tag");
    }
    unsigned char rest[EVP_MAX_BLOCK_LENGTH];
    int written = 0;
    // The final call compares the tag set above with the computed one. A mismatch returns false
    // without a reset, leaving the key set up; a caller that wants it gone calls reset itself.
    return EVP_CipherFinal_ex(m_ctx.get(), rest, &written) == 1 && written == 0;
}

QByteArray aesGcmSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                      const QByteArray& plaintext)
{
    requireSize(key, AesGcm::keyLength, "key");
    requireSize(nonce, AesGcm::nonceLength, "nonce");
    // Room for text and tag together: 3 bytes of plaintext give 19 bytes, with the tag starting at
    // offset 3.
    QByteArray out(plaintext.size() + AesGcm::tagLength, Qt::Uninitialized);
    AesGcm gcm;
    gcm.begin(AesGcm::Direction::seal, key.constData(), nonce.constData());
    gcm.addAad(aad.constData(), std::size_t(aad.size()));
    gcm.update(plaintext.constData(), std::size_t(plaintext.size()), out.data());
    gcm.finishSeal(out.data() + plaintext.size());
    return out;
}

std::optional<QByteArray> aesGcmOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                                     const QByteArray& sealed)
{
    requireSize(key, AesGcm::keyLength, "key");
    requireSize(nonce, AesGcm::nonceLength, "nonce");
    if (sealed.size() < AesGcm::tagLength)
        return std::nullopt;
    // Cannot be negative after the check above. Exactly 16 bytes give 0, a sealed empty text,
    // which still has to pass the tag check and then comes back as an empty array rather than
    // nullopt.
    const qsizetype cipherLength = sealed.size() - AesGcm::tagLength;
    QByteArray plain(cipherLength, Qt::Uninitialized);
    AesGcm gcm;
    gcm.begin(AesGcm::Direction::open, key.constData(), nonce.constData());
    gcm.addAad(aad.constData(), std::size_t(aad.size()));
    gcm.update(sealed.constData(), std::size_t(cipherLength), plain.data());
    // plain already holds decrypted bytes here, but they are unproven until the tag matches, so
    // they are discarded with the local array.
    if (!gcm.finishOpen(sealed.constData() + cipherLength))
        return std::nullopt;
    return plain;
}

} // namespace velmora
