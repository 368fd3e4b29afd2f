/*
 * Supplies the English wording around the pages: titles, reasons a page is locked, start-up, load
 * and save failures, the tablet's link state, and the closing dialog. The class holds no state, so
 * its const methods can be called in any order. A locked page takes its title from the ordinary
 * page title and adds the message written for that page. Failure texts take the cause as an
 * argument and put it at the end, after a colon, while fixed companion texts explain the
 * consequence and label the ways out.
 */
#pragma once
// The shell: page titles, locked pages, start-up and save failures, pages still being built.
#include <QString>

namespace velmora {

// Titles and messages are separate methods linked only by their names, so a new page that can be
// locked needs one of each, and the guard has to pair them correctly.
class ShellTexts {
public:
    // Page titles (also the titles of their locked pages).
    QString setupTitle() const { return QStringLiteral("Setup"); }
    QString bowlingClubTitle() const { return QStringLiteral("Bowling Club"); }
    QString leaguesTitle() const { return QStringLiteral("Leagues"); }
    QString teamsTitle() const { return QStringLiteral("Teams"); }
    QString bowlersTitle() const { return QStringLiteral("Bowlers"); }
    QString deviceSetupTitle() const { return QStringLiteral("Device Setup"); }
    QString deviceSettingsTitle() const { return QStringLiteral("Device Settings"); }
    QString clubBrandingTitle() const { return QStringLiteral("Club Branding"); }
    QString settingsTitle() const { return QStringLiteral("Settings"); }
    QString tvDisplaysTitle() const { return QStringLiteral("TV Displays"); }
    QString advertisementsTitle() const { return QStringLiteral("Advertisements"); }
    QString presentationModeTitle() const { return QStringLiteral("Presentation Mode"); }
    QString advancedTitle() const { return QStringLiteral("Advanced"); }
    // This name is repeated inside longer texts here, such as the load failure explanation and the
    // PIN prompt. Renaming the page means changing those literals as well.
    QString dataAndRecoveryTitle() const { return QStringLiteral("Data & Recovery"); }
    QString startLeagueNightTitle() const { return QStringLiteral("Start League Night"); }
    QString historyTitle() const { return QStringLiteral("History"); }
    QString rulesAndGuideTitle() const { return QStringLiteral("Rules & Guide"); }
    QString aboutTitle() const { return QStringLiteral("About"); }

    // Locked-page messages of the route guards.
    QString setupLockedMessage() const { return QStringLiteral("Club setup is done on the admin device."); }
    QString clubLockedMessage() const
    {
        // The locked messages follow two patterns. This one and others like it say who may do the
        // task or where it is done, while those that mention the admin PIN tell the user how to
        // get in on this tablet. Choose the pattern by whether the PIN really opens the page.
        return QStringLiteral("Only admins can change club configuration from a scorekeeper device.");
    }
    QString leaguesLockedMessage() const
    {
        return QStringLiteral("League schedules and lane assignment administration are officer-only features.");
    }
    QString teamsLockedMessage() const
    {
        return QStringLiteral("Team management is only available to admins on this device.");
    }
    QString bowlersLockedMessage() const
    {
        return QStringLiteral("Bowler administration is locked in scorekeeper mode.");
    }
    QString devicesLockedMessage() const
    {
        return QStringLiteral("Device setup is reserved for club officers on this device.");
    }
    QString deviceSettingsLockedMessage() const
    {
        // Device Settings can be opened on the tablet itself, so the message names the way in
        // instead of sending the user to the admin device. It agrees with tabletSettingsPinPrompt,
        // which names the same page.
        return QStringLiteral("Enter the admin PIN on this tablet to change its settings.");
    }
    QString brandingLockedMessage() const
    {
        return QStringLiteral("Branding controls are reserved for club officers on this device.");
    }
    QString settingsLockedMessage() const { return QStringLiteral("Settings are on the admin device."); }
    QString tvDisplaysLockedMessage() const { return QStringLiteral("TV display settings are on the admin device."); }
    QString tvAdsLockedMessage() const { return QStringLiteral("TV ads are set up on the admin device."); }
    QString presentationLockedMessage() const
    {
        return QStringLiteral("Presentation settings are on the admin device.");
    }
    QString advancedLockedMessage() const { return QStringLiteral("Advanced settings are on the admin device."); }
    QString dataRecoveryLockedMessage() const
    {
        // Recovery has to be reachable on the tablet, since loadFailedExplanation sends the user
        // there when saved data cannot be read.
        return QStringLiteral("Enter the admin PIN on this tablet to open Data & Recovery.");
    }
    QString quickStartLockedMessage() const
    {
        return QStringLiteral("Starting league night is done on the admin device.");
    }
    QString historyLockedMessage() const { return QStringLiteral("Full match history is on the admin device."); }
    QString rulesLockedMessage() const
    {
        return QStringLiteral("Enter the admin PIN on this tablet to open the full rules screen.");
    }
    QString aboutLockedMessage() const { return QStringLiteral("Enter the admin PIN on this tablet to open About."); }

    // Admin-locked page.
    QString onTheAdminDevice() const { return QStringLiteral("On the Admin Device"); }
    QString scorerDeviceExplanation() const
    {
        // Explains the lock in terms of the device's role, complementing the page's own message.
        // The list of areas is fixed text, so it must be kept in step with what is managed on the
        // admin device.
        return QStringLiteral("This tablet is a scorer device. Club setup, leagues, teams, bowlers, and history are "
                              "managed on the admin device.");
    }
    QString returnToScorekeeperHome() const { return QStringLiteral("Return to Scorekeeper Home"); }

    // A scorer tablet joined the club network.
    QString deviceConnected(const QString& deviceName) const { return deviceName + QStringLiteral(" connected."); }

    // Saved data that could not be loaded.
    QString loadFailedTitle() const { return QStringLiteral("Saved data could not be loaded"); }
    QString loadFailedExplanation() const
    {
        // Promises that nothing was changed or overwritten, so it holds only if no save has run
        // since the load failed. Writing the empty state over the unreadable data first would make
        // the text untrue and lose what a repair might still recover.
        return QStringLiteral("The club data saved on this device could not be read. Nothing has been changed or "
                              "overwritten. Restore a backup, or reset this device to start again, from Data & "
                              "Recovery.");
    }
    // Kept apart from the explanation so that the technical cause can stand on its own line; the
    // error is added as received.
    QString loadFailedError(const QString& error) const { return QStringLiteral("Error: ") + error; }
    QString openDataAndRecovery() const { return QStringLiteral("Open Data & Recovery"); }

    // Saves that fail; a second start on the same data.
    QString savingFailed(const QString& error) const { return QStringLiteral("Changes are not being saved: ") + error; }
    // Stands for a second start on the same data, which has to stop before it writes, because two
    // running copies could overwrite each other's changes.
    QString alreadyRunning() const { return QStringLiteral("Velmora is already running with this data."); }

    // Pages that are still being built.
    QString newMatchTitle() const { return QStringLiteral("New Match"); }

    // Page frame: section navigation and the tablet's admin access.
    QString navigationHome() const { return QStringLiteral("Home"); }
    QString navigationClub() const { return QStringLiteral("Club"); }
    QString tabletSettingsTooltip() const { return QStringLiteral("Tablet settings (admin PIN)"); }
    // The counterpart of tabletSettingsTooltip for the same control area: one is worded for locked
    // settings, the other for settings already opened, so the choice follows the current lock
    // state.
    QString lockTabletSettingsTooltip() const { return QStringLiteral("Lock tablet settings"); }
    QString tabletSettingsDialogTitle() const { return QStringLiteral("Tablet Settings"); }
    QString tabletSettingsPinPrompt() const
    {
        // Limits what the user should expect from the PIN: it opens settings of this tablet, while
        // club setup stays on the admin device. That heads off a wrong impression when setup pages
        // remain locked after unlocking.
        return QStringLiteral("Enter the admin PIN to open this tablet's Device Settings and Data & Recovery. "
                              "Club setup is done on the admin device.");
    }
    QString adminPinLabel() const { return QStringLiteral("Admin PIN"); }
    QString unlock() const { return QStringLiteral("Unlock"); }
    QString tabletSettingsUnlocked() const { return QStringLiteral("Tablet settings unlocked."); }

    // The scorer tablet's link to the admin device.
    QString hostLinkConnected() const { return QStringLiteral("Connected to the admin device"); }
    // A passing state between the connected and unreachable texts, hence no advice and no word
    // about scores.
    QString hostLinkConnecting() const { return QStringLiteral("Connecting to the admin device..."); }
    QString hostLinkUnreachable() const
    {
        // Reassures the scorer that work can go on offline. The promise rests on scores being
        // stored locally first and sent once the link returns.
        return QStringLiteral("Can't reach the admin device. Scores are saved here and sync when it is back.");
    }
    QString hostLinkNoNetwork() const
    {
        // Separate from hostLinkUnreachable because the remedy differs: here the tablet itself has
        // no network, while there the network may be fine and the admin device away.
        return QStringLiteral("No Wi-Fi. Scores are saved here and sync when Wi-Fi is back.");
    }

    // Closing the window before what the device holds is written.
    QString closingSaveFailedTitle() const { return QStringLiteral("Not Everything Was Saved"); }
    QString closingSaveFailed(const QString& error) const
    {
        // The cause completes the sentence, so it should start in lower case and bring its own
        // full stop, as closingSaveTimedOut does.
        return QStringLiteral("Velmora could not save everything before closing: ") + error;
    }
    QString closingUnsavedLost() const
    {
        // Spells out both choices before the user picks one: closing loses what changed since the
        // last save, while staying open leaves time to fix the cause and close again. The buttons
        // are worded by keepOpen and closeAnyway.
        return QStringLiteral("If you close anyway, the changes since the last save are lost. Keep Velmora open, "
                              "fix the problem, and close it again to save them.");
    }
    QString keepOpen() const { return QStringLiteral("Keep Velmora Open"); }
    // The label for the choice that loses data; it repeats the words "close anyway" from
    // closingUnsavedLost so that the warning and the button are easily matched.
    QString closeAnyway() const { return QStringLiteral("Close Anyway"); }
    QString closingSaveTimedOut() const
    {
        // Written to be passed to closingSaveFailed as the error, giving "...before closing:
        // saving did not finish within 10 seconds; ...". The 10 is part of the literal, so a
        // change to the time limit must be made here too.
        return QStringLiteral("saving did not finish within 10 seconds; the last changes may be lost.");
    }

    // Page chrome and the product identity.
    QString poweredBy() const { return QStringLiteral("Powered by Quillory"); }
    QString makerNotice(int year) const
    {
        // The year is passed in so the notice need not be edited each year. It is inserted as
        // plain digits without a thousands separator, so 2000 stays "2000", and the line break
        // puts the rights statement on a second row.
        return QStringLiteral("\u00A9 %1 Quillory. Velmora is a product of Quillory.\nAll rights reserved.").arg(year);
    }
};

} // namespace velmora
