#include "state/standings.h"

#include <QHash>
#include <algorithm>
#include <climits>

#include "models/record_support.h"
#include "utils/date_utils.h"
#include "utils/scoring_utils.h"

namespace velmora::standings {

namespace {

const QString kSeparator = QStringLiteral("  -  ");

int saturated(qint64 value) { return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : int(value)); }

// "Jan 6, 2025"; a date text that does not parse is shown as it is.
QString shortDateOf(const QString& dateText)
{
    if (const std::optional<DateTime> date = tryParseDate(dateText))
        return formatShortDate(*date);
    return trimText(dateText);
}

QString teamNameOr(const RecordMap<Team>& teams, const QString& teamId)
{
    const auto it = teams.find(teamId);
    return it == teams.end() ? QStringLiteral("Unassigned") : it->second.name;
}

// Most marks are digits or "-": only a mark that starts with R or S (after
// trimming), or with a character outside ASCII, can be a ringer or a split.
bool mayBeRingerOrSplit(const QString& mark)
{
    for (const QChar c : mark) {
        if (c.isSpace() || c == QChar(0xFEFF))
            continue;
        const char16_t u = c.unicode();
        return u >= 128 || u == u'R' || u == u'r' || u == u'S' || u == u's';
    }
    return false;
}

int ringerMarks(const BowlerAttempt& a)
{
    return int(mayBeRingerOrSplit(a.ball1Result) && isRingerMark(a.ball1Result)) +
           int(mayBeRingerOrSplit(a.ball2Result) && isRingerMark(a.ball2Result));
}

int splitMarks(const BowlerAttempt& a)
{
    return int(mayBeRingerOrSplit(a.ball1Result) && isSplitMark(a.ball1Result)) +
           int(mayBeRingerOrSplit(a.ball2Result) && isSplitMark(a.ball2Result));
}

void sortPerformance(QList<LeagueLeaderboardEntry>& board)
{
    std::stable_sort(board.begin(), board.end(), performanceEntryBefore);
}

QList<LeagueLeaderboardEntry> firstThree(QList<LeagueLeaderboardEntry> board)
{
    if (board.size() > 3)
        board.resize(3);
    return board;
}

// What one walk over the completed matches gathers.
struct BoardOptions {
    bool teamBoards = false; // team games, series and frames
    bool bowlerBoards = true;
};

class BoardWalk {
public:
    BoardWalk(const RecordMap<Team>& teams, const RecordMap<Player>& players, BoardOptions options)
        : m_teams(teams), m_players(players), m_options(options)
    {
    }

    void walk(const QList<LeagueMatch>& matches)
    {
        for (const LeagueMatch& match : matches)
            if (match.status == MatchStatus::completed)
                addMatch(match);
    }

    QList<LeagueLeaderboardEntry> bowlerGames;
    QList<LeagueLeaderboardEntry> bowlerSeries;
    QList<LeagueLeaderboardEntry> teamGames() const { return sortedBest(m_teamGames); }
    QList<LeagueLeaderboardEntry> teamSeries() const { return sortedBest(m_teamSeries); }
    QList<LeagueLeaderboardEntry> teamFrames() const { return sortedBest(m_teamFrames); }
    QList<LeagueLeaderboardEntry> ringers() const { return countBoard(&Bowler::ringers); }
    QList<LeagueLeaderboardEntry> splits() const { return countBoard(&Bowler::splits); }
    // Every bowler with an attempt, even one worth no pins.
    QList<LeagueLeaderboardEntry> pinfall() const
    {
        QList<LeagueLeaderboardEntry> board;
        for (const Bowler& b : m_bowlers)
            if (b.hasAttempts)
                board.append(LeagueLeaderboardEntry{b.id, b.name, saturated(b.pins)});
        std::stable_sort(board.begin(), board.end(), countingEntryBefore);
        return board;
    }

private:
    // A known bowler met in the walk, in first-seen order.
    struct Bowler {
        QString id;
        QString name;
        qint64 pins = 0;
        bool hasAttempts = false;
        int ringers = 0;
        int splits = 0;
    };
    // A bowler's pins in one team score or one match.
    struct Tally {
        int bowler = 0;
        qint64 pins = 0;
        QString teamId;
    };
    using BestByTeam = tsl::ordered_map<QString, LeagueLeaderboardEntry>;

    // The index of the known bowler with this id, -1 for attempts of absent
    // slots and unknown ids.
    int bowlerIndex(const QString& id)
    {
        const auto seen = m_indexById.constFind(id);
        if (seen != m_indexById.constEnd())
            return seen.value();
        const auto player = m_players.find(id);
        int index = -1;
        if (player != m_players.end()) {
            index = int(m_bowlers.size());
            m_bowlers.append(Bowler{id, player->second.name()});
        }
        m_indexById.insert(id, index);
        return index;
    }

    static void tally(QList<Tally>& tallies, int bowler, int pins, const QString& teamId)
    {
        for (Tally& t : tallies) {
            if (t.bowler == bowler) {
                t.pins += pins;
                t.teamId = teamId;
                return;
            }
        }
        tallies.append(Tally{bowler, pins, teamId});
    }

    // Keeps the entry as the team's best when it comes before the kept one;
    // the entry is built only when it can win, most frames cannot.
    template <typename Make>
    static void keepBest(BestByTeam& best, const QString& teamId, int value, Make make)
    {
        auto it = best.find(teamId);
        if (it == best.end()) {
            best.insert({teamId, make()});
            return;
        }
        if (value < it->second.value)
            return;
        LeagueLeaderboardEntry entry = make();
        if (performanceEntryBefore(entry, it->second))
            it.value() = std::move(entry);
    }

    static QList<LeagueLeaderboardEntry> sortedBest(const BestByTeam& best)
    {
        QList<LeagueLeaderboardEntry> board;
        board.reserve(qsizetype(best.size()));
        for (const auto& [id, entry] : best)
            board.append(entry);
        sortPerformance(board);
        return board;
    }

    QList<LeagueLeaderboardEntry> countBoard(int Bowler::*count) const
    {
        QList<LeagueLeaderboardEntry> board;
        for (const Bowler& b : m_bowlers)
            if (b.*count > 0)
                board.append(LeagueLeaderboardEntry{b.id, b.name, b.*count});
        std::stable_sort(board.begin(), board.end(), countingEntryBefore);
        return board;
    }

    void addMatch(const LeagueMatch& match)
    {
        const QString date = shortDateOf(match.date);
        QList<Tally> series;
        for (const MatchGame& game : match.gameSets) {
            for (const TeamGameScore& score : game.teamScores) {
                const QString& teamId = score.teamId;
                const QString teamName = teamNameOr(m_teams, teamId);
                if (m_options.teamBoards)
                    addTeamScore(game, score, teamName, date);
                addBowlerGames(score, teamName, date, series);
            }
        }
        if (m_options.bowlerBoards) {
            for (const Tally& t : series) {
                const QString teamName = teamNameOr(m_teams, t.teamId);
                bowlerSeries.append(LeagueLeaderboardEntry{m_bowlers[t.bowler].id, m_bowlers[t.bowler].name,
                                                           saturated(t.pins), t.teamId, teamName,
                                                           teamName + kSeparator + date});
            }
        }
        if (m_options.teamBoards) {
            for (const QString& teamId : {match.team1Id, match.team2Id}) {
                const int value = seriesTotal(match, teamId);
                keepBest(m_teamSeries, teamId, value, [&] {
                    const QString name = teamNameOr(m_teams, teamId);
                    return LeagueLeaderboardEntry{teamId, name, value, teamId, name, date};
                });
            }
        }
    }

    void addTeamScore(const MatchGame& game, const TeamGameScore& score, const QString& teamName,
                      const QString& date)
    {
        const QString& teamId = score.teamId;
        const int total = score.totalScore();
        keepBest(m_teamGames, teamId, total,
                 [&] { return LeagueLeaderboardEntry{teamId, teamName, total, teamId, teamName, date}; });
        for (const ScoreFrame& frame : score.frames) {
            keepBest(m_teamFrames, teamId, frame.frameScore, [&] {
                const QString detail = QStringLiteral("Game ") + QString::number(qint64(game.index) + 1) +
                                       kSeparator + QStringLiteral("Frame ") +
                                       QString::number(qint64(frame.index) + 1) + kSeparator + date;
                return LeagueLeaderboardEntry{teamId, teamName, frame.frameScore, teamId, teamName, detail};
            });
        }
    }

    void addBowlerGames(const TeamGameScore& score, const QString& teamName, const QString& date,
                        QList<Tally>& series)
    {
        QList<Tally> games;
        for (const ScoreFrame& frame : score.frames) {
            for (const BowlerAttempt& attempt : frame.attempts) {
                const int bowler = bowlerIndex(attempt.bowlerId);
                if (bowler < 0)
                    continue;
                Bowler& b = m_bowlers[bowler];
                b.pins += attempt.totalScored;
                b.hasAttempts = true;
                tally(games, bowler, attempt.totalScored, score.teamId);
                tally(series, bowler, attempt.totalScored, score.teamId);
                b.ringers = saturated(qint64(b.ringers) + ringerMarks(attempt));
                b.splits = saturated(qint64(b.splits) + splitMarks(attempt));
            }
        }
        if (!m_options.bowlerBoards || games.isEmpty())
            return;
        // One detail text for every bowler of this team score.
        const QString detail = teamName + kSeparator + date;
        for (const Tally& t : games)
            bowlerGames.append(LeagueLeaderboardEntry{m_bowlers[t.bowler].id, m_bowlers[t.bowler].name,
                                                      saturated(t.pins), score.teamId, teamName, detail});
    }

    const RecordMap<Team>& m_teams;
    const RecordMap<Player>& m_players;
    BoardOptions m_options;
    QList<Bowler> m_bowlers;
    QHash<QString, int> m_indexById;
    BestByTeam m_teamGames;
    BestByTeam m_teamSeries;
    BestByTeam m_teamFrames;
};

} // namespace

int highestGameForTeam(const LeagueMatch& match, const QString& teamId)
{
    int best = 0;
    for (const MatchGame& game : match.gameSets)
        for (const TeamGameScore& score : game.teamScores)
            if (score.teamId == teamId)
                best = std::max(best, score.totalScore());
    return best;
}

QList<StandingRow> leagueStandings(const QList<Team>& leagueTeams, const QList<LeagueMatch>& leagueMatches)
{
    struct Counters {
        int wins = 0, ties = 0, losses = 0;
        qint64 pins = 0;
        int highSeries = 0, highGame = 0;
    };
    QHash<QString, Counters> counters;
    for (const Team& team : leagueTeams)
        counters.insert(team.id, Counters{});

    for (const LeagueMatch& match : leagueMatches) {
        if (match.status != MatchStatus::completed)
            continue;
        const int s1 = seriesTotal(match, match.team1Id);
        const int s2 = seriesTotal(match, match.team2Id);
        const auto add = [&](const QString& teamId, int own, int other) {
            const auto it = counters.find(teamId);
            if (it == counters.end())
                return;
            Counters& c = it.value();
            c.pins += own;
            c.highSeries = std::max(c.highSeries, own);
            c.highGame = std::max(c.highGame, highestGameForTeam(match, teamId));
            if (own > other)
                ++c.wins;
            else if (own < other)
                ++c.losses;
            else
                ++c.ties;
        };
        add(match.team1Id, s1, s2);
        add(match.team2Id, s2, s1);
    }

    QList<StandingRow> rows;
    rows.reserve(leagueTeams.size());
    for (const Team& team : leagueTeams) {
        const Counters& c = counters[team.id];
        rows.append(StandingRow{team, c.wins, c.ties, c.losses, saturated(c.pins), c.highSeries, c.highGame});
    }
    std::stable_sort(rows.begin(), rows.end(), standingRowBefore);
    return rows;
}

LeagueLeaderboards leagueLeaderboards(const QList<LeagueMatch>& leagueMatches, const RecordMap<Team>& teams,
                                      const RecordMap<Player>& players)
{
    BoardWalk walk(teams, players, BoardOptions{true, true});
    walk.walk(leagueMatches);
    sortPerformance(walk.bowlerGames);
    sortPerformance(walk.bowlerSeries);
    LeagueLeaderboards boards;
    boards.bowlerGames = firstThree(std::move(walk.bowlerGames));
    boards.bowlerSeries = firstThree(std::move(walk.bowlerSeries));
    boards.teamGames = firstThree(walk.teamGames());
    boards.teamSeries = firstThree(walk.teamSeries());
    boards.teamFrames = firstThree(walk.teamFrames());
    boards.ringers = firstThree(walk.ringers());
    boards.splits = firstThree(walk.splits());
    return boards;
}

QList<LeagueLeaderboardEntry> lifetimePinfallBoard(const QList<LeagueMatch>& matches,
                                                   const RecordMap<Player>& players)
{
    const RecordMap<Team> noTeams;
    BoardWalk walk(noTeams, players, BoardOptions{false, false});
    walk.walk(matches);
    return walk.pinfall();
}

PlayerLeaderboards lifetimePlayerBoards(const QList<LeagueMatch>& matches, const RecordMap<Team>& teams,
                                        const RecordMap<Player>& players)
{
    BoardWalk walk(teams, players, BoardOptions{false, true});
    walk.walk(matches);
    sortPerformance(walk.bowlerGames);
    sortPerformance(walk.bowlerSeries);
    return PlayerLeaderboards{std::move(walk.bowlerGames), std::move(walk.bowlerSeries), walk.ringers(),
                              walk.splits()};
}

PlayerLifetimeStandings lifetimeStandingsFor(const QList<LeagueMatch>& matches, const RecordMap<Team>& teams,
                                             const RecordMap<Player>& players, const QString& playerId)
{
    BoardWalk walk(teams, players, BoardOptions{false, true});
    walk.walk(matches);
    sortPerformance(walk.bowlerGames);
    sortPerformance(walk.bowlerSeries);
    return PlayerLifetimeStandings{lifetimeStandingOn(walk.pinfall(), playerId),
                                   lifetimeStandingOn(walk.bowlerGames, playerId),
                                   lifetimeStandingOn(walk.bowlerSeries, playerId),
                                   lifetimeStandingOn(walk.ringers(), playerId),
                                   lifetimeStandingOn(walk.splits(), playerId)};
}

} // namespace velmora::standings
