// Final-result hold, lane display publishing and the TV display server.
#include "state/app_store_private.h"

#include <QRegularExpression>
#include <algorithm>

#include "data/display/display_publisher.h"
#include "models/record_support.h"
#include "state/app_store_lane_states.h"

namespace velmora {

namespace {

// Holds are checked every 20 seconds, so a result can stay on the lane displays about that much
// longer than its hold.
constexpr int kFinalResultTickMs = 20'000;
// 43,200 seconds, or 12 hours: even with auto-close off, a result does not stay up for good.
constexpr qint64 kHoldWithoutAutoCloseSeconds = 12 * 60 * 60;

// The lane of a lane id without a state: its first run of digits; none
// without digits (the caller treats that as lane 0, outside every club).
std::optional<int> tvAdLaneNumber(const QString& laneId)
{
    // Static, so the pattern is built once and shared by later calls.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch found = digits.match(laneId);
    if (!found.hasMatch())
        return std::nullopt;
    // A run of digits too long for an int clears ok and gives none, not a wrong lane. "lane-12-3"
    // gives 12, as only the first run counts.
    bool ok = false;
    const int number = found.captured(0).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

std::optional<DateTime> AppStore::finalResultHoldUntil(const LeagueMatch& match) const
{
    // Without a readable completion time there is no hold at all, so a completed match of that
    // kind is not shown as a final result.
    if (!match.completedAt)
        return std::nullopt;
    const std::optional<DateTime> completed = tryParseDate(trimText(*match.completedAt));
    if (!completed)
        return std::nullopt;
    const DateTime local = completed->toLocal();
    // A match completed at 20:00 with a hold of 15 minutes stays until 20:15; with auto-close off
    // it stays until 08:00 the next morning.
    return d->m_settings.autoCloseFinalResults ? local.addMinutes(d->m_settings.finalResultHoldMinutes)
                                               : local.addSeconds(kHoldWithoutAutoCloseSeconds);
}

bool AppStore::isMatchFinalResultOnTvs(const LeagueMatch& match, const DateTime& time) const
{
    if (match.status != MatchStatus::completed)
        return false;
    // A blank closing time counts as not closed.
    if (match.displayClosedAt && !trimText(*match.displayClosedAt).isEmpty())
        return false;
    const std::optional<DateTime> until = finalResultHoldUntil(match);
    // The end itself is outside the hold: at exactly 20:15 a hold until 20:15 is over.
    return until && time < *until;
}

QList<LeagueMatch> AppStorePrivate::matchesWithFinalResultOnTvs(const DateTime& time) const
{
    // The timer and the dashboard ask often and a club keeps thousands of
    // finished matches: the lane states' cache knows the few that can be held.
    QList<LeagueMatch> held;
    for (const QString& id : LaneStateCache::of(*q).heldMatchIds(laneStateSources(), time))
        held.append(m_matches.at(id));
    // Newest result first; equal times keep the match list's newest-first order.
    std::stable_sort(held.begin(), held.end(),
                     [](const LeagueMatch& a, const LeagueMatch& b) { return a.date > b.date; });
    // The later of the two stable sorts decides: completion time first, then match date among
    // equals. Times are compared as text, and a missing one reads as empty and goes last.
    std::stable_sort(held.begin(), held.end(), [](const LeagueMatch& a, const LeagueMatch& b) {
        return a.completedAt.value_or(QString()) > b.completedAt.value_or(QString());
    });
    return held;
}

// A set, because the timer only asks whether the same matches are held, not in which order.
QSet<QString> AppStorePrivate::currentFinalResultMatchIds() const
{
    const QList<QString> held = LaneStateCache::of(*q).heldMatchIds(laneStateSources(), now());
    return QSet<QString>(held.begin(), held.end());
}

void AppStorePrivate::startFinalResultTimer()
{
    // The old timer goes first, so calling this again never leaves two of them ticking.
    if (m_finalResultTimer) {
        m_finalResultTimer->stop();
        m_finalResultTimer.reset();
    }
    // The starting point for the first tick. It is taken before the test-run exit, so test runs
    // have it as well, only without a timer.
    m_finalResultMatchIds = currentFinalResultMatchIds();
    if (m_options.testRun)
        return;
    m_finalResultTimer = std::make_unique<QTimer>();
    m_finalResultTimer->setInterval(kFinalResultTickMs);
    // With q as the context object, the connection ends together with the store.
    QObject::connect(m_finalResultTimer.get(), &QTimer::timeout, q, [this]() { finalResultTimerTick(); });
    m_finalResultTimer->start();
}

void AppStorePrivate::finalResultTimerTick()
{
    if (m_disposed || !m_initialized)
        return;
    QSet<QString> held = currentFinalResultMatchIds();
    // A hold runs out by time alone, without any write to the store; comparing the sets is how
    // that gets noticed. An unchanged set publishes nothing.
    if (held == m_finalResultMatchIds)
        return;
    m_finalResultMatchIds = std::move(held);
    notifyListeners();
    std::function<QCoro::Task<>()> publish = [this]() { return publishLaneDisplayStates(); };
    // A timer slot cannot wait for the publishing, so the task is started on its own.
    startDetached({}, runBestEffort(QStringLiteral("finalResultTimer publish"), std::move(publish)),
                  QStringLiteral("finalResultTimer publish"));
}

QCoro::Task<> AppStorePrivate::publishLaneDisplayStates()
{
    const QString clubId = activeTransportClubId();
    if (!m_initialized || clubId.isEmpty())
        co_return;
    // Taken once before the waits, so the lanes published and the lanes cleared below come from
    // the same state.
    const QList<LaneDisplayState> states = q->activeLaneDisplayStates();
    QSet<QString> laneIds;
    for (const LaneDisplayState& state : states)
        laneIds.insert(state.laneId);
    // The local pointer keeps this publisher alive even if the member is replaced during a wait.
    std::shared_ptr<DisplayPublisher> publisher = m_displayPublisher;
    const StoreAlive alive(q);
    for (const LaneDisplayState& state : states)
        co_await publisher->publishLaneState(state);
    if (!alive)
        co_return;
    // Lanes of the last round that have no state now. After lanes 1, 2 and 3, a round with 1 and 3
    // clears lane 2.
    QStringList gone;
    for (const QString& laneId : std::as_const(m_publishedLaneIds))
        if (!laneIds.contains(laneId))
            gone.append(laneId);
    // A QSet has no fixed order; sorting clears the lanes in the same order every time.
    gone.sort();
    for (const QString& laneId : gone)
        co_await publisher->clearLane(clubId, laneId);
    if (!alive)
        co_return;
    // Written last on purpose: if publishing or clearing throws, the old set stays and the next
    // round tries the leftover lanes again.
    m_publishedLaneIds = laneIds;
}

std::shared_ptr<TvDisplayServer> AppStorePrivate::buildTvDisplayServer()
{
    // The callbacks read the store when they are called, so new branding or banner settings need
    // no restart. Port and host are fixed when the server is built. The callbacks hold this, so
    // they must not run after the store is gone.
    TvDisplayServerCallbacks callbacks;
    callbacks.activeLaneStates = [this]() { return q->activeLaneDisplayStates(); };
    callbacks.laneStateById = [this](const QString& laneId) { return q->laneDisplayStateById(laneId); };
    callbacks.brandingSettings = [this]() { return m_branding; };
    callbacks.preferBannerForIdleDisplay = [this]() { return m_settings.preferBannerForIdleLaneDisplays; };
    callbacks.adsForLane = [this](std::optional<LaneDisplayState> state, QString laneId) {
        return q->tvAdsForLane(std::move(state), std::move(laneId));
    };
    // Holds the bare pointer from build time, so that library has to live as long as this server
    // can call it.
    callbacks.adAssetFor = [library = m_tvAdLibrary.get()](QString adId) { return library->assetFor(std::move(adId)); };
    // A test run is bound to the local machine; otherwise no host is given.
    const std::optional<QString> fixedHost =
        m_options.testRun ? std::optional<QString>(QStringLiteral("127.0.0.1")) : std::nullopt;
    return std::make_shared<TvDisplayServer>(m_settings.tvDisplayPort, fixedHost, std::move(callbacks),
                                             m_options.tvServerOptions);
}

QCoro::Task<> AppStorePrivate::restartTvDisplayServer()
{
    std::shared_ptr<TvDisplayServer> old = m_tvDisplayServer;
    const StoreAlive alive(q);
    // The old server is closed before the new one is built, as both may want the same port.
    co_await old->close();
    if (!alive)
        co_return;
    // Built even when the server is switched off, because the queries below use m_tvDisplayServer
    // without a null check; only the start depends on the switch.
    m_tvDisplayServer = buildTvDisplayServer();
    if (m_tvServerEnabled) {
        std::shared_ptr<TvDisplayServer> server = m_tvDisplayServer;
        co_await server->initialize();
    }
}

std::optional<QString> AppStore::tvDisplayUrlForLane(const QString& laneId) const
{
    return d->m_tvDisplayServer->tvUrlForLane(laneId);
}

std::optional<QString> AppStore::tvDisplayAvailabilityMessage() const
{
    return d->m_tvDisplayServer->availabilityMessage();
}

bool AppStore::isTvDisplayServerAvailable() const
{
    return d->m_tvDisplayServer->isAvailable();
}

QList<LeagueMatch> AppStore::matchesShowingFinalResult() const
{
    // One copy per match; the copies of one match can differ in completion time.
    QList<LeagueMatch> shown = displayMatches(d->matchesWithFinalResultOnTvs(now()));
    std::stable_sort(shown.begin(), shown.end(), [](const LeagueMatch& a, const LeagueMatch& b) {
        return a.completedAt.value_or(QString()) > b.completedAt.value_or(QString());
    });
    return shown;
}

// The same test closeMatchesOnTvs() makes itself, so a page can hide the action in advance.
bool AppStore::canCloseMatchesOnTvs() const
{
    return d->m_deviceAccess.mode != DeviceMode::scorekeeper;
}

QCoro::Task<> AppStore::closeMatchOnTvs(QString matchId)
{
    d->requireWritable();
    const auto found = d->m_matches.find(matchId);
    if (found == d->m_matches.end())
        co_return;
    // Copies of the same match from other devices close with it.
    std::function<bool(const LeagueMatch&)> sameMatch =
        [this, matchId, key = d->displayMatchKey(found->second)](const LeagueMatch& match) {
            // The id is compared as well as the key, so the chosen match always passes. The key is
            // worked out once, before any record changes.
            return match.id == matchId || d->displayMatchKey(match) == key;
        };
    co_await d->closeMatchesOnTvs(std::move(sameMatch));
}

QCoro::Task<> AppStore::closeAllMatchesOnTvs()
{
    // Lets every match through, but closeMatchesOnTvs() offers only those whose result is held at
    // that moment.
    std::function<bool(const LeagueMatch&)> all = [](const LeagueMatch&) { return true; };
    co_await d->closeMatchesOnTvs(std::move(all));
}

QCoro::Task<> AppStorePrivate::closeMatchesOnTvs(std::function<bool(const LeagueMatch&)> test)
{
    // A scorer tablet returns quietly here, before the write check.
    if (m_deviceAccess.mode == DeviceMode::scorekeeper)
        co_return;
    requireWritable();
    const DateTime closedAt = now();
    // One closing time for the whole batch, however long the saves take.
    const QString closedAtText = encodeDate(closedAt);
    // The ids are gathered first because the match map may change while a commit is awaited.
    QStringList ids;
    for (const LeagueMatch& match : matchesWithFinalResultOnTvs(closedAt))
        if (test(match))
            ids.append(match.id);
    // One change per match, each saved before the next match is closed.
    const StoreAlive alive(q);
    for (const QString& id : ids) {
        // Looked up anew for each id: a match removed during an earlier save is skipped, and
        // changes made to it meanwhile are kept.
        const auto found = m_matches.find(id);
        if (found == m_matches.end())
            continue;
        LeagueMatch closed = found->second;
        closed.displayClosedAt = closedAtText;
        m_matches.insert_or_assign(id, std::move(closed));
        SyncMutation mutation = buildMutation(ChangeAction::closeDisplay, ChangeScope::match, id);
        co_await commit(std::move(mutation));
        if (!alive)
            co_return;
    }
    // Brings the timer's set up to date, so the next tick does not take these closings for news
    // and publish again.
    m_finalResultMatchIds = currentFinalResultMatchIds();
}

QCoro::Task<std::optional<Json>> AppStore::tvAdsForLane(std::optional<LaneDisplayState> state, QString laneId)
{
    // A copy, so the whole answer follows one version of the settings even if they change during
    // the waits.
    const TvAdSettings settings = d->m_tvAdSettings;
    if (!settings.enabled)
        co_return std::nullopt;
    // The lane number of a state wins; the digits of the id are read only without one.
    const std::optional<int> laneNumber = state ? std::optional<int>(state->laneNumber) : tvAdLaneNumber(laneId);
    // Lanes count from 1. In a club with 12 lanes, 0 and 13 get no ads.
    if (!laneNumber || *laneNumber < 1 || *laneNumber > d->m_club.numberOfLanes)
        co_return std::nullopt;
    // Stays false unless a case below turns it on: no state or no team follows the idle setting, a
    // planned match the setting for before the start.
    bool play = false;
    if (!state || !state->team)
        play = settings.playOnIdleLanes;
    else if (state->matchStatus == MatchStatus::planned)
        play = settings.playBeforeMatchStarts;
    // No ads during or after a match.
    if (!play)
        co_return std::nullopt;

    TvAdLibrary* library = d->m_tvAdLibrary.get();
    std::optional<QString> folderPath = settings.folderPath;
    const StoreAlive alive(this);
    const QString folder = co_await library->resolveFolder(std::move(folderPath));
    if (!alive)
        co_return std::nullopt;
    const TvAdFolderScan scan = co_await library->scan(folder);
    if (!alive)
        co_return std::nullopt;
    Json items = buildTvAdPlaylist(settings, scan.files, now());
    // An empty playlist is answered like ads switched off, not as an object with nothing to play.
    if (items.empty())
        co_return std::nullopt;
    Json answer = Json::object();
    answer["play"] = true;
    answer["items"] = std::move(items);
    // Counts from 0: lane 1 gets 0 and lane 4 gets 3, so no two lanes share an offset.
    answer["offset"] = *laneNumber - 1;
    answer["showLaneNumber"] = settings.showLaneNumber;
    answer["laneNumber"] = *laneNumber;
    co_return std::optional<Json>(std::move(answer));
}

} // namespace velmora
