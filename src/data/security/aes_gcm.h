#pragma once
// AES-256-GCM with 12-byte nonces and 16-byte tags, thin over OpenSSL. Every
// sealed format of ours (LAN lines, stored values, provisioning packages) is
// made and opened here; the formats around it stay with their owners.
#include <QByteArray>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>

struct evp_cipher_ctx_st;

namespace velmora {

class AesGcm {
public:
    static constexpr int keyLength = 32;
    static constexpr int nonceLength = 12;
    static constexpr int tagLength = 16;

    enum class Direction { seal, open };

    // One context for many messages: setting a key up costs more than the
    // AES work of a short message, so a context is keyed again only when the
    // key or the direction changes. Not shared between threads.
    AesGcm();
    ~AesGcm();
    AesGcm(const AesGcm&) = delete;
    AesGcm& operator=(const AesGcm&) = delete;

    // Starts a message; key and nonce are keyLength and nonceLength bytes.
    void begin(Direction direction, const void* key, const void* nonce);
    // Additional authenticated data, before any text.
    void addAad(const void* data, std::size_t size);
    // One byte out for each byte in; `out` may be `in`.
    void update(const void* in, std::size_t size, void* out);
    // Writes tagLength bytes.
    void finishSeal(void* tag);
    // False when the tag does not match: what update wrote must be dropped.
    [[nodiscard]] bool finishOpen(const void* tag);
    // Forgets the key; the next begin sets everything up again.
    void reset();

private:
    struct CtxFree {
        void operator()(evp_cipher_ctx_st* ctx) const;
    };

    std::unique_ptr<evp_cipher_ctx_st, CtxFree> m_ctx;
    std::array<unsigned char, keyLength> m_key{};
    Direction m_direction = Direction::seal;
    bool m_keyed = false;
};

// One message at once: ciphertext followed by its tag, the layout of every
// sealed format of ours. ArgumentError for a key or nonce of the wrong size.
QByteArray aesGcmSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                      const QByteArray& plaintext);
// The plaintext, or nothing when `sealed` is shorter than a tag or does not
// authenticate under key, nonce and aad.
std::optional<QByteArray> aesGcmOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                                     const QByteArray& sealed);

} // namespace velmora
