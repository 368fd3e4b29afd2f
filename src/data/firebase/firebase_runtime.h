#pragma once
// The one guard in front of every use of the cloud backend. With the build's
// cloud switch off it answers "not ready" every time and touches nothing.
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/firebase/cloud_database.h"

namespace velmora {

class FirebaseRuntime {
public:
    // Brings up the client of the default database; null or a failure means
    // the cloud cannot be used.
    using DatabaseFactory = std::function<std::shared_ptr<CloudDatabase>()>;

    // A runtime with the cloud off, for what is handed no runtime; the
    // program's own is registered in the service registry.
    static FirebaseRuntime& instance();

    explicit FirebaseRuntime(bool cloudEnabled, DatabaseFactory factory = {});
    FirebaseRuntime(const FirebaseRuntime&) = delete;
    FirebaseRuntime& operator=(const FirebaseRuntime&) = delete;

    // The program that links a cloud client registers it here before the
    // cloud is first used.
    void setDatabaseFactory(DatabaseFactory factory);

    // True when the cloud app and its default database may be used. The
    // database is brought up once; a failed attempt is tried again at the
    // next call.
    QCoro::Task<bool> ensureInitialized();

    bool cloudEnabled() const { return m_cloudEnabled; }
    bool isInitialized() const { return m_initialized; }
    // The default database; null until ensureInitialized answered true.
    CloudDatabase* database() const { return m_initialized ? m_database.get() : nullptr; }

private:
    bool m_cloudEnabled;
    DatabaseFactory m_factory;
    bool m_initialized = false;
    std::shared_ptr<CloudDatabase> m_database;
};

} // namespace velmora
