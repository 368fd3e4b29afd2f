// Random and mutated JSON never crashes the match readers: each read gives a
// record or one of our failure types, and whatever was read survives the
// scoring and merge rules and a second round trip unchanged.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "match_fixtures.h"
#include "models/errors.h"
#include "utils/match_merge.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Produces JSON in two ways: value() grows a random tree from scratch, and mutate() makes one edit
// to an existing tree. Both draw from the same generator, so the sequence of calls decides every
// later input, and adding a draw anywhere changes all the inputs that follow.
class JsonFuzzer {
public:
    explicit JsonFuzzer(unsigned seed) : m_rng(seed) {}

    // Gives 0 to n - 1. n must be at least 1, since the distribution's range would otherwise be
    // reversed.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    Json scalar()
    {
        // Mixes ball marks, part keys, enumeration names in right and wrong case, and numbers as
        // text. "2147483648" is one past the largest 32-bit int and "9223372036854775808" one past
        // the largest 64-bit one, to reach the overflow paths of text conversion.
        static const char* texts[] = {"",
                                      " ",
                                      "R12",
                                      "r9",
                                      "RINGER",
                                      "split 12",
                                      "M",
                                      "-",
                                      "ABS",
                                      "15",
                                      "0x10",
                                      "-3",
                                      "12.5",
                                      "2147483648",
                                      "9223372036854775808",
                                      "even",
                                      "EVEN",
                                      "single",
                                      "completed",
                                      "open",
                                      "true",
                                      "TRUE",
                                      "match",
                                      "lineup:A",
                                      "game0:A",
                                      "game99999999999999999999:A",
                                      "\xC3\xA9t\xC3\xA9",
                                      " 7 "};
        // Cases 4 and 5 both land in the default, so text comes up about a third of the time and
        // each other kind about a sixth.
        switch (below(6)) {
        case 0: return nullptr;
        case 1: return below(2) == 0;
        case 2: {
            static const qint64 ints[] = {0, 1, -1, 2, 3, 5, 6, 12, 120, INT_MAX, INT_MIN, LLONG_MAX, LLONG_MIN};
            return ints[below(int(std::size(ints)))];
        }
        case 3: {
            // The largest unsigned value does not fit a signed 64-bit integer, so it tests a
            // number kind the signed list cannot reach.
            if (below(4) == 0)
                return std::numeric_limits<quint64>::max();
            static const double reals[] = {0.5, -3.7, 12.9, 1e300, -1e300, 2.5e9};
            return reals[below(int(std::size(reals)))];
        }
        default: return texts[below(int(std::size(texts)))];
        }
    }

    Json value(int depth)
    {
        // Above depth 0, half the nodes are scalars, a quarter arrays and a quarter objects. At
        // depth 0 only scalars are made, which ends the recursion.
        const int kind = depth > 0 ? below(4) : 0;
        if (kind < 2)
            return scalar();
        // Mostly real key names, so that random objects get past the outer readers and reach the
        // nested ones; "x" is a key for the readers to ignore.
        static const char* keys[] = {"id",
                                     "rev",
                                     "by",
                                     "index",
                                     "frames",
                                     "attempts",
                                     "teamScores",
                                     "gameSets",
                                     "ball1Result",
                                     "ball2Result",
                                     "totalScored",
                                     "ballsRecorded",
                                     "laneSide",
                                     "isComplete",
                                     "teamId",
                                     "team1Id",
                                     "team1LineupSlots",
                                     "absenteeScore",
                                     "syncRevisions",
                                     "match",
                                     "game0:A",
                                     "position",
                                     "playerId",
                                     "x"};
        const int size = below(4);
        if (kind == 2) {
            Json array = Json::array();
            for (int i = 0; i < size; ++i)
                array.push_back(value(depth - 1));
            return array;
        }
        Json object = Json::object();
        // A key drawn twice overwrites the earlier value, so the object can end up with fewer
        // entries than size.
        for (int i = 0; i < size; ++i)
            object[keys[below(int(std::size(keys)))]] = value(depth - 1);
        return object;
    }

    // Replaces, removes or adds one node somewhere in the tree.
    void mutate(Json& root)
    {
        // The pointers lead into the tree and would dangle after an edit, so they are collected
        // afresh on each call and used for one edit only. The root is always among them, so the
        // list is never empty.
        std::vector<Json*> nodes;
        collect(root, nodes);
        Json& node = *nodes[size_t(below(int(nodes.size())))];
        const int action = below(3);
        if (action == 0 && node.is_object() && !node.empty()) {
            auto it = node.begin();
            std::advance(it, below(int(node.size())));
            // The key is copied first because erasing the entry destroys the one the iterator
            // refers to.
            const std::string key = it.key();
            node.erase(key);
        } else if (action == 0 && node.is_array() && !node.empty()) {
            node.erase(node.begin() + below(int(node.size())));
        } else if (action == 1 && node.is_array()) {
            // Half the time a new value is added, otherwise a copy of the first element, which
            // yields duplicates such as two games with the same index. An empty array has nothing
            // to copy and gets an empty object.
            Json extra = below(2) ? value(2) : node.empty() ? Json::object() : Json(node[0]);
            node.push_back(std::move(extra));
        } else {
            // Also reached when the chosen action does not suit the node, such as removing from a
            // scalar or adding to an object. If the node is the root, the whole input is replaced.
            node = value(2);
        }
    }

private:
    static void collect(Json& node, std::vector<Json*>& out)
    {
        out.push_back(&node);
        if (node.is_structured())
            for (Json& child : node)
                collect(child, out);
    }

    std::mt19937 m_rng;
};

LeagueMatch seedMatch()
{
    LeagueMatch m = twoTeamMatch(1);
    m = withTurn(m, 0, "A", 0, 0, "R12", "9");
    m = withTurn(m, 0, "A", 0, 1, "ABS", "120");
    // Position 0 has no turn in this frame yet, so withTurn() pads it with a pending attempt. The
    // empty second mark leaves the turn at position 1 unfinished.
    m = withTurn(m, 0, "B", 3, 1, "S9", "");
    m.ownerDeviceId = "d1";
    // There is no earlier match to compare with, and the rule lets d1 write each part.
    m = stampMatchRevisions(
        nullptr, [](const QString&) { return true; }, m, "d1");
    m.syncRevisions.insert({"game1:B", {2, "d2"}}); // a stamp for a game the match lacks
    return m;
}

// Runs every rule over a read match; sanitizers catch what goes wrong.
void exercise(const LeagueMatch& read, const LeagueMatch& seed, bool writable)
{
    for (const MatchGame& game : read.gameSets) {
        for (const TeamGameScore& score : game.teamScores) {
            // A mutated team id still gets a lineup, because an id other than team 1's selects
            // team 2.
            const int lineupSize = int(read.lineupSlotsForTeam(score.teamId).size());
            const QList<ScoreFrame> frames = recalculateFrames(score.frames, lineupSize);
            (void)currentFrameIndex(frames, lineupSize);
            for (const ScoreFrame& frame : frames) {
                (void)nextLineupIndex(frame.attempts, lineupSize);
                for (const BowlerAttempt& a : frame.attempts)
                    (void)attemptFromMarks(a.ball1Result, a.ball2Result, a.bowlerId);
            }
            (void)ringerCountsByBowler(score);
        }
    }
    (void)seriesTotal(read, read.team1Id);
    (void)matchRingerCountsByBowler(read, read.team2Id);
    (void)read.lineupForTeam(read.team1Id);

    // When not writable, only the "match" part may be written, so the merge also meets refused
    // game and lineup parts.
    const MatchPartWriteRule rule = [writable](const QString& key) { return writable || key == "match"; };
    // The two matches then swap places, so damaged data serves both as the earlier version and as
    // the edited one.
    const LeagueMatch stamped = stampMatchRevisions(seed, rule, read, "d2");
    (void)stampMatchRevisions(read, rule, seed, "d3");
    const LeagueMatch merged = mergeMatchParts(seed, stamped);
    (void)mergeMatchParts(read, seed);
    (void)hasNewerOwnParts("d2", seed, merged);
}

} // namespace

TEST(MatchFuzz, ReadersReturnRecordsOrOurFailures)
{
    // The fixed seed makes a failing round repeatable with the same standard library.
    JsonFuzzer fuzz(20261214);
    const LeagueMatch seed = seedMatch();
    const Json seedJson = seed.toJson();
    int records = 0;
    int refusals = 0;

    for (int round = 0; round < 2000; ++round) {
        Json input;
        // One round in four reads a random tree, mostly to provoke refusals. The others start from
        // the valid seed match and apply one to four edits, which keeps enough structure to get
        // deep into the readers.
        if (round % 4 == 0) {
            input = fuzz.value(4);
        } else {
            input = seedJson;
            for (int n = 1 + fuzz.below(4); n > 0; --n)
                fuzz.mutate(input);
        }
        try {
            const LeagueMatch read = LeagueMatch::fromJson(input);
            ++records;
            const Json written = read.toJson();
            // A date missing from the input is filled in by the first read and then written out,
            // so the second read finds it stored and equality does not depend on the clock.
            const LeagueMatch again = LeagueMatch::fromJson(written);
            ASSERT_EQ(again, read) << written.dump();
            ASSERT_EQ(again.toJson(), written); // ordered: same keys in the same order
            // Of the rounds that reach the rules, 0, 6 and 12 run with all parts writable and 3, 9
            // and 15 with only the match part.
            if (round % 3 == 0)
                exercise(read, seed, round % 2 == 0);
        } catch (const VelmoraError&) {
            // A VelmoraError is an accepted outcome. Any other exception means a reader let a raw
            // library error escape, which fails the test below.
            ++refusals;
        } catch (const std::exception& e) {
            FAIL() << "unexpected failure " << e.what() << " for " << input.dump();
        }

        // The nested readers on their own.
        const Json part = fuzz.value(3);
        // The try sits inside the loop, so one reader refusing the part does not keep the others
        // from seeing it. These refusals are not counted in the totals.
        for (const auto& read : std::initializer_list<std::function<void()>>{
                 [&] { (void)BowlerAttempt::fromJson(part); }, [&] { (void)ScoreFrame::fromJson(part); },
                 [&] { (void)TeamGameScore::fromJson(part); }, [&] { (void)MatchGame::fromJson(part); },
                 [&] { (void)MatchLineupSlot::fromJson(part); }, [&] { (void)MatchPartRevision::fromJson(part); }}) {
            try {
                read();
            } catch (const VelmoraError&) {
            } catch (const std::exception& e) {
                FAIL() << "unexpected failure " << e.what() << " for " << part.dump();
            }
        }
    }
    // Both outcomes must actually occur, or the inputs are too tame.
    EXPECT_GT(records, 400);
    EXPECT_GT(refusals, 50);
}
