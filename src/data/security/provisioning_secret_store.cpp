/*
 * Keeps a pairing secret per club id and device id, either as an entry of the given secure storage
 * or in a hash held in memory. In each store read and write build the same text key from the two
 * ids, so a secret comes back when asked for with the ids it was written under.
 */
#include "data/security/provisioning_secret_store.h"

namespace velmora {

SecureProvisioningSecretStore::SecureProvisioningSecretStore(std::shared_ptr<SecureStorage> storage)
    : m_storage(storage ? std::move(storage) : std::make_shared<KeychainSecureStorage>())
{
}

QString SecureProvisioningSecretStore::entryName(const QString& clubId, const QString& deviceId)
{
    return QStringLiteral("velmora.provisioning_secret.") + clubId + QLatin1Char('.') + deviceId;
}

QCoro::Task<std::optional<QString>> SecureProvisioningSecretStore::read(QString clubId, QString deviceId)
{
    co_return co_await m_storage->read(entryName(clubId, deviceId));
}

QCoro::Task<> SecureProvisioningSecretStore::write(QString clubId, QString deviceId, QString secret)
{
    co_await m_storage->write(entryName(clubId, deviceId), secret);
}

QCoro::Task<std::optional<QString>> InMemoryProvisioningSecretStore::read(QString clubId, QString deviceId)
{
    // An unknown pair gives nullopt, while a secret stored as empty text comes back as an empty
    // string.
    const auto it = m_secrets.constFind(clubId + QLatin1Char('|') + deviceId);
    if (it == m_secrets.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> InMemoryProvisioningSecretStore::write(QString clubId, QString deviceId, QString secret)
{
    m_secrets.insert(clubId + QLatin1Char('|') + deviceId, secret);
    co_return;
}

} // namespace velmora
