// The store's small companions: its options, the observable text and the
// read-only state views get.
#include "state/app_store_private.h"

#include "data/platform/app_environment.h"

namespace velmora {

// Copies just these five settings; the TV server options, the ad folder and the Sync Now waits
// keep their defaults, such as a poll every 250 ms.
AppStoreOptions AppStoreOptions::from(const AppEnvironment& environment)
{
    AppStoreOptions options;
    options.testRun = environment.testRun;
    options.exports = environment.exports;
    options.openAddress = environment.openAddress;
    options.clock = environment.clock;
    options.build = environment.build;
    return options;
}

void ObservableText::setValue(const std::optional<QString>& value)
{
    // None and an empty text are different values here, so going from one to the other does
    // notify.
    if (m_value == value)
        return;
    // Stored before the signal, so a slot that reads value() already gets the new text.
    m_value = value;
    emit valueChanged();
}

const WallClock& AppStore::clock() const
{
    return d->m_options.clock;
}
const BuildSettings& AppStore::build() const
{
    return d->m_options.build;
}
// Like most getters here, this returns a reference into the store's private state, not a copy. It
// shows later changes and is valid no longer than the store, so code that needs the old value, or
// holds it across a co_await, should take a copy.
const BowlingClub& AppStore::club() const
{
    return d->m_club;
}
const ApplicationSettings& AppStore::settings() const
{
    return d->m_settings;
}
const ClubBrandingSettings& AppStore::branding() const
{
    return d->m_branding;
}
const TvAdSettings& AppStore::tvAdSettings() const
{
    return d->m_tvAdSettings;
}
const DeviceAccessConfig& AppStore::deviceAccess() const
{
    return d->m_deviceAccess;
}
const ClubSession& AppStore::session() const
{
    return d->m_session;
}
bool AppStore::hasCompletedWelcome() const
{
    return d->m_hasCompletedWelcome;
}
qint64 AppStore::nextGeneratedId() const
{
    return d->m_nextGeneratedId;
}
qint64 AppStore::nextPlayerSequence() const
{
    return d->m_nextPlayerSequence;
}
DeviceActivity AppStore::currentActivity() const
{
    return d->m_currentActivity;
}
const std::optional<QString>& AppStore::activeMatchId() const
{
    return d->m_activeMatchId;
}
const std::optional<QString>& AppStore::selectedTeamId() const
{
    return d->m_selectedTeamId;
}
// Row 0 is a valid selection, so test whether the optional holds a value, not whether the number
// is zero.
const std::optional<int>& AppStore::selectedRowIndex() const
{
    return d->m_selectedRowIndex;
}
bool AppStore::isRemoteConnected() const
{
    return d->m_remoteConnected;
}
// Reads the same flag as isRemoteConnected(), so the two cannot disagree.
bool AppStore::isRemoteSyncConnected() const
{
    return d->m_remoteConnected;
}
bool AppStore::isInstallingSnapshot() const
{
    return d->m_installingSnapshot;
}
// Not const, because callers get the live object: they can connect to its valueChanged() signal as
// well as read it.
ObservableText& AppStore::connectedClientId()
{
    return *d->m_connectedClientId;
}
const RecordMap<League>& AppStore::leagueRecords() const
{
    return d->m_leagues;
}
const RecordMap<Team>& AppStore::teamRecords() const
{
    return d->m_teams;
}
const RecordMap<Player>& AppStore::playerRecords() const
{
    return d->m_players;
}
const RecordMap<TeamMembership>& AppStore::membershipRecords() const
{
    return d->m_memberships;
}
const RecordMap<LeagueMatchup>& AppStore::matchupRecords() const
{
    return d->m_matchups;
}
const RecordMap<LeagueMatch>& AppStore::matchRecords() const
{
    return d->m_matches;
}
const RecordMap<ClubDevice>& AppStore::deviceRecords() const
{
    return d->m_devices;
}
const RecordMap<LeagueMatch>& AppStore::matchBaselines() const
{
    return d->m_matchBaselines;
}
// The list itself, not a snapshot: copy it before running anything that may change the queue
// during iteration.
const QList<SyncMutation>& AppStore::unsentMutations() const
{
    return d->m_unsentMutations;
}

} // namespace velmora
