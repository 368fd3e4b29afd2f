#pragma once
// Results computed from completed matches for the screens: standings rows,
// leaderboards, a bowler's lifetime places and match statistics. Held in
// memory only; they have no JSON form.
#include <QList>
#include <QString>
#include <optional>

#include "models/league_models.h"

namespace velmora {

// One team's line in a league's standings.
struct StandingRow {
    Team team;
    int wins = 0;
    int ties = 0;
    int losses = 0;
    int totalPins = 0;
    int highSeries = 0;
    int highGame = 0;

    bool operator==(const StandingRow&) const = default;
};

// One line of a leaderboard. Counting boards (pinfall, ringers, splits) carry
// no team and no detail.
struct LeagueLeaderboardEntry {
    QString id;
    QString name;
    int value = 0;
    std::optional<QString> teamId;
    std::optional<QString> teamName;
    std::optional<QString> detail;

    bool operator==(const LeagueLeaderboardEntry&) const = default;
};

// A league's boards over its completed matches, each cut to three entries.
struct LeagueLeaderboards {
    QList<LeagueLeaderboardEntry> bowlerGames;
    QList<LeagueLeaderboardEntry> bowlerSeries;
    QList<LeagueLeaderboardEntry> teamGames;
    QList<LeagueLeaderboardEntry> teamSeries;
    QList<LeagueLeaderboardEntry> teamFrames;
    QList<LeagueLeaderboardEntry> ringers;
    QList<LeagueLeaderboardEntry> splits;

    bool isEmpty() const;
    bool operator==(const LeagueLeaderboards&) const = default;
};

// The club's all-time boards, not cut.
struct PlayerLeaderboards {
    QList<LeagueLeaderboardEntry> bowlerGames;
    QList<LeagueLeaderboardEntry> bowlerSeries;
    QList<LeagueLeaderboardEntry> ringers;
    QList<LeagueLeaderboardEntry> splits;

    bool operator==(const PlayerLeaderboards&) const = default;
};

// A bowler's place on one all-time board; no rank and value 0 when absent.
struct PlayerLifetimeStatStanding {
    std::optional<int> rank;
    int value = 0;

    bool operator==(const PlayerLifetimeStatStanding&) const = default;
};

struct PlayerLifetimeStandings {
    PlayerLifetimeStatStanding pinfall;
    PlayerLifetimeStatStanding bestGame;
    PlayerLifetimeStatStanding bestSeries;
    PlayerLifetimeStatStanding ringers;
    PlayerLifetimeStatStanding splits;

    // True when no standing has a rank and none has a value of 1 or more.
    bool isEmpty() const;
    bool operator==(const PlayerLifetimeStandings&) const = default;
};

// A bowler's statistics over the matches that pass the screen's filters.
struct PlayerStats {
    int matches = 0;
    int games = 0;
    int totalScore = 0;

    bool operator==(const PlayerStats&) const = default;
};

// Orders of the boards: performance boards by value (higher first), name,
// then detail (missing as ""); counting boards by value, then name.
bool performanceEntryBefore(const LeagueLeaderboardEntry& a, const LeagueLeaderboardEntry& b);
bool countingEntryBefore(const LeagueLeaderboardEntry& a, const LeagueLeaderboardEntry& b);
// Standings order: wins, ties (more first), losses (fewer first), total pins,
// high series, high game (more first), then team number (lower first).
bool standingRowBefore(const StandingRow& a, const StandingRow& b);

// The place of `id` on a board ordered best first.
PlayerLifetimeStatStanding lifetimeStandingOn(const QList<LeagueLeaderboardEntry>& board, const QString& id);

} // namespace velmora
