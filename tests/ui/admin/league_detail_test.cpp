// The league page: its view over the store, the layout breakpoints, the
// season chips with holidays, Advance Week and deleting the league.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QContextMenuEvent>

#include "l10n/app_localizations.h"
#include "l10n/league_texts.h"
#include "models/date_time.h"
#include "screens/admin/league_detail_screen.h"
#include "screens/admin/league_detail_view.h"
#include "screens/admin/team_detail_screen.h"
#include "state/app_store.h"
#include "utils/date_utils.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/keyed_row_list.h"
#include "widgets/list_row.h"
#include "widgets/panels.h"
#include "widgets/pin_dialog.h"

#include "ui/admin/league_fixture.h"
#include "ui/page_scroll.h"

namespace velmora::testing {
namespace {

// Checks the league page at two levels. LeagueDetailView::build turns the store, a league id and a
// date into plain values, which the first tests read without a window, while the screen tests
// drive the widgets built for the same data. Page actions such as a long press, Advance Week or
// Delete go to the store, and the page is then expected to follow it, so those checks wait for the
// change to arrive. Snapshots are completed before AdminRoot receives them.
const LeagueTexts kLeagueDetailTexts;

QString summaryValue(const LeagueDetailView& view, const QString& label)
{
    for (const auto& [l, v] : view.summary)
        if (l == label)
            return v;
    return QStringLiteral("<none>");
}

// Stands in for a long press by sending the widget a context menu event at once, with the same
// point in local and in global coordinates. The ASSERT needs a void function and leaves only this
// helper, not the calling test.
void longPress(QWidget* widget)
{
    ASSERT_TRUE(widget);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
}

TEST(LeagueDetailView, SummaryStandingsAndPreviewLeaders)
{
    AppSnapshot s = leagueClub();
    // A reference into the snapshot, so these edits must come before AdminRoot is built from it.
    League& league = s.leagues.at(kLeagueId);
    league.absenteeScoreMode = AbsenteeScoreMode::decliningScore;
    league.absenteeScores = {10, 8, 6};
    league.copiedFromLeagueId = QStringLiteral("league-old");
    // The source league has to exist for the "Copied From" row to show; its season supplies the
    // "(2025)" in the expected text.
    addLeague(s, QStringLiteral("league-old"), QStringLiteral("Old Night"), 0, QStringLiteral("2025"));
    addLeague(s, QStringLiteral("league-empty"), QStringLiteral("Empty"), 0);
    AdminRoot root(s);

    const LeagueDetailView view =
        LeagueDetailView::build(root.store(), kLeagueId, DateTime::local(2026, 3, 3), kLeagueDetailTexts);
    ASSERT_TRUE(view.found);
    EXPECT_EQ(view.title, QStringLiteral("Tuesday Night (2026)"));
    // Ten rows because this league has a copy source; the same league shows nine once that source
    // is deleted.
    ASSERT_EQ(view.summary.size(), 10);
    EXPECT_EQ(summaryValue(view, kLeagueDetailTexts.teams()), QStringLiteral("2/12"));
    EXPECT_EQ(summaryValue(view, kLeagueDetailTexts.startDate()), QStringLiteral("Mar 3, 2026"));
    EXPECT_EQ(summaryValue(view, kLeagueDetailTexts.startTime()), QStringLiteral("7:00 PM"));
    EXPECT_EQ(summaryValue(view, kLeagueDetailTexts.currentWeek()), QStringLiteral("1/12"));
    EXPECT_EQ(summaryValue(view, kLeagueDetailTexts.absenteeRule()), QStringLiteral("Declining 10/8/6"));
    EXPECT_EQ(summaryValue(view, kLeagueDetailTexts.copiedFrom()), QStringLiteral("Old Night (2025)"));
    ASSERT_EQ(view.standings.size(), 2);
    EXPECT_EQ(view.standings.first().team, QStringLiteral("1 - Pin Pals"));
    // No completed match: the sample boards with their subtitle.
    EXPECT_TRUE(view.leadersPreview);
    EXPECT_EQ(view.leadersSubtitle, kLeagueDetailTexts.leadersPreviewSubtitle());
    // The preview holds fixed sample lines, so exact values can be expected although no match has
    // been played.
    ASSERT_EQ(view.leaderCards.size(), 5);
    EXPECT_EQ(view.leaderCards[0].lines[0].value, QStringLiteral("381 Pins"));
    EXPECT_EQ(view.leaderCards[2].lines[0].detail, QStringLiteral("Game 2  -  Frame 4  -  Apr 14"));
    EXPECT_EQ(view.leaderCards[3].lines[0].value, QStringLiteral("18 Ringers"));
    EXPECT_EQ(view.leaderCards[4].title, kLeagueDetailTexts.splitLeaders());
    // One chip per week of the twelve-week season, starting with the league's start date, which is
    // also the date asked for here.
    ASSERT_EQ(view.chips.size(), 12);
    EXPECT_TRUE(view.chips.first().selected);
    EXPECT_EQ(view.chips.first().label, QStringLiteral("Mar 3, 2026"));

    // A league without teams: the standings' empty state, the preview.
    const LeagueDetailView empty = LeagueDetailView::build(root.store(), QStringLiteral("league-empty"),
                                                           DateTime::local(2026, 3, 3), kLeagueDetailTexts);
    EXPECT_TRUE(empty.standings.isEmpty());
    EXPECT_TRUE(empty.leadersPreview);
    // addLeague sets no absentee rule, so this is the text a league gets from its defaults.
    EXPECT_EQ(summaryValue(empty, kLeagueDetailTexts.absenteeRule()), QStringLiteral("Static 0"));
    EXPECT_EQ(empty.board.emptyText, kLeagueDetailTexts.laneBoardNoTeams());
    // An unknown id is no error: build returns a view with found unset, and callers test that
    // before reading the rest.
    EXPECT_FALSE(LeagueDetailView::build(root.store(), QStringLiteral("gone"), now(), kLeagueDetailTexts).found);

    // "Copied From" goes with its source.
    ASSERT_TRUE(QCoro::waitFor(outcomeOf(root.store().deleteLeague(QStringLiteral("league-old")))).error == nullptr);
    // A view is a set of values taken at build time, so the deletion shows only in a newly built
    // one.
    const LeagueDetailView after =
        LeagueDetailView::build(root.store(), kLeagueId, DateTime::local(2026, 3, 3), kLeagueDetailTexts);
    EXPECT_EQ(after.summary.size(), 9);
    EXPECT_EQ(summaryValue(after, kLeagueDetailTexts.copiedFrom()), QStringLiteral("<none>"));
}

TEST(LeagueDetailView, CompletedMatchesReplaceThePreview)
{
    AppSnapshot s = leagueClub();
    LeagueMatch done = completed(liveMatch(QStringLiteral("m-done"), 0), QStringLiteral("2026-03-03T19:00:00.000"));
    // Team 1's frames add up to 200 (30 + 40 + 50 + 20 + 20 + 40) and team 2's to 60, so the first
    // pins line expected below is team 1's total.
    done = withFrames(done, 0, kTeam1, {30, 40, 50, 20, 20, 40});
    done = withFrames(done, 0, kTeam2, {10, 10, 10, 10, 10, 10});
    s.matches.insert({done.id, done});
    AdminRoot root(s);
    const LeagueDetailView view = LeagueDetailView::build(root.store(), kLeagueId, now(), kLeagueDetailTexts);
    // One completed match is enough to switch every board to real results. A board with nothing to
    // show then stays empty instead of falling back to its sample lines.
    EXPECT_FALSE(view.leadersPreview);
    EXPECT_EQ(view.leadersSubtitle, kLeagueDetailTexts.leadersSubtitle());
    EXPECT_EQ(view.leaderCards[0].lines[0].value, QStringLiteral("200 Pins"));
    // Nobody picked up a split: that card has no line.
    EXPECT_TRUE(view.leaderCards[4].lines.isEmpty());
    ASSERT_EQ(view.matches.size(), 1);
    EXPECT_EQ(view.matches[0].title, QStringLiteral("Pin Pals vs Alley Cats"));
    EXPECT_EQ(view.matches[0].subtitle, QStringLiteral("Mar 3, 2026  -  Lane 1-2  -  Completed"));
}

// "League Matches" names a status in the words the history uses, never the
// stored value name.
TEST(LeagueDetailScreen, MatchStatusesReadAsWords)
{
    AppSnapshot s = leagueClub();
    const LeagueMatch live = liveMatch(QStringLiteral("m-live"), 1);
    LeagueMatch planned = liveMatch(QStringLiteral("m-planned"), 1, presentSlots(1), presentSlots(2), 2);
    planned.status = MatchStatus::planned;
    const LeagueMatch done = completed(liveMatch(QStringLiteral("m-done"), 1, presentSlots(1), presentSlots(2), 3),
                                       QStringLiteral("2026-02-24T19:00:00.000"));
    // One match of each status, so the three wordings are read from the same list.
    for (const LeagueMatch& match : {live, planned, done})
        s.matches.insert({match.id, match});
    AdminRoot root(s, {1280, 720});
    auto* screen = root.show(new LeagueDetailScreen(root.context(), kLeagueId));
    const QList<std::pair<QString, QString>> expected{{live.id, QStringLiteral("In Progress")},
                                                      {planned.id, QStringLiteral("Planned")},
                                                      {done.id, QStringLiteral("Completed")}};
    for (const auto& [id, words] : expected) {
        SCOPED_TRACE(id.toStdString());
        // Rows are found by match id, so the check holds whatever order the list puts the matches
        // in.
        auto* row = qobject_cast<ListRow*>(screen->matchList()->row(id));
        ASSERT_TRUE(row);
        // The separator is part of the expected ending, so the status word must be the whole last
        // part of the subtitle and not just the tail of a longer one.
        EXPECT_TRUE(row->subtitleLabel()->text().endsWith(QStringLiteral("  -  ") + words))
            << row->subtitleLabel()->text().toStdString();
        EXPECT_FALSE(row->subtitleLabel()->text().contains(QStringLiteral("inProgress")));
    }
    pageShot(screen, QStringLiteral("league_detail_match_statuses.png"));
}

TEST(LeagueDetailView, LayoutBreakpointsAndDeleteWording)
{
    struct Width {
        int width, columns;
    };
    // Widths on both sides of each step: two columns begin at exactly 600 and three at exactly
    // 900.
    for (const Width& w : {Width{599, 1}, Width{600, 2}, Width{899, 2}, Width{900, 3}})
        EXPECT_EQ(LeagueDetailView::summaryColumns(w.width), w.columns) << w.width;
    EXPECT_FALSE(LeagueDetailView::standingsBesideLeaders(1049));
    EXPECT_TRUE(LeagueDetailView::standingsBesideLeaders(1050));
    EXPECT_EQ(LeagueDetailView::leaderCardWidth(559), 559);
    // From 560 on, two cards share a row with a gap of 14: (560 - 14) / 2 = 273. One pixel less
    // and a single card takes the full 559.
    EXPECT_EQ(LeagueDetailView::leaderCardWidth(560), 273);

    struct Counts {
        int teams, matches;
        const char* words;
    };
    // Only a count of one takes the singular; zero reads as a plural. The trailing comma in the
    // expected words keeps "1 team" from matching "1 teams".
    for (const Counts& c : {Counts{1, 1, "1 team, 1 league match,"}, Counts{0, 2, "0 teams, 2 league matches,"},
                            Counts{2, 0, "2 teams, 0 league matches,"}})
        EXPECT_TRUE(kLeagueDetailTexts.deleteExplanation(c.teams, c.matches)
                        .startsWith(QStringLiteral("This will remove the league, ") + QLatin1String(c.words)))
            << c.words;
}

TEST(LeagueDetailScreen, PageLayoutFollowsTheWidth)
{
    AppSnapshot s = leagueClub();
    // Gives the summary its tenth row, the one read at index 9 below.
    s.leagues.at(kLeagueId).copiedFromLeagueId = QStringLiteral("league-old");
    addLeague(s, QStringLiteral("league-old"), QStringLiteral("Old Night"), 0);
    AdminRoot root(s, {1400, 1000});
    auto* screen = root.show(new LeagueDetailScreen(root.context(), kLeagueId));
    EXPECT_FALSE(screen->showsNotFound());
    EXPECT_EQ(screen->scaffold()->appBar()->title(), QStringLiteral("Tuesday Night (2026)"));
    EXPECT_EQ(screen->deleteButton()->toolTip(), kLeagueDetailTexts.deleteLeague());
    EXPECT_TRUE(screen->summaryRows().at(9)->isVisible());
    EXPECT_EQ(screen->dateChips().size(), 12);
    EXPECT_TRUE(screen->dateChips().first()->isChecked());
    EXPECT_TRUE(screen->standingsRow()->isSideBySide());
    EXPECT_EQ(screen->summaryColumns(), 3);
    // Two cards and the gap of 14 fill the box. The tolerance of one pixel covers the half pixel
    // lost when the remaining width is odd.
    EXPECT_NEAR(screen->leaderCards().first()->width(), (screen->leadersBox()->width() - 14) / 2, 1);
    leagueShot(root, QStringLiteral("league_detail_wide.png"));
    pageShot(screen, QStringLiteral("league_detail_wide_page.png"));

    // Each part follows its own width.
    screen->standingsRow()->resize(1049, screen->standingsRow()->height());
    EXPECT_FALSE(screen->standingsRow()->isSideBySide());
    screen->standingsRow()->resize(1050, screen->standingsRow()->height());
    EXPECT_TRUE(screen->standingsRow()->isSideBySide());
    // Steps up through the widths on the live grid, so the columns must be worked out again on
    // each resize and not only when the page is built.
    for (const auto& [width, columns] : QList<std::pair<int, int>>{{599, 1}, {600, 2}, {900, 3}}) {
        screen->summaryGrid()->resize(width, screen->summaryGrid()->height());
        EXPECT_EQ(screen->summaryColumns(), columns) << width;
    }
    screen->leadersBox()->resize(559, 400);
    EXPECT_EQ(screen->leaderColumns(), 1);
    screen->leadersBox()->resize(560, 400);
    EXPECT_EQ(screen->leaderColumns(), 2);

    // Now the window itself narrows. The layout needs settle() to pass the new width down to the
    // parts before they are read.
    root.window->resize(700, 1000);
    AdminRoot::settle();
    EXPECT_FALSE(screen->standingsRow()->isSideBySide());
    leagueShot(root, QStringLiteral("league_detail_narrow.png"));
    pageShot(screen, QStringLiteral("league_detail_narrow_page.png"));

    // A standings row opens the team.
    clickOn(screen->findChild<QAbstractButton*>(QStringLiteral("standingTeam-") + kTeam1));
    ASSERT_EVENTUALLY(qobject_cast<TeamDetailScreen*>(root.navigator()->currentPage()));
}

TEST(LeagueDetailScreen, ScrollsToItsLastCardAndNoFurther)
{
    // A fresh root for each size, so that no scroll position or layout carries over from the one
    // before.
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        SCOPED_TRACE(size.width());
        AdminRoot root(leagueClub(), size);
        auto* screen = root.show(new LeagueDetailScreen(root.context(), kLeagueId));
        // Zero means that scrolling to the end leaves no empty stretch below the last card.
        EXPECT_EQ(scrollPastContent(screen), 0);
        QScrollBar* bar = screen->findChild<QScrollArea*>()->verticalScrollBar();
        bar->setValue(bar->maximum());
        // The width goes into the file name so that the second picture does not overwrite the
        // first.
        leagueShot(root, QStringLiteral("league_detail_end_%1.png").arg(size.width()));
    }
}

TEST(LeagueDetailScreen, HolidaysAdvanceWeekAndNotFound)
{
    AppSnapshot s = leagueClub();
    League& league = s.leagues.at(kLeagueId);
    // The skip date is the start date in the same stored form, which makes the first chip a
    // holiday. Week 12 is the last week and sets up the Advance Week check at the end.
    league.skipDates = {QStringLiteral("2026-03-03T00:00:00.000")};
    league.currentWeek = 12;
    AdminRoot root(s);
    auto* screen = root.show(new LeagueDetailScreen(root.context(), kLeagueId));
    // The first night is a holiday: the page opens on it.
    EXPECT_TRUE(sameDate(screen->selectedDate(), DateTime::local(2026, 3, 3)));
    EXPECT_EQ(screen->dateChips().first()->text(), QStringLiteral("Mar 3, 2026  -  Holiday"));
    EXPECT_EQ(screen->boardCard()->subtitleLabel()->text(), kLeagueDetailTexts.laneBoardHolidaySubtitle());
    EXPECT_TRUE(showsText(screen->boardCard(), kLeagueDetailTexts.laneBoardHoliday()));
    EXPECT_FALSE(screen->overrideButton()->isEnabled());
    pageShot(screen, QStringLiteral("league_detail_holiday_page.png"));

    // Long press clears it, and again marks it.
    longPress(screen->dateChips().first());
    ASSERT_EVENTUALLY(root.notices->contains(kLeagueDetailTexts.holidayCleared()));
    // The board is checked only after the button comes back, since the notice alone does not show
    // that the page has been redrawn.
    ASSERT_EVENTUALLY(screen->overrideButton()->isEnabled());
    EXPECT_EQ(screen->boardCard()->subtitleLabel()->text(), kLeagueDetailTexts.laneBoardSubtitle());
    // Two teams make a single pairing, so the night has one card again.
    EXPECT_EQ(screen->boardCards().size(), 1);
    // The chip is fetched again instead of being kept from the first press, so the test does not
    // rely on the page keeping the same widget after the change.
    longPress(screen->dateChips().first());
    ASSERT_EVENTUALLY(root.notices->contains(kLeagueDetailTexts.holidayMarked()));
    ASSERT_EVENTUALLY(!screen->overrideButton()->isEnabled());
    // The night returns to skipDates as the same text it had in the snapshot, so marking and
    // clearing work on one stored form.
    EXPECT_TRUE(root.store().leagueById(kLeagueId)->skipDates.contains(QStringLiteral("2026-03-03T00:00:00.000")));

    // A tap selects another night; tapping it again keeps it selected.
    clickOn(screen->dateChips().at(2));
    // Selection is exclusive: checking the third chip unchecks the first. The third night is not a
    // skip date, so Override becomes available.
    EXPECT_TRUE(screen->dateChips().at(2)->isChecked());
    EXPECT_FALSE(screen->dateChips().first()->isChecked());
    clickOn(screen->dateChips().at(2));
    EXPECT_TRUE(screen->dateChips().at(2)->isChecked());
    EXPECT_TRUE(screen->overrideButton()->isEnabled());

    // Advance Week at the last week stays there.
    clickOn(screen->advanceWeekButton());
    // The expected week equals the old one, so there is no change to wait for; queued work runs
    // first, or the check could pass before a wrong update arrived.
    runPending();
    EXPECT_EQ(root.store().leagueById(kLeagueId)->currentWeek, 12);

    auto* missing = root.show(new LeagueDetailScreen(root.context(), QStringLiteral("gone")));
    EXPECT_TRUE(missing->showsNotFound());
    EXPECT_TRUE(showsText(missing, kLeagueDetailTexts.leagueNotFound()));
}

TEST(LeagueDetailScreen, DeleteAsksForThePinAndClosesThePage)
{
    AppSnapshot s = leagueClub();
    // A single match, so the explanation is expected to count two teams and one league match.
    LeagueMatch match = liveMatch(QStringLiteral("m-1"), 1);
    match.status = MatchStatus::planned;
    s.matches.insert({match.id, match});
    // The root reads its time through this variable, held by reference, so the test can move time
    // on without waiting. It is declared before the root and so outlives it.
    DateTime clock = DateTime::local(2026, 3, 3, 18, 0);
    AdminRoot root(s, {1280, 900}, WallClock([&clock] { return clock; }));
    auto* screen = root.show(new LeagueDetailScreen(root.context(), kLeagueId));
    // Taken with the page already open, so that closing it can be recognised as exactly one step
    // back.
    const int depth = root.navigator()->depth();

    clickOn(screen->deleteButton());
    ASSERT_EVENTUALLY(qobject_cast<PinDialog*>(root.dialog()));
    auto* dialog = qobject_cast<PinDialog*>(root.dialog());
    EXPECT_EQ(dialog->titleLabel()->text(), kLeagueDetailTexts.deleteLeague());
    EXPECT_TRUE(showsText(dialog, QStringLiteral("Delete Tuesday Night (2026)?")));
    EXPECT_TRUE(showsText(dialog, kLeagueDetailTexts.deleteExplanation(2, 1)));
    leagueShot(root, QStringLiteral("league_delete_dialog.png"));

    // Five wrong PINs lock checks for a minute; even the right PIN fails then.
    for (int i = 0; i < 5; ++i) {
        typeInto(dialog->pinField(), QStringLiteral("0000"));
        QTest::keyClick(dialog->pinField(), Qt::Key_Return);
        EXPECT_TRUE(dialog->isErrorShown());
        // Only the first try is checked for the plain wording, because by the fifth the message
        // has changed to the one about waiting.
        if (i == 0) {
            EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("PIN did not match."));
        }
    }
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Too many wrong PINs. Wait a minute, then try again."));
    // This is the PIN leagueClub sets. Typing clears the old error, which shows that the message
    // after the next click comes from a new refusal.
    typeInto(dialog->pinField(), QStringLiteral("2468"));
    EXPECT_FALSE(dialog->isErrorShown());
    clickOn(findIn<QAbstractButton>(dialog, QStringLiteral("confirmButton")));
    EXPECT_EQ(root.dialog(), dialog);
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Too many wrong PINs. Wait a minute, then try again."));
    leagueShot(root, QStringLiteral("league_delete_locked.png"));

    // All five tries happened at 18:00:00, so 18:01:01 is just past the minute. The right PIN is
    // still in the field, and confirming again is enough.
    clock = clock.addSeconds(61);
    clickOn(findIn<QAbstractButton>(dialog, QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.notices->contains(QStringLiteral("Tuesday Night (2026) deleted.")));
    EXPECT_FALSE(root.store().leagueById(kLeagueId).has_value());
    // The page must close along with its league, or it would be left showing one that no longer
    // exists.
    EXPECT_EQ(root.navigator()->depth(), depth - 1);
}

TEST(LeagueDetailScreen, CancelKeepsTheLeague)
{
    AdminRoot root(leagueClub());
    auto* screen = root.show(new LeagueDetailScreen(root.context(), kLeagueId));
    clickOn(screen->deleteButton());
    ASSERT_EVENTUALLY(root.dialog());
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("cancelButton")));
    ASSERT_EVENTUALLY(!root.dialog());
    EXPECT_TRUE(root.store().leagueById(kLeagueId).has_value());
    // The very same page object is expected: cancelling closes the dialog and neither leaves nor
    // rebuilds the page.
    EXPECT_EQ(root.navigator()->currentPage(), screen);
}

} // namespace
} // namespace velmora::testing
