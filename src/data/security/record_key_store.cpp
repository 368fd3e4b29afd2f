/*
 * Loads and saves the record key, as base64 text in secure storage or as plain bytes in memory.
 * Reading tells a missing key, given as nullopt, from a damaged one, which throws, so a caller
 * does not mistake damage for a first run.
 */
#include "data/security/record_key_store.h"

#include "data/security/record_cipher.h"

namespace velmora {

SecureRecordKeyStore::SecureRecordKeyStore(std::shared_ptr<SecureStorage> storage)
    : m_storage(storage ? std::move(storage) : std::make_shared<KeychainSecureStorage>())
{
}

QCoro::Task<std::optional<QByteArray>> SecureRecordKeyStore::read()
{
    const std::optional<QString> text = co_await m_storage->read(QString::fromLatin1(entryName));
    if (!text || text->isEmpty())
        co_return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The original text is checked as well, because toLatin1 cannot carry characters outside
    // Latin-1 and the decoder sees only its result.
    bool latin1 = true;
    for (const QChar c : *text)
        latin1 = latin1 && c.unicode() < 0x80;
    if (!latin1 || decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        throw FormatException(QStringLiteral("Invalid base64 text in the stored record key"));
    // Valid base64 may still hold another length; RecordCipher takes 32 bytes only.
    if (decoded.decoded.size() != RecordCipher::keyLength)
        throw RecordCryptoException(QStringLiteral("stored record key has wrong length"));
    co_return decoded.decoded;
}

QCoro::Task<> SecureRecordKeyStore::write(QByteArray key)
{
    co_await m_storage->write(QString::fromLatin1(entryName), QString::fromLatin1(key.toBase64()));
}

QCoro::Task<std::optional<QByteArray>> InMemoryRecordKeyStore::read()
{
    // A copy: co_return of a member would move it out.
    co_return std::optional<QByteArray>(m_key);
}

QCoro::Task<> InMemoryRecordKeyStore::write(QByteArray key)
{
    m_key = key;
    co_return;
}

} // namespace velmora
