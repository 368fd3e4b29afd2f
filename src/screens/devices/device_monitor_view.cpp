#include "screens/devices/device_monitor_view.h"

#include <algorithm>

#include "l10n/app_localizations.h"
#include "models/record_support.h"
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
    return overlap ? texts.deviceScopeWithOverlap(scope, *overlap) : scope;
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
        return texts.noneValue();
    const std::optional<LeagueMatch> match = store.matchById(matchId);
    if (!match)
        return matchId;
    return texts.teamsVersus(store.matchTeamName(*match, match->team1Id), store.matchTeamName(*match, match->team2Id));
}

DevicePanelView panelFor(const AppStore& store, const ClubDevice& device, const AppLocalizations& texts)
{
    DevicePanelView panel;
    panel.name = device.name;
    panel.kind = device.mode == DeviceMode::admin ? texts.adminDeviceKind() : texts.scorekeeperKioskKind();
    const QString lastSeen = store.deviceLastSeenLabel(device);
    panel.rows = {{texts.scopeLabel(), scopeText(store, device, texts)},
                  {texts.activityLabel(), deviceActivityText(device.activity, texts)},
                  {texts.lastSeenLabel(), lastSeen},
                  {texts.lastUpdateLabel(), lastSeen},
                  {texts.appVersionLabel(), reportedVersion(device).value_or(texts.appVersionNotReported())},
                  {texts.sessionRoleLabel(), store.sessionRoleLabelFor(device)},
                  {texts.activeMatchLabel(), activeMatchText(store, device, texts)}};
    const QString notes = trimText(device.notes);
    if (!notes.isEmpty())
        panel.rows.append({texts.notesLabel(), notes});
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
                     .finalResult = state.finalResult};
    preview.laneNumber = state.laneNumber;
    const std::optional<QString> url = store.tvDisplayUrlForLane(state.laneId);
    if (url && !trimText(*url).isEmpty()) {
        preview.tvUrl = *url;
        preview.note = texts.tvBrowserUrlNote(state.laneNumber);
    } else {
        preview.note = store.tvDisplayAvailabilityMessage().value_or(texts.tvBrowserUrlUnavailableNote());
    }
    return preview;
}

} // namespace

QString deviceActivityText(DeviceActivity activity, const AppLocalizations& texts)
{
    switch (activity) {
    case DeviceActivity::provisioning: return texts.activityProvisioning();
    case DeviceActivity::welcome: return texts.activityWelcome();
    case DeviceActivity::dashboard: return texts.activityDashboard();
    case DeviceActivity::setup: return texts.activitySetup();
    case DeviceActivity::history: return texts.activityHistory();
    case DeviceActivity::rules: return texts.activityRules();
    case DeviceActivity::scorekeeperHome: return texts.activityScorekeeperHome();
    case DeviceActivity::newMatch: return texts.activityNewMatch();
    case DeviceActivity::scoring: return texts.activityScoring();
    }
    return texts.activityProvisioning();
}

QString lastRefreshLabel(const std::optional<DateTime>& refreshedAt, const DateTime& now, const AppLocalizations& texts)
{
    if (!refreshedAt)
        return texts.notRefreshedYet();
    const qint64 seconds = refreshedAt->microsecondsTo(now) / 1000000;
    if (seconds < 5)
        return texts.updatedJustNow();
    if (seconds < 60)
        return texts.updatedSecondsAgo(seconds);
    if (seconds / 60 < 60)
        return texts.updatedMinutesAgo(seconds / 60);
    const DateTime stamp = refreshedAt->toLocal();
    const int hour = stamp.hour();
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return texts.updatedAtTime(hour12, stamp.minute(), hour >= 12);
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
        return texts.laneLabel(state->laneNumber);
    if (!device)
        return texts.noLaneSelected();
    if (!device->assignedLanes.isEmpty())
        return texts.laneLabel(device->assignedLanes.first());
    if (!device->assignedLanePairs.isEmpty()) {
        const int pair = device->assignedLanePairs.first();
        return texts.lanesLabel(QStringLiteral("%1-%2").arg(2 * pair - 1).arg(2 * pair));
    }
    return texts.noLaneSelected();
}

DeviceMonitorView buildDeviceMonitorView(const AppStore& store, const AppLocalizations& texts,
                                         const DeviceMonitorInputs& inputs)
{
    DeviceMonitorView view;
    const QList<ClubDevice> devices = store.devices();
    const std::optional<ClubDevice> selected = selectedDeviceOf(devices, inputs.selectedDeviceId, store.currentDevice());
    const QString ownId = store.deviceAccess().deviceId;
    view.selectedDeviceId = selected ? std::optional<QString>(selected->id) : std::nullopt;

    for (const ClubDevice& device : devices) {
        view.cards.append({.deviceId = device.id,
                           .name = device.name,
                           .scope = scopeText(store, device, texts),
                           .presence = store.devicePresenceLabel(device),
                           .role = device.mode == DeviceMode::admin ? texts.modeAdmin() : texts.modeScorekeeper(),
                           .version = reportedVersion(device) ? texts.deviceVersionChip(*reportedVersion(device))
                                                              : texts.deviceVersionUnknownChip(),
                           .selected = selected && selected->id == device.id});
    }

    QList<LaneDisplayState> states = store.activeLaneDisplayStates();
    std::stable_sort(states.begin(), states.end(),
                     [](const LaneDisplayState& a, const LaneDisplayState& b) { return a.laneNumber < b.laneNumber; });
    const std::optional<LaneDisplayState> display = displayStateForDevice(states, selected);

    view.title = selected ? selected->name : texts.deviceSetupTitle();
    const QString status =
        selected ? texts.deviceStatusLine(store.devicePresenceLabel(*selected),
                                          deviceActivityText(selected->activity, texts),
                                          store.sessionRoleLabelFor(*selected))
                 : texts.selectDeviceToInspect();
    view.subtitle = texts.deviceHeaderSubtitle(status, store.deviceCountLabel());
    view.refreshTag = lastRefreshLabel(inputs.lastRefreshedAt, inputs.now, texts);
    view.laneTag = laneLabelFor(display, selected, texts);

    const bool any = selected.has_value();
    const bool isOwn = any && selected->id == ownId;
    view.refresh = {texts.refreshAction(), !inputs.refreshing};
    view.sync = {any ? texts.syncDeviceAction(selected->name) : texts.syncAction(),
                 any && !isOwn && selected->mode == DeviceMode::scorekeeper};
    view.openTv = {texts.openTvView(), any && display.has_value()};
    view.tvLaneId = any && display ? std::optional<QString>(display->laneId) : std::nullopt;
    view.remoteSubscriber = {texts.openRemoteSubscriber(), false};
    view.sessionClears = any && isSessionHost(store, *selected);
    view.session = {!any ? texts.selectDevice() : view.sessionClears ? texts.clearSessionHost() : texts.makeSessionHost(),
                    any};
    view.setupQr = {texts.setupQrCode(), any};
    view.edit = {texts.editDevice(), any};
    view.remove = {texts.removeDevice(), any && !isOwn};

    if (selected)
        view.panel = panelFor(store, *selected, texts);
    if (display)
        view.preview = previewFor(store, *display, texts);
    return view;
}

} // namespace velmora
