// This device's own record in the club's device list.
#include "state/app_store.h"

#include <algorithm>

#include "models/record_support.h"

namespace velmora {

namespace {

constexpr qint64 kDeviceRecordRewriteMicros = 45'000'000;

QList<int> sortedCopy(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

bool AppStore::upsertCurrentDeviceRecord(bool force)
{
    const QString deviceId = m_deviceAccess.deviceId;
    if (trimText(deviceId).isEmpty())
        return false;
    const DateTime time = now();
    const bool due = force || !m_lastDeviceRecordAt ||
                     m_lastDeviceRecordAt->microsecondsTo(time) >= kDeviceRecordRewriteMicros;

    auto stored = m_devices.find(deviceId);
    const bool exists = stored != m_devices.end();
    bool changed = !exists;
    if (exists) {
        const ClubDevice& old = stored->second;
        changed = old.name != m_deviceAccess.scorekeeperName || old.mode != m_deviceAccess.mode ||
                  old.assignedLanePairs != m_deviceAccess.assignedLanePairs ||
                  old.assignedLanes != m_deviceAccess.assignedLanes || old.activity != m_currentActivity ||
                  old.activeMatchId != m_activeMatchId || old.selectedTeamId != m_selectedTeamId ||
                  old.selectedRowIndex != m_selectedRowIndex ||
                  (m_appVersionLabel && old.appVersion != m_appVersionLabel);
    }
    if (!due && !changed)
        return false;

    const QString nowText = encodeDate(time);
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
    record.lastSeenAt = nowText;
    record.activity = m_currentActivity;
    record.activeMatchId = m_activeMatchId;
    record.selectedTeamId = m_selectedTeamId;
    record.selectedRowIndex = m_selectedRowIndex;
    if (m_appVersionLabel || !exists)
        record.appVersion = m_appVersionLabel;
    if (exists)
        stored.value() = std::move(record);
    else
        m_devices.insert({deviceId, std::move(record)});
    m_lastDeviceRecordAt = time;
    return true;
}

} // namespace velmora
