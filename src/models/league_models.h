#pragma once
// The records of league play: leagues, lane assignments, teams, bowlers,
// memberships and the scheduled matchups of league nights.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <tsl/ordered_map.h>

#include "models/date_time.h"
#include "models/enums.h"
#include "models/json.h"

namespace velmora {

// Two teams on one lane pair on one league night; a bye leaves a side empty.
struct LaneAssignment {
    QString date; // date key of the league night
    int lanePair = 1;
    std::optional<QString> team1Id;
    std::optional<QString> team2Id;
    bool isManual = false;

    // The same pair and teams filed under `date`, marked as entered by hand.
    LaneAssignment copyWith(const QString& date) const;

    bool operator==(const LaneAssignment&) const = default;
    Json toJson() const;
    static LaneAssignment fromJson(const Json& json);
};

// Hand-entered lane assignments by date key; an empty list counts as not set.
using WeeklyLaneAssignments = tsl::ordered_map<QString, QList<LaneAssignment>>;

// One season of a league.
struct League {
    QString id;
    QString name;
    QString season;
    QString clubId = QStringLiteral("club-1");
    QStringList teamIds;
    QStringList gameIds;
    bool isActive = true;
    int maxTeams = 12;
    int totalWeeks = 12;
    int currentWeek = 1;
    int gamesPerNight = 3;      // 1..3
    int requiredLineupSize = 6; // 1..6
    AbsenteeScoreMode absenteeScoreMode = AbsenteeScoreMode::staticScore;
    QList<int> absenteeScores{0};
    int bowlingDay = 4; // 1 = Monday .. 7 = Sunday
    QString startTime = QStringLiteral("19:00");
    BowlingFrequency bowlingFrequency = BowlingFrequency::weekly;
    QString startDate; // date key
    QStringList skipDates;
    WeeklyLaneAssignments weeklyLaneAssignments;
    int teamNumberSequence = 1;
    std::optional<QString> copiedFromLeagueId;

    // A new league of the club, starting on the day of startDay.
    static League empty(const QString& clubId, const DateTime& startDay);

    // The score of the order-th absent slot of a lineup (1-based).
    int absenteeScoreForOrder(int order) const;

    bool operator==(const League&) const = default;
    Json toJson() const;
    // Malformed "absenteeScores" or "weeklyLaneAssignments" fail with JsonTypeError.
    static League fromJson(const Json& json, const WallClock& clock = {});
};

struct Team {
    QString id;
    QString name;
    QString leagueId;
    int teamNumber = 1;
    QStringList playerIds;
    std::optional<QString> captainId;
    QString createdAt;

    // "3 - Pin Pals"
    QString displayName() const;

    bool operator==(const Team&) const = default;
    Json toJson() const;
    static Team fromJson(const Json& json, const WallClock& clock = {});
};

// A bowler of the club.
struct Player {
    QString id;
    QString firstName;
    QString lastName;
    QString nickname;
    QString phone;
    QString email;
    std::optional<QString> teamId;
    bool isActive = true;
    QString createdAt;
    std::optional<PlayerSex> sex;
    QString signupDate;

    // Nickname (or first name) and last name.
    QString name() const;
    // The year of signupDate as text; FormatException when it is not a date.
    QString memberSinceYear() const;

    bool operator==(const Player&) const = default;
    Json toJson() const;
    static Player fromJson(const Json& json, const WallClock& clock = {});
};

// A bowler's place on a team in a league.
struct TeamMembership {
    QString id;
    QString playerId;
    QString teamId;
    QString leagueId;
    bool isActive = true;
    QString createdAt;
    std::optional<QString> endedAt;

    bool operator==(const TeamMembership&) const = default;
    Json toJson() const;
    static TeamMembership fromJson(const Json& json, const WallClock& clock = {});
};

// The scheduled pairing of two teams on one league night, following the
// match that plays it.
struct LeagueMatchup {
    QString id;
    QString leagueId;
    int weekNumber = 1;
    QString date;
    int lanePair = 1;
    std::optional<QString> team1Id;
    std::optional<QString> team2Id;
    MatchupWeekType weekType = MatchupWeekType::regular;
    MatchupStatus status = MatchupStatus::scheduled;
    std::optional<QString> matchId;
    std::optional<ScorecardMode> scorecardModeAtStart;
    std::optional<int> scoringLaneNumber;
    std::optional<QString> team1NameSnapshot;
    std::optional<QString> team2NameSnapshot;

    bool operator==(const LeagueMatchup&) const = default;
    Json toJson() const;
    static LeagueMatchup fromJson(const Json& json, const WallClock& clock = {});
};

} // namespace velmora
