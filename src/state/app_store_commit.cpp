// The commit every command ends in, best-effort steps, and record ids.
#include "state/app_store.h"

#include <QDebug>

#include "data/async/start_detached.h"
#include "data/platform/crash_reporting.h"
#include "data/repositories/app_repository.h"
#include "state/store_errors.h"

namespace velmora {

namespace {

// Change records kept for peers while the transport fails. Beyond this the
// oldest go: a reconnect republishes the owned state anyway.
constexpr qsizetype kMaxUnsentMutations = 1000;

} // namespace

QCoro::Task<> AppStore::commit(std::optional<SyncMutation> mutation)
{
    requireWritable();
    notifyListeners();
    // A failed save fails the command; nothing of it is published then.
    co_await saveSnapshot();

    const auto own = m_devices.find(m_deviceAccess.deviceId);
    if (own != m_devices.end()) {
        std::function<QCoro::Task<>()> publishDevice = [transport = m_clubTransport, device = own->second]() {
            return transport->publishDevice(device);
        };
        co_await runBestEffort(QStringLiteral("_commit publishDevice"), std::move(publishDevice));
    }
    if (mutation) {
        m_unsentMutations.append(std::move(*mutation));
        if (m_unsentMutations.size() > kMaxUnsentMutations) {
            const SyncMutation dropped = m_unsentMutations.takeFirst();
            qWarning().noquote() << QStringLiteral("AppStore._commit publishMutation dropped unsent change %1 (%2 %3)")
                                        .arg(dropped.id, dropped.scope, dropped.action);
        }
    }
    if (!m_unsentMutations.isEmpty())
        co_await publishPendingMutations(QStringLiteral("_commit publishMutation"));
    std::function<QCoro::Task<>()> publishLanes = [this]() { return publishLaneDisplayStates(); };
    co_await runBestEffort(QStringLiteral("_commit publishLaneDisplayStates"), std::move(publishLanes));
}

QCoro::Task<> AppStore::publishPendingMutations(QString label)
{
    // One sender at a time keeps the records in order; a record added while
    // it runs is sent by the running loop.
    if (m_publishingMutations)
        co_return;
    m_publishingMutations = true;
    while (!m_unsentMutations.isEmpty() && !m_disposed) {
        const SyncMutation next = m_unsentMutations.first();
        try {
            co_await m_clubTransport->publishMutation(next);
        } catch (...) {
            logFailure(label, currentErrorText(), QStringLiteral("AppStore.") + label);
            break;
        }
        if (!m_unsentMutations.isEmpty() && m_unsentMutations.first().id == next.id)
            m_unsentMutations.removeFirst();
    }
    m_publishingMutations = false;
}

QCoro::Task<> AppStore::saveSnapshot()
{
    requireWritable();
    AppSnapshot snapshot = buildSnapshot();
    co_await m_appRepository->saveSnapshot(std::move(snapshot));
}

QCoro::Task<> AppStore::runBestEffort(QString label, std::function<QCoro::Task<>()> step)
{
    try {
        co_await step();
    } catch (...) {
        logFailure(label, currentErrorText(), QStringLiteral("AppStore.") + label);
    }
}

void AppStore::logFailure(const QString& label, const QString& error, const QString& crashContext)
{
    // No stack trace survives a C++ exception; the label names the step.
    qWarning().noquote() << QStringLiteral("AppStore.") + label + QStringLiteral(" failed: ") + error;
    if (!crashContext.isEmpty())
        CrashReporting::recordError(error, QString(), crashContext);
}

void AppStore::startDetached(std::shared_ptr<void> keepAlive, QCoro::Task<> task, QString label)
{
    QString context = QStringLiteral("AppStore.") + label;
    velmora::startDetached(std::move(task), context, std::move(keepAlive),
                           [context](const QString& error) { CrashReporting::recordError(error, QString(), context); });
}

QString AppStore::createId(const QString& kind)
{
    const QString id = kind + QLatin1Char('-') + QString::number(now().microsecondsSinceEpoch()) + QLatin1Char('-') +
                       QString::number(m_nextGeneratedId);
    ++m_nextGeneratedId;
    return id;
}

} // namespace velmora
