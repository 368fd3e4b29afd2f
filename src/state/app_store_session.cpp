// The session host of the club network, the admin PIN with its lockout, and
// a scorer tablet's admin unlock.
#include "state/app_store.h"

#include "models/record_support.h"
#include "state/admin_pin.h"

namespace velmora {

namespace {

// The demonstration club ships with the default PIN on purpose.
const QString kDemoClubId = QStringLiteral("demo-club");

} // namespace

// ---- Session host ------------------------------------------------------------

QCoro::Task<> AppStore::setSessionHost(QString deviceId)
{
    requireWritable();
    if (m_devices.find(deviceId) == m_devices.end())
        co_return;
    const QString nowText = encodeDate(now());
    const bool alreadyHost = normalizedSessionHostDeviceId() == trimText(deviceId);
    const QString claimedAt = alreadyHost ? m_session.hostClaimedAt.value_or(nowText) : nowText;
    m_session = ClubSession{deviceId, claimedAt, nowText};

    Json payload = Json::object();
    payload["hostDeviceId"] = deviceId;
    SyncMutation mutation = buildMutation(alreadyHost ? ChangeAction::refreshHost : ChangeAction::setHost,
                                          ChangeScope::session, deviceId, payload);
    co_await commit(std::move(mutation));
}

QCoro::Task<> AppStore::clearSessionHost()
{
    requireWritable();
    const std::optional<QString> formerHost = normalizedSessionHostDeviceId();
    if (!formerHost)
        co_return;
    m_session = ClubSession{std::nullopt, std::nullopt, encodeDate(now())};

    SyncMutation mutation = buildMutation(ChangeAction::clearHost, ChangeScope::session, formerHost);
    co_await commit(std::move(mutation));
}

bool AppStore::hasSessionHost() const { return normalizedSessionHostDeviceId().has_value(); }

bool AppStore::hasActiveLiveSession() const
{
    if (hasSessionHost())
        return true;
    for (const auto& [id, match] : m_matches)
        if (match.status == MatchStatus::inProgress)
            return true;
    return false;
}

bool AppStore::isCurrentDeviceSessionHost() const
{
    const QString ownId = trimText(m_deviceAccess.deviceId);
    return !ownId.isEmpty() && normalizedSessionHostDeviceId() == ownId;
}

std::optional<ClubDevice> AppStore::sessionHostDevice() const
{
    const std::optional<QString> hostId = normalizedSessionHostDeviceId();
    if (!hostId)
        return std::nullopt;
    const auto host = m_devices.find(*hostId);
    if (host == m_devices.end())
        return std::nullopt;
    return host->second;
}

QString AppStore::sessionHostLabel() const
{
    if (!hasSessionHost())
        return QStringLiteral("Not selected");
    const std::optional<ClubDevice> host = sessionHostDevice();
    return host ? host->name : QStringLiteral("Unknown device");
}

// ---- Admin PIN ---------------------------------------------------------------

bool AppStore::matchesAdminPin(const QString& entered)
{
    pin::PinAttempts attempts{m_failedPinAttempts, m_pinLockedUntil};
    const bool matched = pin::checkAdminPin(attempts, entered, m_settings.adminPin, now());
    m_failedPinAttempts = attempts.failedAttempts;
    m_pinLockedUntil = attempts.lockedUntil;
    return matched;
}

bool AppStore::isPinLockedOut() const { return pin::isLockedOut({m_failedPinAttempts, m_pinLockedUntil}, now()); }

QString AppStore::pinErrorText() const
{
    return isPinLockedOut() ? QStringLiteral("Too many wrong PINs. Wait a minute, then try again.")
                            : QStringLiteral("PIN did not match.");
}

bool AppStore::usesDefaultAdminPin() const
{
    if (m_club.id == kDemoClubId)
        return false;
    return m_settings.adminPin == ApplicationSettings::defaultAdminPin();
}

// ---- Admin unlock ------------------------------------------------------------

bool AppStore::unlockAdmin(const QString& entered)
{
    const bool matched = matchesAdminPin(entered);
    if (matched && m_deviceAccess.mode == DeviceMode::scorekeeper) {
        m_kioskUnlocked = true;
        notifyListeners();
    }
    return matched;
}

void AppStore::lockToKiosk()
{
    if (m_deviceAccess.mode != DeviceMode::scorekeeper)
        return;
    m_kioskUnlocked = false;
    notifyListeners();
}

bool AppStore::isAdminSession() const { return m_deviceAccess.mode != DeviceMode::scorekeeper; }

bool AppStore::isKioskUnlocked() const { return m_deviceAccess.mode == DeviceMode::scorekeeper && m_kioskUnlocked; }

bool AppStore::canManageThisDevice() const { return isAdminSession() || isKioskUnlocked(); }

} // namespace velmora
