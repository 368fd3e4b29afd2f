#pragma once
// Standings and boards computed from one state of the records, kept while
// those records stay the same. Screens ask for the boards on every refresh,
// and a walk over every turn of a large club takes longer than a frame.
//
// The cache holds copies of the records it was filled from. Records share
// their lists until written, so a match whose games were changed in any way
// no longer shares its game list with the copy here: comparing the list's
// storage tells a changed match apart without reading its games.
//
// A change of bowlers, rosters or captains keeps the walk over the matches:
// the lifetime boards are only named and ordered again, the league boards
// and standings made again. A ball in a live match keeps every board: only
// completed matches count on them.
//
// Each record map's write generation is kept too: while none moved, a
// query answers without comparing a single record.
//
// The walk for the all-time boards takes longer than a frame with a few
// seasons of matches, so once they are wanted it runs on the background
// pool over the cache's own copies as soon as the matches or teams change,
// before a page asks; a page that asks first waits for that walk to end.
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

#include "data/async/background.h"
#include "data/models/app_snapshot.h"
#include "models/stats_models.h"
#include "state/standings.h"

namespace velmora {

class BoardCache {
public:
    // The write generations of the store's record maps the cache reads.
    struct Generations {
        quint64 matches = 0;
        quint64 teams = 0;
        quint64 players = 0;
        quint64 matchups = 0;
        bool operator==(const Generations&) const = default;
    };

    void sync(const RecordMap<LeagueMatch>& matches, const RecordMap<Team>& teams, const RecordMap<Player>& players,
              const Generations& generations);

    // The all-time boards for the matches and teams of the last sync(),
    // named with its bowlers: the background walk's when one was started
    // for them, else walked here.
    const standings::LifetimeBoards& lifetime();
    // Starts the walk for the all-time boards on the background pool unless
    // they are there or on the way, and keeps walking them there after each
    // change of the matches or teams from now on.
    void prepareLifetime();

    // The positions in the store's matches (insertion order) of the matches
    // that name the bowler in a lineup or an attempt, newest first.
    const QList<qsizetype>& matchesNaming(const RecordMap<LeagueMatch>& matches, const QString& playerId);

    // The positions of the display list's matches (copies of one match
    // collapsed to the best, newest first), kept until a match or matchup
    // is written.
    const QList<qsizetype>& displayOrder(const RecordMap<LeagueMatch>& matches,
                                         const RecordMap<LeagueMatchup>& matchups);

    QHash<QString, LeagueLeaderboards> leagueBoards;
    // A league's rows with the team list they were made for.
    QHash<QString, std::pair<QList<Team>, QList<StandingRow>>> standings;

private:
    enum class MatchesChange { none, liveOnly, other };
    // How the matches differ from the copies here; for liveOnly the copies
    // of the changed matches are taken.
    MatchesChange takeLiveChanges(const RecordMap<LeagueMatch>& matches);

    void startLifetimeWalk();

    bool m_filled = false;
    Generations m_generations;
    std::optional<QList<qsizetype>> m_displayOrder;
    QList<LeagueMatch> m_matches; // in the store's insertion order
    RecordMap<Team> m_teams;
    RecordMap<Player> m_players;
    std::shared_ptr<standings::LifetimeBoards> m_lifetime;
    bool m_lifetimeNamed = false;
    // Each fill (a change of matches or teams the boards count) is numbered;
    // a background walk is for the fill it was started in.
    quint64 m_fill = 0;
    bool m_lifetimeWanted = false;
    PoolWork<std::shared_ptr<standings::LifetimeBoards>> m_lifetimeWalk;
    quint64 m_lifetimeWalkFill = 0;
    // A change came while a walk for an older fill was still running.
    bool m_lifetimeWalkDue = false;
    QList<qsizetype> m_newestFirst;
    QHash<QString, QList<qsizetype>> m_matchesByPlayer;
};

} // namespace velmora
