#pragma once
// What a lane display shows for one lane at one moment. The JSON forms are
// read by the TV lane page and the cloud display publisher, so every key is
// always written, in declaration order.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/date_time.h"
#include "models/enums.h"
#include "models/json.h"
#include "models/match_models.h"

namespace velmora {

// One row of a team's board: a lineup position (or a blank row) beside the
// team's score in the frame of the same number.
struct LaneDisplayRowState {
    QString label;
    QList<std::optional<BowlerAttempt>> attempts; // one per frame; none where there is no attempt
    QString frameScore;
    QString totalScore;
    int ringerTally = 0;
    bool isActive = false;
    bool isAbsent = false;
    std::optional<int> absenteeScore = {};

    bool operator==(const LaneDisplayRowState&) const = default;
    Json toJson() const;
    static LaneDisplayRowState fromJson(const Json& json);
};

// The board of the team bowling on the lane.
struct LaneDisplayTeamState {
    QString teamId;
    QString teamName;
    int currentGameScore = 0;
    int seriesScore = 0;
    int activeFrameIndex = 0;
    std::optional<QString> activeBowlerLabel = {};
    QStringList lineupLabels;
    QList<LaneDisplayRowState> rows;

    bool operator==(const LaneDisplayTeamState&) const = default;
    Json toJson() const;
    static LaneDisplayTeamState fromJson(const Json& json);
};

// One game line of the final-result card.
struct LaneDisplayFinalGame {
    int gameNumber = 1;
    QStringList team1Frames;
    QStringList team2Frames;
    int team1Total = 0;
    int team2Total = 0;

    bool operator==(const LaneDisplayFinalGame&) const = default;
    Json toJson() const;
    static LaneDisplayFinalGame fromJson(const Json& json);
};

// The final-result card of a completed match, the same on both its lanes.
struct LaneDisplayFinalResult {
    QString team1Name;
    QString team2Name;
    int team1Total = 0;
    int team2Total = 0;
    QString lanesLabel;
    QString dateLabel;
    QString holdUntil; // local ISO-8601 time; "" when unknown
    QList<LaneDisplayFinalGame> games;

    bool operator==(const LaneDisplayFinalResult&) const = default;
    Json toJson() const;
    static LaneDisplayFinalResult fromJson(const Json& json);
};

struct LaneDisplayState {
    QString clubId;
    QString laneId; // "lane_" + lane number
    int laneNumber = 1;
    int lanePair = 1;
    QString matchId; // "" for an idle lane
    MatchStatus matchStatus = MatchStatus::planned;
    QString clubName;
    QString leagueName;
    QString updatedAt; // local ISO-8601 time
    std::optional<QString> ownerDeviceId = {};
    std::optional<QString> ownerDeviceName = {};
    std::optional<QString> sessionHostDeviceId = {};
    std::optional<QString> sessionHostDeviceName = {};
    int currentGameNumber = 1;
    int totalGames = 1;
    std::optional<LaneDisplayTeamState> team = {}; // none for an idle lane
    std::optional<LaneDisplayFinalResult> finalResult = {};

    bool operator==(const LaneDisplayState&) const = default;
    Json toJson() const;
    // A missing updatedAt reads as the current local time.
    static LaneDisplayState fromJson(const Json& json, const WallClock& clock = {});
};

} // namespace velmora
