#pragma once
// The setup hub and the club, team detail and bowler detail pages.
#include <QString>

namespace velmora {

// The composed lines are joined with + and not with arg(), so a percent sign in a team or bowler
// name is kept as typed and is never read as a place marker.
class ClubTexts {
public:
    // Setup hub.
    QString clubHubTitle() const { return QStringLiteral("Club"); }
    QString clubOperations() const { return QStringLiteral("Club Operations"); }
    QString clubOperationsSubtitle() const
    {
        return QStringLiteral("Configure club data, leagues, teams, and bowlers.");
    }
    QString bowlingClubTileSubtitle() const
    {
        return QStringLiteral("Bowling club name, number of lanes, and daily hours.");
    }
    QString leaguesTileSubtitle() const
    {
        return QStringLiteral("Leagues, season, start date, week flow, and lane assignments.");
    }
    QString teamsTileSubtitle() const { return QStringLiteral("Team name, league, and roster."); }
    QString bowlersTileSubtitle() const { return QStringLiteral("Bowler names, phone numbers, and emails."); }
    QString leagueOperations() const { return QStringLiteral("League Operations"); }
    QString leagueOperationsSubtitle() const
    {
        return QStringLiteral("League night: start matches and manage scorer tablets.");
    }
    QString startLeagueNightTileSubtitle() const
    {
        return QStringLiteral("Start every scheduled match for a league in one step.");
    }
    QString deviceSetupTileSubtitle() const
    {
        return QStringLiteral("Add scorer tablets, assign lanes, and see which are online.");
    }

    // Club, team detail and bowler detail pages.
    QString clubConfigurationTitle() const { return QStringLiteral("Club Configuration"); }
    QString clubConfigurationSubtitle() const
    {
        // Advice to the user only; nothing in this class limits the number of clubs.
        return QStringLiteral("This app expects one club in normal use, so save it once and reuse it everywhere.");
    }
    QString clubNameLabel() const { return QStringLiteral("Club Name"); }
    QString clubAddressLabel() const { return QStringLiteral("Address"); }
    QString phoneLabel() const { return QStringLiteral("Phone"); }
    QString clubWebsiteLabel() const { return QStringLiteral("Website"); }
    QString pointOfContactLabel() const { return QStringLiteral("Point of Contact"); }
    // A full sentence that names the field, unlike the bare "Required" of requiredField(), which
    // makes sense only next to the field it belongs to.
    QString clubNameRequired() const { return QStringLiteral("Club name is required."); }
    QString setAdminPinLabel() const { return QStringLiteral("Set Admin PIN"); }
    QString confirmAdminPinRequired() const { return QStringLiteral("Please confirm the admin PIN."); }
    QString adminPinsMustMatch() const { return QStringLiteral("PINs must match."); }
    QString numberOfLanesLabel() const { return QStringLiteral("Number of Lanes"); }
    // The bounds 2 and 24 are written into the sentence. If the accepted range changes, this text
    // has to change with it, or users are told a range that no longer applies.
    QString laneCountOutOfRange() const { return QStringLiteral("Enter a lane count between 2 and 24."); }
    QString scorekeeperAssignmentMode() const { return QStringLiteral("Scorekeeper Assignment Mode"); }
    QString scorekeeperAssignmentModeNote() const
    {
        // Speaks of "lane-pair mode" and "single-lane mode", the two choices labelled by
        // lanePairSegment() and singleLaneSegment(). Renaming a choice means rewording this note
        // as well.
        return QStringLiteral("This switch controls how New Match behaves: lane-pair mode keeps the classic two-team "
                              "workflow, while single-lane mode switches to the one-lane scorekeeper card.");
    }
    QString singleLaneSegment() const { return QStringLiteral("Single Lane"); }
    QString lanePairSegment() const { return QStringLiteral("Lane Pair"); }
    QString dayClosedLabel() const { return QStringLiteral("Closed"); }
    // Expects a time that is already formatted: "9:00 AM" gives "Open 9:00 AM". The space after
    // the word is part of the literal, here and in closeTimeButton().
    QString openTimeButton(const QString& time) const { return QStringLiteral("Open ") + time; }
    QString closeTimeButton(const QString& time) const { return QStringLiteral("Close ") + time; }
    QString selectTimeTitle() const { return QStringLiteral("Select time"); }
    QString savedSummaryTitle() const { return QStringLiteral("Saved Summary"); }
    QString valueNotSet() const { return QStringLiteral("Not set"); }
    QString clubLanesLabel() const { return QStringLiteral("Lanes"); }
    QString displayPortLabel() const { return QStringLiteral("Display Port"); }
    QString syncPortLabel() const { return QStringLiteral("Sync Port"); }
    QString deviceModeLabel() const { return QStringLiteral("Device Mode"); }
    // Differs from singleLaneSegment() only in the small "l" of "lane", and lanePairMode() differs
    // from lanePairSegment() in the same way. They are separate texts, so a new name for a mode
    // has to be entered in both pairs.
    QString singleLaneMode() const { return QStringLiteral("Single lane"); }
    QString lanePairMode() const { return QStringLiteral("Lane pair"); }
    QString saveClubTooltip() const { return QStringLiteral("Save Club"); }
    QString confirmClubChangesTitle() const { return QStringLiteral("Confirm Club Changes"); }
    QString confirmClubChangesPrompt() const
    {
        return QStringLiteral("Enter the local admin PIN to save changes to the club information on this device.");
    }
    // DataRecoveryTexts has a member with the same name and wording. Each table keeps its own
    // copy, so a change here does not reach the data and recovery dialogs.
    QString pinDidNotMatch() const { return QStringLiteral("PIN did not match."); }
    QString confirmAnswer() const { return QStringLiteral("Confirm"); }
    QString bowlingClubSaved() const { return QStringLiteral("Bowling club saved."); }
    QString completeClubSetupFirst() const
    {
        // Meant for a club whose required setup is still unsaved, where leaving is refused. The
        // discard texts below serve the other case, in which the user may leave and lose the
        // edits.
        return QStringLiteral("Complete and save the required club setup before leaving this page.");
    }
    QString discardChangesTitle() const { return QStringLiteral("Discard changes?"); }
    QString clubChangesNotSaved() const { return QStringLiteral("Your changes to the club have not been saved."); }
    QString keepEditing() const { return QStringLiteral("Keep Editing"); }
    QString discardAnswer() const { return QStringLiteral("Discard"); }
    // Ends in a colon and a space so that the cause can follow directly.
    QString clubSaveFailedPrefix() const { return QStringLiteral("Failed to save club settings: "); }
    QString newBowlerTitle() const { return QStringLiteral("New Bowler"); }
    QString editBowlerTitle() const { return QStringLiteral("Edit Bowler"); }
    QString firstNameLabel() const { return QStringLiteral("First Name"); }
    QString lastNameLabel() const { return QStringLiteral("Last Name"); }
    QString nicknameLabel() const { return QStringLiteral("Nickname"); }
    QString emailLabel() const { return QStringLiteral("Email"); }
    QString sexLabel() const { return QStringLiteral("Sex"); }
    QString sexMale() const { return QStringLiteral("Male"); }
    QString sexFemale() const { return QStringLiteral("Female"); }
    // Holds label and value in one string: "01/15/2024" gives "Signup Date: 01/15/2024".
    // signupDateLabel() is the bare label without a colon, for places that show the value
    // separately.
    QString signupDateLine(const QString& date) const { return QStringLiteral("Signup Date: ") + date; }
    QString pickDate() const { return QStringLiteral("Pick Date"); }
    QString requiredField() const { return QStringLiteral("Required"); }
    QString manageRostersNote() const
    {
        return QStringLiteral("Manage league and team roster assignments from the team screens.");
    }
    QString teamNotFound() const { return QStringLiteral("Team not found."); }
    QString addBowlerTooltip() const { return QStringLiteral("Add Bowler"); }
    QString existingBowlerEntry() const { return QStringLiteral("Existing Bowler"); }
    QString noBowlersAvailableToAdd() const { return QStringLiteral("No bowlers available to add"); }
    QString rosterLockedBanner() const { return QStringLiteral("Roster locked - match play has begun."); }
    QString adminOverride() const { return QStringLiteral("Admin Override"); }
    QString teamSummaryTitle() const { return QStringLiteral("Team Summary"); }
    QString leagueLabel() const { return QStringLiteral("League"); }
    QString captainLabel() const { return QStringLiteral("Captain"); }
    QString rosterSizeLabel() const { return QStringLiteral("Roster Size"); }
    QString achievementsTitle() const { return QStringLiteral("Achievements"); }
    QString teamAchievementsSubtitle() const
    {
        return QStringLiteral("Based on completed match history for this team.");
    }
    QString noAchievementValue() const { return QStringLiteral("—"); }
    QString achievementValue(const QString& value, const QString& detail) const
    {
        // Puts the detail in brackets after the value: "279" with the detail "Game 2  -
        // 01/15/2024" gives "279 (Game 2  -  01/15/2024)". An empty detail would still leave "
        // ()", so a value without one is better shown alone.
        return value + QStringLiteral(" (") + detail + QStringLiteral(")");
    }
    QString gameDetail(int gameNumber, const QString& date) const
    {
        // The number is printed as passed, with nothing added, so a game index that starts at 0
        // has to be raised by one first. Game 2 on 01/15/2024 gives "Game 2  -  01/15/2024", with
        // two spaces on each side of the hyphen.
        return QStringLiteral("Game ") + QString::number(gameNumber) + QStringLiteral("  -  ") + date;
    }
    QString frameDetail(int gameNumber, int frameNumber, const QString& date) const
    {
        // Extends the form of gameDetail() with the frame: game 2 and frame 7 give "Game 2  -
        // Frame 7  -  01/15/2024". The frame number is also printed unchanged.
        return QStringLiteral("Game ") + QString::number(gameNumber) + QStringLiteral("  -  Frame ")
               + QString::number(frameNumber) + QStringLiteral("  -  ") + date;
    }
    QString captainControlsTitle() const { return QStringLiteral("Captain Controls"); }
    QString noCaptainAssigned() const { return QStringLiteral("No captain assigned"); }
    QString rosterLockedHint() const { return QStringLiteral("Roster changes are locked while match play is active."); }
    QString rosterAddHint() const
    {
        // Describes where the button sits on the page. rosterEmpty() gives the same directions, so
        // moving the button means rewording both.
        return QStringLiteral("Use the + button in the top right corner above to add bowlers to this roster.");
    }
    QString rosterTitle() const { return QStringLiteral("Roster"); }
    QString noPhone() const { return QStringLiteral("No phone"); }
    QString activeStatus() const { return QStringLiteral("Active"); }
    QString inactiveStatus() const { return QStringLiteral("Inactive"); }
    QString rosterRowSubtitle(const QString& id, const QString& phone, const QString& status) const
    {
        // An id of "1042" with noPhone() and activeStatus() gives "1042  -  No phone  -  Active".
        // Both separators are added whatever the parts hold, so an empty phone would leave two
        // hyphens with a gap between them.
        return id + QStringLiteral("  -  ") + phone + QStringLiteral("  -  ") + status;
    }
    QString removeFromTeam() const { return QStringLiteral("Remove from Team"); }
    QString rosterEmpty() const
    {
        return QStringLiteral(
            "No bowlers assigned to this team yet. Use the + button in the top right corner above to add one.");
    }
    QString removeBowlerTitle() const { return QStringLiteral("Remove Bowler"); }
    QString removeBowlerHeading(const QString& bowler, const QString& team) const
    {
        // "Jane Doe" and "Pin Pals" give "Remove Jane Doe from Pin Pals?". The question mark is
        // added here, so the team name is passed without one.
        return QStringLiteral("Remove ") + bowler + QStringLiteral(" from ") + team + QStringLiteral("?");
    }
    QString removeBowlerExplanation() const
    {
        return QStringLiteral(
            "This removes the bowler from this team roster only. The bowler record stays in the club.");
    }
    QString removeCaptainNote() const
    {
        // True only for the team's captain, so it is kept apart from removeBowlerExplanation(),
        // which fits any bowler on the roster.
        return QStringLiteral("This bowler is also the team captain, so the captain assignment will be cleared.");
    }
    QString removeAnswer() const { return QStringLiteral("Remove"); }
    QString bowlerRemovedFrom(const QString& bowler, const QString& team) const
    {
        // The notice for a finished removal, worded in the past tense, so it belongs after the
        // change has succeeded and not before.
        return bowler + QStringLiteral(" removed from ") + team + QStringLiteral(".");
    }
    QString adminRosterOverrideTitle() const { return QStringLiteral("Admin Roster Override"); }
    QString adminRosterOverrideExplanation() const
    {
        return QStringLiteral(
            "The roster is locked because match play has started. Use these actions to make emergency changes.");
    }
    QString addNewBowler() const { return QStringLiteral("Add New Bowler"); }
    QString addExistingBowler() const { return QStringLiteral("Add Existing Bowler"); }
    QString noBowlersAvailable() const { return QStringLiteral("No bowlers available"); }
    QString existingBowlerChoice(const QString& name, const QString& id, const QString& summary) const
    {
        // The id in brackets tells apart bowlers who share a name: "Jane Doe", "1042" and "Free
        // agent" give "Jane Doe (1042)  -  Free agent".
        return name + QStringLiteral(" (") + id + QStringLiteral(")  -  ") + summary;
    }
    QString moveRosterHint() const
    {
        // Warns that adding can also take the bowler off another roster in the same league. It
        // describes what the roster change does and has to be reworded if that behavior changes.
        return QStringLiteral("If this bowler is already on another team in this league, adding them here will move "
                              "that current league roster to this team.");
    }
    // The "(Override)" ending tells the user that the dialog acts on a locked roster. Without it
    // the title would read the same as addExistingBowler().
    QString addExistingBowlerOverrideTitle() const { return QStringLiteral("Add Existing Bowler (Override)"); }
    QString removeBowlerOverrideTitle() const { return QStringLiteral("Remove Bowler (Override)"); }
    QString bowlerNotFound() const { return QStringLiteral("Bowler not found."); }
    QString bowlerDetailsTitle() const { return QStringLiteral("Bowler Details"); }
    QString deactivateAction() const { return QStringLiteral("Deactivate"); }
    QString reactivateAction() const { return QStringLiteral("Reactivate"); }
    QString bowlerIdLabel() const { return QStringLiteral("Bowler ID"); }
    QString signupDateLabel() const { return QStringLiteral("Signup Date"); }
    QString memberSinceLabel() const { return QStringLiteral("Member Since"); }
    QString rosterSummaryLabel() const { return QStringLiteral("Roster Summary"); }
    QString statusLabel() const { return QStringLiteral("Status"); }
    QString membershipInformationTitle() const { return QStringLiteral("Membership Information"); }
    QString noActiveRosters() const
    {
        return QStringLiteral("This bowler is not currently assigned to any active league rosters.");
    }
    QString lifetimeAchievementsTitle() const { return QStringLiteral("Lifetime Achievements"); }
    QString seasonLabel() const { return QStringLiteral("Season"); }
    QString teamNumberHeader() const { return QStringLiteral("Team #"); }
    QString teamNameHeader() const { return QStringLiteral("Team Name"); }
    // Includes the word "Season" and so can stand alone, while teamNumberTbd() is only "TBD" and
    // relies on its "Team #" heading for meaning.
    QString seasonTbd() const { return QStringLiteral("Season TBD"); }
    QString teamNumberTbd() const { return QStringLiteral("TBD"); }
    QString achievementHeader() const { return QStringLiteral("Achievement"); }
    QString placeHeader() const { return QStringLiteral("Place"); }
    QString totalHeader() const { return QStringLiteral("Total"); }
    QString pinfallAchievement() const { return QStringLiteral("Pinfall"); }
    QString ringersAchievement() const { return QStringLiteral("Ringers"); }
    QString splitsAchievement() const { return QStringLiteral("Splits"); }
    // Takes the position of a place number when a bowler has no rank in an achievement.
    QString unranked() const { return QStringLiteral("Unranked"); }
    QString leagueStatsTitle() const { return QStringLiteral("League Stats"); }
    QString leagueStatsSubtitle() const { return QStringLiteral("Filter by season and league."); }
    QString seasonFilterLabel() const { return QStringLiteral("Season Filter"); }
    QString leagueFilterLabel() const { return QStringLiteral("League Filter"); }
    // Names the choice that leaves the season filter open; allLeagues() does the same for the
    // league filter.
    QString allSeasons() const { return QStringLiteral("All Seasons"); }
    QString allLeagues() const { return QStringLiteral("All Leagues"); }
    QString matchesStat() const { return QStringLiteral("Matches"); }
    QString gamesStat() const { return QStringLiteral("Games"); }
    QString totalScoreStat() const { return QStringLiteral("Total Score"); }
    QString averagePerGameStat() const { return QStringLiteral("Avg / Game"); }
    QString matchHistoryTitle() const { return QStringLiteral("Match History"); }
    QString noBowlerMatchHistory() const { return QStringLiteral("This bowler has no recorded match history yet."); }
    QString matchRowTitle(const QString& team1, const QString& team2) const
    {
        // The order of the arguments is the order on screen: "Pin Pals" and "Split Ends" give "Pin
        // Pals vs Split Ends".
        return team1 + QStringLiteral(" vs ") + team2;
    }
    QString matchRowSubtitle(const QString& league, const QString& date) const
    {
        // Joined with a bullet and single spaces, unlike the hyphens of the roster and game lines:
        // "Monday Mixed • 01/15/2024". The bullet too is typed directly and relies on UTF-8.
        return league + QStringLiteral(" • ") + date;
    }
};

} // namespace velmora
