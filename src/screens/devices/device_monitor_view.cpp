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

namespace velmora {

namespace {

std::optional<QString> reportedVersion(const ClubDevice& device)
{
    if (!device.appVersion || trimText(*device.appVersion).isEmpty())
        return std::nullopt;
    return trimText(*device.appVersion);
}

QString scopeText(const AppStore& store, const ClubDevice& device, const AppLocalizations& texts)
{
    const QString scope = store.deviceLaneScopeLabel(device);
    const std::optional<QString> overlap = store.deviceLaneOverlapNote(device);
    return overlap ? texts.table<DeviceTexts>().deviceScopeWithOverlap(scope, *overlap) : scope;
}

bool isSessionHost(const AppStore& store, const ClubDevice& device)
{
    const std::optional<ClubDevice> host = store.sessionHostDevice();
    return host && host->id == device.id;
}

QString activeMatchText(const AppStore& store, const ClubDevice& device, const AppLocalizations& texts)
{
    const QString matchId = trimText(device.activeMatchId.value_or(QString()));
    if (matchId.isEmpty())
        return texts.table<DeviceTexts>().noneValue();
    const std::optional<LeagueMatch> match = store.matchById(matchId);
    if (!match)
        return matchId;
    return texts.table<TabletTexts>().teamsVersus(store.matchTeamName(*match, match->team1Id),
                                                  store.matchTeamName(*match, match->team2Id));
}

DevicePanelView panelFor(const AppStore& store, const ClubDevice& device, const AppLocalizations& texts)
{
    DevicePanelView panel;
    panel.name = device.name;
    panel.kind = device.mode == DeviceMode::admin ? texts.table<DeviceTexts>().adminDeviceKind()
                                                  : texts.table<DeviceTexts>().scorekeeperKioskKind();
    const QString lastSeen = store.deviceLastSeenLabel(device);
    panel.rows = {{texts.table<TabletTexts>().scopeLabel(), scopeText(store, device, texts)},
                  {texts.table<DeviceTexts>().activityLabel(), deviceActivityText(device.activity, texts)},
                  {texts.table<DeviceTexts>().lastSeenLabel(), lastSeen},
                  {texts.table<DeviceTexts>().lastUpdateLabel(), lastSeen},
                  {texts.table<DeviceTexts>().appVersionLabel(),
                   reportedVersion(device).value_or(texts.table<DeviceTexts>().appVersionNotReported())},
                  {texts.table<DeviceTexts>().sessionRoleLabel(), store.sessionRoleLabelFor(device)},
                  {texts.table<DeviceTexts>().activeMatchLabel(), activeMatchText(store, device, texts)}};
    const QString notes = trimText(device.notes);
    if (!notes.isEmpty())
        panel.rows.append({texts.table<DeviceTexts>().notesLabel(), notes});
    return panel;
}

DisplayPreviewView previewFor(const AppStore& store, const LaneDisplayState& state, const AppLocalizations& texts)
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
    const std::optional<QString> url = store.tvDisplayUrlForLane(state.laneId);
    if (url && !trimText(*url).isEmpty()) {
        preview.tvUrl = *url;
        preview.note = texts.table<DeviceTexts>().tvBrowserUrlNote(state.laneNumber);
    } else {
        preview.note =
            store.tvDisplayAvailabilityMessage().value_or(texts.table<DeviceTexts>().tvBrowserUrlUnavailableNote());
    }
    return preview;
}

// This admin device's presence while it hosts a service that could not
// start: it is on, but no tablet or TV reaches what failed.
std::optional<QString> ownServiceFailure(const AppStore& store, const AppLocalizations& texts)
{
    if (!store.isAdminSession())
        return std::nullopt;
    if (const std::optional<ListenFailure> sync = store.tabletSyncListenFailure())
        return sync->portInUse ? texts.table<DeviceTexts>().presencePortInUse()
                               : texts.table<DeviceTexts>().presenceSyncNotStarted();
    if (store.tvDisplayPortInUse())
        return texts.table<DeviceTexts>().presencePortInUse();
    return std::nullopt;
}

} // namespace

QString deviceActivityText(DeviceActivity activity, const AppLocalizations& texts)
{
    switch (activity) {
    case DeviceActivity::provisioning: return texts.table<DeviceTexts>().activityProvisioning();
    case DeviceActivity::welcome: return texts.table<DeviceTexts>().activityWelcome();
    case DeviceActivity::dashboard: return texts.table<DeviceTexts>().activityDashboard();
    case DeviceActivity::setup: return texts.table<DeviceTexts>().activitySetup();
    case DeviceActivity::history: return texts.table<DeviceTexts>().activityHistory();
    case DeviceActivity::rules: return texts.table<DeviceTexts>().activityRules();
    case DeviceActivity::scorekeeperHome: return texts.table<DeviceTexts>().activityScorekeeperHome();
    case DeviceActivity::newMatch: return texts.table<DeviceTexts>().activityNewMatch();
    case DeviceActivity::scoring: return texts.table<DeviceTexts>().activityScoring();
    }
    return texts.table<DeviceTexts>().activityProvisioning();
}

QString lastRefreshLabel(const std::optional<DateTime>& refreshedAt, const DateTime& now, const AppLocalizations& texts)
{
    if (!refreshedAt)
        return texts.table<DeviceTexts>().notRefreshedYet();
    const qint64 seconds = refreshedAt->microsecondsTo(now) / 1000000;
    if (seconds < 5)
        return texts.table<DeviceTexts>().updatedJustNow();
    if (seconds < 60)
        return texts.table<DeviceTexts>().updatedSecondsAgo(seconds);
    if (seconds / 60 < 60)
        return texts.table<DeviceTexts>().updatedMinutesAgo(seconds / 60);
    const DateTime stamp = refreshedAt->toLocal();
    const int hour = stamp.hour();
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return texts.table<DeviceTexts>().updatedAtTime(hour12, stamp.minute(), hour >= 12);
}

std::optional<ClubDevice> selectedDeviceOf(const QList<ClubDevice>& devices, const std::optional<QString>& selectedId,
                                           const std::optional<ClubDevice>& currentDevice)
{
    if (devices.isEmpty())
        return std::nullopt;
    if (selectedId)
        for (const ClubDevice& device : devices)
            if (device.id == *selectedId)
                return device;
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
    for (const LaneDisplayState& state : states)
        if (state.ownerDeviceId && trimText(*state.ownerDeviceId) == device->id)
            return state;
    for (const LaneDisplayState& state : states)
        if (device->assignedLanes.contains(state.laneNumber))
            return state;
    for (const LaneDisplayState& state : states)
        if (device->assignedLanePairs.contains(state.lanePair))
            return state;
    if (device->assignedLanes.isEmpty() && device->assignedLanePairs.isEmpty())
        return states.first();
    return std::nullopt;
}

QString laneLabelFor(const std::optional<LaneDisplayState>& state, const std::optional<ClubDevice>& device,
                     const AppLocalizations& texts)
{
    if (state)
        return texts.table<ScoreSheetTexts>().laneLabel(state->laneNumber);
    if (!device)
        return texts.table<DeviceTexts>().noLaneSelected();
    if (!device->assignedLanes.isEmpty())
        return texts.table<ScoreSheetTexts>().laneLabel(device->assignedLanes.first());
    if (!device->assignedLanePairs.isEmpty()) {
        const int pair = device->assignedLanePairs.first();
        return texts.table<ScoreSheetTexts>().lanesLabel(QStringLiteral("%1-%2").arg(2 * pair - 1).arg(2 * pair));
    }
    return texts.table<DeviceTexts>().noLaneSelected();
}

DeviceMonitorView buildDeviceMonitorView(const AppStore& store, const AppLocalizations& texts,
                                         const DeviceMonitorInputs& inputs)
{
    DeviceMonitorView view;
    const QList<ClubDevice> devices = store.devices();
    const std::optional<ClubDevice> selected =
        selectedDeviceOf(devices, inputs.selectedDeviceId, store.currentDevice());
    const QString ownId = store.deviceAccess().deviceId;
    view.selectedDeviceId = selected ? std::optional<QString>(selected->id) : std::nullopt;
    const std::optional<QString> ownFailure = ownServiceFailure(store, texts);
    const auto presenceOf = [&](const ClubDevice& device) {
        return device.id == ownId && ownFailure ? *ownFailure : store.devicePresenceLabel(device);
    };
    view.networkProblems = clubNetworkProblems(store, texts, ProblemPlace::elsewhere);

    for (const ClubDevice& device : devices) {
        view.cards.append({.deviceId = device.id,
                           .name = device.name,
                           .scope = scopeText(store, device, texts),
                           .presence = presenceOf(device),
                           .presenceAlert = device.id == ownId && ownFailure.has_value(),
                           .role = device.mode == DeviceMode::admin ? texts.table<TabletTexts>().modeAdmin()
                                                                    : texts.table<TabletTexts>().modeScorekeeper(),
                           .version = reportedVersion(device)
                                          ? texts.table<DeviceTexts>().deviceVersionChip(*reportedVersion(device))
                                          : texts.table<DeviceTexts>().deviceVersionUnknownChip(),
                           .selected = selected && selected->id == device.id});
    }

    QList<LaneDisplayState> states = store.activeLaneDisplayStates();
    std::stable_sort(states.begin(), states.end(),
                     [](const LaneDisplayState& a, const LaneDisplayState& b) { return a.laneNumber < b.laneNumber; });
    const std::optional<LaneDisplayState> display = displayStateForDevice(states, selected);

    view.title = selected ? selected->name : texts.table<ShellTexts>().deviceSetupTitle();
    const QString status =
        selected ? texts.table<DeviceTexts>().deviceStatusLine(
            presenceOf(*selected), deviceActivityText(selected->activity, texts), store.sessionRoleLabelFor(*selected))
                 : texts.table<DeviceTexts>().selectDeviceToInspect();
    view.subtitle = texts.table<DeviceTexts>().deviceHeaderSubtitle(status, store.deviceCountLabel());
    view.refreshTag = lastRefreshLabel(inputs.lastRefreshedAt, inputs.now, texts);
    view.laneTag = laneLabelFor(display, selected, texts);

    const bool any = selected.has_value();
    const bool isOwn = any && selected->id == ownId;
    view.refresh = {texts.table<DeviceTexts>().refreshAction(), !inputs.refreshing};
    view.sync = {any ? texts.table<DeviceTexts>().syncDeviceAction(selected->name)
                     : texts.table<DeviceTexts>().syncAction(),
                 any && !isOwn && selected->mode == DeviceMode::scorekeeper};
    view.openTv = {texts.table<DeviceTexts>().openTvView(), any && display.has_value()};
    view.tvLaneId = any && display ? std::optional<QString>(display->laneId) : std::nullopt;
    view.remoteSubscriber = {texts.table<DeviceTexts>().openRemoteSubscriber(), false};
    view.sessionClears = any && isSessionHost(store, *selected);
    view.session = {!any                 ? texts.table<DeviceTexts>().selectDevice()
                    : view.sessionClears ? texts.table<DeviceTexts>().clearSessionHost()
                                         : texts.table<DeviceTexts>().makeSessionHost(),
                    any};
    view.setupQr = {texts.table<DeviceTexts>().setupQrCode(), any};
    view.edit = {texts.table<DeviceTexts>().editDevice(), any};
    view.remove = {texts.table<DeviceTexts>().removeDevice(), any && !isOwn};

    if (selected)
        view.panel = panelFor(store, *selected, texts);
    if (display)
        view.preview = previewFor(store, *display, texts);
    return view;
}

} // namespace velmora
