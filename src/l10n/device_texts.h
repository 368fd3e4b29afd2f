/*
 * Supplies the English wording of the device pages as QStrings and keeps no state, so a result
 * depends on the arguments alone. Many methods hand back one fixed text; the others join fixed
 * pieces with a name, count, path or error from the caller. Nothing here decides which text
 * applies: the caller picks the method that fits the device's condition. Several sentences quote
 * button labels or say where something sits on the screen, so a label and the sentences that
 * mention it have to change together.
 */
#pragma once
// Device setup, the device editor, device information, admin elsewhere and setup-code entry.
#include <QString>

namespace velmora {

// Has no fields and only const methods, so one instance can serve several pages. QStringLiteral
// lays out its UTF-16 data at compile time, so returning a fixed text copies no characters. Some
// separators here are not ASCII, so the compiler has to read this source as UTF-8 or they come out
// garbled.
class DeviceTexts {
public:
    // Device setup, device editor, device information, admin elsewhere.
    QString registeredDevices() const { return QStringLiteral("Registered Devices"); }
    QString addDevice() const { return QStringLiteral("Add Device"); }
    QString noRegisteredDevicesYet() const
    {
        return QStringLiteral("No devices are registered yet. The current device will appear here after it checks in.");
    }
    // Pass the bare number, since the prefix is added without a check: "2.1" gives "v2.1", and
    // "v2.1" would give "vv2.1". An empty version leaves a lone "v"; deviceVersionUnknownChip() is
    // the text for that case.
    QString deviceVersionChip(const QString& version) const { return QStringLiteral("v") + version; }
    QString deviceVersionUnknownChip() const { return QStringLiteral("v?"); }
    // Both parts are joined as given. The separator is written even when overlap is empty, so call
    // this only when there is an overlap to show.
    QString deviceScopeWithOverlap(const QString& scope, const QString& overlap) const
    {
        return scope + QStringLiteral(" · ") + overlap;
    }
    QString selectDeviceToInspect() const
    {
        return QStringLiteral("Select a registered device to inspect setup and display routing.");
    }
    // The admin device's own presence while a service it hosts could not start.
    QString presencePortInUse() const { return QStringLiteral("Port in use"); }
    QString presenceSyncNotStarted() const { return QStringLiteral("Sync not started"); }
    // Puts three finished texts in a fixed order. "Online", activityScoring() and "Scorer" give
    // "Online | Live scoring | Scorer". An empty part keeps its bars, so pass a word for each, for
    // example noneValue().
    QString deviceStatusLine(const QString& presence, const QString& activity, const QString& role) const
    {
        return presence + QStringLiteral(" | ") + activity + QStringLiteral(" | ") + role;
    }
    // Uses a dot where deviceStatusLine() uses bars, so a whole status line can be passed as
    // status and the count still stands apart from it.
    QString deviceHeaderSubtitle(const QString& status, const QString& deviceCount) const
    {
        return status + QStringLiteral(" · ") + deviceCount;
    }
    // The activity names from here to activityScoring() are bare phrases without a period, so they
    // fit the middle slot of deviceStatusLine() as well as a value beside activityLabel().
    QString activityProvisioning() const { return QStringLiteral("Provisioning"); }
    QString activityWelcome() const { return QStringLiteral("Welcome"); }
    QString activityDashboard() const { return QStringLiteral("Admin dashboard"); }
    QString activitySetup() const { return QStringLiteral("Setup"); }
    QString activityHistory() const { return QStringLiteral("History"); }
    QString activityRules() const { return QStringLiteral("Rules"); }
    QString activityScorekeeperHome() const { return QStringLiteral("Scorekeeper home"); }
    QString activityNewMatch() const { return QStringLiteral("New match"); }
    QString activityScoring() const { return QStringLiteral("Live scoring"); }
    // This text and the four after it cover rising ages of the last refresh: none, just now,
    // seconds, minutes, clock time. The limits between them are the caller's to set, because no
    // method here compares times.
    QString notRefreshedYet() const { return QStringLiteral("Not refreshed yet"); }
    QString updatedJustNow() const { return QStringLiteral("Updated just now"); }
    // The number is printed unchanged, so 42 gives "Updated 42s ago" and a negative age, as after
    // a clock change, would show its minus sign. Clamp before calling.
    QString updatedSecondsAgo(qint64 seconds) const
    {
        return QStringLiteral("Updated ") + QString::number(seconds) + QStringLiteral("s ago");
    }
    QString updatedMinutesAgo(qint64 minutes) const
    {
        return QStringLiteral("Updated ") + QString::number(minutes) + QStringLiteral("m ago");
    }
    // Expects an hour already turned into 12-hour form, with pm carrying the half of the day.
    // Midnight is hour 12 with pm false; an hour of 0 or 13 would be printed as it stands.
    QString updatedAtTime(int hour12, int minute, bool pm) const
    {
        // Only the minute is padded, to width 2 in base 10 with a zero. Hour 9, minute 5 and pm
        // true give "Updated at 9:05 PM"; without the padding it would read 9:5.
        return QStringLiteral("Updated at ") + QString::number(hour12) + QLatin1Char(':')
               + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'))
               + (pm ? QStringLiteral(" PM") : QStringLiteral(" AM"));
    }
    QString noLaneSelected() const { return QStringLiteral("No lane selected"); }
    QString refreshAction() const { return QStringLiteral("Refresh"); }
    // For a button that names its target. syncAction() is the short form for places without a
    // device name, as an empty name here would leave a trailing space.
    QString syncDeviceAction(const QString& deviceName) const { return QStringLiteral("Sync ") + deviceName; }
    QString syncAction() const { return QStringLiteral("Sync"); }
    QString openTvView() const { return QStringLiteral("Open TV View"); }
    QString openRemoteSubscriber() const { return QStringLiteral("Open Remote Subscriber"); }
    QString makeSessionHost() const { return QStringLiteral("Make Session Host"); }
    QString clearSessionHost() const { return QStringLiteral("Clear Session Host"); }
    QString selectDevice() const { return QStringLiteral("Select Device"); }
    QString setupQrCode() const { return QStringLiteral("Setup QR Code"); }
    QString editDevice() const { return QStringLiteral("Edit Device"); }
    QString removeDevice() const { return QStringLiteral("Remove Device"); }
    // Tells the user two effects of removal: the other tablet keeps its data, and it has to be
    // claimed again. If removal ever behaves differently, this promise has to change with it.
    QString removeDeviceMessage(const QString& deviceName) const
    {
        return QStringLiteral("Remove ") + deviceName
               + QStringLiteral(
                   " from the registry? This does not wipe the other tablet, but it will need to be claimed again.");
    }
    QString removeAction() const { return QStringLiteral("Remove"); }
    QString deviceRemoved(const QString& deviceName) const { return deviceName + QStringLiteral(" removed."); }
    // The error closes the line and no period is added, so an error that brings its own
    // punctuation reads well. The colon is written in any case, so error must not be empty.
    QString couldNotRemoveDevice(const QString& deviceName, const QString& error) const
    {
        return QStringLiteral("Could not remove ") + deviceName + QStringLiteral(": ") + error;
    }
    // Differs from noRegisteredDevicesYet(): this one tells the user to add a device, while that
    // one says the current device will turn up by itself after checking in.
    QString noDevicesAddOne() const
    {
        return QStringLiteral("No devices are registered yet. Add a device to begin setup.");
    }
    QString adminDeviceKind() const { return QStringLiteral("Admin device"); }
    QString scorekeeperKioskKind() const { return QStringLiteral("Scorekeeper kiosk"); }
    QString activityLabel() const { return QStringLiteral("Activity"); }
    QString lastSeenLabel() const { return QStringLiteral("Last Seen"); }
    QString lastUpdateLabel() const { return QStringLiteral("Last Update"); }
    QString appVersionLabel() const { return QStringLiteral("App Version"); }
    // The wording blames an older app on the other device, so it suits a missing version and not a
    // version that failed to load.
    QString appVersionNotReported() const { return QStringLiteral("Not reported (older app version)"); }
    QString sessionRoleLabel() const { return QStringLiteral("Session Role"); }
    QString activeMatchLabel() const { return QStringLiteral("Active Match"); }
    QString noneValue() const { return QStringLiteral("None"); }
    QString notesLabel() const { return QStringLiteral("Notes"); }
    QString noActiveLaneSession() const
    {
        return QStringLiteral("No active lane session is available yet. Start live scoring to preview the display.");
    }
    QString tvBrowserUrl() const { return QStringLiteral("TV Browser URL"); }
    QString tvBrowserUrlUnavailable() const { return QStringLiteral("Unavailable"); }
    // Splits the sentence around the lane number, so lane 3 ends in "for Lane 3." It describes the
    // URL as a working LAN address; when there is none, use tvBrowserUrlUnavailableNote().
    QString tvBrowserUrlNote(int lane) const
    {
        return QStringLiteral(
                   "Open the TV Browser URL in the television browser. This is the real LAN address for Lane ")
               + QString::number(lane) + QLatin1Char('.');
    }
    QString tvBrowserUrlUnavailableNote() const
    {
        return QStringLiteral("TV browser URL is unavailable on this device right now.");
    }
    // Says "above", so the page has to place the TV browser URL before this note.
    QString remoteSubscriberNote() const
    {
        return QStringLiteral("Remote subscriber is optional. It only works when a display publisher is configured. "
                              "The TV Browser URL above is the LAN page a non-HDMI TV should open.");
    }
    QString openAction() const { return QStringLiteral("Open"); }
    QString copyAction() const { return QStringLiteral("Copy"); }
    QString tvBrowserUrlInvalid() const { return QStringLiteral("TV Browser URL is not valid."); }
    QString tvBrowserUrlOpenFailed() const { return QStringLiteral("Unable to open TV Browser URL."); }
    QString tvBrowserUrlCopied(int lane) const
    {
        return QStringLiteral("TV Browser URL copied for Lane ") + QString::number(lane) + QLatin1Char('.');
    }
    QString urlCopied() const { return QStringLiteral("URL copied."); }
    QString deviceSetupRefreshed() const { return QStringLiteral("Device setup refreshed."); }
    // As in couldNotRemoveDevice(), the error finishes the line, so it must hold some text and
    // nothing is added after it.
    QString refreshFailed(const QString& error) const { return QStringLiteral("Refresh failed: ") + error; }
    QString deviceNameLabel() const { return QStringLiteral("Device Name"); }
    QString deviceNameRequired() const { return QStringLiteral("Device name required"); }
    QString deviceNotesHint() const { return QStringLiteral("Optional deployment notes or location details"); }
    // Quotes the label of scoreMatchesOnThisDevice() word for word. Change both together, or the
    // user is sent to look for a switch that has another name.
    QString adminDeviceLaneNote() const
    {
        return QStringLiteral("Admin devices are not assigned to a lane. To score matches on the admin device, turn on "
                              "Score matches on this device in its Device Settings.");
    }
    QString assignedLaneHeading() const { return QStringLiteral("Assigned Lane"); }
    QString assignedLanePairHeading() const { return QStringLiteral("Assigned Lane Pair"); }
    // Takes the count as a finished phrase without a period, with singular or plural already
    // settled: "4 devices" gives "Device added. 4 devices."
    QString deviceAdded(const QString& deviceCount) const
    {
        return QStringLiteral("Device added. ") + deviceCount + QLatin1Char('.');
    }
    QString deviceUpdated(const QString& deviceName) const { return deviceName + QStringLiteral(" updated."); }
    QString deviceInformationTitle() const { return QStringLiteral("Device Information"); }
    QString editAction() const { return QStringLiteral("Edit"); }
    QString deviceInformationSubtitle() const
    {
        return QStringLiteral("Whether this device runs the club or scores one lane.");
    }
    QString noLaneScoresHere() const { return QStringLiteral("No lane. Scores matches here"); }
    QString noLane() const { return QStringLiteral("No lane"); }
    QString clubNetworkLabel() const { return QStringLiteral("Club Network"); }
    QString clubNetworkOff() const { return QStringLiteral("Off on this device"); }
    // online comes first and total second, and neither is checked against the other. Values 3 and
    // 8 give "Hosting · 3 of 8 tablets online".
    QString clubNetworkHosting(int online, int total) const
    {
        return QStringLiteral("Hosting · ") + QString::number(online) + QStringLiteral(" of ") + QString::number(total)
               + QStringLiteral(" tablets online");
    }
    QString notAvailableValue() const { return QStringLiteral("Not Available"); }
    // Points to a lock button at the top, so it holds only on a page where that button is visible.
    QString lockedTabletNote() const
    {
        return QStringLiteral(
            "This is a scorer tablet. Enter the admin PIN (lock button at the top) to change its settings.");
    }
    QString diagnosticsForSupport() const { return QStringLiteral("Diagnostics, for support"); }
    QString adminIpChangeHint() const
    {
        return QStringLiteral(
            "Set when this tablet was added. Change it only if the admin device's IP address changes.");
    }
    QString scoreMatchesOnThisDevice() const { return QStringLiteral("Score matches on this device"); }
    // The on and off subtitles belong to the same switch and state what starting a match does in
    // each position. They have to follow the real behaviour of a match start.
    QString scoreMatchesOnSubtitle() const { return QStringLiteral("Starting a match opens scoring here."); }
    QString scoreMatchesOffSubtitle() const
    {
        return QStringLiteral("Not assigned to a lane. Starting a match leaves it for that lane's scorer tablet.");
    }
    QString assignedLanesHeading() const { return QStringLiteral("Assigned Lanes"); }
    QString assignedLanePairsHeading() const { return QStringLiteral("Assigned Lane Pairs"); }
    QString makeScorerTabletTitle() const { return QStringLiteral("Make this a scorer tablet?"); }
    // The user agrees to these effects before the role changes: scoring limited to assigned lanes,
    // hosting stopped, club setup moved away and settings put behind the PIN. Keep the list equal
    // to what the change really does.
    QString makeScorerTabletMessage() const
    {
        return QStringLiteral("This device will score only its assigned lanes. It stops hosting the club network, club "
                              "setup moves to the admin device, and its settings open only with the admin PIN.");
    }
    QString makeScorerTablet() const { return QStringLiteral("Make Scorer Tablet"); }
    QString makeAdminDeviceTitle() const { return QStringLiteral("Make this the admin device?"); }
    // The counterpart of makeScorerTabletMessage(), stating what the device takes on: hosting the
    // network and opening club setup.
    QString makeAdminDeviceMessage() const
    {
        return QStringLiteral(
            "This device will run the club. It hosts the club network for scorer tablets and opens club setup.");
    }
    QString makeAdminDevice() const { return QStringLiteral("Make Admin Device"); }
    QString deviceSettingsUpdated() const { return QStringLiteral("Device settings updated."); }
    QString adminElsewhereTitle() const { return QStringLiteral("Scorer Tablet"); }
    QString adminElsewhereCardTitle() const { return QStringLiteral("Run the admin device on Windows or Android"); }
    QString adminElsewhereCardSubtitle() const
    {
        return QStringLiteral("On iPad and Mac, Velmora runs as a scorer tablet. The club's admin device runs on a "
                              "Windows PC or an Android tablet.");
    }
    // One string with line breaks between the numbered steps, so the view has to show several
    // lines. The order matters: the backup is moved first, then this device is added on the new
    // admin device, and only then is there a setup code to scan. Step 1 says "below", so the
    // export button must follow the text, and step 3 repeats the label of setUpAsScorerTablet().
    QString adminElsewhereSteps() const
    {
        return QStringLiteral(
            "1. Export a backup of this club below and move it to the new admin device (Data & Recovery > Restore "
            "Backup).\n2. On the admin device, open Club > Device Setup and add this device as a scorer tablet.\n3. "
            "Tap Set Up as a Scorer Tablet here and scan its setup code.");
    }
    QString exportBackupAction() const { return QStringLiteral("Export Backup"); }
    QString setUpAsScorerTablet() const { return QStringLiteral("Set Up as a Scorer Tablet"); }
    // Ends with the path and adds no period, so nobody takes a final dot for part of the file
    // name.
    QString backupSavedAt(const QString& path) const { return QStringLiteral("Backup saved: ") + path; }
    QString couldNotExportBackup(const QString& error) const
    {
        return QStringLiteral("Could not export a backup: ") + error;
    }

    // Setup-code entry.
    QString enterSetupCodeTitle() const { return QStringLiteral("Enter Setup Code"); }
    // Leads the user through the other device's screen, so the names in it must match that screen.
    // "Setup QR Code" is the label from setupQrCode().
    QString setupCodeInstructions() const
    {
        return QStringLiteral("On the admin device, open Device Setup, select this device, and tap Setup QR Code. Type "
                              "the Admin IP Address and Join Code shown under the QR code.");
    }
    QString adminDeviceIpAddress() const { return QStringLiteral("Admin Device IP Address"); }
    // Shows the dotted form to type. It is an ordinary string like any other here, so it must not
    // be taken for an entered value.
    QString adminDeviceIpHint() const { return QStringLiteral("192.168.1.20"); }
    QString adminDeviceIpInvalid() const { return QStringLiteral("Enter the IP address shown on the admin device."); }
    QString joinCode() const { return QStringLiteral("Join Code"); }
    // Six digits in two groups of three, in line with the length joinCodeInvalid() asks for. The
    // space shown here invites users to type one.
    QString joinCodeHint() const { return QStringLiteral("123 456"); }
    QString joinCodeInvalid() const { return QStringLiteral("Enter the 6-digit join code."); }
    QString connect() const { return QStringLiteral("Connect"); }
    // The texts from here to setupCodeAnswerTooLarge() each answer one way of failing and name a
    // different next step, so mapping a failure to the wrong one sends the user to the wrong
    // remedy. A used code needs a new one, while too many wrong tries need the code closed and
    // reopened.
    QString setupCodeAlreadyUsed() const
    {
        return QStringLiteral("This setup code has already been used. Show a new one on the admin device.");
    }
    QString setupCodeTooManyTries() const
    {
        return QStringLiteral("Too many wrong codes. Close and reopen the setup code on the admin device.");
    }
    // Covers a wrong code and an expired one in the same words, so the caller need not tell them
    // apart.
    QString setupCodeNoMatch() const
    {
        return QStringLiteral("That code did not match, or it has expired. Check the code on the admin device.");
    }
    QString setupCodeUnreachable() const
    {
        return QStringLiteral("Could not reach the admin device. Make sure both devices are on the same network and "
                              "the setup code is still shown.");
    }
    // Gives no cause, which makes it the fallback for a connection error that neither
    // setupCodeUnreachable() nor setupCodeTimedOut() describes.
    QString setupCodeConnectionFailed() const { return QStringLiteral("Connection failed. Try again."); }
    QString setupCodeTimedOut() const
    {
        return QStringLiteral("Connection timed out. Make sure both devices are on the same network.");
    }
    QString setupCodeAnswerTooLarge() const
    {
        return QStringLiteral(
            "The answer at that address is too large to be a setup package. Check the Admin IP Address.");
    }
};

} // namespace velmora
