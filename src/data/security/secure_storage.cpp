#include "data/security/secure_storage.h"

#include <QPointer>
#include <QtGlobal>
#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#endif
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace velmora {

namespace {
// Starts the job and waits for it; the job deletes itself afterwards, also
// when the wait timed out and it finishes later.
QCoro::Task<bool> runJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QPointer<QKeychain::Job> guard(job);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished.has_value()) {
        if (guard)
            guard->setAutoDelete(true);
        co_return false;
    }
    co_return true;
}

#if defined(Q_OS_LINUX)
// Whether the Secret Service's default collection, where our entries are
// written, is locked. A lookup in a locked collection whose unlock prompt was
// dismissed (or could not be shown) answers "no entry" like a missing one.
QCoro::Task<bool> defaultCollectionLocked(std::chrono::milliseconds timeout)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    QDBusPendingCallWatcher watcher(bus.asyncCall(get, int(timeout.count())));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return false; // no Secret Service, or no default collection: nothing says it is locked
    co_return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}
#else
QCoro::Task<bool> defaultCollectionLocked(std::chrono::milliseconds)
{
    co_return false;
}
#endif

QString describe(const QKeychain::Job& job)
{
    const QString detail = job.errorString().trimmed();
    return detail.isEmpty() ? QStringLiteral("error %1").arg(int(job.error()))
                            : QStringLiteral("%1 (error %2)").arg(detail).arg(int(job.error()));
}
} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout)
{
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString name)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(name);
    if (!co_await runJob(job, m_timeout))
        throw SecureStorageError(QStringLiteral("the system keyring did not answer while reading \"%1\"").arg(name));
    std::unique_ptr<QKeychain::ReadPasswordJob, void (*)(QKeychain::ReadPasswordJob*)> owner(
        job, [](QKeychain::ReadPasswordJob* j) { j->deleteLater(); });
    if (job->error() == QKeychain::EntryNotFound) {
        // Taking a locked keyring's "no entry" for an answer would make a new
        // record key over the one that opens the saved rows.
        if (co_await defaultCollectionLocked(m_timeout))
            throw SecureStorageError(
                QStringLiteral("the system keyring is locked, so \"%1\" could not be read; unlock it and try again")
                    .arg(name));
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError)
        throw SecureStorageError(
            QStringLiteral("could not read \"%1\" from the system keyring: %2").arg(name, describe(*job)));
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStorage::write(QString name, QString value)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(name);
    job->setTextData(value);
    if (!co_await runJob(job, m_timeout))
        throw SecureStorageError(QStringLiteral("the system keyring did not answer while writing \"%1\"").arg(name));
    std::unique_ptr<QKeychain::WritePasswordJob, void (*)(QKeychain::WritePasswordJob*)> owner(
        job, [](QKeychain::WritePasswordJob* j) { j->deleteLater(); });
    if (job->error() != QKeychain::NoError)
        throw SecureStorageError(
            QStringLiteral("could not write \"%1\" to the system keyring: %2").arg(name, describe(*job)));
}

QCoro::Task<std::optional<QString>> InMemorySecureStorage::read(QString name)
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> InMemorySecureStorage::write(QString name, QString value)
{
    m_entries.insert(name, value);
    co_return;
}

} // namespace velmora
