/*
 * Supplies the English wording of the settings pages, the support report, the port and network
 * status, and the TV display options. No state is kept, and the const methods can be called in any
 * order. Some results are complete sentences, while others are parts to be combined: the report
 * labels wait for a value, and the presentation mode names fit the first argument of
 * settingsPresentationValue. Checking PINs and ports, saving, and finding out why sync or the TV
 * pages did not start are left to the caller, who then picks the matching text.
 */
#pragma once
// Settings: the hub, setting changes, admin PIN, advanced, presentation and TV display.
#include <QString>

namespace velmora {

// The default ports appear here as digits inside several literals rather than being read from a
// constant, so a change of default has to be carried into each of those texts by hand.
class SettingsTexts {
public:
    // Setting changes, the support report and the lane overlap question.
    QString settingSaveFailed(const QString& error) const
    {
        // The error goes in unchanged after the colon, so it should already be readable to the
        // user. An empty error leaves the sentence ending in a colon and a space.
        return QStringLiteral("Could not save the setting: ") + error;
    }
    // This label and the report labels after it end in a colon and a space, ready for the value to
    // be appended directly. Trimming that space would run label and value together.
    QString diagnosticsAppVersion() const { return QStringLiteral("App version: "); }
    QString diagnosticsRole() const { return QStringLiteral("Role: "); }
    QString diagnosticsDeviceId() const { return QStringLiteral("Device ID: "); }
    QString diagnosticsSessionRole() const { return QStringLiteral("Session role: "); }
    QString diagnosticsClubNetwork() const { return QStringLiteral("Club network: "); }
    QString diagnosticsAdminDeviceIp() const { return QStringLiteral("Admin device IP: "); }
    QString diagnosticsIpAddress() const { return QStringLiteral("IP address: "); }
    QString diagnosticsPlatform() const { return QStringLiteral("Platform: "); }
    QString diagnosticsOsVersion() const { return QStringLiteral("OS version: "); }
    QString diagnosticsHardwareId() const { return QStringLiteral("Hardware ID: "); }
    QString diagnosticsPorts(int tvPort, int syncPort) const
    {
        // Each arg call fills the lowest-numbered marker still left, so the order of the calls
        // matters: 9090 then 9999 gives "Ports: TV 9090, sync 9999", and swapping them would swap
        // the ports in the report.
        return QStringLiteral("Ports: TV %1, sync %2").arg(tvPort).arg(syncPort);
    }
    // From here down to the loading text are values to stand after a report label, which is why
    // they are short and carry no closing punctuation.
    QString diagnosticsUnavailable() const { return QStringLiteral("Unavailable"); }
    QString diagnosticsScorerTablet() const { return QStringLiteral("Scorer tablet"); }
    QString diagnosticsAdminDevice() const { return QStringLiteral("Admin device"); }
    QString diagnosticsNotProvisioned() const { return QStringLiteral("Not provisioned"); }
    QString diagnosticsUnregistered() const { return QStringLiteral("Unregistered"); }
    QString diagnosticsNetworkOff() const { return QStringLiteral("Off"); }
    QString diagnosticsConnected() const { return QStringLiteral("Connected"); }
    QString diagnosticsNotConnected() const { return QStringLiteral("Not connected"); }
    QString diagnosticsNotSet() const { return QStringLiteral("Not set"); }
    QString diagnosticsLoading() const { return QStringLiteral("Loading..."); }
    QString copyForSupport() const { return QStringLiteral("Copy for Support"); }
    QString copiedForSupport() const { return QStringLiteral("Copied. Paste it into your email."); }
    QString lanesAlreadyAssigned() const { return QStringLiteral("Lanes already assigned"); }
    QString deviceAlreadyScores(const QString& deviceName, const QString& lanes) const
    {
        // The lanes argument must bring its own noun, as no "lane" is added here. "Tablet 2" and
        // "Lanes 3-4" give "Tablet 2 already scores Lanes 3-4."
        return deviceName + QStringLiteral(" already scores ") + lanes + QStringLiteral(".");
    }
    QString laneOverlapQuestion() const
    {
        // Says why overlapping lanes matter and leaves the choice to the user: assignAnyway words
        // the button that goes ahead, so an overlap is presented as a warning and not as a
        // refusal.
        return QStringLiteral("Two devices on the same lanes can both start scoring the same match. Assign anyway?");
    }
    QString assignAnyway() const { return QStringLiteral("Assign Anyway"); }

    // Settings hub, admin PIN, advanced, presentation and TV display settings.
    QString settingsGroupThisDevice() const { return QStringLiteral("This device"); }
    QString settingsGroupLookAndTv() const { return QStringLiteral("Look and TV"); }
    QString settingsGroupData() const { return QStringLiteral("Data"); }
    QString settingsGroupHelp() const { return QStringLiteral("Help"); }
    QString settingsDeviceRow() const { return QStringLiteral("Device"); }
    QString settingsDeviceRowSubtitle() const { return QStringLiteral("Role, name, and scoring on this device"); }
    QString settingsRoleScorerTablet(const QString& laneScope) const
    {
        // The middle dot is written directly in the source, not as an escape, so the file has to
        // stay saved in UTF-8 and be compiled as such, or the separator is garbled.
        return QStringLiteral("Scorer tablet · ") + laneScope;
    }
    QString settingsRoleAdminScoresHere() const { return QStringLiteral("Admin device · Scores here"); }
    QString settingsRoleAdminNoLane() const { return QStringLiteral("Admin device · No lane"); }
    QString settingsAdminPinDefaultSubtitle(const QString& defaultPin) const
    {
        // The default PIN is passed in rather than written into the text, so this subtitle follows
        // the value the caller holds. It fits only while that default is in use;
        // settingsAdminPinSubtitle is worded for a PIN in general.
        return QStringLiteral("Still the default ") + defaultPin
               + QStringLiteral(". Change it so only staff can open tablet settings.");
    }
    QString settingsAdminPinSubtitle() const { return QStringLiteral("Unlocks tablet settings on scorer tablets"); }
    // "Default" and "Set" are short states for the PIN row. Neither contains the PIN itself.
    QString settingsAdminPinDefault() const { return QStringLiteral("Default"); }
    QString settingsAdminPinSet() const { return QStringLiteral("Set"); }
    QString settingsBrandingSubtitle() const { return QStringLiteral("App colors, club logo, background image"); }
    QString settingsTvDisplaysSubtitle() const { return QStringLiteral("TV theme and lanes with no match"); }
    QString settingsTvDisplaysValue(const QString& themeName, bool waitingScreen) const
    {
        // Only the switched-on state is spelled out: theme "Dark" gives "Dark · Waiting screen on"
        // when true and plain "Dark" when false.
        return waitingScreen ? themeName + QStringLiteral(" · Waiting screen on") : themeName;
    }
    QString settingsPresentationSubtitle() const
    {
        return QStringLiteral("Full-screen score sheet on a single-lane device");
    }
    QString presentationAlwaysOn() const { return QStringLiteral("Always on"); }
    QString presentationAskOnIpad() const { return QStringLiteral("Ask on iPad"); }
    QString presentationOff() const { return QStringLiteral("Off"); }
    QString settingsPresentationValue(const QString& mode, const QString& sizeLabel) const
    {
        // Mode is meant to be a finished name such as the one from presentationAlwaysOn, and the
        // word "text" is added here. "Always on" with size "Large" gives "Always on · Large text",
        // so a size label that already ends in "text" would repeat it.
        return mode + QStringLiteral(" · ") + sizeLabel + QStringLiteral(" text");
    }
    QString settingsDataRecoverySubtitle() const { return QStringLiteral("Export, restore, demo data, reset"); }
    QString settingsRulesSubtitle() const { return QStringLiteral("Texas-style 9-pin rules and scoring symbols"); }
    QString settingsAboutSubtitle() const { return QStringLiteral("Version, updates, EULA, privacy, feedback"); }
    QString settingsAboutValue(const QString& version, const QString& build) const
    {
        // Version "1.0" and build "7" give "1.0 (7)". An empty build would still leave a pair of
        // empty brackets.
        return version + QStringLiteral(" (") + build + QStringLiteral(")");
    }
    QString settingsAdvancedLink() const { return QStringLiteral("Advanced: ports and diagnostics"); }
    QString adminPinDialogHelper() const { return QStringLiteral("Unlocks tablet settings on scorer tablets."); }
    QString confirmAdminPinLabel() const { return QStringLiteral("Confirm Admin PIN"); }
    QString adminPinRequired() const { return QStringLiteral("Admin PIN is required."); }
    QString pinsMustMatch() const { return QStringLiteral("PINs must match."); }
    QString save() const { return QStringLiteral("Save"); }
    QString adminPinSaved() const { return QStringLiteral("Admin PIN saved."); }
    QString clubNetworkPorts() const { return QStringLiteral("Club Network Ports"); }
    QString clubNetworkPortsNotice() const
    {
        // Warns that a port change reaches further than this device: the tablets have to scan the
        // setup code again before they can be used with the new ports. The notice belongs ahead of
        // saving, since portsSaved does not repeat it.
        return QStringLiteral("Change these only if Quillory support asks. After a change, every scorer tablet must "
                              "re-scan its setup code.");
    }
    QString tvDisplayPortLabel() const { return QStringLiteral("TV Display Port"); }
    // The number is the first of the two named by resetPorts, so both texts must change together,
    // along with the default the program really uses.
    QString tvDisplayPortHelper() const { return QStringLiteral("Default 9090"); }
    QString tabletSyncPortLabel() const { return QStringLiteral("Tablet Sync Port"); }
    // This is the second number in resetPorts; the same care applies as for the TV port's default.
    QString tabletSyncPortHelper() const { return QStringLiteral("Default 9999"); }
    // TCP and UDP port numbers are 16 bits wide, which gives the upper limit of 65535. Port 0 is
    // left out because it asks the system to pick a free port, and the tablets and TVs need a
    // known one.
    QString portOutOfRange() const { return QStringLiteral("Enter a number from 1 to 65535."); }
    // Covers a case the range message does not: 9090 entered in both fields is in range twice, yet
    // two listeners of this program would compete for one port.
    QString portsMustDiffer() const { return QStringLiteral("The two ports must be different."); }
    QString savePorts() const { return QStringLiteral("Save Ports"); }
    QString resetPorts() const { return QStringLiteral("Reset to 9090 and 9999"); }
    QString portsSaved() const { return QStringLiteral("Ports saved."); }
    QString networkStatusTitle() const { return QStringLiteral("Status"); }
    QString tabletSyncPortInUse(int port) const
    {
        // "Above" is true only on the page that shows the port fields. Elsewhere use
        // tabletSyncPortInUseElsewhere, which says where to find them.
        return QStringLiteral("Tablet sync could not start: port %1 is in use by another program. Choose another "
                              "Tablet Sync Port above.")
            .arg(port);
    }
    QString tabletSyncNotStarted(const QString& error) const
    {
        // The general form for failures other than a port in use, with the reason given by the
        // caller. With a single arg call, a percent sign inside the error is not taken for another
        // marker.
        return QStringLiteral("Tablet sync could not start: %1").arg(error);
    }
    QString tvDisplayPortInUse(int port) const
    {
        // The TV counterpart of tabletSyncPortInUse, also worded for the page with the port
        // fields. Port 9090 gives "TV pages could not start: port 9090 is in use by another
        // program", followed by the advice.
        return QStringLiteral("TV pages could not start: port %1 is in use by another program. Choose another TV "
                              "Display Port above.")
            .arg(port);
    }
    // Away from the Advanced page the texts name it, and a button leads there.
    QString tabletSyncPortInUseElsewhere(int port) const
    {
        // Same cause as tabletSyncPortInUse, but the advice gives the path to the page instead of
        // "above". If that page is renamed or moved, the wording has to follow in the TV and setup
        // code variants too.
        return QStringLiteral("Tablet sync could not start: port %1 is in use by another program. Choose another "
                              "Tablet Sync Port in Settings, Advanced.")
            .arg(port);
    }
    QString tvDisplayPortInUseElsewhere(int port) const
    {
        return QStringLiteral("TV pages could not start: port %1 is in use by another program. Choose another TV "
                              "Display Port in Settings, Advanced.")
            .arg(port);
    }
    // Label for the button that goes with the "Elsewhere" texts; it should lead to the page they
    // name.
    QString openAdvancedSettings() const { return QStringLiteral("Open Advanced Settings"); }
    // The setup code's dialog names the page where the port is chosen.
    QString tabletSyncPortInUseForSetup(int port) const
    {
        // Adds the consequence that matters while a setup code is on view: with sync not running,
        // a scanned code would lead nowhere. The three literals become one string, so each needs
        // its closing space before the next.
        return QStringLiteral("Tablet sync could not start: port %1 is in use by another program, so no tablet "
                              "could connect with a setup code. Choose another Tablet Sync Port in Settings, "
                              "Advanced.")
            .arg(port);
    }
    QString networkSyncOff() const { return QStringLiteral("Club network sync is off on this device."); }
    QString networkConnectedToAdmin() const { return QStringLiteral("Connected to the admin device"); }
    QString networkNotConnectedToAdmin() const { return QStringLiteral("Not connected to the admin device"); }
    QString networkHostingNoTablets() const
    {
        // Used in place of the counted form when no tablets exist, where networkHostingTablets
        // would read "0 of 0 tablets online".
        return QStringLiteral("Hosting the club network · No scorer tablets yet");
    }
    QString networkHostingTablets(int online, int total) const
    {
        // The first number is how many are online and the second how many there are. With 2 and 5
        // this ends in "2 of 5 tablets online"; both are ints, so swapped arguments would compile
        // and read "5 of 2".
        return QStringLiteral("Hosting the club network · ") + QString::number(online) + QStringLiteral(" of ")
               + QString::number(total) + QStringLiteral(" tablets online");
    }
    QString openDeviceSetup() const { return QStringLiteral("Open Device Setup"); }
    QString diagnosticsTitle() const { return QStringLiteral("Diagnostics"); }
    QString diagnosticsSubtitle() const { return QStringLiteral("For Quillory support."); }
    QString presentationSingleLaneGroup() const { return QStringLiteral("When scoring a single lane"); }
    QString presentationAskOnIpadSubtitle() const
    {
        // The question is tied to Apple devices and to the moment scoring opens, so the option has
        // no visible effect elsewhere; presentationAlwaysStart names the choice that skips the
        // question.
        return QStringLiteral("On Apple devices, ask whether to use presentation mode when scoring opens.");
    }
    QString presentationAlwaysStart() const { return QStringLiteral("Always Start in Presentation Mode"); }
    QString presentationAlwaysStartSubtitle() const { return QStringLiteral("Single-lane scoring opens full screen."); }
    QString presentationTvOutputHelp() const { return QStringLiteral("TV Output Help"); }
    QString presentationTvOutputHelpSubtitle() const
    {
        return QStringLiteral("Offer screen-mirroring help and send the score sheet to a connected TV.");
    }
    QString scoreTextSizeTitle() const { return QStringLiteral("Score Text Size"); }
    QString scoreTextSizeSubtitle() const
    {
        return QStringLiteral("Bowler names, frame marks, and totals in presentation mode.");
    }
    // Sample name for previewing the text size, not taken from club data.
    QString scoreSheetPreviewBowler() const { return QStringLiteral("Maggie"); }
    QString tvThemeTitle() const { return QStringLiteral("TV Theme"); }
    QString tvThemeSubtitle() const { return QStringLiteral("How lane TVs look."); }
    QString tvThemeSaveFailed(const QString& error) const
    {
        return QStringLiteral("Could not save the TV theme: ") + error;
    }
    QString lanesWithNoMatch() const { return QStringLiteral("Lanes with no match"); }
    QString showWaitingScreen() const { return QStringLiteral("Show a Waiting Screen"); }
    QString showWaitingScreenSubtitle() const
    {
        return QStringLiteral("Lane number and club logo until a match starts.");
    }
    QString useBackgroundImage() const { return QStringLiteral("Use the Background Image"); }
    QString useBackgroundImageSubtitle() const { return QStringLiteral("Off: show the club logo instead."); }
    QString finishedMatches() const { return QStringLiteral("Finished matches"); }
    QString returnToWaiting() const { return QStringLiteral("Return to Waiting Automatically"); }
    QString returnToWaitingOnSubtitle() const
    {
        // This subtitle and returnToWaitingOffSubtitle describe the two positions of one switch.
        // The caller picks by the switch's current state, so the line under it tells what will
        // happen now.
        return QStringLiteral("TVs show the final result, then go back to the waiting screen.");
    }
    QString returnToWaitingOffSubtitle() const
    {
        return QStringLiteral("TVs show the final result until you tap Close Match.");
    }
    QString showFinalResultFor() const { return QStringLiteral("Show Final Result For"); }
    QString showFinalResultForSubtitle() const
    {
        // The hold time is an upper limit and not a fixed wait, because Close Match can end it
        // early. The button name must match its label on the dashboard.
        return QStringLiteral("Close Match on the dashboard ends it sooner.");
    }
    // The abbreviation avoids a plural choice: 1 gives "1 min" and 5 gives "5 min".
    QString holdMinutesLabel(int minutes) const { return QString::number(minutes) + QStringLiteral(" min"); }
    QString playAdsOnTvs() const { return QStringLiteral("Play Ads on TVs"); }
    QString playAdsOnTvsSubtitle() const { return QStringLiteral("Full-screen ads on lanes with no match."); }
    QString manageAds() const { return QStringLiteral("Manage Ads"); }
    QString manageAdsSubtitle() const { return QStringLiteral("Ad folder, when to play, and each ad"); }
    // The time is per ad, so 3 ads at "10 s each" fill 30 seconds.
    QString adSecondsEach(int seconds) const { return QString::number(seconds) + QStringLiteral(" s each"); }
    QString tvSettingsFooter() const
    {
        // Tells the user that there is no save button to look for and that a TV may lag briefly.
        // Both statements depend on the page saving on each change.
        return QStringLiteral("Changes save as you make them and reach TVs within a few seconds.");
    }
};

} // namespace velmora
