#pragma once
// The records of one league match while it is scored ball by ball: the match
// with its lineups and games, each team's six frames per game, each bowler's
// turn, and the revision stamps of the match's parts.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <tsl/ordered_map.h>

#include "models/date_time.h"
#include "models/enums.h"
#include "models/json.h"
#include "models/json_writer.h"

namespace velmora {

// The revision stamp of one match part: its revision number and the device
// that wrote it. {0, ""} stands for a part without a stamp.
struct MatchPartRevision {
    int rev = 0;
    QString by;

    bool operator==(const MatchPartRevision&) const = default;
    Json toJson() const;
    static MatchPartRevision fromJson(const Json& json);

    // Negative, 0 or positive: a higher rev is newer; on equal revs the later
    // device id (by UTF-16 code units) wins.
    int compareTo(const MatchPartRevision& other) const;
    bool isNewerThan(const MatchPartRevision& other) const { return compareTo(other) > 0; }
};

// Part key -> its latest stamp, in insertion order.
using MatchRevisionMap = tsl::ordered_map<QString, MatchPartRevision>;

// One choice of the score pad. Never stored; the table lives with the scoring
// rules (utils/scoring_utils.h).
struct ScoreOutcome {
    ScoreOutcomeType type = ScoreOutcomeType::miss;
    QString label;
    int points = 0;
    bool clearsRack = false;
    bool leavesRedOnly = false;
    bool needsFullRack = false;

    bool operator==(const ScoreOutcome&) const = default;
    // The text stored for a ball: "R12", "R9", "S12", "S9", "-" for a miss,
    // the label for the others.
    QString mark() const;
};

// One bowler's turn in one frame: up to two balls.
struct BowlerAttempt {
    QString bowlerId;
    QString ball1Result;
    QString ball2Result;
    int totalScored = 0;
    int ballsRecorded = 0; // 0..2; 2 means the turn is complete
    bool rackWasFullOnBall1 = false;
    bool rackWasFullOnBall2 = false;
    bool clearedRack = false;
    bool leftRedOnly = false;

    bool operator==(const BowlerAttempt&) const = default;
    Json toJson() const;
    // Writes the same text as toJson().dump(), without the tree.
    void writeJson(JsonTextWriter& out) const;
    static BowlerAttempt fromJson(const Json& json);

    // What completing ball 2 replaces; every field must be given.
    struct SecondBall {
        QString ball2Result;
        int totalScored = 0;
        bool rackWasFullOnBall2 = false;
        bool clearedRack = false;
        bool leftRedOnly = false;
    };
    // Completes ball 2: takes the given fields, sets ballsRecorded to 2 and
    // keeps the bowler, ball 1's mark and ball 1's rack flag.
    BowlerAttempt copyWith(const SecondBall& ball2) const;
};

// One frame of one team: one turn per lineup position, in lineup order.
struct ScoreFrame {
    int index = 0;
    QList<BowlerAttempt> attempts;
    int frameScore = 0;
    int runningTotal = 0;
    LaneSide laneSide = LaneSide::odd;
    bool isComplete = false;

    bool operator==(const ScoreFrame&) const = default;
    Json toJson() const;
    void writeJson(JsonTextWriter& out) const;
    static ScoreFrame fromJson(const Json& json);

    static ScoreFrame empty(int index, LaneSide laneSide);
};

// A team's score in one game: exactly six frames when made new.
struct TeamGameScore {
    QString teamId;
    QList<ScoreFrame> frames;

    bool operator==(const TeamGameScore&) const = default;
    Json toJson() const;
    void writeJson(JsonTextWriter& out) const;
    static TeamGameScore fromJson(const Json& json);

    static constexpr int frameCount = 6;
    static TeamGameScore empty(LaneSide laneSide, const QString& teamId);
    // The game total: the last frame's running total, 0 without frames.
    int totalScore() const;
};

// One game of a match, with one score per team.
struct MatchGame {
    int index = 0;
    QList<TeamGameScore> teamScores;
    bool isComplete = false;

    bool operator==(const MatchGame&) const = default;
    Json toJson() const;
    void writeJson(JsonTextWriter& out) const;
    static MatchGame fromJson(const Json& json);

    // Team 1 on the odd lane, team 2 on the even lane, all frames empty.
    static MatchGame initial(int index, const QString& team1Id, const QString& team2Id);
};

// One position of a team's lineup: a bowler, an open slot or an absentee.
struct MatchLineupSlot {
    QString id;
    int position = 0;
    QString label;
    std::optional<QString> playerId;
    bool isAbsent = false;
    std::optional<int> absenteeScore;

    bool operator==(const MatchLineupSlot&) const = default;
    Json toJson() const;
    void writeJson(JsonTextWriter& out) const;
    static MatchLineupSlot fromJson(const Json& json);

    // Id "slot-<position>-<player id>".
    static MatchLineupSlot present(const QString& label, const QString& playerId, int position);
    // Id "absent-slot-<position>", label "Absent", no bowler.
    static MatchLineupSlot absent(int position, std::optional<int> absenteeScore);
};

// A match of two teams on a lane pair.
struct LeagueMatch {
    QString id;
    std::optional<QString> matchupId;
    std::optional<QString> leagueId;
    QString date; // a time stamp; fromJson takes the current time when missing
    QString team1Id;
    QString team2Id;
    QStringList team1LineupIds;
    QStringList team2LineupIds;
    QList<MatchLineupSlot> team1LineupSlots;
    QList<MatchLineupSlot> team2LineupSlots;
    int lanePair = 1;
    MatchType gameType = MatchType::league;
    MatchStatus status = MatchStatus::planned;
    QList<MatchGame> gameSets;
    std::optional<QString> completedAt;
    std::optional<QString> ownerDeviceId;
    std::optional<QString> ownerClaimedAt;
    ScorecardMode scorecardModeAtStart = ScorecardMode::pair;
    std::optional<int> scoringLaneNumber;
    QString team1NameSnapshot;
    QString team2NameSnapshot;
    std::optional<QString> leagueNameSnapshot;
    std::optional<QString> displayClosedAt;
    MatchRevisionMap syncRevisions;

    bool operator==(const LeagueMatch&) const = default;
    // "syncRevisions" is written last and only when there are revisions.
    Json toJson() const;
    void writeJson(JsonTextWriter& out) const;
    std::string toJsonText() const;
    static LeagueMatch fromJson(const Json& json, const WallClock& clock = {});

    // Team 1's slots for team 1's id, team 2's for any other id. Without
    // stored slots, present slots are built from the lineup ids.
    QList<MatchLineupSlot> lineupSlotsForTeam(const QString& teamId) const;
    // Each slot's player id, or the slot's own id when it has no player.
    QStringList lineupForTeam(const QString& teamId) const;
};

} // namespace velmora
