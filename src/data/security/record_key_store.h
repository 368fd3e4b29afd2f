#pragma once
// Where the record key lives: the platform's secure storage, or memory under
// the test-run flag.
#include <QByteArray>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/security/secure_storage.h"

namespace velmora {

class RecordKeyStore {
public:
    virtual ~RecordKeyStore() = default;
    // The stored key, or none.
    virtual QCoro::Task<std::optional<QByteArray>> read() = 0;
    virtual QCoro::Task<> write(QByteArray key) = 0;
};

// The key as standard base64 in the secure-storage entry
// "velmora.record_key.v1".
class SecureRecordKeyStore : public RecordKeyStore {
public:
    static constexpr const char* entryName = "velmora.record_key.v1";
    // Without a storage, the system keyring.
    explicit SecureRecordKeyStore(std::shared_ptr<SecureStorage> storage = {});
    // None when the entry is missing or empty; FormatException when it is not
    // base64; RecordCryptoException when it does not hold 32 bytes.
    QCoro::Task<std::optional<QByteArray>> read() override;
    QCoro::Task<> write(QByteArray key) override;

private:
    std::shared_ptr<SecureStorage> m_storage;
};

class InMemoryRecordKeyStore : public RecordKeyStore {
public:
    InMemoryRecordKeyStore() = default;
    explicit InMemoryRecordKeyStore(QByteArray key) : m_key(std::move(key)) {}
    QCoro::Task<std::optional<QByteArray>> read() override;
    QCoro::Task<> write(QByteArray key) override;
    // Tests take the key away to play a lost key.
    void forget() { m_key.reset(); }

private:
    std::optional<QByteArray> m_key;
};

} // namespace velmora
