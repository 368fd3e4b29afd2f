#pragma once
// AES-256-GCM sealing of the values the local database stores. A sealed
// value is "R1." + base64(nonce[12] | ciphertext | tag[16]); the binding text
// (where the value is stored) is the additional authenticated data, so a
// value copied into another row does not open.
#include <QByteArray>
#include <QString>

#include "models/errors.h"

namespace velmora {

// A value that does not open, or a stored key that is unusable.
class RecordCryptoException : public VelmoraError {
public:
    explicit RecordCryptoException(const QString& message)
        : VelmoraError(QStringLiteral("RecordCryptoException: "), message)
    {
    }
};

// No record key is stored while sealed values exist: the key that sealed them
// is gone and a new one would never open them.
class RecordKeyLost : public std::runtime_error {
public:
    RecordKeyLost()
        : std::runtime_error("RecordKeyLost: encrypted records exist but their record key is no longer stored")
    {
    }
};

class RecordCipher {
public:
    static constexpr int keyLength = 32;
    static constexpr int nonceLength = 12;
    static constexpr int tagLength = 16;

    // ArgumentError unless the key is 32 bytes.
    explicit RecordCipher(const QByteArray& key);

    // Plaintext and binding are taken as UTF-8 bytes. Thread-safe.
    QByteArray seal(const QByteArray& plaintext, const QByteArray& binding) const;
    QString seal(const QString& plaintext, const QString& binding) const;
    // A value without the "R1." prefix is a legacy clear value and comes back
    // unchanged; anything else must authenticate (RecordCryptoException).
    QByteArray open(const QByteArray& stored, const QByteArray& binding) const;
    QString open(const QString& stored, const QString& binding) const;
    // open without the UTF-8 check, for a caller whose parser checks it.
    QByteArray openUnvalidated(const QByteArray& stored, const QByteArray& binding) const;

    static bool isEncrypted(const QByteArray& text) { return text.startsWith("R1."); }
    static bool isEncrypted(const QString& text) { return text.startsWith(QLatin1String("R1.")); }
    // 32 bytes from the secure random source.
    static QByteArray newKey();

private:
    QByteArray m_key;
};

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(const QByteArray& bytes);

} // namespace velmora
