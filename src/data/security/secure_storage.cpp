#include "data/security/secure_storage.h"

#include <QPointer>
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
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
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
