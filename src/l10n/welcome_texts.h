/*
 * Supplies the wording of the welcome pages: the introduction, the two device roles, the steps to
 * a first match night, and the notices about joining a club or restoring a backup. Several body
 * texts tell the user which button to tap and repeat its label word for word, so a label can't be
 * changed alone. The few methods with arguments join them into a sentence unchanged. Nothing is
 * stored, so the pages can ask for texts in whatever order suits them.
 */
#pragma once
// The welcome pages.
#include <QString>

namespace velmora {

class WelcomeTexts {
public:
    // Welcome pages.
    QString welcomeHeading() const { return QStringLiteral("Welcome to Velmora"); }
    QString welcomeTagline() const
    {
        return QStringLiteral("A practical front-desk and scorekeeper tool for Texas 9-pin Bowling Clubs.");
    }
    QString skipIntro() const { return QStringLiteral("Skip Intro"); }
    QString next() const { return QStringLiteral("Next"); }
    QString restoreBackup() const { return QStringLiteral("Restore Backup"); }
    QString addThisDevice() const { return QStringLiteral("Add This Device"); }
    QString createAClub() const { return QStringLiteral("Create a Club"); }
    QString welcomeIntroHeading() const
    {
        return QStringLiteral("Built for league nights, lineup changes, and fast manual scoring.");
    }
    QString welcomeIntroBody() const
    {
        return QStringLiteral("Once setup your club will be able to manage leagues and bowlers locally, and move from "
                              "setup to scorekeeping without clutter.");
    }
    QString featureSingleClub() const { return QStringLiteral("Single club setup"); }
    QString featureLeagueRoster() const { return QStringLiteral("League + roster management"); }
    QString featureLiveScorekeeper() const { return QStringLiteral("Live scorekeeper workflow"); }
    QString featurePrintReady() const { return QStringLiteral("Print-ready scorecards"); }
    // The heading counts the roles described below it, admin device and scorer tablet, so adding a
    // role means changing this text too.
    QString welcomeWorkflowHeading() const { return QStringLiteral("One app, two clean roles"); }
    QString welcomeWorkflowLine() const
    {
        return QStringLiteral("Club officers manage the season. Scorekeepers stay focused on the lanes they own.");
    }
    // The same words as TabletTexts::roleAdminDevice(), but held separately; renaming the role
    // takes an edit in both classes. The same goes for scorerTabletMode() and roleScorerTablet().
    QString adminDeviceMode() const { return QStringLiteral("Admin Device"); }
    QString adminDeviceModeLine1() const
    {
        return QStringLiteral("Configure the club, lane mode, leagues, teams, and bowlers.");
    }
    QString adminDeviceModeLine2() const
    {
        return QStringLiteral("Build season schedules, lane assignments, and matchup history.");
    }
    QString adminDeviceModeLine3() const
    {
        return QStringLiteral("Review standings, exports, backups, and club-wide setup.");
    }
    QString scorerTabletMode() const { return QStringLiteral("Scorer Tablet"); }
    QString scorerTabletModeLine1() const { return QStringLiteral("Limit the device to one lane or one lane pair."); }
    QString scorerTabletModeLine2() const { return QStringLiteral("Set lineups, mark absences, and keep score live."); }
    QString scorerTabletModeLine3() const
    {
        return QStringLiteral("Stay on operational screens while admins unlock setup only when needed.");
    }
    QString frontDeskTitle() const { return QStringLiteral("Built for the front desk"); }
    QString frontDeskBody() const
    {
        return QStringLiteral("The same scoring views can stay readable on tablets and projected displays while "
                              "scorekeepers work through live frames.");
    }
    // The three moves are the steps to configure the club, build the league and run match night.
    // Adding or dropping a step makes this number wrong.
    QString welcomeStartHeading() const { return QStringLiteral("Start in three moves"); }
    QString welcomeStartLine() const
    {
        return QStringLiteral(
            "You can come back to setup anytime, but this is the cleanest way to get the club ready for league night.");
    }
    QString stepConfigureClub() const { return QStringLiteral("Configure the Club"); }
    QString stepConfigureClubBody() const
    {
        return QStringLiteral("Set lane count, club hours, and whether this club scores by lane pair or single lane.");
    }
    QString stepBuildLeague() const { return QStringLiteral("Build the League"); }
    QString stepBuildLeagueBody() const
    {
        return QStringLiteral("Create teams, assign bowlers, choose absentee rules, and generate the season schedule.");
    }
    QString stepRunMatchNight() const { return QStringLiteral("Run Match Night"); }
    QString stepRunMatchNightBody() const
    {
        return QStringLiteral(
            "Pick lanes, confirm lineups, and keep live scoring moving without leaving the score sheet.");
    }
    QString addingScorerTabletTitle() const { return QStringLiteral("Adding a scorer tablet?"); }
    QString addingScorerTabletBody() const
    {
        // Describes the other half of the path in TabletTexts::provisioningScanHint(): the admin
        // device shows the code and this device reads it. Add This Device must match
        // addThisDevice(), and the typed code stands in when scanning isn't possible.
        return QStringLiteral("On the admin device, open Device Setup, add the device, and tap its QR icon. Then tap "
                              "Add This Device here and scan the code (or type the code shown under it). This device "
                              "then joins the club as a scorer tablet.");
    }
    QString recommendedNextStepTitle() const { return QStringLiteral("Recommended next step"); }
    QString recommendedNextStepBody() const
    {
        // Create a Club repeats createAClub(). The text also warns of the lasting effect: the
        // device that creates the club becomes its admin device.
        return QStringLiteral("New center? Tap Create a Club. This device then becomes the club's admin device.");
    }
    QString lockedForScoringTitle() const { return QStringLiteral("This device is locked for scoring"); }
    QString lockedForScoringBody() const
    {
        return QStringLiteral(
            "You can head to the scorekeeper home now. Admins can still unlock club setup later with the local PIN.");
    }
    QString unreadableDataNotice() const
    {
        // Names restoreBackup() by its label and says it is below, so the notice has to stand
        // above that button. It also assures the user that the unreadable data is still there,
        // which holds only while a fresh start leaves it in place.
        return QStringLiteral(
            "This device's saved data couldn't be unlocked, so the app started fresh. Nothing was deleted, but it "
            "can't be opened here. Use Restore Backup below to bring back your club.");
    }
    QString deviceJoinedClub(const QString& deviceName, const QString& clubName) const
    {
        // The full stop is added here, so the club name comes without one: Tablet 2 and Oak Lanes
        // give "Tablet 2 joined Oak Lanes."
        return deviceName + QStringLiteral(" joined ") + clubName + QStringLiteral(".");
    }
    // Lower case because it reads as part of a sentence: passed as the club name to
    // deviceJoinedClub(), it gives "Tablet 2 joined the club."
    QString theClub() const { return QStringLiteral("the club"); }
    QString backupRestoredFrom(const QString& fileName) const
    {
        // The second sentence states that a recovery backup exists, so show this only after a
        // restore that saved one first. The full stop after the file name is part of the literal.
        return QStringLiteral("Backup restored from ") + fileName
               + QStringLiteral(". A recovery backup was saved first.");
    }
    QString couldNotRestoreBackup(const QString& error) const
    {
        // The error text ends the sentence and no full stop is added, so it appears exactly as
        // passed. An empty error leaves the line ending at the colon; couldNotAddThisDevice()
        // behaves alike.
        return QStringLiteral("Could not restore backup: ") + error;
    }
    QString couldNotAddThisDevice(const QString& error) const
    {
        return QStringLiteral("Could not add this device: ") + error;
    }
};

} // namespace velmora
