// This device's own record in the club's device list, what it reports of
// itself, and the device list as the device screens show it.
#include "state/app_store_private.h"

#include <QPointer>

#include <algorithm>

#include "models/record_support.h"
#include "state/device_presence.h"

namespace velmora {

namespace {

// In microseconds, so 45 seconds. With no field changed and no force, a report 30 seconds after
// the last write is dropped, while one at exactly 45 seconds is written because the comparison is
// >=.
constexpr qint64 kDeviceRecordRewriteMicros = 45'000'000;

// Takes the list by value, so the sort reorders its own copy and the settings keep the order they
// have.
QList<int> sortedCopy(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

// Brings the in-memory record up to the store's current fields when the write is forced, due, or a
// compared field differs. True means the map was written; saving and publishing stay with the
// caller, as in syncCurrentDeviceRecord. A blank device id stops it even with force.
bool AppStorePrivate::upsertCurrentDeviceRecord(bool force)
{
    const QString deviceId = m_deviceAccess.deviceId;
    if (trimText(deviceId).isEmpty())
        return false;
    const DateTime time = now();
    // A missing write time counts as due. That test has to stand before the subtraction, which
    // dereferences the optional.
    const bool due =
        force || !m_lastDeviceRecordAt || m_lastDeviceRecordAt->microsecondsTo(time) >= kDeviceRecordRewriteMicros;

    auto stored = m_devices.find(deviceId);
    const bool exists = stored != m_devices.end();
    bool changed = !exists;
    if (exists) {
        const ClubDevice& old = stored->second;
        // The version takes part only while a label is set. An unset label is no difference, and
        // further down it leaves the version of an existing record as it was.
        changed = old.name != m_deviceAccess.scorekeeperName || old.mode != m_deviceAccess.mode
                  || old.assignedLanePairs != m_deviceAccess.assignedLanePairs
                  || old.assignedLanes != m_deviceAccess.assignedLanes || old.activity != m_currentActivity
                  || old.activeMatchId != m_activeMatchId || old.selectedTeamId != m_selectedTeamId
                  || old.selectedRowIndex != m_selectedRowIndex
                  || (m_appVersionLabel && old.appVersion != m_appVersionLabel);
    }
    if (!due && !changed)
        return false;

    const QString nowText = encodeDate(time);
    // Starting from the stored copy carries over what is not assigned below, such as registeredAt
    // and notes of a known device.
    ClubDevice record = exists ? stored->second : ClubDevice{};
    record.id = deviceId;
    record.name = m_deviceAccess.scorekeeperName;
    record.mode = m_deviceAccess.mode;
    record.assignedLanePairs = sortedCopy(m_deviceAccess.assignedLanePairs);
    record.assignedLanes = sortedCopy(m_deviceAccess.assignedLanes);
    if (!exists) {
        record.registeredAt = nowText;
        record.notes = QString();
        record.lastActivityAt = nowText;
    } else if (changed || !record.lastActivityAt) {
        record.lastActivityAt = nowText;
    }
    // Moves with every write, unlike lastActivityAt. A forced write at 12:01 with nothing changed
    // keeps an activity time of 12:00 and sets this one to 12:01.
    record.lastSeenAt = nowText;
    record.activity = m_currentActivity;
    record.activeMatchId = m_activeMatchId;
    record.selectedTeamId = m_selectedTeamId;
    record.selectedRowIndex = m_selectedRowIndex;
    if (m_appVersionLabel || !exists)
        record.appVersion = m_appVersionLabel;
    m_devices.insert_or_assign(deviceId, std::move(record));
    m_lastDeviceRecordAt = time;
    return true;
}

// Works in the order memory, listeners, save, peers. Because the save is awaited before the
// publish, a save that throws leaves the record unpublished.
QCoro::Task<> AppStorePrivate::syncCurrentDeviceRecord()
{
    // Before start-up ends the record is written with force anyway; a store
    // that could not load its club saves nothing.
    if (!m_initialized || m_disposed || q->isLoadFailed())
        co_return;
    if (!upsertCurrentDeviceRecord())
        co_return;
    notifyListeners();
    // Activity reports are started and left by the views; the store may be
    // gone or disposed when the save returns.
    const StoreAlive alive(q);
    co_await saveSnapshot();
    if (!alive || m_disposed)
        co_return;
    // Looked up again instead of kept across the save: the map or the device id may have been
    // replaced while the coroutine was suspended.
    const auto own = m_devices.find(m_deviceAccess.deviceId);
    if (own == m_devices.end())
        co_return;
    // Captures copies of the transport pointer and the record, not the store itself, so running it
    // later reads no store members.
    std::function<QCoro::Task<>()> publish = [transport = m_clubTransport, device = own->second]() {
        return transport->publishDevice(device);
    };
    co_await runBestEffort(QStringLiteral("syncCurrentDeviceRecord publishDevice"), std::move(publish));
}

QCoro::Task<> AppStore::noteCurrentDeviceActivity(DeviceActivity activity, std::optional<QString> activeMatchId)
{
    // Pages report on their own, also over a club that could not be loaded:
    // there the report changes nothing and raises nothing.
    if (isLoadFailed())
        co_return;
    // Both fields are set before the sync. If that returns early because start-up has not
    // finished, the report still sits in them for the next upsertCurrentDeviceRecord to pick up.
    d->m_currentActivity = activity;
    d->m_activeMatchId = std::move(activeMatchId);
    co_await d->syncCurrentDeviceRecord();
}

QCoro::Task<> AppStore::noteCurrentSelectedBowler(QString matchId, int rowIndex, QString teamId)
{
    if (isLoadFailed())
        co_return;
    const QString match = trimText(matchId);
    const QString team = trimText(teamId);
    // Blank ids and negative rows all become nullopt, so "nothing selected" has one form and the
    // comparison below works. Row 0 is a real selection; row -1 is none.
    const std::optional<QString> nextMatch = match.isEmpty() ? std::nullopt : std::optional<QString>(match);
    const std::optional<QString> nextTeam = team.isEmpty() ? std::nullopt : std::optional<QString>(team);
    const std::optional<int> nextRow = rowIndex < 0 ? std::nullopt : std::optional<int>(rowIndex);
    // A repeated selection ends here, so it neither refreshes the record nor starts a save.
    if (nextMatch == d->m_activeMatchId && nextTeam == d->m_selectedTeamId && nextRow == d->m_selectedRowIndex)
        co_return;
    d->m_activeMatchId = nextMatch;
    d->m_selectedTeamId = nextTeam;
    d->m_selectedRowIndex = nextRow;
    co_await d->syncCurrentDeviceRecord();
}

std::optional<ClubDevice> AppStore::currentDevice() const
{
    const auto own = d->m_devices.find(d->m_deviceAccess.deviceId);
    if (own == d->m_devices.end())
        return std::nullopt;
    return own->second;
}

DevicePresenceStatus AppStore::devicePresenceStatus(const ClubDevice& device) const
{
    // The transport's flag describes peers; this device's own record never
    // goes offline through it.
    std::optional<bool> flag;
    if (device.id != d->m_deviceAccess.deviceId) {
        // A peer the transport has not reported on leaves the flag empty, which reaches the
        // presence rule as something other than false.
        const auto reported = d->m_presenceByDeviceId.constFind(device.id);
        if (reported != d->m_presenceByDeviceId.constEnd())
            flag = reported.value();
    }
    return presence::presenceStatus(device, flag, now());
}

QString AppStore::devicePresenceLabel(const ClubDevice& device) const
{
    return presence::presenceLabel(devicePresenceStatus(device));
}

QString AppStore::sessionRoleLabelFor(const ClubDevice& device) const
{
    // Compares an optional with an id: while no host is set it equals no device, and each one is
    // labelled a participant.
    return d->normalizedSessionHostDeviceId() == device.id ? QStringLiteral("Session host")
                                                           : QStringLiteral("Participant");
}

QString AppStore::deviceLastSeenLabel(const ClubDevice& device) const
{
    return presence::lastSeenLabel(device, now());
}

QList<ClubDevice> AppStore::devices() const
{
    QList<ClubDevice> all;
    all.reserve(qsizetype(d->m_devices.size()));
    for (const auto& [id, device] : d->m_devices)
        all.append(device);
    // The statuses come through devicePresenceStatus, so the ordering also judges this device's
    // own record without the transport's flag.
    return presence::orderedDevices(std::move(all), d->m_deviceAccess.deviceId,
                                    [this](const ClubDevice& device) { return devicePresenceStatus(device); });
}

int AppStore::scorerTabletCount() const
{
    int count = 0;
    for (const auto& [id, device] : d->m_devices)
        if (device.mode == DeviceMode::scorekeeper)
            ++count;
    return count;
}

QString AppStore::deviceCountLabel() const
{
    // One is added to the scorekeeper records: none gives "Devices: 1", three give "Devices: 4".
    // Records count whether their device is online or not.
    return QStringLiteral("Devices: %1").arg(scorerTabletCount() + 1);
}

int AppStore::onlineScorerTabletCount() const
{
    int count = 0;
    // The mode is tested first, so presence is worked out for scorekeeper records alone.
    for (const auto& [id, device] : d->m_devices)
        if (device.mode == DeviceMode::scorekeeper && devicePresenceStatus(device) == DevicePresenceStatus::online)
            ++count;
    return count;
}

QList<ClubDevice> AppStore::otherAdminDevices() const
{
    QList<ClubDevice> admins;
    for (const auto& [id, device] : d->m_devices)
        if (device.mode == DeviceMode::admin && id != d->m_deviceAccess.deviceId)
            admins.append(device);
    return admins;
}

// A non-admin device, or an admin with adminScoresMatches set, gets true at once. Any other admin
// gets true only while no other device record is a scorekeeper. Presence is not asked, so a tablet
// that is offline still makes this false.
bool AppStore::startsScoringOnThisDevice() const
{
    if (d->m_deviceAccess.mode != DeviceMode::admin || d->m_deviceAccess.adminScoresMatches)
        return true;
    for (const auto& [id, device] : d->m_devices)
        if (id != d->m_deviceAccess.deviceId && device.mode == DeviceMode::scorekeeper)
            return false;
    return true;
}

} // namespace velmora
