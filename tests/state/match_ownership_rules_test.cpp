// Who may edit, take over, release, delete and claim a match, as a table.
#include <gtest/gtest.h>

#include "data/sync/match_write_access.h"
#include "state/match_ownership_rules.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::match_ownership;

namespace {

// Runs the ownership rules as plain functions on hand-built matches, without a store. The rights
// depend on the match's owner, scorecard mode and status, and on a Viewer that joins device id,
// device mode, session host and lane access. Further tests cover the label shown for an owner, the
// trimming of owner ids, and refusalOf, which compares this device's copy with the admin's to tell
// what a refusal costs.
const QString kHost = QStringLiteral("host");
const QString kTabletA = QStringLiteral("tablet-a");
const QString kTabletB = QStringLiteral("tablet-b");
const QString kAdmin = QStringLiteral("admin");

// The owner is stored just as given, blanks included, so that the rules themselves have to deal
// with padded and blank ids.
LeagueMatch matchOwnedBy(std::optional<QString> owner, ScorecardMode mode = ScorecardMode::pair,
                         MatchStatus status = MatchStatus::inProgress)
{
    LeagueMatch m;
    m.id = QStringLiteral("m1");
    m.ownerDeviceId = owner;
    m.scorecardModeAtStart = mode;
    m.status = status;
    return m;
}

// An empty host means that no session host is running. The viewer's club network flag keeps its
// default here, and the label test sets it where it matters.
Viewer viewer(const QString& id, DeviceMode mode, std::optional<QString> host, bool access = true)
{
    return Viewer{id, mode, host, access};
}

// Rows are filled by position, so the four flags must stay in the order edit, take over, release,
// remove. The claim is a separate result and need not agree with takeOver: without a host, another
// device's match gives false for takeOver but Claim::takeOver.
struct RightsCase {
    const char* name;
    LeagueMatch match;
    Viewer viewer;
    bool edit, takeOver, release, remove;
    Claim claim;
};

} // namespace

TEST(MatchOwnershipRules, RightsWithAndWithoutSessionHost)
{
    const auto scorer = DeviceMode::scorekeeper;
    const auto admin = DeviceMode::admin;
    // With a host, a pair match owned by tablet A is closed to tablet B for editing and deleting,
    // while the host itself keeps every right. A single scorecard stays editable for B but cannot
    // be deleted by it. Completion ends editing, yet its owner may still release and delete.
    // Missing lane access overrules everything, even ownership.
    const RightsCase cases[] = {
        {"no host, unowned", matchOwnedBy(std::nullopt), viewer(kAdmin, admin, std::nullopt), true, false, false, true,
         Claim::claim},
        {"no host, owned by another: nothing is locked", matchOwnedBy(kTabletA), viewer(kTabletB, scorer, std::nullopt),
         true, false, false, true, Claim::takeOver},
        {"host, unowned pair", matchOwnedBy(std::nullopt), viewer(kTabletB, scorer, kHost), true, false, false, true,
         Claim::claim},
        {"host, owned by A, scorer B", matchOwnedBy(kTabletA), viewer(kTabletB, scorer, kHost), false, true, false,
         false, Claim::takeOver},
        {"host, owned by A, admin not host", matchOwnedBy(kTabletA), viewer(kAdmin, admin, kHost), false, false, false,
         false, Claim::refused},
        {"host, owned by A, the host itself", matchOwnedBy(kTabletA), viewer(kHost, admin, kHost), true, true, true,
         true, Claim::takeOver},
        {"host, owned by A (blanks around), A itself", matchOwnedBy(QStringLiteral(" tablet-a ")),
         viewer(kTabletA, scorer, kHost), true, false, true, true, Claim::refused},
        {"host, single scorecard owned by A, scorer B", matchOwnedBy(kTabletA, ScorecardMode::single),
         viewer(kTabletB, scorer, kHost), true, false, false, false, Claim::takeOver},
        {"completed, owned by this device", matchOwnedBy(kAdmin, ScorecardMode::pair, MatchStatus::completed),
         viewer(kAdmin, admin, kHost), false, false, true, true, Claim::refused},
        {"host, owner blank counts as unowned", matchOwnedBy(QStringLiteral("  ")), viewer(kAdmin, admin, kHost), true,
         false, false, true, Claim::claim},
        {"no lane access", matchOwnedBy(kTabletB), viewer(kTabletB, scorer, kHost, false), false, false, false, false,
         Claim::refused},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canEdit(c.match, c.viewer), c.edit);
        EXPECT_EQ(canTakeOver(c.match, c.viewer), c.takeOver);
        EXPECT_EQ(canRelease(c.match, c.viewer), c.release);
        EXPECT_EQ(canDelete(c.match, c.viewer), c.remove);
        EXPECT_EQ(claimFor(c.match, c.viewer), c.claim);
    }
}

TEST(MatchOwnershipRules, OwnerLabels)
{
    ClubDevice tablet;
    tablet.id = kTabletA;
    tablet.name = QStringLiteral("Lane 1-2 Tablet");
    EXPECT_EQ(ownerLabel(tablet, viewer(kTabletA, DeviceMode::scorekeeper, kHost)),
              QStringLiteral("Lane 1-2 Tablet (This Device)"));
    // The suffix depends on the viewer, not on the tablet: the same device gets its plain name
    // when the admin looks at it.
    EXPECT_EQ(ownerLabel(tablet, viewer(kAdmin, DeviceMode::admin, kHost)), QStringLiteral("Lane 1-2 Tablet"));
    EXPECT_EQ(ownerLabel(std::nullopt, viewer(kAdmin, DeviceMode::admin, kHost)), QStringLiteral("Unclaimed"));
    EXPECT_EQ(ownerLabel(std::nullopt, viewer(kAdmin, DeviceMode::admin, std::nullopt)), QStringLiteral("Local only"));
    // Shared over a club network, an unowned match is not local.
    Viewer linked = viewer(kTabletA, DeviceMode::scorekeeper, std::nullopt);
    linked.inClubNetwork = true;
    EXPECT_EQ(ownerLabel(std::nullopt, linked), QStringLiteral("Unclaimed"));
}

TEST(MatchOwnershipRules, TheTrimmedOwner)
{
    // A missing owner and one made only of blanks give the same answer, and blanks around an id
    // are dropped. Comparing the raw field instead would treat " tablet-a " as a stranger to
    // tablet-a.
    EXPECT_EQ(match_writes::ownerOf(matchOwnedBy(std::nullopt)), std::nullopt);
    EXPECT_EQ(match_writes::ownerOf(matchOwnedBy(QStringLiteral("  "))), std::nullopt);
    EXPECT_EQ(match_writes::ownerOf(matchOwnedBy(QStringLiteral(" tablet-a "))), kTabletA);
}

TEST(MatchOwnershipRules, WhatARefusalTakesFromThisDevice)
{
    using What = Refusal::What;
    using match_refusals::Cause;
    // The admin's copy: tablet B owns it, one ball on team 1's first row.
    LeagueMatch held = matchOwnedBy(kTabletB);
    held.lanePair = 2;
    held.gameSets << MatchGame::initial(0, QStringLiteral("t1"), QStringLiteral("t2"));
    held.gameSets[0].teamScores[0].frames[0].attempts << attemptFromMarks(QStringLiteral("7"), QString(), "p1");
    // Replaces the first frame's attempts from a flat list holding two marks per bowler. {"7",
    // "2", "9", ""} becomes p1 with 7 and 2, and p2 with 9 alone. The match is taken by value, so
    // the held copy stays as it was.
    const auto withBalls = [&](LeagueMatch m, const QStringList& marks) {
        QList<BowlerAttempt>& attempts = m.gameSets[0].teamScores[0].frames[0].attempts;
        attempts.clear();
        for (qsizetype i = 0; i + 1 < marks.size(); i += 2)
            attempts << attemptFromMarks(marks[i], marks[i + 1], QStringLiteral("p%1").arg(i / 2 + 1));
        return m;
    };
    LeagueMatch takenOver = held;
    takenOver.ownerDeviceId = kTabletA;
    // Keeps the held ball and adds an ABS row with a score of 30. That row differs from the
    // admin's copy but was not bowled, so it must count as a change with 0 balls.
    LeagueMatch absentee = withBalls(held, {"7", "", "ABS", "30"});
    LeagueMatch lineup = held;
    lineup.team1LineupIds = {QStringLiteral("p9")};
    struct Case {
        const char* name;
        std::optional<LeagueMatch> local;
        std::optional<LeagueMatch> held;
        std::optional<What> what; // none: nothing lost
        int balls;
    };
    // Balls are counted against the held 7: adding a 2 and a new row with 9 loses two, and an 8 in
    // place of the 7 loses one. Lost balls outrank a take-over, so a copy with both is reported as
    // balls.
    const QList<Case> cases{
        {"the admin's copy already", held, held, std::nullopt, 0},
        {"a second ball and a new row", withBalls(held, {"7", "2", "9", ""}), held, What::balls, 2},
        {"another mark for the held ball", withBalls(held, {"8", ""}), held, What::balls, 1},
        {"balls with a take-over", withBalls(takenOver, {"7", "2"}), held, What::balls, 1},
        {"a take-over alone", takenOver, held, What::takeOver, 0},
        {"an absentee turn is no ball", absentee, held, What::change, 0},
        {"a lineup change", lineup, held, What::change, 0},
        {"a match the admin never took", held, std::nullopt, What::newMatch, 0},
        {"a deletion the admin did not take", std::nullopt, held, What::removal, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null local pointer stands for a match deleted on this device, and an empty held copy
        // for one the admin does not have. The pointer refers into the case itself, which outlives
        // the call.
        const std::optional<Refusal> refusal = refusalOf(c.local ? &*c.local : nullptr, c.held, kTabletA, Cause::lanes);
        ASSERT_EQ(refusal.has_value(), c.what.has_value());
        // Both sides agree that nothing was lost, so there is no refusal to dereference below.
        if (!refusal)
            continue;
        EXPECT_EQ(refusal->what, *c.what);
        EXPECT_EQ(refusal->balls, c.balls);
        EXPECT_EQ(refusal->why, Cause::lanes);
        // The pair must be known even when only one copy exists, as with a new match or a
        // deletion.
        EXPECT_EQ(refusal->lanePair, 2);
    }
    // The host's words and what the tablet reads from them.
    EXPECT_EQ(match_refusals::causeOf(match_refusals::ownerText(QStringLiteral("m1"))), Cause::owner);
    EXPECT_EQ(match_refusals::causeOf(match_refusals::lanesText(QStringLiteral("m1"))), Cause::lanes);
    // Naming a game and team in the text must not change the cause read back from it. Text that
    // fits neither the owner nor the lanes wording falls to Cause::other.
    EXPECT_EQ(match_refusals::causeOf(match_refusals::lanesText(QStringLiteral("m1"), QStringLiteral("game0:t1"))),
              Cause::lanes);
    EXPECT_EQ(match_refusals::causeOf(QStringLiteral("a match change must carry the match it names")), Cause::other);
}
