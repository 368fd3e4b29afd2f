// The session host of the club network, the admin PIN with its lockout, and
// a scorer tablet's admin unlock.
#include "state/app_store_private.h"

#include "models/record_support.h"
#include "state/admin_pin.h"
#include "state/device_names.h"

namespace velmora {

namespace {

// The demonstration club ships with the default PIN on purpose.
const QString kDemoClubId = QStringLiteral("demo-club");

} // namespace

// ---- Session host ------------------------------------------------------------

QCoro::Task<> AppStore::setSessionHost(QString deviceId)
{
    d->requireWritable();
    if (d->m_devices.find(deviceId) == d->m_devices.end())
        co_return;
    const QString nowText = encodeDate(now());
    // Worked out before m_session is replaced below. With no host the optional is empty and equals
    // no id, so the claim counts as new.
    const bool alreadyHost = d->normalizedSessionHostDeviceId() == trimText(deviceId);
    // Choosing the present host again keeps its claim time: claimed at 18:00 and set again at
    // 19:30, it stays claimed at 18:00 and only the last time becomes 19:30. Another device gets
    // 19:30 for both.
    const QString claimedAt = alreadyHost ? d->m_session.hostClaimedAt.value_or(nowText) : nowText;
    d->m_session = ClubSession{deviceId, claimedAt, nowText};

    Json payload = Json::object();
    payload["hostDeviceId"] = deviceId;
    SyncMutation mutation = d->buildMutation(alreadyHost ? ChangeAction::refreshHost : ChangeAction::setHost,
                                             ChangeScope::session, deviceId, payload);
    co_await d->commit(std::move(mutation));
}

QCoro::Task<> AppStore::clearSessionHost()
{
    d->requireWritable();
    // Read before the session is emptied, because the change record must still name the device
    // that gave up the role. Without a host nothing is committed.
    const std::optional<QString> formerHost = d->normalizedSessionHostDeviceId();
    if (!formerHost)
        co_return;
    d->m_session = ClubSession{std::nullopt, std::nullopt, encodeDate(now())};

    SyncMutation mutation = d->buildMutation(ChangeAction::clearHost, ChangeScope::session, formerHost);
    co_await d->commit(std::move(mutation));
}

bool AppStore::hasSessionHost() const
{
    return d->normalizedSessionHostDeviceId().has_value();
}

// saveClub and saveApplicationSettings refuse a port change while this is true. One match in
// progress is enough, even with no host chosen.
bool AppStore::hasActiveLiveSession() const
{
    if (hasSessionHost())
        return true;
    for (const auto& [id, match] : d->m_matches)
        if (match.status == MatchStatus::inProgress)
            return true;
    return false;
}

bool AppStore::isCurrentDeviceSessionHost() const
{
    const QString ownId = trimText(d->m_deviceAccess.deviceId);
    return !ownId.isEmpty() && d->normalizedSessionHostDeviceId() == ownId;
}

std::optional<ClubDevice> AppStore::sessionHostDevice() const
{
    const std::optional<QString> hostId = d->normalizedSessionHostDeviceId();
    if (!hostId)
        return std::nullopt;
    const auto host = d->m_devices.find(*hostId);
    // The session can name a device that has no record; sessionHostLabel then calls it unknown,
    // not unselected.
    if (host == d->m_devices.end())
        return std::nullopt;
    return host->second;
}

QString AppStore::sessionHostLabel() const
{
    if (!hasSessionHost())
        return QStringLiteral("Not selected");
    const std::optional<ClubDevice> host = sessionHostDevice();
    return host ? device_names::shownName(*host) : QStringLiteral("Unknown device");
}

// ---- Admin PIN ---------------------------------------------------------------

bool AppStore::matchesAdminPin(const QString& entered)
{
    pin::PinAttempts attempts{d->m_failedPinAttempts, d->m_pinLockedUntil};
    const bool matched = pin::checkAdminPin(attempts, entered, d->m_settings.adminPin, now());
    // The check works on a copy of the counter and the lock time, so both go back whatever the
    // outcome; otherwise the next entry would start from the old count.
    d->m_failedPinAttempts = attempts.failedAttempts;
    d->m_pinLockedUntil = attempts.lockedUntil;
    return matched;
}

bool AppStore::isPinLockedOut() const
{
    return pin::isLockedOut({d->m_failedPinAttempts, d->m_pinLockedUntil}, now());
}

QString AppStore::pinErrorText() const
{
    return isPinLockedOut() ? QStringLiteral("Too many wrong PINs. Wait a minute, then try again.")
                            : QStringLiteral("PIN did not match.");
}

bool AppStore::usesDefaultAdminPin() const
{
    if (d->m_club.id == kDemoClubId)
        return false;
    return d->m_settings.adminPin == ApplicationSettings::defaultAdminPin();
}

// ---- Admin unlock ------------------------------------------------------------

bool AppStore::unlockAdmin(const QString& entered)
{
    const bool matched = matchesAdminPin(entered);
    // The PIN is checked and counted in every mode, but only a scorekeeper tablet has a lock to
    // open. A wrong PIN leaves an already unlocked tablet unlocked.
    if (matched && d->m_deviceAccess.mode == DeviceMode::scorekeeper) {
        d->m_kioskUnlocked = true;
        d->notifyListeners();
    }
    return matched;
}

void AppStore::lockToKiosk()
{
    if (d->m_deviceAccess.mode != DeviceMode::scorekeeper)
        return;
    d->m_kioskUnlocked = false;
    d->notifyListeners();
}

bool AppStore::isAdminSession() const
{
    // Any mode but scorekeeper counts here. An unlocked tablet still answers false and is let in
    // through canManageThisDevice.
    return d->m_deviceAccess.mode != DeviceMode::scorekeeper;
}

bool AppStore::isKioskUnlocked() const
{
    // The mode is tested too, so a flag left set means nothing once the device is no longer a
    // scorekeeper.
    return d->m_deviceAccess.mode == DeviceMode::scorekeeper && d->m_kioskUnlocked;
}

bool AppStore::canManageThisDevice() const
{
    return isAdminSession() || isKioskUnlocked();
}

} // namespace velmora
