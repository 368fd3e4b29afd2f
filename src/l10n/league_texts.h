/*
 * Words the league pages, from the list and editor to the detail page with its standings,
 * schedule, matches and lane board. Short labels are fixed, while rows and messages are put
 * together from values the caller has looked up and, for days, times, lanes and score lists,
 * already turned into text. Where names and numbers meet, arg() works on the fixed piece alone and
 * the name is joined with +, so a percent sign in a team or league name is never read as a marker.
 * Some helper texts state limits and rules, which have to agree with the code that enforces them.
 */
#pragma once
// The texts of the league pages: the leagues list and its editor, the
// league detail page and its lane assignment board.
#include <QString>
#include <QStringList>

namespace velmora {

// Stateless like the other text classes, so the pages need no set order of calls. A few texts,
// such as noDataYet() and matchTitle(), repeat those of the history page and should be kept the
// same there.
class LeagueTexts {
public:
    // League detail.
    QString leagueNotFound() const { return QStringLiteral("League not found."); }
    QString deleteLeague() const { return QStringLiteral("Delete League"); }
    QString leagueSummary() const { return QStringLiteral("League Summary"); }
    QString advanceWeek() const { return QStringLiteral("Advance Week"); }
    QString season() const { return QStringLiteral("Season"); }
    QString bowlingDay() const { return QStringLiteral("Bowling Day"); }
    QString teams() const { return QStringLiteral("Teams"); }
    QString startDate() const { return QStringLiteral("Start Date"); }
    QString startTime() const { return QStringLiteral("Start Time"); }
    QString bowlers() const { return QStringLiteral("Bowlers"); }
    QString currentWeek() const { return QStringLiteral("Current Week"); }
    QString gamesPerNightShort() const { return QStringLiteral("Games/Night"); }
    QString absenteeRule() const { return QStringLiteral("Absentee Rule"); }
    QString copiedFrom() const { return QStringLiteral("Copied From"); }
    // For the static rule, one number covers every absent slot: 7 gives "Static 7".
    // decliningRule() takes a list instead, already joined into text, because each slot has its
    // own score.
    QString staticRule(int score) const { return QStringLiteral("Static %1").arg(score); }
    QString decliningRule(const QString& scores) const { return QStringLiteral("Declining ") + scores; }
    // Each arg() fills the lowest marker left, so value lands before the slash and total after it:
    // 9 and 12 give "9/12".
    QString ofCount(int value, int total) const { return QStringLiteral("%1/%2").arg(value).arg(total); }

    QString standings() const { return QStringLiteral("Standings"); }
    QString teamColumn() const { return QStringLiteral("Team"); }
    QString winsColumn() const { return QStringLiteral("W"); }
    QString tiesColumn() const { return QStringLiteral("T"); }
    QString lossesColumn() const { return QStringLiteral("L"); }
    QString pinsColumn() const { return QStringLiteral("Pins"); }
    QString standingsEmpty() const
    {
        return QStringLiteral("Standings will appear after teams and completed matches exist.");
    }
    QString leagueLeaders() const { return QStringLiteral("League Leaders"); }
    // Use this subtitle only while the leaderboards show sample figures, and switch to
    // leadersSubtitle() once they come from completed matches. Otherwise users would take sample
    // figures for real ones.
    QString leadersPreviewSubtitle() const
    {
        return QStringLiteral("Temporary preview data is shown until completed-match scoring exists.");
    }
    QString leadersSubtitle() const
    {
        return QStringLiteral("Completed-match leaderboards for high game, high series, ringers, and split pickups.");
    }
    QString teamHighGame() const { return QStringLiteral("Team High Game"); }
    QString teamHighSeries() const { return QStringLiteral("Team High Series"); }
    QString teamHighFrames() const { return QStringLiteral("Team High Frames"); }
    QString ringerLeaders() const { return QStringLiteral("Ringer Leaders"); }
    QString splitLeaders() const { return QStringLiteral("Split Leaders"); }
    QString pinsUnit() const { return QStringLiteral("Pins"); }
    QString ringersUnit() const { return QStringLiteral("Ringers"); }
    QString splitsUnit() const { return QStringLiteral("Splits"); }
    QString noDataYet() const { return QStringLiteral("No data yet."); }
    // The rank is printed as given, so a list index counted from 0 needs 1 added first.
    QString rank(int rank) const { return QStringLiteral("%1.").arg(rank); }
    // The space is part of the number's piece, so the unit comes without one: 212 and pinsUnit()
    // give "212 Pins".
    QString leaderValue(int value, const QString& unit) const { return QStringLiteral("%1 ").arg(value) + unit; }

    QString seasonSchedule() const { return QStringLiteral("Season Schedule"); }
    QString seasonScheduleSubtitle() const
    {
        // Describes two gestures on the same date, a tap for the lineup and a long press for the
        // holiday mark. Both have to stay wired that way for the hint to hold.
        return QStringLiteral("Tap a date to show its lane lineup. Long press the date to mark or clear a holiday.");
    }
    // Begins with its own separator so that it can be appended straight to a date. The spacing is
    // the same as in matchSubtitle().
    QString holidaySuffix() const { return QStringLiteral("  -  Holiday"); }
    QString scheduleEmpty() const { return QStringLiteral("Set a start date and weeks to generate the schedule."); }
    QString holidayMarked() const { return QStringLiteral("Holiday marked."); }
    QString holidayCleared() const { return QStringLiteral("Holiday cleared."); }

    QString leagueMatches() const { return QStringLiteral("League Matches"); }
    QString matchesEmpty() const { return QStringLiteral("Matches created for this league will appear here."); }
    QString matchTitle(const QString& team1, const QString& team2) const
    {
        return team1 + QStringLiteral(" vs ") + team2;
    }
    // A match's status in the history's words ("In Progress", "Completed").
    QString matchPlanned() const { return QStringLiteral("Planned"); }
    QString matchInProgress() const { return QStringLiteral("In Progress"); }
    QString matchCompleted() const { return QStringLiteral("Completed"); }
    // Adds the word "Lane" itself, so lanes holds just the numbers. "Tuesday", "3-4" and
    // "Completed" give "Tuesday  -  Lane 3-4  -  Completed".
    QString matchSubtitle(const QString& date, const QString& lanes, const QString& status) const
    {
        return date + QStringLiteral("  -  Lane ") + lanes + QStringLiteral("  -  ") + status;
    }

    QString deleteHeading(const QString& name) const { return QStringLiteral("Delete ") + name + QStringLiteral("?"); }
    // Tells the user how much goes with the league, so the counts should be taken just before
    // asking. It also promises that bowler records stay, which the delete has to honour.
    QString deleteExplanation(int teams, int matches) const
    {
        // Markers 2 and 4 are plural endings and not counts, so the four arg() calls must keep
        // this order. One team and two matches give "1 team, 2 league matches"; zero takes the
        // plural too, as in "0 teams".
        return QStringLiteral("This will remove the league, %1 team%2, %3 league match%4, and the league schedule. "
                              "Bowler records stay in the club.")
            .arg(teams)
            .arg(teams == 1 ? QString() : QStringLiteral("s"))
            .arg(matches)
            .arg(matches == 1 ? QString() : QStringLiteral("es"));
    }
    QString deleteAnswer() const { return QStringLiteral("Delete"); }
    QString leagueDeleted(const QString& name) const { return name + QStringLiteral(" deleted."); }

    // Lane assignment board and override.
    QString laneBoard() const { return QStringLiteral("Lane Assignment Board"); }
    // On a holiday this replaces laneBoardSubtitle(), and laneBoardHoliday() stands where the
    // pairs would be. The holiday texts therefore go together, and laneBoardNoTeams() is for a
    // normal date with nobody to place.
    QString laneBoardHolidaySubtitle() const
    {
        return QStringLiteral("This date is marked as a holiday and does not count as an active scoring week.");
    }
    QString laneBoardSubtitle() const
    {
        // States that week 1 is placed by team number and that any week can be overridden by hand,
        // so it has to follow the rule that generates the assignments.
        return QStringLiteral(
            "Assignments use team-number placement in week 1. You can override the schedule for any week manually.");
    }
    QString laneBoardHoliday() const
    {
        return QStringLiteral("No lane board for this date while it is marked as a holiday.");
    }
    QString laneBoardNoTeams() const { return QStringLiteral("Add teams to the league to generate lane assignments."); }
    // Pair 2 with lanes "3-4" gives "Lane Pair 2 (3-4)". The pair number is printed as passed, so
    // it has to be counted from 1 already.
    QString lanePairTitle(int pair, const QString& lanes) const
    {
        return QStringLiteral("Lane Pair %1 (").arg(pair) + lanes + QStringLiteral(")");
    }
    QString manual() const { return QStringLiteral("Manual"); }
    QString automatic() const { return QStringLiteral("Auto"); }
    QString overrideAction() const { return QStringLiteral("Override"); }
    QString overrideTitle() const { return QStringLiteral("Override Lane Assignments"); }
    // Holds a line break, so whatever shows it needs room for two lines: the pair number on top
    // and its lanes beneath.
    QString pairLabel(int pair, const QString& lanes) const { return QStringLiteral("Pair %1\n").arg(pair) + lanes; }
    QString team1() const { return QStringLiteral("Team 1"); }
    QString team2() const { return QStringLiteral("Team 2"); }
    QString openSide() const { return QStringLiteral("Open"); }
    // Can stand in for a missing name as the subject of the two messages below: "Selected team is
    // assigned more than once for this date."
    QString selectedTeam() const { return QStringLiteral("Selected team"); }
    // Concerns one pair with the same team on both sides, and so names the pair. assignedTwice()
    // concerns the whole date, where no single pair is at fault.
    QString cannotPlayItself(const QString& team, int pair) const
    {
        return team + QStringLiteral(" cannot play itself on lane pair %1.").arg(pair);
    }
    QString assignedTwice(const QString& team) const
    {
        return team + QStringLiteral(" is assigned more than once for this date.");
    }

    // Leagues list.
    QString addLeague() const { return QStringLiteral("Add League"); }
    QString seasonLeagues() const { return QStringLiteral("Season Leagues"); }
    QString seasonLeaguesSubtitle() const
    {
        return QStringLiteral("Create, edit, or deactivate leagues, tie them to the configured club, and manage the "
                              "week flow from here.");
    }
    // For a club with no leagues at all. When leagues exist but are hidden as inactive,
    // noActiveLeagues() is the right text, since it points to the switch and not to the add
    // button.
    QString noLeaguesYet() const
    {
        return QStringLiteral("No leagues yet. Use the + button in the app bar to add one.");
    }
    QString showDeactivated() const { return QStringLiteral("Show Deactivated Leagues"); }
    // This subtitle and noDeactivatedSubtitle() serve the same switch; the second explains why
    // turning it on would add nothing.
    QString showDeactivatedSubtitle() const
    {
        return QStringLiteral("Turn this on to include inactive leagues in the list.");
    }
    QString noDeactivatedSubtitle() const { return QStringLiteral("No deactivated leagues are saved right now."); }
    QString noActiveLeagues() const
    {
        return QStringLiteral("No active leagues to show. Turn on deactivated leagues to see older seasons.");
    }
    QString leagueRowSubtitle(const QString& day, const QString& time, int games, const QString& absentee, int week,
                              int weeks) const
    {
        // Each arg() applies only to the literal just before it, as the call binds tighter than +.
        // "Tuesday", "7:00 PM", 3, "ABS 7/frame", 4 and 30 give "Tuesday at 7:00 PM - 3
        // games/night - ABS 7/frame - Week 4/30".
        return day + QStringLiteral(" at ") + time + QStringLiteral(" - %1 games/night - ").arg(games) + absentee
               + QStringLiteral(" - Week %1/%2").arg(week).arg(weeks);
    }
    // Short form for a league row, where staticRule() would not say that the score counts per
    // frame. It fits the absentee slot of leagueRowSubtitle().
    QString staticAbsenteeSummary(int score) const { return QStringLiteral("ABS %1/frame").arg(score); }
    QString decliningAbsenteeSummary(const QString& scores) const { return QStringLiteral("ABS declining ") + scores; }
    QString inactive() const { return QStringLiteral("Inactive"); }
    QString editLeague() const { return QStringLiteral("Edit league"); }
    QString leagueUpdated() const { return QStringLiteral("League updated."); }
    QString leagueCreated() const { return QStringLiteral("League created."); }
    // The three created messages differ in where the teams came from: none reported, newly made,
    // or copied from another season. The count should be the number really saved, not the number
    // asked for.
    QString leagueCreatedWithTeams(int count) const
    {
        return QStringLiteral("League created with %1 teams.").arg(count);
    }
    QString leagueCreatedWithCopiedTeams(int count) const
    {
        return QStringLiteral("League created with %1 copied teams.").arg(count);
    }

    // League editor.
    QString newLeagueTitle() const { return QStringLiteral("New League"); }
    QString editLeagueTitle() const { return QStringLiteral("Edit League"); }
    QString createFrom() const { return QStringLiteral("Create League From"); }
    QString newBlankLeague() const { return QStringLiteral("New blank league"); }
    QString completedSeason() const { return QStringLiteral("Completed league season"); }
    QString sourceLeague() const { return QStringLiteral("Source League"); }
    QString leagueName() const { return QStringLiteral("League Name"); }
    QString suggestedStartTime() const { return QStringLiteral("Suggested Start Time"); }
    QString startTimeLine(const QString& time) const { return QStringLiteral("Start Time: ") + time; }
    QString pickTime() const { return QStringLiteral("Pick Time"); }
    QString startDateLine(const QString& date) const { return QStringLiteral("Start Date: ") + date; }
    QString frequency() const { return QStringLiteral("Frequency"); }
    // Lower case, unlike the field labels around them, because these two are choices under
    // frequency().
    QString weekly() const { return QStringLiteral("weekly"); }
    QString biweekly() const { return QStringLiteral("biweekly"); }
    QString maxTeams() const { return QStringLiteral("Max Teams"); }
    // Shows the club's lane count as the source of the default, so lanes must be the number that
    // default was taken from.
    QString maxTeamsHelper(int lanes) const
    {
        return QStringLiteral("Defaults from the club lane count (%1).").arg(lanes);
    }
    QString autoCreateTeams() const { return QStringLiteral("Auto-create teams from max teams"); }
    QString autoCreateTeamsSubtitle() const
    {
        // Says the teams are made on the first save only, so saving the league again must not
        // create them a second time.
        return QStringLiteral("Create placeholder teams Team 1 through Team N the first time this league is saved.");
    }
    QString totalWeeks() const { return QStringLiteral("Total Weeks"); }
    QString gamesPerNight() const { return QStringLiteral("Games Per Night"); }
    // Names the range 1 to 3, which has to match the limits of the games field.
    QString gamesPerNightHelper() const { return QStringLiteral("League matches auto-start with 1 to 3 games."); }
    QString matchLineup() const { return QStringLiteral("Match Lineup"); }
    QString matchLineupText() const
    {
        // The 6 is written into the sentence and does not follow any setting. A change of lineup
        // size has to be made here by hand.
        return QStringLiteral(
            "League matches use 6 lineup slots per team. Any missing bowlers are marked absent during match setup.");
    }
    QString absenteeScoringRule() const { return QStringLiteral("Absentee Scoring Rule"); }
    QString staticAbsentee() const { return QStringLiteral("Static absentee score"); }
    QString decliningAbsentee() const { return QStringLiteral("Declining absentee scores"); }
    QString absenteePerFrame() const { return QStringLiteral("Absentee Score Per Missed Frame"); }
    // Belongs to the static rule, where one field serves all absent slots. absentBowlerHelper()
    // belongs to the declining rule, where each slot has a field of its own labelled by
    // absentBowlerScore().
    QString absenteePerFrameHelper() const
    {
        return QStringLiteral("This same score repeats for every absent slot and missed frame.");
    }
    // The slot is shown as given, so pass 1 for the first absent bowler to get "Absent Bowler 1
    // Score".
    QString absentBowlerScore(int slot) const { return QStringLiteral("Absent Bowler %1 Score").arg(slot); }
    QString absentBowlerHelper() const
    {
        return QStringLiteral("Each absent slot keeps its assigned score for every missed frame.");
    }
    QString activeLeague() const { return QStringLiteral("Active League"); }
};

} // namespace velmora
