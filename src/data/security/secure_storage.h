#pragma once
// Named text entries in the platform's secure storage (the desktop keyring
// through qtkeychain), behind a small interface so tests and the test-run
// flag use memory instead.
#include <QHash>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/errors.h"

namespace velmora {

// Secure storage did not answer or refused; the message says why.
class SecureStorageError : public VelmoraError {
public:
    explicit SecureStorageError(const QString& message)
        : VelmoraError(QStringLiteral("SecureStorageException: "), message)
    {
    }
};

class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    // The entry's text, or none when there is no such entry.
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    // Writes the entry, replacing an earlier value.
    virtual QCoro::Task<> write(QString name, QString value) = 0;
};

// The desktop keyring (Secret Service on Linux). Never falls back to storing
// entries in the clear. A keyring that does not answer within the time-out
// fails the call instead of leaving it waiting.
class KeychainSecureStorage : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("Velmora"),
                                   std::chrono::milliseconds timeout = std::chrono::seconds(30));
    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<> write(QString name, QString value) override;

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
};

class InMemorySecureStorage : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<> write(QString name, QString value) override;
    // Direct access for tests and composition.
    QHash<QString, QString>& entries() { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

} // namespace velmora
