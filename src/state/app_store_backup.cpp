// Backups, restoring one, resetting this device and the demonstration club.
// Every operation that replaces the state writes a safety backup first and
// stops, unchanged, when that fails.
#include "state/app_store_private.h"

#include <qcoro/qcorofuture.h>

#include "data/demo/demo_data.h"
#include "data/files/exports.h"
#include "models/errors.h"
#include "models/record_support.h"
#include "state/store_errors.h"
#include "utils/export_utils.h"

namespace velmora {

namespace {

constexpr int kNewestReadableSchema = AppSnapshot::currentSchemaVersion;

// The checks of a backup text, in order; the snapshot it holds.
AppSnapshot readBackupText(const QString& text, const WallClock& clock)
{
    // A format error for nesting too deep to copy, and ones a club member
    // understands for a file that is no JSON at all (a picture, a CSV...)
    // and for a backup that is damaged or cut off.
    Json json;
    try {
        json = parseJsonText(text);
    } catch (const FormatException& e) {
        if (e.message().startsWith(QLatin1String("JSON nested deeper")))
            throw;
        if (beginsAsBackup(text))
            throw FormatException(damagedBackupMessage());
        throw FormatException(QStringLiteral("This file is not a Velmora backup: it is not JSON."));
    }
    if (!json.is_object())
        throw FormatException(QStringLiteral("Backup file must contain a JSON object."));
    const auto club = json.find("club");
    if (club == json.end() || !club->is_object())
        throw FormatException(QStringLiteral("This file is not a Velmora backup (no club data found)."));
    const auto schema = json.find("schemaVersion");
    if (schema != json.end() && readInt64(*schema) > kNewestReadableSchema)
        throw FormatException(QStringLiteral("This backup was made by a newer version of Velmora. Update the app on "
                                             "this device, then restore again."));
    return AppSnapshot::fromJson(json, clock);
}

// The safety backup before a replacement: when it cannot be written the
// replacement does not start, and its failure says that nothing changed.
QCoro::Task<> safetyBackup(AppStore& store, QString label)
{
    std::exception_ptr failure;
    try {
        co_await store.exportBackup(std::move(label));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw ReplacementNotSaved(failure);
}

} // namespace

QCoro::Task<QString> AppStore::exportBackup(QString label)
{
    const Json state = snapshot();
    QString path = co_await exportBackupFile(d->m_options.exports, state, now(), std::move(label));
    co_return path;
}

QCoro::Task<std::optional<QString>> AppStore::restoreBackup()
{
    const StoreAlive alive(this);
    const std::optional<PickedBackupFile> picked = co_await pickBackupFile(d->m_options.exports);
    if (!picked || !alive)
        co_return std::nullopt;
    co_await restoreBackupJson(picked->content);
    co_return std::optional<QString>(picked->name);
}

QCoro::Task<> AppStore::restoreBackupJson(QString text)
{
    AppSnapshot restored = readBackupText(text, clock());
    const StoreAlive alive(this);
    co_await safetyBackup(*this, QStringLiteral("pre_restore"));
    if (!alive)
        co_return;
    co_await d->installReplacement(std::move(restored), true, QStringLiteral("restoreBackupJson"));
}

QCoro::Task<> AppStore::resetAll(bool backup)
{
    // This device keeps who it is and where it scores; what it learnt from a
    // host does not survive.
    DeviceAccessConfig access = d->m_deviceAccess;
    access.adminScoresMatches = false;
    access.hostProofSeen = false;

    const StoreAlive alive(this);
    if (backup)
        co_await safetyBackup(*this, QStringLiteral("pre_reset"));
    if (!alive)
        co_return;

    AppSnapshot empty = AppSnapshot::empty();
    empty.nextGeneratedId = 1;
    empty.nextPlayerSequence = 1;
    empty.hasCompletedWelcome = false;
    empty.applicationSettings = d->m_settings;
    empty.clubBrandingSettings = ClubBrandingSettings::defaults();
    empty.deviceAccess = std::move(access);
    empty.club = BowlingClub::empty();
    empty.tvAdSettings = TvAdSettings::defaults();
    co_await d->installReplacement(std::move(empty), false, QStringLiteral("resetAll"));
    if (!alive)
        co_return;
    // Only once the empty club is saved: a reset that fails keeps the club
    // and its tablets paired.
    co_await d->m_pairing->forgetAllPairedDevices();
}

QCoro::Task<> AppStore::loadDemoData()
{
    const DeviceAccessConfig access = d->m_deviceAccess;
    const StoreAlive alive(this);
    co_await safetyBackup(*this, QStringLiteral("pre_demo"));
    if (!alive)
        co_return;
    AppSnapshot demo = buildDemoSnapshot(d->m_settings, access);
    co_await d->installReplacement(std::move(demo), false, QStringLiteral("loadDemoData"));
}

QCoro::Task<> AppStorePrivate::installReplacement(AppSnapshot snapshot, bool isBackupRestore, QString label)
{
    const quint64 savesBefore = m_installedSnapshotSaves;
    const StoreAlive alive(q);
    try {
        co_await installSnapshot(std::move(snapshot), isBackupRestore);
    } catch (...) {
        if (!alive)
            throw;
        // Once the new state is saved the operation has happened; a later
        // restart of the TV server or the network is only logged.
        if (m_installedSnapshotSaves == savesBefore)
            throw;
        logFailure(label + QStringLiteral(" after install"), currentErrorText(), QStringLiteral("AppStore.") + label);
    }
}

} // namespace velmora
