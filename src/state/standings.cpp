/*
 * Builds league tables and the bowler and team leaderboards from completed matches. BoardWalk goes
 * over the matches once, gathers pins, marks and game and series performances, and its readers
 * turn those into sorted boards. Performances must be ordered before they are read:
 * sortPerformances() does it in one go, while LifetimeBoards presorts once and reorders when
 * player names change. League standings do not use the walk; they compare the two series totals of
 * a match. The overloads at the end take lists of matches and forward to the versions that work on
 * references.
 */
#include "state/standings.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <iterator>

#include "models/record_support.h"
#include "state/match_days.h"
#include "utils/scoring_utils.h"

namespace velmora::standings {

namespace {

const QString kSeparator = QStringLiteral("  -  ");
const QString kUnassigned = QStringLiteral("Unassigned");

// Sums are kept in 64 bits and narrowed here, so a total beyond the int range stops at its limit
// instead of wrapping to the other sign.
int standingsSaturated(qint64 value)
{
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : int(value));
}

// Ringer and split marks of one turn. Most marks are digits or "-": only a
// mark that starts with R or S (after trimming), or with a character outside
// ASCII, is handed to the scoring rules.
struct MarkCounts {
    int ringers = 0;
    int splits = 0;
};

void countMark(const QString& mark, MarkCounts& counts)
{
    // The first character that is not blank decides. U+FEFF is named separately because isSpace()
    // does not cover it. A mark of blanks alone runs off the end and counts nothing.
    for (const QChar c : mark) {
        if (c.isSpace() || c == QChar(0xFEFF))
            continue;
        const char16_t u = c.unicode();
        if (u < 128 && u != u'R' && u != u'r' && u != u'S' && u != u's')
            return;
        // The whole mark is handed over, blanks included, and the scoring rules have the last
        // word: passing the quick test above does not make it a ringer or split.
        counts.ringers += int(isRingerMark(mark));
        counts.splits += int(isSplitMark(mark));
        return;
    }
}

MarkCounts marksOf(const BowlerAttempt& a)
{
    MarkCounts counts;
    countMark(a.ball1Result, counts);
    countMark(a.ball2Result, counts);
    return counts;
}

QList<LeagueLeaderboardEntry> firstThree(QList<LeagueLeaderboardEntry> board)
{
    if (board.size() > 3)
        board.resize(3);
    return board;
}

// The ranks of texts in character-code order; equal texts share a rank.
QList<int> textRanks(const QList<QString>& texts)
{
    QList<int> order(texts.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort need not be stable, since equal texts end up with the same rank whatever their
    // order.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return texts[a].compare(texts[b]) < 0; });
    QList<int> ranks(texts.size());
    int rank = 0;
    for (int i = 0; i < order.size(); ++i) {
        // The rank grows only where the text changes. For b, a, b the order is 1, 0, 2 and the
        // ranks come out as 1, 0, 1. Later sorts can then compare numbers instead of texts.
        if (i > 0 && texts[order[i - 1]] != texts[order[i]])
            ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

// What one walk over the completed matches gathers.
struct BoardOptions {
    bool teamBoards = false; // team games, series and frames
    // When off, pins and marks are still gathered, but no performances or detail texts are made.
    bool bowlerBoards = true;
};

// One bowler game or series performance, to be sorted before it becomes an
// entry: the board's many entries are built once, in their final order.
struct Performance {
    // Pins of the game or series, already narrowed to int.
    int value = 0;
    // Index into m_bowlers; the name is looked up there, so a rename does not touch the
    // performance.
    int bowler = 0;
    int team = 0;   // into m_teamRefs
    int detail = 0; // into m_details
    int seq = 0;    // place in the value-and-detail order, the walk's order breaking ties
};

// Gathers the figures in walk() and answers boards from them afterwards. Bowlers, teams and
// details are stored once and referred to by index, which keeps performances small and cheap to
// sort. With players given, the order of calls is walk(), sortPerformances(), then the readers.
// Without them it is walk(), presortPerformances(), nameBowlers() and one of the two name
// orderings.
class BoardWalk {
public:
    // Without `players` every id met is a bowler, unnamed and left off the
    // boards until nameBowlers() knows it.
    BoardWalk(const RecordMap<Team>& teams, const RecordMap<Player>* players, BoardOptions options)
        : m_teams(&teams), m_players(players), m_options(options)
    {
    }

    void walk(const MatchRefs& matches)
    {
        for (const LeagueMatch* match : matches)
            if (match->status == MatchStatus::completed)
                addMatch(*match);
        // Dropped so that a BoardWalk kept for long does not point at a team map that may be gone.
        // It also means walk() can run only once, since teamRef() reads the map.
        m_teams = nullptr;
    }

    // Names every bowler met from `players`; ids without a player leave the
    // boards. The bowlers whose name or presence changed.
    QList<int> nameBowlers(const RecordMap<Player>& players)
    {
        QList<int> changed;
        for (qsizetype i = 0; i < m_bowlers.size(); ++i) {
            Bowler& b = m_bowlers[i];
            const auto player = players.find(b.id);
            const bool known = player != players.end();
            QString name = known ? player->second.name() : QString();
            // A bowler without a player has an empty name, so one who stays unknown is not
            // reported, while one whose player was removed is. Callers use the answer to decide
            // what to reorder.
            if (known != b.known || name != b.name) {
                b.known = known;
                b.name = std::move(name);
                changed.append(int(i));
            }
        }
        return changed;
    }

    // Orders by value and detail once: the order of the walk breaks ties.
    // orderByName() then only reorders runs of equal value.
    void presortPerformances()
    {
        // Indexed by detail index. Both name orderings of the boards build on the order made here,
        // so this has to run after the walk and before them.
        m_detailRank = textRanks(m_details);
        const auto before = [&](const Performance& a, const Performance& b) {
            if (a.value != b.value)
                return a.value > b.value;
            return m_detailRank[a.detail] < m_detailRank[b.detail];
        };
        // Stable, so performances equal in value and detail keep the order in which the walk met
        // them.
        std::stable_sort(m_games.begin(), m_games.end(), before);
        std::stable_sort(m_series.begin(), m_series.end(), before);
        // With the place stored, reorderRenamed() can settle detail and walk order with one
        // comparison.
        for (qsizetype i = 0; i < m_games.size(); ++i)
            m_games[i].seq = int(i);
        for (qsizetype i = 0; i < m_series.size(); ++i)
            m_series[i].seq = int(i);
        // Kept untouched as the base that later name orderings start from.
        m_gamesByValue = m_games;
        m_seriesByValue = m_series;
    }

    // Moves only the performances of bowlers renamed since the last
    // ordering: the others keep their order, the renamed ones are sorted
    // apart and merged in. Equals orderByName() on the sorted boards.
    void reorderRenamed(const QList<int>& renamed)
    {
        if (renamed.isEmpty())
            return;
        // One flag per bowler index, so testing a performance costs a single lookup.
        QList<bool> moved(m_bowlers.size(), false);
        for (const int b : renamed)
            moved[b] = true;
        // Must give the same order as orderByName(). Different bowlers with the same name fall
        // through to seq, just as they share a name rank there and are then told apart by detail
        // and walk order.
        const auto before = [&](const Performance& a, const Performance& b) {
            if (a.value != b.value)
                return a.value > b.value;
            if (a.bowler != b.bowler) {
                if (const int byName = m_bowlers[a.bowler].name.compare(m_bowlers[b.bowler].name))
                    return byName < 0;
            }
            return a.seq < b.seq;
        };
        const auto reorder = [&](const QList<Performance>& byValue, QList<Performance>& sorted) {
            // In value-and-detail order already: only names still to sort.
            QList<Performance> movedOnes;
            for (const Performance& p : byValue)
                if (moved[p.bowler])
                    movedOnes.append(p);
            std::stable_sort(movedOnes.begin(), movedOnes.end(), before);
            // Works only if the board was already in name order before the rename: the
            // performances left keep their relative order and so form a sorted run.
            const auto kept =
                std::remove_if(sorted.begin(), sorted.end(), [&](const Performance& p) { return moved[p.bowler]; });
            const qsizetype keptCount = kept - sorted.begin();
            // Both lists hold the same performances, so exactly as many were taken out as are
            // copied back, and they fill the tail without resizing.
            std::copy(movedOnes.cbegin(), movedOnes.cend(), kept);
            // Merges the two sorted runs. If A and C both have 200 and A is renamed D, the kept
            // run is C, the moved run is D, and the result is C, D.
            std::inplace_merge(sorted.begin(), sorted.begin() + keptCount, sorted.end(), before);
        };
        reorder(m_gamesByValue, m_games);
        reorder(m_seriesByValue, m_series);
    }

    // Rebuilds both boards from the presorted copies, so the names of an earlier ordering leave no
    // trace.
    void orderByName()
    {
        QList<QString> names;
        names.reserve(m_bowlers.size());
        for (const Bowler& b : m_bowlers)
            names.append(b.name);
        // Bowlers with equal names share a rank, which leaves the detail to decide between them.
        const QList<int> nameRank = textRanks(names);
        const auto before = [&](const Performance& a, const Performance& b) {
            if (nameRank[a.bowler] != nameRank[b.bowler])
                return nameRank[a.bowler] < nameRank[b.bowler];
            return m_detailRank[a.detail] < m_detailRank[b.detail];
        };
        const auto reorder = [&](const QList<Performance>& byValue, QList<Performance>& out) {
            out = byValue;
            // Gives the board its own data before iterators are taken, so that sorting it cannot
            // disturb the presorted list.
            out.detach();
            // Takes one run of equal values at a time. In 210, 200, 200, 190 only the two in the
            // middle are sorted by name; runs of one are passed over.
            for (auto run = out.begin(); run != out.end();) {
                auto end = run + 1;
                while (end != out.end() && end->value == run->value)
                    ++end;
                if (end - run > 1)
                    std::stable_sort(run, end, before);
                run = end;
            }
        };
        reorder(m_gamesByValue, m_games);
        reorder(m_seriesByValue, m_series);
    }

    // Performance order: value, then name, then detail; the walk's order last.
    void sortPerformances()
    {
        presortPerformances();
        orderByName();
    }

    qsizetype bowlerCount() const { return m_bowlers.size(); }
    // A negative limit means the whole board.
    QList<LeagueLeaderboardEntry> bowlerGames(qsizetype limit = -1) const { return entries(m_games, limit); }
    QList<LeagueLeaderboardEntry> bowlerSeries(qsizetype limit = -1) const { return entries(m_series, limit); }
    // The 1-based place of the bowler's first performance; value 0 and no
    // place when there is none.
    PlayerLifetimeStatStanding gameStanding(const QString& id) const { return standingOn(m_games, id); }
    PlayerLifetimeStatStanding seriesStanding(const QString& id) const { return standingOn(m_series, id); }

    // The bowler's first places on the game and series boards, walking
    // only until each is found.
    std::pair<PlayerLifetimeStatStanding, PlayerLifetimeStatStanding> placesOf(const QString& id) const
    {
        // An id the walk never met and one it stored as -1 both end here. Returning early also
        // saves walking two whole boards for a bowler who is on neither.
        const int bowler = m_indexById.value(id, -1);
        if (bowler < 0 || !m_bowlers[bowler].known)
            return {};
        const auto placeOn = [&](const QList<Performance>& performances) {
            int place = 0;
            for (const Performance& p : performances) {
                // Unknown bowlers take up no place. With 250 by an unknown bowler, then 240 and
                // 230 by known ones, the 230 is in place 2.
                if (!m_bowlers[p.bowler].known)
                    continue;
                ++place;
                // The boards run from best to worst, so the first hit is the bowler's best. Equal
                // values still get places of their own.
                if (p.bowler == bowler)
                    return PlayerLifetimeStatStanding{place, p.value};
            }
            return PlayerLifetimeStatStanding{};
        };
        return {placeOn(m_games), placeOn(m_series)};
    }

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
            if (b.known && b.hasAttempts)
                board.append(LeagueLeaderboardEntry{b.id, b.name, standingsSaturated(b.pins)});
        // Stable, so entries the comparison treats as equal stay in first-seen order.
        std::stable_sort(board.begin(), board.end(), countingEntryBefore);
        return board;
    }

private:
    // A known bowler met in the walk, in first-seen order.
    struct Bowler {
        QString id;
        QString name;
        // False until nameBowlers() finds a player, when the walk runs without players. The
        // readers skip such bowlers.
        bool known = true;
        // Summed over all walked matches in 64 bits and narrowed when the board is built.
        qint64 pins = 0;
        bool hasAttempts = false;
        int ringers = 0;
        int splits = 0;
    };
    // A team id met in the walk with the name its entries show.
    struct TeamRef {
        QString id;
        QString name;
    };
    // A bowler's pins in one team score or one match, and the team bowled for.
    struct Tally {
        int bowler = 0;
        qint64 pins = 0;
        int team = 0;
    };
    using Tallies = QVarLengthArray<Tally, 16>;
    using BestByTeam = tsl::ordered_map<QString, LeagueLeaderboardEntry>;

    // The index of the known bowler with this id, -1 for attempts of absent
    // slots and unknown ids.
    int bowlerIndex(const QString& id)
    {
        const auto seen = m_indexById.constFind(id);
        // The answer for an unknown id is stored too, so it is looked up among the players only
        // once.
        if (seen != m_indexById.constEnd())
            return seen.value();
        int index = -1;
        // No players yet: the id is taken on as an unnamed bowler, so that its figures are there
        // when a name arrives.
        if (!m_players) {
            index = int(m_bowlers.size());
            m_bowlers.append(Bowler{id, QString(), false});
        } else if (const auto player = m_players->find(id); player != m_players->end()) {
            index = int(m_bowlers.size());
            m_bowlers.append(Bowler{id, player->second.name()});
        }
        m_indexById.insert(id, index);
        return index;
    }

    int teamRef(const QString& teamId)
    {
        const auto seen = m_teamRefById.constFind(teamId);
        if (seen != m_teamRefById.constEnd())
            return seen.value();
        const auto team = m_teams->find(teamId);
        const int index = int(m_teamRefs.size());
        // A team missing from the map still gets an entry of its own under its id, and only the
        // name shown falls back. Its bowlers' performances therefore stay on the boards.
        m_teamRefs.append(TeamRef{teamId, team == m_teams->end() ? kUnassigned : team->second.name});
        m_teamRefById.insert(teamId, index);
        return index;
    }

    // The detail "<team name>  -  <date>", made once per team and day.
    int detailFor(int team, int day, const QString& date)
    {
        // Team in the upper 32 bits, day in the lower: team 1 and day 2 give 4294967298. Going
        // through quint32 keeps the sign bit of the day from spreading into the team half.
        const quint64 key = (quint64(quint32(team)) << 32) | quint32(day);
        const auto seen = m_detailByKey.constFind(key);
        if (seen != m_detailByKey.constEnd())
            return seen.value();
        const int index = int(m_details.size());
        m_details.append(m_teamRefs[team].name + kSeparator + date);
        m_detailByKey.insert(key, index);
        return index;
    }

    int dayIndex(const QString& date)
    {
        const auto seen = m_dayByText.constFind(date);
        if (seen != m_dayByText.constEnd())
            return seen.value();
        // The count before the insert is the next index: 0, 1, 2 in order of first meeting.
        // Matches whose date reads the same share one.
        const int index = int(m_dayByText.size());
        m_dayByText.insert(date, index);
        return index;
    }

    static void tally(Tallies& tallies, int bowler, qint64 pins, int team)
    {
        // A plain search, since a team score or a match has few bowlers. It also keeps first-seen
        // order, on which the tie order of the boards rests.
        for (Tally& t : tallies) {
            if (t.bowler == bowler) {
                t.pins += pins;
                // The latest team wins. A bowler who plays for both teams in a match gets one
                // series with all the pins, shown under the team met last.
                t.team = team;
                return;
            }
        }
        tallies.append(Tally{bowler, pins, team});
    }

    QList<LeagueLeaderboardEntry> entries(const QList<Performance>& performances, qsizetype limit) const
    {
        QList<LeagueLeaderboardEntry> board;
        // May reserve too much, as performances of unknown bowlers are skipped below.
        board.reserve(limit < 0 ? performances.size() : std::min(limit, performances.size()));
        for (const Performance& p : performances) {
            // The limit counts entries made, not performances looked at, so skipped bowlers do not
            // shorten the board.
            if (limit >= 0 && board.size() >= limit)
                break;
            const Bowler& b = m_bowlers[p.bowler];
            if (!b.known)
                continue;
            const TeamRef& t = m_teamRefs[p.team];
            board.append(LeagueLeaderboardEntry{b.id, b.name, p.value, t.id, t.name, m_details[p.detail]});
        }
        return board;
    }

    PlayerLifetimeStatStanding standingOn(const QList<Performance>& performances, const QString& id) const
    {
        int place = 0;
        for (const Performance& p : performances) {
            const Bowler& b = m_bowlers[p.bowler];
            if (!b.known)
                continue;
            // Counted as in placesOf(), so both ways of asking give the same place.
            ++place;
            if (b.id == id)
                return PlayerLifetimeStatStanding{place, p.value};
        }
        return {};
    }

    // Keeps the entry as the team's best when it comes before the kept one;
    // the entry is built only when it can win, most frames cannot.
    template<typename Make>
    static void keepBest(BestByTeam& best, const QString& teamId, int value, Make make)
    {
        auto it = best.find(teamId);
        if (it == best.end()) {
            best.insert({teamId, make()});
            return;
        }
        // A lower value is dropped without building its entry. An equal one must be built, because
        // the comparison may still prefer it by its other fields.
        if (value < it->second.value)
            return;
        LeagueLeaderboardEntry entry = make();
        // On a full tie the entry met first is kept. The map's iterator gives write access through
        // value() and not through the pair.
        if (performanceEntryBefore(entry, it->second))
            it.value() = std::move(entry);
    }

    static QList<LeagueLeaderboardEntry> sortedBest(const BestByTeam& best)
    {
        QList<LeagueLeaderboardEntry> board;
        board.reserve(qsizetype(best.size()));
        // The map runs in insertion order, so teams that tie completely keep the order in which
        // they were first met.
        for (const auto& [id, entry] : best)
            board.append(entry);
        std::stable_sort(board.begin(), board.end(), performanceEntryBefore);
        return board;
    }

    QList<LeagueLeaderboardEntry> countBoard(int Bowler::*count) const
    {
        QList<LeagueLeaderboardEntry> board;
        for (const Bowler& b : m_bowlers)
            if (b.known && b.*count > 0)
                board.append(LeagueLeaderboardEntry{b.id, b.name, b.*count});
        std::stable_sort(board.begin(), board.end(), countingEntryBefore);
        return board;
    }

    void addMatch(const LeagueMatch& match)
    {
        const QString date = m_days.shortDate(match.date);
        const int day = dayIndex(date);
        // Collects over all games of this match: 180, 200 and 190 become one series of 570.
        Tallies series;
        for (const MatchGame& game : match.gameSets) {
            for (const TeamGameScore& score : game.teamScores) {
                const int team = teamRef(score.teamId);
                if (m_options.teamBoards)
                    addTeamScore(game, score, m_teamRefs[team].name, date);
                addBowlerGames(score, team, day, date, series);
            }
        }
        // Added after the last game, when the sums are final. The detail uses the team the tally
        // ended with.
        if (m_options.bowlerBoards)
            for (const Tally& t : series)
                m_series.append(
                    Performance{standingsSaturated(t.pins), t.bowler, t.team, detailFor(t.team, day, date)});
        if (m_options.teamBoards) {
            // Series belong to the two teams the match names, whereas the game and frame boards
            // follow the team ids found in the scores.
            for (const QString& teamId : {match.team1Id, match.team2Id}) {
                const int value = seriesTotal(match, teamId);
                keepBest(m_teamSeries, teamId, value, [&] {
                    // teamRef() adds the team if no score mentioned it, so the name can be read
                    // even for a team without a score.
                    const QString& name = m_teamRefs[teamRef(teamId)].name;
                    return LeagueLeaderboardEntry{teamId, name, value, teamId, name, date};
                });
            }
        }
    }

    void addTeamScore(const MatchGame& game, const TeamGameScore& score, const QString& teamName, const QString& date)
    {
        const QString& teamId = score.teamId;
        const int total = score.totalScore();
        keepBest(m_teamGames, teamId, total,
                 [&] { return LeagueLeaderboardEntry{teamId, teamName, total, teamId, teamName, date}; });
        for (const ScoreFrame& frame : score.frames) {
            keepBest(m_teamFrames, teamId, frame.frameScore, [&] {
                // Indexes are shown from 1: game index 1 and frame index 4 give Game 2 and Frame
                // 5, followed by the date. Widening before the addition avoids overflow.
                const QString detail = QStringLiteral("Game ") + QString::number(qint64(game.index) + 1) + kSeparator
                                       + QStringLiteral("Frame ") + QString::number(qint64(frame.index) + 1)
                                       + kSeparator + date;
                return LeagueLeaderboardEntry{teamId, teamName, frame.frameScore, teamId, teamName, detail};
            });
        }
    }

    void addBowlerGames(const TeamGameScore& score, int team, int day, const QString& date, Tallies& series)
    {
        Tallies games;
        // The turns of one lineup position are mostly one bowler's: look the
        // id up once per position.
        QVarLengthArray<std::pair<const QString*, int>, 8> byPosition;
        for (const ScoreFrame& frame : score.frames) {
            for (qsizetype i = 0; i < frame.attempts.size(); ++i) {
                const BowlerAttempt& attempt = frame.attempts[i];
                // The inner loop counts up from 0 in each frame, so at most one position is
                // missing here and a single append is enough.
                if (byPosition.size() <= i)
                    byPosition.append({nullptr, -1});
                auto& [lastId, lastIndex] = byPosition[i];
                // Two strings that share data and length are equal without reading their
                // characters; the full comparison runs only when that test fails.
                const bool sameId = lastId
                                    && ((lastId->constData() == attempt.bowlerId.constData()
                                         && lastId->size() == attempt.bowlerId.size())
                                        || *lastId == attempt.bowlerId);
                if (!sameId) {
                    // Points into the score, which stays unchanged for the whole call.
                    lastId = &attempt.bowlerId;
                    lastIndex = bowlerIndex(attempt.bowlerId);
                }
                const int bowler = lastIndex;
                // No player has this id, so its pins and marks count for nobody.
                if (bowler < 0)
                    continue;
                // Taken after bowlerIndex(), because adding a bowler can move the list and leave
                // an older reference dangling.
                Bowler& b = m_bowlers[bowler];
                b.pins += attempt.totalScored;
                b.hasAttempts = true;
                tally(games, bowler, attempt.totalScored, team);
                // Most turns have no such mark, so the counters are written only when there is
                // something to add.
                if (const MarkCounts marks = marksOf(attempt); marks.ringers || marks.splits) {
                    b.ringers = standingsSaturated(qint64(b.ringers) + marks.ringers);
                    b.splits = standingsSaturated(qint64(b.splits) + marks.splits);
                }
            }
        }
        // Games in first-seen order give the series the same order.
        for (const Tally& t : games)
            tally(series, t.bowler, t.pins, t.team);
        // The series tally above is filled in any case; only the detail text and the game
        // performances are saved when these boards are off.
        if (!m_options.bowlerBoards || games.isEmpty())
            return;
        // One text serves all bowlers of this team score, since team and day are the same for
        // them.
        const int detail = detailFor(team, day, date);
        for (const Tally& t : games)
            m_games.append(Performance{standingsSaturated(t.pins), t.bowler, team, detail});
    }

    const RecordMap<Team>* m_teams; // during the walk only
    // Null when names come later through nameBowlers(). Otherwise it is read during the walk only,
    // as names are copied into the bowlers.
    const RecordMap<Player>* m_players;
    BoardOptions m_options;
    MatchDays m_days;
    QList<Bowler> m_bowlers;
    // Holds -1 for ids that belong to no known player.
    QHash<QString, int> m_indexById;
    QList<TeamRef> m_teamRefs;
    QHash<QString, int> m_teamRefById;
    QList<QString> m_details;
    QHash<quint64, int> m_detailByKey;
    QHash<QString, int> m_dayByText;
    QList<Performance> m_games;
    QList<Performance> m_series;
    QList<int> m_detailRank;
    // Value and detail order without names, from which the two name orderings draw.
    QList<Performance> m_gamesByValue;
    QList<Performance> m_seriesByValue;
    // Best entry per team id so far, filled only when team boards are asked for.
    BestByTeam m_teamGames;
    BestByTeam m_teamSeries;
    BestByTeam m_teamFrames;
};

} // namespace

struct LifetimeBoards::Data {
    // No players and no team boards: the walk depends on matches and teams alone, so a change of
    // players does not call for another one.
    explicit Data(const RecordMap<Team>& teams) : walk(teams, nullptr, BoardOptions{false, true}) {}

    BoardWalk walk;
    // Whether setPlayers() has put the boards in name order at least once; before that
    // reorderRenamed() has no sorted board to work on.
    bool named = false;
    QList<LeagueLeaderboardEntry> pinfall;
    QList<LeagueLeaderboardEntry> ringers;
    QList<LeagueLeaderboardEntry> splits;
    // Places already looked up, by player id. Filled by standingsFor() and valid until the names
    // change.
    mutable QHash<QString, std::pair<PlayerLifetimeStatStanding, PlayerLifetimeStatStanding>> places;
    // Built on the first call of boards() and dropped when the names change.
    std::optional<PlayerLeaderboards> boards;
};

// Does the costly part that does not depend on players. setPlayers() must follow before the boards
// show anybody, since all bowlers start out unknown.
LifetimeBoards::LifetimeBoards(const MatchRefs& matches, const RecordMap<Team>& teams)
    : d(std::make_unique<Data>(teams))
{
    d->walk.walk(matches);
    d->walk.presortPerformances();
}

// Defined here because Data is complete only in this source, and the owning pointer needs the full
// type to delete it.
LifetimeBoards::~LifetimeBoards() = default;

void LifetimeBoards::setPlayers(const RecordMap<Player>& players)
{
    const QList<int> renamed = d->walk.nameBowlers(players);
    // The first call goes on even when no bowler got a name, so that the boards are put in order
    // once.
    if (renamed.isEmpty() && d->named)
        return;
    // The boards stay sorted between renames: a few renamed bowlers move
    // their own performances only.
    if (!d->named || renamed.size() * 4 > d->walk.bowlerCount())
        d->walk.orderByName();
    else
        d->walk.reorderRenamed(renamed);
    d->named = true;
    d->pinfall = d->walk.pinfall();
    d->ringers = d->walk.ringers();
    d->splits = d->walk.splits();
    // Both hold names or places from before the change and would otherwise go stale. References
    // handed out by boards() end here too.
    d->places.clear();
    d->boards.reset();
}

const QList<LeagueLeaderboardEntry>& LifetimeBoards::pinfall() const
{
    return d->pinfall;
}

// The reference stays good until setPlayers() next finds a change.
const PlayerLeaderboards& LifetimeBoards::boards() const
{
    if (!d->boards)
        d->boards = PlayerLeaderboards{d->walk.bowlerGames(), d->walk.bowlerSeries(), d->ringers, d->splits};
    return *d->boards;
}

PlayerLifetimeStandings LifetimeBoards::standingsFor(const QString& playerId) const
{
    // Found on the first ask for each bowler: a page asks for one.
    auto places = d->places.constFind(playerId);
    // Players on neither board are stored as well, so asking again does not repeat the search.
    if (places == d->places.constEnd())
        places = d->places.insert(playerId, d->walk.placesOf(playerId));
    return PlayerLifetimeStandings{lifetimeStandingOn(d->pinfall, playerId), places->first, places->second,
                                   lifetimeStandingOn(d->ringers, playerId), lifetimeStandingOn(d->splits, playerId)};
}

int highestGameForTeam(const LeagueMatch& match, const QString& teamId)
{
    // Starts at 0, which is also the answer for a team without a score in the match.
    int best = 0;
    for (const MatchGame& game : match.gameSets)
        for (const TeamGameScore& score : game.teamScores)
            if (score.teamId == teamId)
                best = std::max(best, score.totalScore());
    return best;
}

QList<StandingRow> leagueStandings(const QList<Team>& leagueTeams, const MatchRefs& leagueMatches)
{
    struct Counters {
        int wins = 0, ties = 0, losses = 0;
        qint64 pins = 0;
        int highSeries = 0, highGame = 0;
    };
    QHash<QString, Counters> counters;
    // Entered up front, so a team that has not played yet still gets a row of zeros.
    for (const Team& team : leagueTeams)
        counters.insert(team.id, Counters{});

    for (const LeagueMatch* match : leagueMatches) {
        if (match->status != MatchStatus::completed)
            continue;
        const int s1 = seriesTotal(*match, match->team1Id);
        const int s2 = seriesTotal(*match, match->team2Id);
        // Books one side of the match and is called once per side. With 2400 against 2350 the
        // first team gets a win and the second a loss; equal series give both a tie.
        const auto add = [&](const QString& teamId, int own, int other) {
            const auto it = counters.find(teamId);
            // A team outside the given list is passed over, but its opponent still gets the
            // result.
            if (it == counters.end())
                return;
            Counters& c = it.value();
            c.pins += own;
            c.highSeries = std::max(c.highSeries, own);
            c.highGame = std::max(c.highGame, highestGameForTeam(*match, teamId));
            if (own > other)
                ++c.wins;
            else if (own < other)
                ++c.losses;
            else
                ++c.ties;
        };
        add(match->team1Id, s1, s2);
        add(match->team2Id, s2, s1);
    }

    QList<StandingRow> rows;
    rows.reserve(leagueTeams.size());
    for (const Team& team : leagueTeams) {
        const Counters& c = counters[team.id];
        rows.append(StandingRow{team, c.wins, c.ties, c.losses, standingsSaturated(c.pins), c.highSeries, c.highGame});
    }
    // Stable, so teams the comparison cannot separate keep the order of the given list.
    std::stable_sort(rows.begin(), rows.end(), standingRowBefore);
    return rows;
}

LeagueLeaderboards leagueLeaderboards(const MatchRefs& leagueMatches, const RecordMap<Team>& teams,
                                      const RecordMap<Player>& players)
{
    BoardWalk walk(teams, &players, BoardOptions{true, true});
    walk.walk(leagueMatches);
    walk.sortPerformances();
    LeagueLeaderboards boards;
    // The limit avoids building entries that would be cut off. The other boards are sorted whole
    // and shortened afterwards.
    boards.bowlerGames = walk.bowlerGames(3);
    boards.bowlerSeries = walk.bowlerSeries(3);
    boards.teamGames = firstThree(walk.teamGames());
    boards.teamSeries = firstThree(walk.teamSeries());
    boards.teamFrames = firstThree(walk.teamFrames());
    boards.ringers = firstThree(walk.ringers());
    boards.splits = firstThree(walk.splits());
    return boards;
}

QList<LeagueLeaderboardEntry> lifetimePinfallBoard(const MatchRefs& matches, const RecordMap<Player>& players)
{
    // Pinfall entries carry no team, so an empty map will do. Sorting performances is not needed
    // either, as none are gathered.
    const RecordMap<Team> noTeams;
    BoardWalk walk(noTeams, &players, BoardOptions{false, false});
    walk.walk(matches);
    return walk.pinfall();
}

PlayerLeaderboards lifetimePlayerBoards(const MatchRefs& matches, const RecordMap<Team>& teams,
                                        const RecordMap<Player>& players)
{
    BoardWalk walk(teams, &players, BoardOptions{false, true});
    walk.walk(matches);
    walk.sortPerformances();
    return PlayerLeaderboards{walk.bowlerGames(), walk.bowlerSeries(), walk.ringers(), walk.splits()};
}

PlayerLifetimeStandings lifetimeStandingsFor(const MatchRefs& matches, const RecordMap<Team>& teams,
                                             const RecordMap<Player>& players, const QString& playerId)
{
    BoardWalk walk(teams, &players, BoardOptions{false, true});
    walk.walk(matches);
    walk.sortPerformances();
    // All five places come from one walk. Pins, ringers and splits are looked up on finished
    // boards, games and series in the ordered performances.
    return PlayerLifetimeStandings{lifetimeStandingOn(walk.pinfall(), playerId), walk.gameStanding(playerId),
                                   walk.seriesStanding(playerId), lifetimeStandingOn(walk.ringers(), playerId),
                                   lifetimeStandingOn(walk.splits(), playerId)};
}

// Gives the same results as lifetimePlayerBoards() and lifetimePinfallBoard() for one walk instead
// of two.
std::pair<PlayerLeaderboards, QList<LeagueLeaderboardEntry>>
lifetimeBoardsAndPinfall(const MatchRefs& matches, const RecordMap<Team>& teams, const RecordMap<Player>& players)
{
    BoardWalk walk(teams, &players, BoardOptions{false, true});
    walk.walk(matches);
    walk.sortPerformances();
    return {PlayerLeaderboards{walk.bowlerGames(), walk.bowlerSeries(), walk.ringers(), walk.splits()}, walk.pinfall()};
}

// Lists of matches, for callers that hold copies.
QList<StandingRow> leagueStandings(const QList<Team>& leagueTeams, const QList<LeagueMatch>& leagueMatches)
{
    // The references point into the caller's list, which outlives the call; the result holds no
    // pointers to the matches.
    return leagueStandings(leagueTeams, refsOf(leagueMatches));
}

LeagueLeaderboards leagueLeaderboards(const QList<LeagueMatch>& leagueMatches, const RecordMap<Team>& teams,
                                      const RecordMap<Player>& players)
{
    return leagueLeaderboards(refsOf(leagueMatches), teams, players);
}

QList<LeagueLeaderboardEntry> lifetimePinfallBoard(const QList<LeagueMatch>& matches, const RecordMap<Player>& players)
{
    return lifetimePinfallBoard(refsOf(matches), players);
}

PlayerLeaderboards lifetimePlayerBoards(const QList<LeagueMatch>& matches, const RecordMap<Team>& teams,
                                        const RecordMap<Player>& players)
{
    return lifetimePlayerBoards(refsOf(matches), teams, players);
}

PlayerLifetimeStandings lifetimeStandingsFor(const QList<LeagueMatch>& matches, const RecordMap<Team>& teams,
                                             const RecordMap<Player>& players, const QString& playerId)
{
    return lifetimeStandingsFor(refsOf(matches), teams, players, playerId);
}

} // namespace velmora::standings
