#pragma once
// A scorer tablet's own pairing secret, kept per club id and device id.
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/security/secure_storage.h"

namespace velmora {

class ProvisioningSecretStore {
public:
    virtual ~ProvisioningSecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString clubId, QString deviceId) = 0;
    // Replaces an earlier secret of the same ids.
    virtual QCoro::Task<> write(QString clubId, QString deviceId, QString secret) = 0;
};

// Secure-storage entry "velmora.provisioning_secret." + club id + "." + device id.
class SecureProvisioningSecretStore : public ProvisioningSecretStore {
public:
    // Without a storage, the system keyring.
    explicit SecureProvisioningSecretStore(std::shared_ptr<SecureStorage> storage = {});
    static QString entryName(const QString& clubId, const QString& deviceId);
    QCoro::Task<std::optional<QString>> read(QString clubId, QString deviceId) override;
    QCoro::Task<> write(QString clubId, QString deviceId, QString secret) override;

private:
    std::shared_ptr<SecureStorage> m_storage;
};

// Secrets under club id + "|" + device id, in memory.
class InMemoryProvisioningSecretStore : public ProvisioningSecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString clubId, QString deviceId) override;
    QCoro::Task<> write(QString clubId, QString deviceId, QString secret) override;

private:
    QHash<QString, QString> m_secrets;
};

} // namespace velmora
