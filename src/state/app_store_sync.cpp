// Setup sync: the admin device's setup message and its installation on a
// scorer tablet; the tablet's Sync Now and the admin device's push to one
// tablet.
#include "state/app_store_private.h"

#include <QPointer>
#include <QTimer>
#include <chrono>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "data/transport/full_sync_link.h"
#include "models/record_support.h"
#include "state/provisioning_rules.h"

namespace velmora {

namespace {

// These texts are normal answers of syncNow(), shown as they are; a failed save of the setup
// reaches the caller as an exception instead.
const QString kNoLanSync =
    QStringLiteral("Sync Now works over the club network (LAN sync). This device is not using LAN sync.");
const QString kHostUnreachable =
    QStringLiteral("Could not reach the admin device. Check that it is on and on the same network, then try again.");
const QString kRequestNotSent = QStringLiteral("Could not reach the admin device. Try again.");
const QString kNoSetupAnswer = QStringLiteral(
    "The admin device did not answer. It may be running an older version of Velmora; update it, then try again.");

} // namespace

// The one-shot signal of a waiting Sync Now: true when the setup arrived,
// false when the wait timed out, or the failure of saving the setup.
struct AppStorePrivate::SyncNowWait {
    QPromise<bool> promise;
    // The first outcome wins. Arrival, failed save and timeout can all come for one wait, and
    // whichever is later is dropped here.
    bool finished = false;

    // Started at once, so the future is already running when syncNow() begins to wait on it.
    SyncNowWait() { promise.start(); }
    void finish(bool arrived)
    {
        if (finished)
            return;
        finished = true;
        promise.addResult(arrived);
        promise.finish();
    }
    void fail(std::exception_ptr error)
    {
        if (finished)
            return;
        finished = true;
        // The stored exception is thrown again where syncNow() awaits the future.
        promise.setException(error);
        promise.finish();
    }
};

// ---- Setup message ---------------------------------------------------------------

Json AppStorePrivate::buildSetupSyncJson() const
{
    // Built on every link and after every change of the set-up: the club's
    // matches, which the setup leaves out, are not copied for it.
    AppSnapshot live;
    live.nextGeneratedId = m_nextGeneratedId;
    live.nextPlayerSequence = m_nextPlayerSequence;
    live.applicationSettings = m_settings;
    live.clubBrandingSettings = m_branding;
    live.devices = m_devices;
    live.session = m_session;
    live.club = m_club;
    live.leagues = m_leagues;
    live.teams = m_teams;
    live.players = m_players;
    live.memberships = m_memberships;
    live.matchups = m_matchups;
    // The PIN is handed over beside the snapshot, not in it; the receiving tablet looks for it in
    // the message's adminPin field.
    return provisioning::setupSyncJson(live, m_deviceAccess.adminPin);
}

QCoro::Task<> AppStorePrivate::applyRemoteSetup(Json setup)
{
    // Nothing is changed before these checks pass. A setup dropped here does not end a waiting
    // Sync Now, which then runs to its timeout.
    if (m_deviceAccess.mode != DeviceMode::scorekeeper || m_installingSnapshot || q->isLoadFailed())
        co_return;
    const Json& snapshotJson = field(setup, "snapshot");
    if (!snapshotJson.is_object())
        co_return;
    // Read in full before the first member is replaced, so a snapshot that fails to parse leaves
    // the store as it was.
    const AppSnapshot incoming = AppSnapshot::fromJson(snapshotJson, m_options.clock);
    // A setup of another club is never taken in.
    if (trimText(incoming.club.id) != trimText(m_club.id))
        co_return;

    // Each part replaces the tablet's own outright; nothing is merged. Matches, session and id
    // counters are not taken from the message.
    m_club = incoming.club;
    m_settings = incoming.applicationSettings;
    m_branding = incoming.clubBrandingSettings;
    m_leagues = incoming.leagues;
    m_teams = incoming.teams;
    m_players = incoming.players;
    m_memberships = incoming.memberships;
    m_matchups = incoming.matchups;
    // A missing or blank PIN keeps the one the tablet has.
    const QString pin = trimText(jsonValueText(field(setup, "adminPin")));
    if (!pin.isEmpty())
        m_deviceAccess.adminPin = pin;
    // The scope is looked up by this tablet's device id. Without an entry for it, the present
    // scope stays and no device record is written below.
    const std::optional<provisioning::DeviceScope> scope = provisioning::deviceScopeFor(setup, m_deviceAccess.deviceId);
    if (scope)
        m_deviceAccess = provisioning::withDeviceScope(m_deviceAccess, *scope);
    normalizeData();
    // Written after the normalisation, so the record shows the lanes the
    // tablet really scores.
    if (scope)
        upsertCurrentDeviceRecord(true);
    // Listeners hear of the new setup before it is saved, and a failed save does not take it back.
    m_lastSetupReceivedAt = encodeDate(now());
    notifyListeners();

    // The store can be destroyed during the save, so members may be touched afterwards only while
    // self is set.
    QPointer<AppStore> self(q);
    try {
        co_await saveSnapshot();
    } catch (...) {
        // A waiting Sync Now ends with this failure now, not at its timeout.
        if (self && m_syncNowCompleter)
            m_syncNowCompleter->fail(std::current_exception());
        throw;
    }
    // Reported only after the save, so true means that the setup has arrived and is stored.
    if (self && m_syncNowCompleter)
        m_syncNowCompleter->finish(true);
}

// ---- Sync Now (scorer tablet) -------------------------------------------------------

QCoro::Task<QString> AppStore::syncNow()
{
    // The cast gives null for a transport that cannot ask for a full sync, and for no transport at
    // all.
    auto* link = dynamic_cast<FullSyncLink*>(d->m_clubTransport.get());
    if (!link)
        co_return kNoLanSync;
    // Keeps the link alive across the waits.
    const std::shared_ptr<ClubTransport> transport = d->m_clubTransport;
    const SyncNowTimings timings = d->m_options.syncNowTimings;
    QPointer<AppStore> self(this);

    // A link that is already up is left alone; only a lost one is restarted and waited for.
    if (!link->isConnected()) {
        std::function<QCoro::Task<>()> restart = [this, transport]() {
            return transport->restart(d->buildTransportBinding());
        };
        // The result of the restart is not read. Whether it helped shows in isConnected() below.
        co_await d->runBestEffort(QStringLiteral("syncNow restart transport"), std::move(restart));
        if (!self)
            co_return QString();
        // A real clock: the store's clock may stand still in tests.
        const auto deadline = std::chrono::steady_clock::now() + timings.connectWait;
        // Polls until the link is up or the time is over: with a poll of 200 ms and a wait of 3 s,
        // that is about 15 rounds at most. The store may go away during each sleep, hence the
        // check inside the loop.
        while (!link->isConnected() && std::chrono::steady_clock::now() < deadline) {
            co_await QCoro::sleepFor(timings.poll);
            if (!self)
                co_return QString();
        }
    }
    if (!link->isConnected())
        co_return kHostUnreachable;

    // The tablet's own state goes out before the setup is asked for.
    std::function<QCoro::Task<>()> republish = [this, transport]() {
        return transport->republishOwnedState(d->buildSnapshot());
    };
    co_await d->runBestEffort(QStringLiteral("syncNow republish"), std::move(republish));
    if (!self)
        co_return QString();

    auto wait = std::make_shared<AppStorePrivate::SyncNowWait>();
    // In place before the request is sent, so an answer that comes quickly finds the wait.
    d->m_syncNowCompleter = wait;
    // Clears the slot only while it still holds this wait; a second Sync Now may have put its own
    // there in the meantime. Every way out after this point has to call it.
    const auto forget = [self, wait]() {
        if (self && self->d->m_syncNowCompleter == wait)
            self->d->m_syncNowCompleter.reset();
    };
    bool requested = false;
    try {
        requested = link->requestFullSync();
    } catch (...) {
        forget();
        throw;
    }
    if (!requested) {
        forget();
        co_return kRequestNotSent;
    }

    // The timer holds the wait weakly and does not touch the store. If Sync Now is over by then,
    // lock() gives null and nothing happens.
    std::weak_ptr<AppStorePrivate::SyncNowWait> timeout = wait;
    QTimer::singleShot(int(timings.setupWait.count()), [timeout]() {
        if (const std::shared_ptr<AppStorePrivate::SyncNowWait> waiting = timeout.lock())
            waiting->finish(false);
    });
    QFuture<bool> answered = wait->promise.future();
    bool arrived = false;
    try {
        // Gives true from applyRemoteSetup(), false from the timer, or throws the failure of the
        // save.
        arrived = co_await answered;
    } catch (...) {
        forget();
        throw;
    }
    forget();
    if (!self)
        co_return QString();
    if (!arrived)
        co_return kNoSetupAnswer;

    // Every status but completed counts as live, so planned matches are included.
    qsizetype live = 0;
    for (const auto& [id, match] : d->m_matches)
        if (match.status != MatchStatus::completed)
            ++live;
    co_return provisioning::syncNowResultText(qsizetype(d->m_leagues.size()), qsizetype(d->m_players.size()), live);
}

// ---- Push to one tablet (admin device) ------------------------------------------------

QCoro::Task<QString> AppStore::syncDevice(QString deviceId)
{
    // An unknown id is not refused: the push is still tried, and the answer speaks of "That
    // device". The name is copied because the device records may change during the wait.
    const auto record = d->m_devices.find(deviceId);
    const QString name = record != d->m_devices.end() ? record->second.name : QStringLiteral("That device");
    // Checked before the transport, so the admin device gets this answer even without LAN sync.
    if (trimText(deviceId) == trimText(d->m_deviceAccess.deviceId))
        co_return QStringLiteral("This is the admin device; it already has the latest data.");
    auto* link = dynamic_cast<FullSyncLink*>(d->m_clubTransport.get());
    if (!link)
        co_return QStringLiteral("Sync works over the club network (LAN sync), which this device is not using.");
    // Keeps the bare link pointer valid through the push. Nothing of the store is read after the
    // wait, so no check for its end is needed.
    const std::shared_ptr<ClubTransport> transport = d->m_clubTransport;
    const bool sent = co_await link->pushFullSyncToDevice(deviceId);
    if (sent)
        co_return QStringLiteral("Sent the latest setup and matches to ") + name + QLatin1Char('.');
    co_return name
        + QStringLiteral(" is not connected right now. Turn it on and open the app; it syncs when it connects.");
}

// Set by applyRemoteSetup() as soon as a setup is taken in, before its save has finished.
const std::optional<QString>& AppStore::lastSetupReceivedAt() const
{
    return d->m_lastSetupReceivedAt;
}

} // namespace velmora
