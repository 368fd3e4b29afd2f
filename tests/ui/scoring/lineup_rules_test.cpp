// The lineup drafts of the match setup page: roster fill, cleaning,
// absentee previews, the hidden single-lane team and the editor rows, on
// pools of bowlers put together by the test.
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "l10n/match_setup_texts.h"
#include "screens/scoring/lineup_rules.h"

#include "ui/eventually.h"

using namespace velmora;

namespace {

// The last name defaults to "Smith", so a plain bowler with the first name "b3" shows as "b3
// Smith" in the editor's choices. Fields other than the id and the two names keep their defaults.
Player bowler(const QString& id, const QString& first, const QString& last = QStringLiteral("Smith"))
{
    Player p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    return p;
}

// A roster of `count` bowlers (by name), free to play, and the given subs.
TeamPlayerPool pool(const QString& prefix, int count, const QList<Player>& subs = {})
{
    // Ids and first names are the same text and count from 1, so prefix "b" and count 2 give "b1"
    // and "b2". The slots count from 0, so a freshly filled slot 2 holds "b3".
    TeamPlayerPool pool;
    for (int i = 1; i <= count; ++i)
        pool.roster << bowler(prefix + QString::number(i), QStringLiteral("%1%2").arg(prefix).arg(i));
    // Subs go into `available` but not into `roster`. That difference is what makes the editor
    // label them "(Substitute)" and lets a test switch them off.
    pool.available = pool.roster + subs;
    QList<Player> everyone = pool.available;
    // The lambda holds its own copy of the bowlers, so it stays valid when the pool is returned or
    // copied. It also still finds a bowler whom a test later removes from `available`, and does
    // not find one added to the lists afterwards.
    pool.findPlayer = [everyone](const QString& id) -> std::optional<Player> {
        for (const Player& p : everyone)
            if (p.id == id)
                return p;
        return std::nullopt;
    };
    return pool;
}

// Turns a lineup into one string per slot, so that a failed comparison prints readable text. An
// absent slot without a score gives "absent:-1", which keeps it apart from a real score of 0, and
// absence wins over a bowler id the slot may still carry.
QStringList shape(const LineupDraft& lineup)
{
    QStringList out;
    for (const LineupSlotDraft& slot : lineup)
        out << (slot.absent ? QStringLiteral("absent:%1").arg(slot.absenteeScore.value_or(-1))
                            : slot.playerId.value_or(QStringLiteral("open")));
    return out;
}

const QString kTeam = QStringLiteral("t1");
const std::optional<QString> kTeamId = kTeam;

// Builds the editor without a league, so no league scores come into it. `subs` says whether club
// substitutes are offered, and `other` holds the ids already picked by the other team.
LineupEditorView editorOf(const TeamPlayerPool& pool, const LineupDraft& lineup, bool subs = true,
                          const QSet<QString>& other = {})
{
    return buildLineupEditorView(pool, other, std::nullopt, subs, lineup, kTeam, QStringLiteral("Lane 1 - A"),
                                 AppL10n::l10n());
}

} // namespace

TEST(LineupRules, RosterFillAndWarningsFollowTheRosterSize)
{
    struct Case {
        int roster;
        QStringList shape;
        // No value means that the editor must show no warning at all, not an empty one.
        std::optional<QString> warning;
        QString hint;
    };
    const QString rosterHint = AppL10n::l10n().table<MatchSetupTexts>().lineupRosterHint();
    const QList<Case> cases{
        {8, {"b1", "b2", "b3", "b4", "b5", "b6"}, std::nullopt, rosterHint},
        {4,
         {"b1", "b2", "b3", "b4", "open", "open"},
         QStringLiteral("This team only has 4 eligible active bowlers. Mark the remaining 2 slots absent to start."),
         rosterHint},
        {1,
         {"b1", "open", "open", "open", "open", "open"},
         QStringLiteral("This team only has 1 eligible active bowler. Mark the remaining 5 slots absent to start."),
         rosterHint},
        {0,
         {"open", "open", "open", "open", "open", "open"},
         QStringLiteral("This team has no eligible active bowlers in its roster. Mark all 6 slots absent or use club "
                        "substitutes to start."),
         QStringLiteral("No eligible rostered bowlers are available right now. Mark open slots absent or use a club "
                        "substitute to start.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roster);
        const TeamPlayerPool players = pool(QStringLiteral("b"), c.roster);
        // Starting from an empty draft, the fill takes the roster in order and stops at six slots.
        // A roster of 4 gives b1 to b4 and two open slots, while of 8 bowlers b7 and b8 are left
        // over.
        const LineupDraft lineup = normalizedSlots({}, {}, kTeamId, players, std::nullopt);
        EXPECT_EQ(shape(lineup), c.shape);
        // No slot is absent here, so the lineup is ready only when six bowlers fill it. One open
        // slot is enough to hold the match back.
        EXPECT_EQ(lineupReady(lineup), c.roster >= 6);
        const LineupEditorView editor = editorOf(players, lineup);
        EXPECT_EQ(editor.key, QStringLiteral("lineup-editor-t1"));
        EXPECT_EQ(editor.warning, c.warning);
        EXPECT_EQ(editor.hint, c.hint);
        ASSERT_EQ(editor.rows.size(), 6);
        EXPECT_EQ(editor.rows[0].label, QStringLiteral("Slot 1"));
        // The key ends in what the slot holds, an id or "open", so it changes with the slot's
        // content. Its slot number counts from 0, while the label beside it counts from 1.
        EXPECT_EQ(editor.rows[5].key, QStringLiteral("lineup-t1-slot-5-") + c.shape[5]);
    }

    // Eight bowlers: the two left over are offered in every slot after "Open Slot".
    const TeamPlayerPool eight = pool(QStringLiteral("b"), 8);
    const LineupEditorView editor = editorOf(eight, normalizedSlots({}, {}, kTeamId, eight, std::nullopt));
    QStringList labels;
    // Slot 2 lists its own b3 and then the unpicked b7 and b8. Bowlers sitting in other slots are
    // left out, so a choice here can't put the same bowler in twice.
    for (const LineupChoice& choice : editor.rows[2].choices)
        labels << choice.label;
    EXPECT_EQ(labels, (QStringList{"Open Slot", "b3 Smith", "b7 Smith", "b8 Smith"}));
    EXPECT_EQ(editor.rows[2].value, QStringLiteral("b3"));
    EXPECT_EQ(editor.rows[2].fieldLabel, QStringLiteral("Select Bowler"));
}

TEST(LineupRules, CleaningDropsDuplicatesAndRefillsAnEmptiedLineup)
{
    const TeamPlayerPool players = pool(QStringLiteral("b"), 6);
    // The same bowler twice, an absent slot with a stale score, an unknown bowler.
    const LineupDraft messy{LineupSlotDraft::bowler("b2"), LineupSlotDraft::bowler("b2"),
                            LineupSlotDraft{std::nullopt, true, 99}, LineupSlotDraft::bowler("gone")};
    // The first b2 stays and the second becomes open, the stale 99 turns into 0 because there is
    // no league, the unknown id becomes open, and two open slots bring the lineup up to six.
    // Bowlers b1 and b3 to b6 are free but are not filled in, because the draft still names a
    // bowler.
    EXPECT_EQ(shape(normalizedSlots(messy, {}, kTeamId, players, std::nullopt)),
              (QStringList{"b2", "open", "absent:0", "open", "open", "open"}));

    // "Open Slot" in the only named slot: the synchronisation refills from the roster.
    const LineupDraft one{LineupSlotDraft::bowler("b4"), LineupSlotDraft::absentSlot(), LineupSlotDraft::absentSlot(),
                          LineupSlotDraft::absentSlot(), LineupSlotDraft::absentSlot(), LineupSlotDraft::absentSlot()};
    // Choosing no player opens the slot. That removes the last named bowler, and a lineup without
    // one is what sets off the refill below.
    const LineupDraft opened = applyLineupEdit(std::nullopt, one, 0, {LineupEdit::Kind::choose, std::nullopt, false});
    EXPECT_EQ(shape(opened).first(), QStringLiteral("open"));
    LineupSyncInput input;
    input.first = opened;
    input.firstTeamId = kTeamId;
    input.firstPool = &players;
    // The refill starts again at the top of the roster, so the open slot gets b1 and not its
    // former b4. The five absent slots keep their state and are not filled.
    EXPECT_EQ(shape(syncLineups(input).first),
              (QStringList{"b1", "absent:0", "absent:0", "absent:0", "absent:0", "absent:0"}));

    // Switching "Absent" off leaves an open slot; on makes it absent.
    const LineupDraft absentAgain = applyLineupEdit(std::nullopt, one, 0, {LineupEdit::Kind::setAbsent, {}, true});
    EXPECT_TRUE(absentAgain[0].absent);
    // Slot 1 was created absent and never had a bowler, so there is nobody to bring back and it
    // becomes open.
    EXPECT_TRUE(applyLineupEdit(std::nullopt, absentAgain, 1, {LineupEdit::Kind::setAbsent, {}, false})[1].isOpen());
}

TEST(LineupRules, ASharedBowlerPlaysForTheFirstTeamOnly)
{
    // An open match of teams from two leagues that share Sam.
    const Player sam = bowler(QStringLiteral("sam"), QStringLiteral("Sam"), QStringLiteral("Adams"));
    TeamPlayerPool first = pool(QStringLiteral("a"), 2);
    // Sam heads both rosters, so each team's fill would take him first if the two were filled
    // independently. He has to be in `available` as well, since the roster alone does not make a
    // bowler free to play.
    first.roster.prepend(sam);
    first.available.prepend(sam);
    TeamPlayerPool second = pool(QStringLiteral("b"), 2);
    second.roster.prepend(sam);
    second.available.prepend(sam);

    LineupSyncInput input;
    input.firstTeamId = QStringLiteral("A");
    input.secondTeamId = QStringLiteral("B");
    input.firstPool = &first;
    input.secondPool = &second;
    // The first team's picks count as taken when the second team is filled. Its own bowlers
    // therefore move up: b1 and b2 take slots 0 and 1, and slot 2 is already open.
    const auto [a, b] = syncLineups(input);
    EXPECT_EQ(shape(a).mid(0, 3), (QStringList{"sam", "a1", "a2"}));
    EXPECT_EQ(shape(b).mid(0, 3), (QStringList{"b1", "b2", "open"}));

    // Sam is still in the second pool's `available`, so only the first team's ids passed here can
    // keep him out of the choices.
    const LineupEditorView editor =
        buildLineupEditorView(second, selectedPlayerIds(a), std::nullopt, true, b, QStringLiteral("B"),
                              QStringLiteral("Lane 2 - B"), AppL10n::l10n());
    for (const LineupRowView& row : editor.rows)
        for (const LineupChoice& choice : row.choices)
            EXPECT_NE(choice.playerId, QStringLiteral("sam")) << row.key.toStdString();
}

TEST(LineupRules, AbsenteePreviewsFollowTheLeagueRule)
{
    // The absent slots are 1, 2, 4 and 5, with a bowler between them. This shows that scores are
    // dealt out by the count of absent slots and not by slot number.
    const LineupDraft fourAbsent{LineupSlotDraft::bowler("b1"), LineupSlotDraft::absentSlot(),
                                 LineupSlotDraft::absentSlot(), LineupSlotDraft::bowler("b2"),
                                 LineupSlotDraft::absentSlot(), LineupSlotDraft::absentSlot()};
    League declining;
    declining.absenteeScoreMode = AbsenteeScoreMode::decliningScore;
    // In declining mode the nth absent slot gets the nth score, and the last score repeats once
    // the list runs out: 150, 140, 130, 130. In static mode every absent slot gets the first
    // score, 150. An empty list or no league gives 0.
    declining.absenteeScores = {150, 140, 130};
    League fixed = declining;
    fixed.absenteeScoreMode = AbsenteeScoreMode::staticScore;
    League none = declining;
    none.absenteeScores.clear();
    struct Case {
        std::optional<League> league;
        QStringList shape;
    };
    const QList<Case> cases{
        {declining, {"b1", "absent:150", "absent:140", "b2", "absent:130", "absent:130"}},
        {fixed, {"b1", "absent:150", "absent:150", "b2", "absent:150", "absent:150"}},
        {none, {"b1", "absent:0", "absent:0", "b2", "absent:0", "absent:0"}},
        {std::nullopt, {"b1", "absent:0", "absent:0", "b2", "absent:0", "absent:0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape(applyAbsenteePreviewScores(c.league, fourAbsent)), c.shape);

    // The editor previews them under the disabled field; the match gets them.
    const TeamPlayerPool players = pool(QStringLiteral("b"), 2);
    const LineupEditorView editor =
        buildLineupEditorView(players, {}, declining, true, fourAbsent, kTeam, QString(), AppL10n::l10n());
    // Slot 2 is the second absent one, so it shows the second declining score.
    EXPECT_EQ(editor.rows[2].helper, QStringLiteral("Absentee score: 140"));
    EXPECT_EQ(editor.rows[2].fieldLabel, QStringLiteral("Absent"));
    EXPECT_EQ(editor.rows[2].key, QStringLiteral("lineup-t1-slot-2-absent"));
    EXPECT_FALSE(editor.rows[2].value.has_value());
    // `fourAbsent` carries no preview scores of its own, so the scores of the built slots come
    // from the league given here. The callback supplies the display name for a bowler's id.
    const QList<MatchLineupSlot> built =
        buildLineupSlots(declining, fourAbsent, [](const QString& id) { return QStringLiteral("Name ") + id; });
    ASSERT_EQ(built.size(), 6);
    EXPECT_EQ(built[0], MatchLineupSlot::present(QStringLiteral("Name b1"), QStringLiteral("b1"), 0));
    // Slot 5 is the fourth absent slot, one more than there are scores, so it repeats the last
    // one, 130.
    EXPECT_EQ(built[5], MatchLineupSlot::absent(5, 130));
    EXPECT_EQ(built[1].id, QStringLiteral("absent-slot-1"));
}

TEST(LineupRules, WithoutClubSubsOnlyTheSlotsOwnSubstituteStays)
{
    const Player sub1 = bowler(QStringLiteral("s1"), QStringLiteral("Sub"), QStringLiteral("One"));
    const Player sub2 = bowler(QStringLiteral("s2"), QStringLiteral("Sub"), QStringLiteral("Two"));
    const TeamPlayerPool players = pool(QStringLiteral("b"), 2, {sub1, sub2});
    // Only three slots are given, and the editor's rows are checked by their index in this draft.
    const LineupDraft lineup{LineupSlotDraft::bowler("s1"), LineupSlotDraft::bowler("b1"), LineupSlotDraft::open()};

    const auto labels = [](const LineupRowView& row) {
        QStringList out;
        for (const LineupChoice& choice : row.choices)
            out << choice.label;
        return out;
    };
    const LineupEditorView off = editorOf(players, lineup, false);
    // With club substitutes off, slot 0 still offers s1 because he already sits there, and s2 is
    // not offered. Without this exception the slot's current value would be missing from its own
    // choices.
    EXPECT_EQ(labels(off.rows[0]), (QStringList{"Open Slot", "b2 Smith", "Sub One (Substitute)"}));
    EXPECT_EQ(labels(off.rows[2]), (QStringList{"Open Slot", "b2 Smith"}));
    const LineupEditorView on = editorOf(players, lineup, true);
    // With substitutes on, the open slot offers s2 but not s1, who is taken by slot 0. Rostered
    // bowlers come before substitutes.
    EXPECT_EQ(labels(on.rows[2]), (QStringList{"Open Slot", "b2 Smith", "Sub Two (Substitute)"}));

    // A bowler who went off to a live match stays in his slot, shown first.
    TeamPlayerPool busy = players;
    // b1 leaves `available` only. The roster and `findPlayer` still know him, so the editor can go
    // on naming him.
    busy.available.removeIf([](const Player& p) { return p.id == QStringLiteral("b1"); });
    const LineupEditorView kept = editorOf(busy, lineup, true);
    // Choice 0 is "Open Slot", so the slot's own bowler comes first among the bowlers.
    EXPECT_EQ(kept.rows[1].choices[1].playerId, QStringLiteral("b1"));
    // The editor and the cleaning differ here: the editor keeps showing b1, while
    // `normalizedSlots` opens his slot because he is no longer available. The substitute s1 stays,
    // since being available is enough and being rostered is not required.
    EXPECT_EQ(shape(normalizedSlots(lineup, {}, kTeamId, busy, std::nullopt)).mid(0, 2), (QStringList{"s1", "open"}));
}

TEST(LineupRules, TheHiddenSingleLaneTeamIsReadyByItself)
{
    const TeamPlayerPool visible = pool(QStringLiteral("a"), 6);
    const TeamPlayerPool hidden = pool(QStringLiteral("h"), 3);
    League league;
    league.absenteeScores = {120};
    // An odd selected lane shows the first team and hides the second, and an even lane does the
    // reverse. Both directions run, so the automatic lineup must follow the lane and not a fixed
    // side.
    for (bool odd : {true, false}) {
        LineupSyncInput input;
        input.firstTeamId = QStringLiteral("A");
        input.secondTeamId = QStringLiteral("H");
        input.firstPool = odd ? &visible : &hidden;
        input.secondPool = odd ? &hidden : &visible;
        // The pools are already chosen by lane above, so the ids are swapped to keep A with the
        // visible pool and H with the hidden one.
        if (!odd)
            std::swap(input.firstTeamId, input.secondTeamId);
        input.league = league;
        input.singleLaneLayout = true;
        input.selectedLaneIsOdd = odd;
        const auto [first, second] = syncLineups(input);
        const LineupDraft& hiddenLineup = odd ? second : first;
        // The hidden team's three bowlers are seated and the rest is marked absent with the
        // league's score of 120. Nobody can edit a hidden lineup, so slots left open would block
        // the match.
        EXPECT_EQ(shape(hiddenLineup), (QStringList{"h1", "h2", "h3", "absent:120", "absent:120", "absent:120"}));
        EXPECT_TRUE(lineupReady(hiddenLineup));
    }
    // In the pair layout the same short roster leaves open slots.
    LineupSyncInput pair;
    pair.secondTeamId = QStringLiteral("H");
    pair.secondPool = &hidden;
    // `singleLaneLayout` is not set here, so h1 to h3 leave three open slots, and those keep the
    // lineup from being ready.
    EXPECT_FALSE(lineupReady(syncLineups(pair).second));
}

TEST(LineupRules, SwitchingAbsentOffBringsTheSlotsBowlerBack)
{
    // The seventh bowler is a spare. If an emptied slot were simply refilled, b7 could turn up in
    // it, so getting b3 back shows that the slot remembers its own bowler.
    const TeamPlayerPool players = pool(QStringLiteral("b"), 7);
    const LineupDraft full = normalizedSlots({}, {}, kTeamId, players, std::nullopt);
    const LineupEdit absentOn{LineupEdit::Kind::setAbsent, std::nullopt, true};
    const LineupEdit absentOff{LineupEdit::Kind::setAbsent, std::nullopt, false};
    const auto sync = [&](const LineupDraft& lineup) {
        return normalizedSlots(lineup, {}, kTeamId, players, std::nullopt);
    };

    // On and off again, through the synchronisation the page runs after each edit.
    const LineupDraft marked = sync(applyLineupEdit(std::nullopt, full, 2, absentOn));
    EXPECT_EQ(shape(marked), (QStringList{"b1", "b2", "absent:0", "b4", "b5", "b6"}));
    // The absent slot keeps b3's id behind the absent flag, and the cleaning must not erase it.
    // Otherwise switching absent off would leave slot 2 open.
    EXPECT_EQ(shape(sync(applyLineupEdit(std::nullopt, marked, 2, absentOff))), shape(full));

    // Meanwhile chosen in another slot: the slot stays open and asks for a bowler.
    const LineupDraft moved =
        sync(applyLineupEdit(std::nullopt, marked, 5, {LineupEdit::Kind::choose, QStringLiteral("b3"), false}));
    // b3 now sits in slot 5 in place of b6, so slot 2 can't have him back. It stays open although
    // b6 and b7 are free, because only a lineup without any named bowler is refilled.
    const LineupDraft reopened = sync(applyLineupEdit(std::nullopt, moved, 2, absentOff));
    EXPECT_EQ(shape(reopened), (QStringList{"b1", "b2", "open", "b4", "b5", "b3"}));
    const LineupEditorView editor = editorOf(players, reopened);
    EXPECT_TRUE(editor.rows[2].needsBowler);
    EXPECT_EQ(editor.rows[2].helper, QStringLiteral("Choose a bowler or mark this slot absent."));
    EXPECT_FALSE(editor.rows[1].needsBowler);
    EXPECT_FALSE(editor.rows[1].helper.has_value());

    // Gone to the other team: open again, not taken from it.
    const LineupDraft other{LineupSlotDraft::bowler(QStringLiteral("b3"))};
    // The remembered bowler is checked against the other team's lineup too, so b3 is not seated in
    // both.
    EXPECT_EQ(shape(normalizedSlots(applyLineupEdit(std::nullopt, marked, 2, absentOff), other, kTeamId, players,
                                    std::nullopt))[2],
              QStringLiteral("open"));
}

// The warning counts the rostered bowlers free to play and the slots none of
// them can fill, so following it never leaves out a bowler who could play.
TEST(LineupRules, TheShortRosterWarningCountsOnlyWhatIsReallyMissing)
{
    // The first number in a warning counts rostered bowlers who are available and not in the other
    // team. The second counts open slots left after those not yet seated are placed. With four
    // bowlers and slot 2 absent, slots 4 and 5 are open and b3 could take one, so 1 remains.
    struct Case {
        const char* name;
        int roster;
        QStringList busy;  // in a live match elsewhere
        QStringList other; // in the other team's lineup
        bool teamPlaying;
        QList<int> absent; // slots switched to absent after the fill
        std::optional<QString> warning;
    };
    const QList<Case> cases{
        {"four of six free",
         6,
         {"b5", "b6"},
         {},
         false,
         {},
         QStringLiteral("This team only has 4 eligible active bowlers. Mark the remaining 2 slots absent to start.")},
        {"one taken by the other team",
         6,
         {},
         {"b6"},
         false,
         {},
         QStringLiteral("This team only has 5 eligible active bowlers. Mark the remaining 1 slot absent to start.")},
        {"a free bowler marked absent can come back",
         4,
         {},
         {},
         false,
         {2},
         QStringLiteral("This team only has 4 eligible active bowlers. Mark the remaining 1 slot absent to start.")},
        {"the missing slots are absent", 4, {}, {}, false, {4, 5}, std::nullopt},
        {"nobody free",
         5,
         {"b1", "b2", "b3", "b4", "b5"},
         {},
         false,
         {},
         QStringLiteral("This team has no eligible active bowlers in its roster. Mark all 6 slots absent or use club "
                        "substitutes to start.")},
        {"the team is playing elsewhere", 5, {"b1", "b2", "b3", "b4", "b5"}, {}, true, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamPlayerPool players = pool(QStringLiteral("b"), c.roster);
        // Busy bowlers stay on the roster and lose only their availability, so the warning has to
        // count free bowlers and not the size of the roster.
        players.available.removeIf([&](const Player& p) { return c.busy.contains(p.id); });
        // The last two cases differ only in this flag. When the team itself is playing elsewhere,
        // the warning about missing bowlers is not shown.
        players.teamPlaying = c.teamPlaying;
        LineupDraft other;
        for (const QString& id : c.other)
            other << LineupSlotDraft::bowler(id);
        LineupDraft lineup = normalizedSlots({}, other, kTeamId, players, std::nullopt);
        // Each edit is cleaned before the next one, and the result is carried forward, so marking
        // slots 4 and 5 adds up.
        for (int slot : c.absent)
            lineup = normalizedSlots(
                applyLineupEdit(std::nullopt, lineup, slot, {LineupEdit::Kind::setAbsent, std::nullopt, true}), other,
                kTeamId, players, std::nullopt);
        // The other team goes in twice, as a draft for the fill above and as ids here. Both must
        // name the same bowlers, or the warning would count someone who is already taken.
        const LineupEditorView editor = editorOf(players, lineup, true, selectedPlayerIds(other));
        EXPECT_EQ(editor.warning, c.warning);
    }
}
