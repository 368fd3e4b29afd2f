/*
 * Checks how a match is cut into keyed parts, how changed parts are stamped with a revision and a
 * device id, and how two copies are joined part by part. Helpers build and read stamps, so that a
 * test can start from a known state, edit one copy and compare the outcome. Stamping comes before
 * merging: it compares an edited copy with the previous one, undoes refused changes and raises the
 * revisions that merging later compares. The last tests run the whole path for two tablets and ask
 * when a device has to send its own parts again.
 */
#include <gtest/gtest.h>

#include "match_fixtures.h"
#include "utils/match_merge.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const MatchPartWriteRule anyPart = [](const QString&) { return true; };

// Keeps the container's own order, so the tests that use it check the sequence of the parts as
// well as their presence.
QStringList keysOf(const MatchPartTexts& texts)
{
    QStringList keys;
    for (const auto& entry : texts)
        keys.append(entry.first);
    return keys;
}

// Writes each stamp as key=rev/by, for example "game0:A=4/d2". The order of the map is kept, so a
// comparison also notices an extra, a missing or a misplaced stamp.
QStringList revisionList(const LeagueMatch& m)
{
    QStringList out;
    for (const auto& [key, r] : m.syncRevisions)
        out.append(key + "=" + QString::number(r.rev) + "/" + r.by);
    return out;
}

// A key without a stamp gives a default revision instead of dereferencing the end iterator, so a
// lost stamp shows up as an unequal value in the expectation.
MatchPartRevision revisionFor(const LeagueMatch& m, const QString& key)
{
    const auto it = m.syncRevisions.find(key);
    return it == m.syncRevisions.end() ? MatchPartRevision{} : it->second;
}

// The result refers into m, so the match has to outlive its use. The game index must exist; an
// unknown team throws, which fails the test instead of comparing some other score.
const TeamGameScore& scoreOf(const LeagueMatch& m, int game, const QString& team)
{
    for (const TeamGameScore& s : m.gameSets[game].teamScores)
        if (s.teamId == team)
            return s;
    throw std::logic_error("no such score");
}

// Every part of the fixture stamped {rev, by}.
LeagueMatch stampedAll(LeagueMatch m, int rev, const QString& by)
{
    // The keys come from the part texts, so the stamps follow whatever lineups and games the match
    // holds. Stamps already present under these keys are replaced.
    for (const auto& entry : matchPartsJson(m))
        m.syncRevisions.insert_or_assign(entry.first, MatchPartRevision{rev, by});
    return m;
}

} // namespace

TEST(MatchMerge, RevisionOrderAndReading)
{
    // Reading is lenient: a number given as text is accepted and a missing device id becomes
    // empty.
    EXPECT_EQ(MatchPartRevision::fromJson(Json::parse(R"({"rev":"3"})")), (MatchPartRevision{3, ""}));
    // A fraction is cut off, so 2.9 reads as 2, and a numeric device id becomes its text.
    EXPECT_EQ(MatchPartRevision::fromJson(Json::parse(R"({"rev":2.9,"by":7})")), (MatchPartRevision{2, "7"}));

    struct Case {
        MatchPartRevision a, b;
        int sign;
    };
    // The number decides first, compared as a number: 10 beats 9 although the ids "" and "z" would
    // order the other way. Only equal numbers fall through to the id, where a prefix comes first
    // ("d" before "d2") and upper case precedes lower case ("Z" before "a").
    const Case cases[] = {
        {{3, "a"}, {3, "b"}, -1},  {{10, ""}, {9, "z"}, 1},  {{4, "d"}, {4, "d"}, 0},
        {{1, "d"}, {1, "d2"}, -1}, {{1, "Z"}, {1, "a"}, -1}, {{0, ""}, {-1, "z"}, 1},
    };
    for (const Case& c : cases) {
        // Only the sign of the result is fixed by the table. Swapping the operands must negate it
        // exactly, otherwise two devices could disagree about which stamp is later.
        const int r = c.a.compareTo(c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.rev << c.a.by.toStdString() << " vs " << c.b.by.toStdString();
        EXPECT_EQ(c.b.compareTo(c.a), -r);
    }
}

TEST(MatchMerge, PartTextsCutTheMatch)
{
    LeagueMatch m = twoTeamMatch(2);
    m.syncRevisions.insert({"match", {1, "d1"}});
    const MatchPartTexts texts = matchPartsJson(m);
    // The match part leads, then the lineups, then the scores by game and team.
    EXPECT_EQ(keysOf(texts),
              (QStringList{"match", "lineup:A", "lineup:B", "game0:A", "game0:B", "game1:A", "game1:B"}));

    const Json head = Json::parse(texts.at("match"));
    // The match part carries only the numbers of its games. The scores travel under their own
    // keys, so a changed score does not alter the match text.
    EXPECT_EQ(head["gameSets"], Json::array({0, 1}));
    for (const char* key :
         {"team1LineupIds", "team2LineupIds", "team1LineupSlots", "team2LineupSlots", "syncRevisions"})
        EXPECT_FALSE(head.contains(key)) << key;
    // The exact count catches a field that slips into or out of the match part; a change to the
    // match's fields has to be reflected here.
    EXPECT_EQ(head.size(), 19u);
    // "gameSets" stays at its place between status and completedAt.
    QStringList order;
    for (auto it = head.begin(); it != head.end(); ++it)
        order.append(QString::fromStdString(it.key()));
    EXPECT_EQ(order.indexOf("gameSets"), order.indexOf("status") + 1);

    const Json lineupA = Json::parse(texts.at("lineup:A"));
    EXPECT_EQ(lineupA["ids"], Json::array({"a1", "absent-slot-1"}));
    EXPECT_EQ(lineupA["slots"].size(), 2u);
    EXPECT_EQ(Json::parse(texts.at("game1:B"))["teamId"], "B");
    EXPECT_EQ(texts.at("game0:A"), texts.at("game1:A")); // same empty frames

    // A team listed twice in a game keeps its first place and the later text.
    LeagueMatch twice = twoTeamMatch(1);
    // Team A now has two scores in game 0. Both map to "game0:A", so there are still five keys,
    // and the running total of 5 shows that the appended score supplied the text.
    twice.gameSets[0].teamScores.append(scoreWithFrameTotals("A", LaneSide::odd, {5}));
    const MatchPartTexts twiceTexts = matchPartsJson(twice);
    EXPECT_EQ(keysOf(twiceTexts), (QStringList{"match", "lineup:A", "lineup:B", "game0:A", "game0:B"}));
    EXPECT_NE(twiceTexts.at("game0:A").find("\"runningTotal\":5"), std::string::npos);
}

TEST(MatchMerge, StampingRaisesChangedWritablePartsOnly)
{
    LeagueMatch previous = stampedAll(twoTeamMatch(2), 1, "d1");
    // The previous copy holds revision 3 while the edited one is set back to 2 below. The new
    // stamp must build on the previous copy: 3 + 1 = 4, not 2 + 1 = 3.
    previous.syncRevisions.insert_or_assign("game0:A", MatchPartRevision{3, "d1"});
    LeagueMatch next = withTurn(previous, 0, "A", 0, 0, "R12", "3");
    next.syncRevisions.insert_or_assign("game0:A", MatchPartRevision{2, "d1"});

    const LeagueMatch stamped = stampMatchRevisions(previous, anyPart, next, "d2");
    EXPECT_EQ(revisionFor(stamped, "game0:A"), (MatchPartRevision{4, "d2"}));
    // Only the part with the new turn is raised; the other six keep 1/d1. The keys come out
    // sorted, so the game parts precede the lineups and the match.
    EXPECT_EQ(revisionList(stamped), (QStringList{"game0:A=4/d2", "game0:B=1/d1", "game1:A=1/d1", "game1:B=1/d1",
                                                  "lineup:A=1/d1", "lineup:B=1/d1", "match=1/d1"}));
    EXPECT_EQ(scoreOf(stamped, 0, "A").frames[0].frameScore, 15);

    // Nothing changed: every stamp stays, only the order is sorted.
    const LeagueMatch same = stampMatchRevisions(previous, anyPart, previous, "d2");
    // Comparing the size as well as each stamp rules out added keys, which the loop over the
    // previous stamps alone would not notice.
    EXPECT_EQ(same.syncRevisions.size(), previous.syncRevisions.size());
    for (const auto& [key, revision] : previous.syncRevisions)
        EXPECT_EQ(revisionFor(same, key), revision) << key.toStdString();
    EXPECT_EQ(same.gameSets, previous.gameSets);
}

TEST(MatchMerge, StampingPutsBackPartsThisDeviceMayNotWrite)
{
    // Refuses one single key, so the same edit can hold a forbidden change for team B and a
    // permitted one for team A.
    const MatchPartWriteRule notB = [](const QString& key) { return key != QStringLiteral("game0:B"); };
    LeagueMatch previous = twoTeamMatch(1);
    previous.syncRevisions.insert({"game0:B", {5, "d9"}});
    LeagueMatch next = withTurn(previous, 0, "B", 0, 0, "9", "2");
    next = withTurn(next, 0, "A", 0, 0, "12", "");

    const LeagueMatch stamped = stampMatchRevisions(previous, notB, next, "d2");
    // Both the score and its stamp go back to the previous copy. Restoring only one of them would
    // leave a stamp that does not belong to its content.
    EXPECT_EQ(scoreOf(stamped, 0, "B"), scoreOf(previous, 0, "B"));
    EXPECT_EQ(revisionFor(stamped, "game0:B"), (MatchPartRevision{5, "d9"}));
    // The previous copy had no stamp for this part, so counting starts from zero and the first
    // change gives revision 1.
    EXPECT_EQ(revisionFor(stamped, "game0:A"), (MatchPartRevision{1, "d2"}));
    EXPECT_EQ(scoreOf(stamped, 0, "A").frames[0].frameScore, 12);

    // Without a stamp in the previous copy the refused key is dropped.
    previous.syncRevisions.clear();
    // The edited copy claims 8/d2 for a part it may not write. The previous copy has no stamp to
    // restore, so the claim must vanish rather than win later merges.
    next.syncRevisions.insert_or_assign("game0:B", MatchPartRevision{8, "d2"});
    const LeagueMatch dropped = stampMatchRevisions(previous, notB, next, "d2");
    EXPECT_FALSE(dropped.syncRevisions.contains("game0:B"));
    EXPECT_EQ(scoreOf(dropped, 0, "B"), scoreOf(previous, 0, "B"));

    // A refused lineup change is undone too; the match part is written.
    const MatchPartWriteRule onlyMatch = [](const QString& key) { return key == QStringLiteral("match"); };
    // The previous copy has no stamps left at this point, so the only one expected in the result
    // is the new 1/d3 of the match part.
    LeagueMatch renamed = previous;
    renamed.team2LineupSlots[1].label = "Changed";
    renamed.status = MatchStatus::completed;
    const LeagueMatch kept = stampMatchRevisions(previous, onlyMatch, renamed, "d3");
    EXPECT_EQ(kept.team2LineupSlots, previous.team2LineupSlots);
    EXPECT_EQ(kept.status, MatchStatus::completed);
    EXPECT_EQ(revisionList(kept), (QStringList{"match=1/d3"}));
}

TEST(MatchMerge, StampingANewMatch)
{
    // With no previous copy there is nothing to put back. The refused parts of game 1 keep what
    // the new match brings: game1:B its stamp 4/d7, and game1:A none at all.
    const MatchPartWriteRule notGame1 = [](const QString& key) { return !key.startsWith(QStringLiteral("game1:")); };
    LeagueMatch next = twoTeamMatch(2);
    next.syncRevisions.insert({"game1:B", {4, "d7"}});
    next.gameSets[1].isComplete = true; // derived from the frames, not kept

    const LeagueMatch stamped = stampMatchRevisions(nullptr, notGame1, next, "d1");
    EXPECT_EQ(revisionList(stamped), (QStringList{"game0:A=1/d1", "game0:B=1/d1", "game1:B=4/d7", "lineup:A=1/d1",
                                                  "lineup:B=1/d1", "match=1/d1"}));
    EXPECT_FALSE(stamped.gameSets[1].isComplete);

    // A game whose frames are all complete is derived complete.
    LeagueMatch done = twoTeamMatch(1);
    // Completing the frames of both teams is enough; the flag of the game itself is left alone, so
    // a true result must have been worked out from the frames.
    for (TeamGameScore& s : done.gameSets[0].teamScores)
        for (ScoreFrame& f : s.frames)
            f.isComplete = true;
    EXPECT_TRUE(stampMatchRevisions(std::nullopt, anyPart, done, "d1").gameSets[0].isComplete);
}

// If either copy has no stamps at all, parts cannot be compared and the remote copy is taken
// whole. The second call shows that this holds even when the local copy is the stamped one.
TEST(MatchMerge, CopiesWithoutRevisionsGiveTheRemoteCopy)
{
    const LeagueMatch plain = withTurn(twoTeamMatch(1), 0, "A", 0, 0, "9", "");
    const LeagueMatch stamped = stampMatchRevisions(nullptr, anyPart, twoTeamMatch(1), "d1");
    EXPECT_EQ(mergeMatchParts(plain, stamped), stamped);
    EXPECT_EQ(mergeMatchParts(stamped, plain), plain);
}

TEST(MatchMerge, NewerStampWinsEachPartAndTiesGoToLaterDevice)
{
    struct Case {
        MatchPartRevision local, remote;
        bool localWins;
    };
    // A full tie goes to the remote copy. With equal numbers the later id wins, so d2 beats d1
    // from either side, but a higher number beats any id, as 6/d1 does against 5/d9.
    const Case cases[] = {
        {{5, "d1"}, {5, "d1"}, false}, {{5, "d2"}, {5, "d1"}, true}, {{6, "d1"}, {5, "d9"}, true},
        {{5, "d1"}, {5, "d2"}, false}, {{0, ""}, {1, "a"}, false},
    };
    // Equal stamps on all the other parts leave game1:A as the only one whose winner depends on
    // the case.
    const LeagueMatch base = stampedAll(twoTeamMatch(2), 1, "d0");
    for (const Case& c : cases) {
        LeagueMatch local = withTurn(base, 1, "A", 0, 0, "R12", "");
        LeagueMatch remote = withTurn(base, 1, "A", 0, 0, "S9", "");
        local.syncRevisions.insert_or_assign("game1:A", c.local);
        remote.syncRevisions.insert_or_assign("game1:A", c.remote);
        const LeagueMatch merged = mergeMatchParts(local, remote);
        const LeagueMatch& winner = c.localWins ? local : remote;
        EXPECT_EQ(scoreOf(merged, 1, "A"), scoreOf(winner, 1, "A")) << c.local.rev << c.local.by.toStdString();
        EXPECT_EQ(revisionFor(merged, "game1:A"), c.localWins ? c.local : c.remote);
    }
}

TEST(MatchMerge, PartsComeFromDifferentCopies)
{
    const LeagueMatch base = stampedAll(twoTeamMatch(2), 3, "d0");
    LeagueMatch local = withTurn(base, 0, "A", 0, 0, "R9", "3");
    local.status = MatchStatus::completed;
    // Game 2 exists only here, and its parts get no local stamp.
    local.gameSets.append(MatchGame::initial(2, "A", "B"));
    local.syncRevisions.insert_or_assign("match", MatchPartRevision{4, "d1"});
    local.syncRevisions.insert_or_assign("game0:A", MatchPartRevision{4, "d1"});
    local.syncRevisions.insert_or_assign("zz:other", MatchPartRevision{1, "d1"});

    LeagueMatch remote = withTurn(base, 0, "B", 0, 0, "12", "9");
    remote.team2LineupSlots[1] = MatchLineupSlot::absent(1, 110);
    remote.team2LineupIds[1] = "absent-slot-1";
    for (ScoreFrame& f : remote.gameSets[1].teamScores[1].frames)
        f.isComplete = true;
    // One complete frame is not enough for team A, so game 1 stays open although team B's frames
    // are all complete.
    remote.gameSets[1].teamScores[0].frames[0].isComplete = true;
    remote.syncRevisions.insert_or_assign("lineup:B", MatchPartRevision{4, "d2"});
    remote.syncRevisions.insert_or_assign("game0:B", MatchPartRevision{4, "d2"});
    remote.syncRevisions.insert_or_assign("game1:B", MatchPartRevision{4, "d2"});
    // A stamp for a game that the remote copy does not hold. It cannot supply a score, however
    // high its number is.
    remote.syncRevisions.insert_or_assign("game2:A", MatchPartRevision{9, "d2"});

    const LeagueMatch merged = mergeMatchParts(local, remote);
    EXPECT_EQ(merged.status, MatchStatus::completed);
    // The local match part is newer, 4 against 3, and so its status and its list of three games
    // form the frame into which the other parts are placed.
    EXPECT_EQ(merged.gameSets.size(), 3);
    EXPECT_EQ(merged.team1LineupSlots, local.team1LineupSlots);
    EXPECT_EQ(merged.team2LineupSlots, remote.team2LineupSlots);
    EXPECT_EQ(merged.team2LineupIds, remote.team2LineupIds);
    EXPECT_EQ(scoreOf(merged, 0, "A"), scoreOf(local, 0, "A"));
    EXPECT_EQ(scoreOf(merged, 0, "B"), scoreOf(remote, 0, "B"));
    EXPECT_EQ(scoreOf(merged, 1, "B"), scoreOf(remote, 1, "B"));
    EXPECT_EQ(scoreOf(merged, 2, "A"), scoreOf(local, 2, "A")); // remote has no game 2
    EXPECT_FALSE(merged.gameSets[1].isComplete);                // team A's frames are not all complete
    // The stamps are the union of both sides with the later one under each key. That includes
    // game2:A=9/d2, though its score came from the local copy, and the key zz:other, which names
    // no known part.
    EXPECT_EQ(revisionList(merged),
              (QStringList{"game0:A=4/d1", "game0:B=4/d2", "game1:A=3/d0", "game1:B=4/d2", "game2:A=9/d2",
                           "lineup:A=3/d0", "lineup:B=4/d2", "match=4/d1", "zz:other=1/d1"}));

    // With the match part newer on the remote side, its game list wins.
    remote.syncRevisions.insert_or_assign("match", MatchPartRevision{5, "d2"});
    // Revision 5 now beats 4, so the remote status and its two games apply and game 2 disappears.
    // The local score in game0:A still wins, since its own stamp decides about it.
    const LeagueMatch remoteBase = mergeMatchParts(local, remote);
    EXPECT_EQ(remoteBase.status, MatchStatus::inProgress);
    EXPECT_EQ(remoteBase.gameSets.size(), 2);
    EXPECT_EQ(scoreOf(remoteBase, 0, "A"), scoreOf(local, 0, "A"));
}

TEST(MatchMerge, TwoTabletsScoringTheirOwnLanesConverge)
{
    // Tablet d1 serves lane 3 (team A), tablet d2 lane 4 (team B).
    const auto laneRule = [](const QString& team) {
        // Only game parts are bound to a team: for team A the rule accepts "game0:A" and
        // "lineup:B" but refuses "game0:B". The team is captured by value because the returned
        // rule outlives the call that made it.
        return MatchPartWriteRule([team](const QString& key) {
            return !key.startsWith(QStringLiteral("game")) || key.endsWith(QLatin1Char(':') + team);
        });
    };
    const LeagueMatch accepted = stampMatchRevisions(nullptr, anyPart, twoTeamMatch(1), "admin");

    LeagueMatch onD1 = stampMatchRevisions(accepted, laneRule("A"), withTurn(accepted, 0, "A", 0, 0, "R12", "9"), "d1");
    // d1 also touched team B's frame by mistake: refused and put back.
    onD1 = stampMatchRevisions(onD1, laneRule("A"), withTurn(onD1, 0, "B", 0, 0, "9", ""), "d1");
    // This branch starts from the accepted copy and not from onD1, as if both tablets had worked
    // without hearing from each other.
    const LeagueMatch onD2 =
        stampMatchRevisions(accepted, laneRule("B"), withTurn(accepted, 0, "B", 0, 1, "S12", ""), "d2");
    EXPECT_TRUE(scoreOf(onD1, 0, "B").frames[0].attempts.isEmpty());

    // Each tablet raised a different part from 1/admin to revision 2, so the admin must reach the
    // same match whichever copy arrives first.
    const LeagueMatch adminFirst = mergeMatchParts(mergeMatchParts(accepted, onD1), onD2);
    const LeagueMatch adminSecond = mergeMatchParts(mergeMatchParts(accepted, onD2), onD1);
    EXPECT_EQ(adminFirst, adminSecond);
    EXPECT_EQ(scoreOf(adminFirst, 0, "A").frames[0].frameScore, 21);
    EXPECT_EQ(scoreOf(adminFirst, 0, "B").frames[0].frameScore, 12);
    EXPECT_EQ(revisionFor(adminFirst, "game0:A"), (MatchPartRevision{2, "d1"}));
    EXPECT_EQ(revisionFor(adminFirst, "game0:B"), (MatchPartRevision{2, "d2"}));

    // d1 learns it must resend its parts when the admin's copy lacks them.
    EXPECT_TRUE(hasNewerOwnParts("d1", onD2, mergeMatchParts(onD2, onD1)));
    // The admin's copy already holds game0:A at 2/d1, so d1 has nothing left to send. Above, the
    // copy from d2 still had 1/admin there.
    EXPECT_FALSE(hasNewerOwnParts("d1", adminFirst, onD1));

    // Both tablets change the same part from the same revision: the later id wins everywhere.
    const LeagueMatch fromD1 = stampMatchRevisions(accepted, anyPart, withTurn(accepted, 0, "A", 1, 0, "9", ""), "d1");
    const LeagueMatch fromD2 = stampMatchRevisions(accepted, anyPart, withTurn(accepted, 0, "A", 1, 0, "12", ""), "d2");
    EXPECT_EQ(mergeMatchParts(fromD1, fromD2), mergeMatchParts(fromD2, fromD1));
    EXPECT_EQ(scoreOf(mergeMatchParts(fromD2, fromD1), 0, "A").frames[1].frameScore, 12);
}

TEST(MatchMerge, NewerOwnParts)
{
    LeagueMatch local = twoTeamMatch(1);
    local.syncRevisions.insert({"match", {2, "d1"}});
    local.syncRevisions.insert({"game0:A", {7, "d2"}});

    struct Case {
        std::optional<MatchPartRevision> arriving;
        bool expected;
    };
    // Device d2 holds game0:A at 7/d2. It has to resend if the arriving stamp is lower or missing;
    // an equal stamp, a later id at 7 or a higher number means there is nothing newer to offer.
    const Case cases[] = {
        {MatchPartRevision{6, "d2"}, true},  {std::nullopt, true},
        {MatchPartRevision{7, "d2"}, false}, {MatchPartRevision{7, "d3"}, false},
        {MatchPartRevision{8, "d0"}, false},
    };
    for (const Case& c : cases) {
        LeagueMatch arriving = twoTeamMatch(1);
        // This stamp keeps the arriving copy from being one without any stamps, which is answered
        // with false regardless of its parts.
        arriving.syncRevisions.insert({"match", {2, "d1"}});
        if (c.arriving)
            arriving.syncRevisions.insert({"game0:A", *c.arriving});
        EXPECT_EQ(hasNewerOwnParts("d2", arriving, local), c.expected) << (c.arriving ? c.arriving->rev : -1);
    }
    // The local copy is ahead here too, but its newer parts were stamped by d5 and d1. Device d2
    // resends only what carries its own id.
    LeagueMatch othersOnly = local;
    othersOnly.syncRevisions.insert_or_assign("game0:A", MatchPartRevision{7, "d5"});
    LeagueMatch older = twoTeamMatch(1);
    older.syncRevisions.insert({"match", {1, "d1"}});
    EXPECT_FALSE(hasNewerOwnParts("d2", older, othersOnly));
    EXPECT_FALSE(hasNewerOwnParts("d2", twoTeamMatch(1), local)); // reference without stamps
}
