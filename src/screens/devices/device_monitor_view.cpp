/*
 * Turns the store's device records and lane displays, plus the screen's own inputs, into one plain
 * DeviceMonitorView value with its texts already chosen. buildDeviceMonitorView drives it: it
 * first settles which device is selected, then which lane display goes with that device, and
 * derives the header, actions, panel and preview from those two results. The store is read through
 * a const reference, and the current time comes in with the inputs, so the age of the last refresh
 * does not depend on a clock read here.
 */
#include "screens/devices/device_monitor_view.h"

#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/device_texts.h"
#include "l10n/match_setup_texts.h"
#include "l10n/score_sheet_texts.h"
#include "l10n/shell_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "screens/shell/network_problems.h"
#include "state/app_store.h"
#include "state/device_names.h"
#include "utils/schedule_utils.h"

namespace velmora {

namespace {

// A version of blanks counts as not reported, so "  " and a missing value end in the same fallback
// text. The cards and the panel both go through here and each supplies its own wording for none.
std::optional<QString> reportedVersion(const ClubDevice& device)
{
    if (!device.appVersion || trimText(*device.appVersion).isEmpty())
        return std::nullopt;
    return trimText(*device.appVersion);
}

// Shared by the cards and the panel, so an overlap with another device's lanes reads the same in
// both.
QString scopeText(const AppStore& store, const ClubDevice& device, const DeviceTexts& texts)
{
    const QString scope = store.deviceLaneScopeLabel(device);
    const std::optional<QString> overlap = store.deviceLaneOverlapNote(device);
    return overlap ? texts.deviceScopeWithOverlap(scope, *overlap) : scope;
}

// Hosts are compared by id, and without a session host the answer is false for every device.
bool isSessionHost(const AppStore& store, const ClubDevice& device)
{
    const std::optional<ClubDevice> host = store.sessionHostDevice();
    return host && host->id == device.id;
}

// Falls back in steps: a missing or blank match id gives the "none" text, an id the store cannot
// resolve is shown as it is, and a known match gives its two team names.
QString activeMatchText(const AppStore& store, const ClubDevice& device, const AppLocalizations& texts)
{
    const QString matchId = trimText(device.activeMatchId.value_or(QString()));
    if (matchId.isEmpty())
        return texts.table<DeviceTexts>().noneValue();
    const std::optional<LeagueMatch> match = store.matchById(matchId);
    // The tablet may report a match the store does not hold; showing the raw id still tells that
    // it is busy with something.
    if (!match)
        return matchId;
    return texts.table<TabletTexts>().teamsVersus(store.matchTeamName(*match, match->team1Id),
                                                  store.matchTeamName(*match, match->team2Id));
}

// The seven fixed rows appear for every device, in this order, with fallback texts where the
// record has no version or match. Notes add an eighth row only when something other than blanks is
// in them.
DevicePanelView panelFor(const AppStore& store, const ClubDevice& device, const AppLocalizations& texts)
{
    const auto& deviceTexts = texts.table<DeviceTexts>();
    DevicePanelView panel;
    panel.name = device_names::shownName(device);
    panel.kind = device.mode == DeviceMode::admin ? deviceTexts.adminDeviceKind() : deviceTexts.scorekeeperKioskKind();
    const QString lastSeen = store.deviceLastSeenLabel(device);
    panel.rows = {
        {texts.table<TabletTexts>().scopeLabel(), scopeText(store, device, deviceTexts)},
        {deviceTexts.activityLabel(), deviceActivityText(device.activity, texts)},
        {deviceTexts.lastSeenLabel(), lastSeen},
        {deviceTexts.lastUpdateLabel(), lastSeen},
        {deviceTexts.appVersionLabel(), reportedVersion(device).value_or(deviceTexts.appVersionNotReported())},
        {deviceTexts.sessionRoleLabel(), store.sessionRoleLabelFor(device)},
        {deviceTexts.activeMatchLabel(), activeMatchText(store, device, texts)}};
    const QString notes = trimText(device.notes);
    if (!notes.isEmpty())
        panel.rows.append({deviceTexts.notesLabel(), notes});
    return panel;
}

DisplayPreviewView previewFor(const AppStore& store, const LaneDisplayState& state, const DeviceTexts& t)
{
    DisplayPreviewView preview;
    preview.board = {.laneNumber = state.laneNumber,
                     .team = state.team,
                     .clubName = state.clubName,
                     .leagueName = state.leagueName,
                     .gameNumber = state.currentGameNumber,
                     .totalGames = state.totalGames,
                     .branding = store.branding(),
                     .preferBanner = store.settings().preferBannerForIdleLaneDisplays,
                     .tvSize = false,
                     .finalResult = state.finalResult,
                     .fitWidth = true};
    preview.laneNumber = state.laneNumber;
    // A blank address is treated like a missing one: tvUrl stays unset and the note explains why
    // instead. The store's own message is preferred there, and the general text is used only when
    // the store gives none.
    const std::optional<QString> url = store.tvDisplayUrlForLane(state.laneId);
    if (url && !trimText(*url).isEmpty()) {
        preview.tvUrl = *url;
        preview.note = t.tvBrowserUrlNote(state.laneNumber);
    } else {
        preview.note = store.tvDisplayAvailabilityMessage().value_or(t.tvBrowserUrlUnavailableNote());
    }
    return preview;
}

// This admin device's presence while it hosts a service that could not
// start: it is on, but no tablet or TV reaches what failed.
std::optional<QString> ownServiceFailure(const AppStore& store, const DeviceTexts& t)
{
    // Any other session returns here, so the listen failures below are told only on an admin
    // device.
    if (!store.isAdminSession())
        return std::nullopt;
    // Tablet sync is asked first, so when both services failed its text is the one shown. Only one
    // text fits, because it takes the place of the device's presence label.
    if (const std::optional<ListenFailure> sync = store.tabletSyncListenFailure())
        return sync->portInUse ? t.presencePortInUse() : t.presenceSyncNotStarted();
    if (store.tvDisplayPortInUse())
        return t.presencePortInUse();
    return std::nullopt;
}

} // namespace

// The switch has no default, which lets a compiler warn when a new activity is added without a
// text. The return after it covers a value outside the listed ones.
QString deviceActivityText(DeviceActivity activity, const AppLocalizations& texts)
{
    const auto& t = texts.table<DeviceTexts>();
    switch (activity) {
    case DeviceActivity::provisioning: return t.activityProvisioning();
    case DeviceActivity::welcome: return t.activityWelcome();
    case DeviceActivity::dashboard: return t.activityDashboard();
    case DeviceActivity::setup: return t.activitySetup();
    case DeviceActivity::history: return t.activityHistory();
    case DeviceActivity::rules: return t.activityRules();
    case DeviceActivity::scorekeeperHome: return t.activityScorekeeperHome();
    case DeviceActivity::newMatch: return t.activityNewMatch();
    case DeviceActivity::scoring: return t.activityScoring();
    }
    return t.activityProvisioning();
}

// The wording gets coarser with age: under 5 seconds "just now", then seconds, then minutes, and
// from one hour on the local clock time.
QString lastRefreshLabel(const std::optional<DateTime>& refreshedAt, const DateTime& now, const AppLocalizations& texts)
{
    const auto& t = texts.table<DeviceTexts>();
    if (!refreshedAt)
        return t.notRefreshedYet();
    // Whole seconds, rounded toward zero: 4.9 s counts as 4 and still reads as just now. A refresh
    // stamped later than now gives zero or a negative number and lands in the same branch.
    const qint64 seconds = refreshedAt->microsecondsTo(now) / 1000000;
    if (seconds < 5)
        return t.updatedJustNow();
    if (seconds < 60)
        return t.updatedSecondsAgo(seconds);
    // 3599 s divides to 59 and is told in minutes; 3600 s divides to 60 and moves on to the clock
    // time.
    if (seconds / 60 < 60)
        return t.updatedMinutesAgo(seconds / 60);
    const DateTime stamp = refreshedAt->toLocal();
    const int hour = stamp.hour();
    // Hour 0 and hour 12 both become 12, and 15 becomes 3. The afternoon flag passed below tells
    // them apart: 00:05 gives 12, 5, false and 12:05 gives 12, 5, true.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return t.updatedAtTime(hour12, stamp.minute(), hour >= 12);
}

// A selection whose device has since been removed is no error; it simply falls through to the next
// choice. The result is a copy, so it stays valid when the list goes away.
std::optional<ClubDevice> selectedDeviceOf(const QList<ClubDevice>& devices, const std::optional<QString>& selectedId,
                                           const std::optional<ClubDevice>& currentDevice)
{
    if (devices.isEmpty())
        return std::nullopt;
    if (selectedId)
        for (const ClubDevice& device : devices)
            if (device.id == *selectedId)
                return device;
    // The current device serves only as an id to look for. The record returned comes from the
    // list, and a current device that is not in the list is skipped.
    if (currentDevice)
        for (const ClubDevice& device : devices)
            if (device.id == currentDevice->id)
                return device;
    return devices.first();
}

std::optional<LaneDisplayState> displayStateForDevice(const QList<LaneDisplayState>& states,
                                                      const std::optional<ClubDevice>& device)
{
    if (states.isEmpty())
        return std::nullopt;
    if (!device)
        return states.first();
    // Each rule runs over all states before the next one starts, so a weaker match early in the
    // list cannot win. A device assigned lane 2 that owns the display on lane 5 gets lane 5,
    // although lane 2 is sorted first.
    for (const LaneDisplayState& state : states)
        if (state.ownerDeviceId && trimText(*state.ownerDeviceId) == device->id)
            return state;
    for (const LaneDisplayState& state : states)
        if (device->assignedLanes.contains(state.laneNumber))
            return state;
    // When several states carry an assigned pair, the first in the list wins, which is the lowest
    // lane number because the caller sorted them.
    for (const LaneDisplayState& state : states)
        if (device->assignedLanePairs.contains(state.lanePair))
            return state;
    // Only a device without any assignment borrows the first display. One whose assigned lanes or
    // pairs have no display gets none, so the preview does not show a lane that belongs to another
    // tablet.
    if (device->assignedLanes.isEmpty() && device->assignedLanePairs.isEmpty())
        return states.first();
    return std::nullopt;
}

// The display found for the device decides the label, so tag and preview name the same lane.
// Without a display the assignment is used, single lanes before pairs: lanes {4} and pairs {2}
// give the label of lane 4.
QString laneLabelFor(const std::optional<LaneDisplayState>& state, const std::optional<ClubDevice>& device,
                     const AppLocalizations& texts)
{
    const auto& sheet = texts.table<ScoreSheetTexts>();
    const auto& deviceTexts = texts.table<DeviceTexts>();
    if (state)
        return sheet.laneLabel(state->laneNumber);
    if (!device)
        return deviceTexts.noLaneSelected();
    if (!device->assignedLanes.isEmpty())
        return sheet.laneLabel(device->assignedLanes.first());
    if (!device->assignedLanePairs.isEmpty()) {
        const int pair = device->assignedLanePairs.first();
        return sheet.lanesLabel(formatLanePair(pair));
    }
    return deviceTexts.noLaneSelected();
}

DeviceMonitorView buildDeviceMonitorView(const AppStore& store, const AppLocalizations& texts,
                                         const DeviceMonitorInputs& inputs)
{
    const auto& tablet = texts.table<TabletTexts>();
    const auto& deviceTexts = texts.table<DeviceTexts>();
    DeviceMonitorView view;
    const QList<ClubDevice> devices = store.devices();
    // This is the resolved selection, which may differ from the id in the inputs. The view carries
    // the resolved id, so the highlighted card matches the header and panel.
    const std::optional<ClubDevice> selected =
        selectedDeviceOf(devices, inputs.selectedDeviceId, store.currentDevice());
    const QString ownId = store.deviceAccess().deviceId;
    view.selectedDeviceId = selected ? std::optional<QString>(selected->id) : std::nullopt;
    const std::optional<QString> ownFailure = ownServiceFailure(store, deviceTexts);
    // Replaces the stored presence only on this device's own record. The cards and the status line
    // both use it, and presenceAlert below tests the same condition, so text and alert go
    // together.
    const auto presenceOf = [&](const ClubDevice& device) {
        return device.id == ownId && ownFailure ? *ownFailure : store.devicePresenceLabel(device);
    };
    view.networkProblems = clubNetworkProblems(store, texts, ProblemPlace::elsewhere);

    for (const ClubDevice& device : devices) {
        view.cards.append({.deviceId = device.id,
                           .name = device_names::shownName(device),
                           .scope = scopeText(store, device, deviceTexts),
                           .presence = presenceOf(device),
                           .presenceAlert = device.id == ownId && ownFailure.has_value(),
                           .role = device.mode == DeviceMode::admin ? tablet.modeAdmin() : tablet.modeScorekeeper(),
                           .version = reportedVersion(device) ? deviceTexts.deviceVersionChip(*reportedVersion(device))
                                                              : deviceTexts.deviceVersionUnknownChip(),
                           .selected = selected && selected->id == device.id});
    }

    QList<LaneDisplayState> states = store.activeLaneDisplayStates();
    // displayStateForDevice takes the first match and relies on this order to get the lowest lane.
    // The stable sort keeps the store's order for displays with equal lane numbers.
    std::stable_sort(states.begin(), states.end(),
                     [](const LaneDisplayState& a, const LaneDisplayState& b) { return a.laneNumber < b.laneNumber; });
    const std::optional<LaneDisplayState> display = displayStateForDevice(states, selected);

    view.title = selected ? device_names::shownName(*selected) : texts.table<ShellTexts>().deviceSetupTitle();
    const QString status =
        selected ? deviceTexts.deviceStatusLine(presenceOf(*selected), deviceActivityText(selected->activity, texts),
                                                store.sessionRoleLabelFor(*selected))
                 : deviceTexts.selectDeviceToInspect();
    view.subtitle = deviceTexts.deviceHeaderSubtitle(status, store.deviceCountLabel());
    view.refreshTag = lastRefreshLabel(inputs.lastRefreshedAt, inputs.now, texts);
    view.laneTag = laneLabelFor(display, selected, texts);

    // Guards every use of selected below; an action that reads the device must test this first,
    // since the list may be empty.
    const bool any = selected.has_value();
    const bool isOwn = any && selected->id == ownId;
    view.refresh = {deviceTexts.refreshAction(), !inputs.refreshing};
    // Sync is offered only for another device in scorekeeper mode, not for this device or an admin
    // one.
    view.sync = {any ? deviceTexts.syncDeviceAction(selected->name) : deviceTexts.syncAction(),
                 any && !isOwn && selected->mode == DeviceMode::scorekeeper};
    // A display can exist without a device, because displayStateForDevice then returns the first
    // one. Both must be present here, and tvLaneId is set under the same condition, so an enabled
    // action has a lane to open.
    view.openTv = {deviceTexts.openTvView(), any && display.has_value()};
    view.tvLaneId = any && display ? std::optional<QString>(display->laneId) : std::nullopt;
    view.remoteSubscriber = {deviceTexts.openRemoteSubscriber(), false};
    // Set before the session action, whose label depends on it: the current host gets "clear", any
    // other device "make".
    view.sessionClears = any && isSessionHost(store, *selected);
    view.session = {!any                 ? deviceTexts.selectDevice()
                    : view.sessionClears ? deviceTexts.clearSessionHost()
                                         : deviceTexts.makeSessionHost(),
                    any};
    view.setupQr = {deviceTexts.setupQrCode(), any};
    view.edit = {deviceTexts.editDevice(), any};
    // This device cannot remove its own record from here.
    view.remove = {deviceTexts.removeDevice(), any && !isOwn};

    if (selected)
        view.panel = panelFor(store, *selected, texts);
    // Depends on the display alone, so the first lane is still previewed while no device is
    // registered.
    if (display)
        view.preview = previewFor(store, *display, deviceTexts);
    return view;
}

} // namespace velmora
