#pragma once
// The working copy of the league editor and the rules it follows while the
// user edits: the club's open days limit the bowling day and the start
// date, the day's opening hours give the suggested start times, a source
// league fills a copied season, and Save turns the fields into a league.
// Plain values: the dialog renders them.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "models/club_models.h"
#include "models/enums.h"
#include "models/league_models.h"

namespace velmora {

enum class LeagueCreationMode { blank, copyExisting };

struct LeagueEditorResult {
    League league;
    bool createPlaceholderTeams = false;
    std::optional<QString> sourceLeagueId;
};

// Weekdays (1 = Monday) whose opening hours are not closed, in order.
QList<int> openWeekdays(const BowlingClub& club);
// The days the editor offers: the open ones, or all seven when none is.
QList<int> usableWeekdays(const BowlingClub& club);
// Whether the choice of days is limited (some but not all days open).
bool dayChoiceRestricted(const BowlingClub& club);
// The first of `date` and the 13 days after it that falls on an open day;
// the date itself when none does or when no day is limited.
QDate normalizedStartDateForOpenDays(QDate date, const QList<int>& openDays);
// The first of `date` and the six days after it that falls on `weekday`.
QDate firstOnOrAfter(QDate date, int weekday);
// Half-hour start times within the bowling day's opening hours.
QStringList suggestedStartTimes(const BowlingClub& club, int bowlingDay);

struct LeagueEditorState {
    static constexpr int kDecliningFields = 6;

    std::optional<League> edited; // none for a new league
    QString name, season, maxTeams, totalWeeks, currentWeek, gamesPerNight, staticAbsentee;
    std::array<QString, kDecliningFields> declining;
    QDate startDate;
    QString startTime = QStringLiteral("19:00");
    bool isActive = true;
    BowlingFrequency frequency = BowlingFrequency::weekly;
    int bowlingDay = 4;
    AbsenteeScoreMode absenteeMode = AbsenteeScoreMode::staticScore;
    bool autoCreateTeams = true;
    LeagueCreationMode creationMode = LeagueCreationMode::blank;
    bool hasEditedName = false;
    std::optional<QString> sourceLeagueId;
    // The start date falls on the bowling day and is kept there. Off only
    // for a stored league whose two disagree, until either is chosen.
    bool dayAndDateInStep = true;

    bool isNew() const { return !edited.has_value(); }

    // The editor's first values for `league`, or for a new league of the club.
    static LeagueEditorState open(const BowlingClub& club, const std::optional<League>& league, QDate today);

    // Moves the bowling day and the start date onto open days (each build).
    void adjustToOpenDays(const BowlingClub& club);
    // The start date moves to the first date from it on `day`.
    void chooseBowlingDay(int day);
    // The bowling day becomes the date's weekday.
    void chooseStartDate(QDate date);
    // Fills the fields from a source league; the name only when `replaceName`.
    void applySource(const League& source, QDate today, bool replaceName = true);
    // `source` is the chosen source league when it still exists.
    void chooseMode(LeagueCreationMode mode, const std::optional<League>& source, QDate today);
    void chooseSource(const League& source, QDate today);

    // The edited league (name and season are checked by the dialog). None
    // for a new copied season without a source.
    std::optional<LeagueEditorResult> result(const QString& clubId) const;
};

} // namespace velmora
