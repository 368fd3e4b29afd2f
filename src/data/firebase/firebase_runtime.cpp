#include "data/firebase/firebase_runtime.h"

#include <QDebug>

namespace velmora {

FirebaseRuntime& FirebaseRuntime::instance()
{
    // The program's own runtime comes from the service registry; this one
    // serves what is handed none and stays off.
    static FirebaseRuntime runtime(false);
    return runtime;
}

FirebaseRuntime::FirebaseRuntime(bool cloudEnabled, DatabaseFactory factory)
    : m_cloudEnabled(cloudEnabled), m_factory(std::move(factory))
{
}

void FirebaseRuntime::setDatabaseFactory(DatabaseFactory factory)
{
    m_factory = std::move(factory);
}

QCoro::Task<bool> FirebaseRuntime::ensureInitialized()
{
    if (!m_cloudEnabled)
        co_return false;
    if (m_initialized)
        co_return true;
    if (!m_factory) {
        qWarning() << "Cloud switch is on, but no cloud database client is linked into this program.";
        co_return false;
    }
    try {
        m_database = m_factory();
    } catch (const std::exception& e) {
        qWarning() << "Cloud database could not be started:" << e.what();
        m_database.reset();
    }
    m_initialized = m_database != nullptr;
    co_return m_initialized;
}

} // namespace velmora
