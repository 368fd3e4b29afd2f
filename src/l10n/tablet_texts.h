/*
 * Builds the English wording that the scorer tablet and its setup dialog show, either as a fixed
 * sentence or by joining fixed words with values from the caller. The class holds no data, so its
 * methods can be called in whatever order and depend only on their arguments. Names, dates and
 * lane lists go in exactly as given, so the caller formats them first. Some sentences quote button
 * labels and must change together with them.
 */
#pragma once
// The scorer tablet: setup code dialog, device page and home.
#include <QString>

namespace velmora {

class TabletTexts {
public:
    // Setup code dialog.
    QString provisioningDialogTitle(const QString& deviceName) const { return QStringLiteral("Setup: ") + deviceName; }
    QString provisioningScanHint() const
    {
        // Add This Device must read the same as WelcomeTexts::addThisDevice(), or the user looks
        // for a button that isn't there. The compiler joins the two literals exactly as they
        // stand, so the space before the first closing quote is what keeps "No" and "camera"
        // apart.
        return QStringLiteral("On the new device, tap Add This Device on the welcome screen and scan this code. No "
                              "camera? Tap Enter Code Instead and type the IP address and join code below.");
    }
    QString provisioningPackageReceived() const
    {
        return QStringLiteral("Package received by device. Close and reopen for a new code.");
    }
    QString adminIpAddressLabel() const { return QStringLiteral("Admin IP Address"); }
    QString joinCodeUsed() const { return QStringLiteral("Used"); }
    QString noValueDash() const { return QStringLiteral("-"); }
    QString roleLabel() const { return QStringLiteral("Role"); }
    QString roleAdminDevice() const { return QStringLiteral("Admin Device"); }
    QString roleScorerTablet() const { return QStringLiteral("Scorer Tablet"); }
    QString scopeLabel() const { return QStringLiteral("Scope"); }
    QString close() const { return QStringLiteral("Close"); }
    QString deviceNotFound() const { return QStringLiteral("Device not found."); }

    // Scorer tablet device page.
    QString connectionCardTitle() const { return QStringLiteral("Connection"); }
    QString sessionHostLabel() const { return QStringLiteral("Session Host"); }
    QString hostSyncLabel() const { return QStringLiteral("Host Sync"); }
    // Not configured is a state of its own beside Connected and Disconnected, so a tablet without
    // a host setup isn't reported as one that lost its link.
    QString hostSyncNotConfigured() const { return QStringLiteral("Not configured"); }
    QString hostSyncConnected() const { return QStringLiteral("Connected"); }
    QString hostSyncDisconnected() const { return QStringLiteral("Disconnected"); }
    QString hostIpLabel() const { return QStringLiteral("Host IP"); }
    QString lastCheckInLabel() const { return QStringLiteral("Last Check-In"); }
    QString lastSyncLabel() const { return QStringLiteral("Last Sync"); }
    QString syncNow() const { return QStringLiteral("Sync Now"); }
    QString syncing() const { return QStringLiteral("Syncing..."); }
    QString rescanSetupQr() const { return QStringLiteral("Re-Scan Setup QR"); }
    QString rescanSetupQrPrompt() const
    {
        // The text promises that local scores outlast a re-scan, so it holds only while
        // re-provisioning keeps the buffered scores and sends them later.
        return QStringLiteral(
            "This will re-provision this device from the admin tablet. Your local scores will be buffered and synced "
            "after reconnection. Use this if the host IP changed or this device lost its connection.");
    }
    QString scan() const { return QStringLiteral("Scan"); }
    QString deviceReprovisioned(const QString& deviceName) const
    {
        // The literal starts with the space that parts it from the name: Tablet 2 gives "Tablet 2
        // re-provisioned successfully."
        return deviceName + QStringLiteral(" re-provisioned successfully.");
    }
    QString tabletToolsTitle() const { return QStringLiteral("Tablet Tools"); }
    QString tabletToolsSubtitle() const
    {
        return QStringLiteral("Unlocked with the admin PIN. Club setup is done on the admin device.");
    }
    QString rulesButton() const { return QStringLiteral("Rules"); }
    QString thisDeviceTitle() const { return QStringLiteral("This Device"); }
    QString deviceIdLabel() const { return QStringLiteral("Device ID"); }
    QString modeLabel() const { return QStringLiteral("Mode"); }
    // The mode values are worded differently from the role values of the setup dialog: Admin
    // against Admin Device, Scorekeeper against Scorer Tablet. Swapping one set for the other
    // changes what the user reads.
    QString modeAdmin() const { return QStringLiteral("Admin"); }
    QString modeScorekeeper() const { return QStringLiteral("Scorekeeper"); }
    QString assignedScopeLabel() const { return QStringLiteral("Assigned Scope"); }
    QString networkTitle() const { return QStringLiteral("Network"); }
    QString ipAddressLabel() const { return QStringLiteral("IP Address"); }
    QString platformLabel() const { return QStringLiteral("Platform"); }
    QString deviceLabel() const { return QStringLiteral("Device"); }
    QString appCardTitle() const { return QStringLiteral("App"); }

    // Scorer tablet home.
    QString assignedLanesTitle() const { return QStringLiteral("Assigned Lanes"); }
    QString assignedLanePairSubtitle() const
    {
        return QStringLiteral("This device is limited to lineups and scoring for its assigned lane pair.");
    }
    QString assignedSingleLaneSubtitle() const
    {
        return QStringLiteral("This device is limited to matches on its assigned lanes.");
    }
    // The number is printed without an offset, so the caller passes it as it should be read. It
    // counts pairs, not lanes: 2 gives "Lane Pair 2".
    QString lanePairCardLabel(int pair) const { return QStringLiteral("Lane Pair ") + QString::number(pair); }
    QString laneCardLabel(int lane) const { return QStringLiteral("Lane ") + QString::number(lane); }
    // Takes ready text instead of a number, so one value can name several lanes: "3-4" gives
    // "Lanes 3-4".
    QString lanesValue(const QString& lanes) const { return QStringLiteral("Lanes ") + lanes; }
    QString scorekeeperAccessEnabled() const { return QStringLiteral("Scorekeeper access enabled"); }
    QString liveMatchesTitle() const { return QStringLiteral("Live Matches"); }
    QString liveMatchesSubtitle() const
    {
        return QStringLiteral("Open any in-progress match assigned to this device.");
    }
    QString noLiveMatchesOnDevice() const
    {
        return QStringLiteral("No live matches are active on this device right now.");
    }
    QString teamsVersus(const QString& first, const QString& second) const
    {
        return first + QStringLiteral(" vs ") + second;
    }
    QString matchPlaceLine(const QString& league, const QString& lanes, const QString& date) const
    {
        // Monday, 3-4 and May 5 give "Monday | Lanes 3-4 | May 5". The word Lanes is added here,
        // so pass the bare lane list; the result of lanesValue() would show the word twice.
        return league + QStringLiteral(" | Lanes ") + lanes + QStringLiteral(" | ") + date;
    }
    QString continueMatch() const { return QStringLiteral("Continue"); }
    QString todaysLaneBoardTitle() const { return QStringLiteral("Today's Lane Board"); }
    QString todaysLaneBoardSubtitle() const
    {
        return QStringLiteral("Only lane assignments for this device are shown here.");
    }
    QString openLineup() const { return QStringLiteral("Open Lineup"); }
    // In place of "Open Lineup" when the pairing cannot start now.
    QString lanesInUse() const { return QStringLiteral("Lanes In Use"); }
    // Kept apart from lanesInUse() because the cause differs: the lanes may be free while a team
    // is still bowling another match.
    QString teamAlreadyPlaying() const { return QStringLiteral("Team Already Playing"); }
    QString deviceCardTitle() const { return QStringLiteral("Device"); }
};

} // namespace velmora
