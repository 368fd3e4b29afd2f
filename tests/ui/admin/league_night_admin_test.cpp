// The admin's pages on a league night: Advance Week in mid-season, a late
// bowler joining a locked roster through the override, and the club page
// when the store cannot save the club.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "l10n/league_texts.h"
#include "screens/admin/club_screen.h"
#include "screens/admin/league_detail_screen.h"
#include "screens/admin/team_detail_screen.h"
#include "state/app_store.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/form_field.h"

#include "ui/admin/league_fixture.h"

namespace velmora::testing {
namespace {

// Drives three admin tasks through the real pages and then checks both the page and the store
// behind it. Advancing the week and adding a late bowler run on the usual AdminRoot. The club save
// needs a store whose repository can be told to fail, so it has its own root: the test keeps a
// shared pointer to the repository, starts the app, installs the snapshot and only then arms the
// failure. Results are waited for, since saves and redraws may finish after the click.
const LeagueTexts kNightAdminLeagueTexts;
const AppLocalizations kNightAdminTexts;

// Finds a summary row by its label and gives null when there is none, so callers check the result
// before reading its value.
LabelValueRow* nightSummaryRow(const QList<LabelValueRow*>& rows, const QString& label)
{
    for (LabelValueRow* row : rows)
        if (row->labelText()->text() == label)
            return row;
    return nullptr;
}

// A bowler of the club on no team.
AppSnapshot lockedTeamWithFreeAgent()
{
    AppSnapshot s = matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::admin);
    // A match in play for the club's two teams; the override test relies on team 1's roster being
    // locked.
    LeagueMatch live = liveMatch(QStringLiteral("match-live"), 3);
    s.matches.insert({live.id, live});
    Player late;
    late.id = QStringLiteral("late-bowler");
    late.firstName = QStringLiteral("Late");
    late.lastName = QStringLiteral("Comer");
    late.createdAt = QStringLiteral("2026-01-01T10:00:00.000");
    late.signupDate = QStringLiteral("2026-01-01T00:00:00.000");
    // The player is added without any membership, which makes him available to the "add existing"
    // picker.
    s.players.insert_or_assign(late.id, late);
    return s;
}

} // namespace

TEST(LeagueNightAdmin, AdvanceWeekMidSeasonMovesTheCurrentWeek)
{
    AppSnapshot s = leagueClub();
    League& league = s.leagues.at(kLeagueId);
    league.totalWeeks = 12;
    league.currentWeek = 5;
    // A copy by value, since league refers into the snapshot; it is the yardstick for showing that
    // only the week moved.
    const League before = league;
    AdminRoot root(s);
    auto* screen = root.show(new LeagueDetailScreen(root.context(), kLeagueId));
    LabelValueRow* week = nightSummaryRow(screen->summaryRows(), kNightAdminLeagueTexts.currentWeek());
    ASSERT_TRUE(week);
    EXPECT_EQ(week->valueText()->text(), QStringLiteral("5/12"));
    EXPECT_EQ(screen->advanceWeekButton()->text(), QStringLiteral("Advance Week"));

    clickOn(screen->advanceWeekButton());
    ASSERT_EVENTUALLY_EQ(root.store().leagueById(kLeagueId)->currentWeek, 6);
    // The page follows the store; nothing else of the league moved.
    ASSERT_EVENTUALLY(
        nightSummaryRow(screen->summaryRows(), kNightAdminLeagueTexts.currentWeek())
        && nightSummaryRow(screen->summaryRows(), kNightAdminLeagueTexts.currentWeek())->valueText()->text()
               == QStringLiteral("6/12"));
    League after = *root.store().leagueById(kLeagueId);
    EXPECT_EQ(after.totalWeeks, before.totalWeeks);
    EXPECT_EQ(after.teamIds, before.teamIds);
    EXPECT_EQ(after.startDate, before.startDate);
    EXPECT_TRUE(root.notices->shown().isEmpty()) << "Advance Week shows nothing further";

    // A second click shows that the page counts on from the store's week: 6 becomes 7, where a
    // page still holding the 5 it opened with would give 6 again.
    clickOn(screen->advanceWeekButton());
    ASSERT_EVENTUALLY_EQ(root.store().leagueById(kLeagueId)->currentWeek, 7);
    ASSERT_EVENTUALLY(nightSummaryRow(screen->summaryRows(), kNightAdminLeagueTexts.currentWeek())->valueText()->text()
                      == QStringLiteral("7/12"));
    pageShot(screen, QStringLiteral("league_detail_week_7.png"));
}

TEST(LeagueNightAdmin, OverrideAddsAnExistingBowlerToTheLockedRoster)
{
    AdminRoot root(lockedTeamWithFreeAgent());
    auto* screen = root.show(new TeamDetailScreen(root.context(), kTeam1));
    ASSERT_TRUE(screen->view().locked);
    // Only the growth by one matters, so the test does not depend on how many bowlers the fixture
    // puts on the team.
    const qsizetype rosterBefore = screen->view().roster.size();
    // Without the override the store refuses the locked roster.
    QCoro::waitFor(root.store().addExistingPlayerToTeam(QStringLiteral("late-bowler"), kTeam1));
    EXPECT_TRUE(root.store().membershipsForPlayer(QStringLiteral("late-bowler")).isEmpty());

    clickOn(screen->overrideButton());
    ASSERT_EVENTUALLY(root.dialog() && root.dialog()->objectName() == QStringLiteral("adminOverrideSheet"));
    auto* existing = findIn<QAbstractButton>(root.dialog(), QStringLiteral("overrideAddExisting"));
    ASSERT_TRUE(existing);
    EXPECT_TRUE(existing->isEnabled());
    clickOn(existing);
    // The sheet and the picker are both dialogs, so the wait goes by object name; any open dialog
    // would also match the sheet that was just clicked.
    ASSERT_EVENTUALLY(root.dialog() && root.dialog()->objectName() == QStringLiteral("pickOneDialog"));
    EXPECT_TRUE(showsText(root.dialog(), QStringLiteral("Add Existing Bowler (Override)")));
    EXPECT_FALSE(findIn<QLabel>(root.dialog(), QStringLiteral("pickOneHint"))) << "no hint with the override";
    auto* dropdown = findIn<QComboBox>(root.dialog(), QStringLiteral("pickOneDropdown"));
    ASSERT_TRUE(dropdown);
    // findText gives -1 when nothing matches and by default compares the whole text, so an entry
    // with anything added to the name would fail the next check.
    const int lateIndex = dropdown->findText(QStringLiteral("Late Comer"));
    ASSERT_GE(lateIndex, 0) << "entries read the bowler's name only";
    dropdown->setCurrentIndex(lateIndex);
    shoot(root, QStringLiteral("team_override_existing.png"));
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("confirmButton")));

    ASSERT_EVENTUALLY(screen->view().roster.size() == rosterBefore + 1);
    // The membership must name both the team and its league, since the page's longer roster alone
    // would not show which league the bowler was entered in.
    const QList<TeamMembership> joined = root.store().membershipsForPlayer(QStringLiteral("late-bowler"));
    ASSERT_EQ(joined.size(), 1);
    EXPECT_EQ(joined.first().teamId, kTeam1);
    EXPECT_EQ(joined.first().leagueId, kLeagueId);
    // Still locked; the live match's lineup is not touched.
    EXPECT_TRUE(screen->view().locked);
    EXPECT_FALSE(root.dialog());
    // The lineup keeps its six slots: the roster change applies to the team and does not reach
    // into a match already under way.
    EXPECT_EQ(root.store().matchById(QStringLiteral("match-live"))->team1LineupSlots.size(), 6);
    EXPECT_TRUE(root.notices->shown().isEmpty()) << "no notice for an added bowler";
}

namespace {

// While armed, fails every save that would rename the club: the club's own
// save, not the settings saved before it.
class ClubSaveFailingRepository final : public FakeRepository {
public:
    // Holds the message to fail with. While it is unset, both save methods pass straight through,
    // so the test can switch the failure on and off between clicks.
    std::optional<QString> clubSaveError;

    // Works out the outcome on a copy of the stored snapshot: if applying the changes would give
    // the club another name, it throws before the real save, and what is stored stays as it was.
    // Changes that leave the name alone are saved even while armed.
    QCoro::Task<> saveChanges(SnapshotChanges changes) override
    {
        if (clubSaveError) {
            AppSnapshot next = stored.value_or(AppSnapshot::empty());
            const QString current = next.club.name;
            changes.applyTo(next);
            if (next.club.name != current)
                throw StateError(*clubSaveError);
        }
        // The changes are moved only here, after applyTo has read them.
        co_await FakeRepository::saveChanges(std::move(changes));
    }
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot) override
    {
        // With nothing stored yet there is no old name to compare, so a first snapshot is let
        // through.
        if (clubSaveError && stored && snapshot.club.name != stored->club.name)
            throw StateError(*clubSaveError);
        co_await FakeRepository::saveSnapshot(std::move(snapshot));
    }
};

// Starts the app on the caller's fakes, which are held by reference and so must be declared before
// this root. The start is released and awaited before the snapshot is installed.
struct ClubFailureRoot : RootFixture {
    ClubFailureRoot(const AppSnapshot& snapshot, StoreFakes& fakes)
        : RootFixture(true, [&fakes] { return fakes.makeStore(); })
    {
        window->resize(1280, 900);
        release();
        // Kept in a field because ASSERT macros cannot be used in a constructor; the test checks
        // it right after building the root.
        started = waitStarted();
        install(app->store(), snapshot);
        notices = std::make_unique<NoticeLog>(app->notices());
    }
    // Lets the store finish its pending work while the app still exists, since the base class is
    // destroyed only after this body has run.
    ~ClubFailureRoot() { drainStore(app->store()); }
    bool started = false;
    std::unique_ptr<NoticeLog> notices;
};

} // namespace

TEST(LeagueNightAdmin, AFailedClubSaveShowsTheStoresMessageAndKeepsTheEdits)
{
    StoreFakes fakes;
    // Shared with the fakes, so the test can arm the failure and read what was stored while the
    // app uses the same object.
    auto repository = std::make_shared<ClubSaveFailingRepository>();
    fakes.repository = repository;
    AppSnapshot snapshot = clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin);
    snapshot.club.id = QStringLiteral("club-riverside");
    snapshot.club.numberOfLanes = 12;
    snapshot.applicationSettings.adminPin = QStringLiteral("2468");
    ClubFailureRoot root(snapshot, fakes);
    ASSERT_TRUE(root.started);
    ASSERT_TRUE(root.app->navigator()->pushNamed(QStringLiteral("/club")));
    ASSERT_EVENTUALLY(qobject_cast<ClubScreen*>(root.topContent()) && root.topContent()->isVisible());
    auto* screen = qobject_cast<ClubScreen*>(root.topContent());
    ASSERT_FALSE(screen->isFirstRun());

    const BowlingClub before = root.app->store().club();
    typeInto(screen->nameField()->lineEdit(), QStringLiteral("Riverside Lanes & Bar"));
    typeInto(screen->phoneField()->lineEdit(), QStringLiteral("5551234567"));
    // Read back from the field because it may reshape the digits as they are typed; the later
    // check is that a failed save leaves this text alone.
    const QString shapedPhone = screen->phoneField()->lineEdit()->text();
    // Armed only now, so the saves made while setting up go through. The new name typed above is
    // what the repository reacts to.
    repository->clubSaveError = QStringLiteral("database or disk is full");
    clickOn(screen->saveButton());

    // The store's own words, unchanged; no success notice.
    ASSERT_EVENTUALLY(root.notices->contains(QStringLiteral("database or disk is full")));
    // Gives a second notice the chance to appear before the list is compared, or "told once" could
    // pass too early.
    runPending();
    EXPECT_EQ(root.notices->shown(), QStringList{QStringLiteral("database or disk is full")}) << "told once";
    // The form keeps what was typed; the store keeps the change in memory
    // for the next save, the disk still holds the old club.
    EXPECT_EQ(screen->nameField()->lineEdit()->text(), QStringLiteral("Riverside Lanes & Bar"));
    EXPECT_EQ(screen->phoneField()->lineEdit()->text(), shapedPhone);
    // Makes sure the old and new names differ; otherwise the two checks below could not tell
    // memory from disk.
    EXPECT_NE(before.name, QStringLiteral("Riverside Lanes & Bar"));
    EXPECT_EQ(root.app->store().club().name, QStringLiteral("Riverside Lanes & Bar"));
    ASSERT_TRUE(repository->stored.has_value());
    // The repository still holds the old name while the store already answers with the new one, so
    // the edit is not lost and can be saved later.
    EXPECT_EQ(repository->stored->club.name, before.name);
    EXPECT_EQ(qobject_cast<ClubScreen*>(root.topContent()), screen) << "the page stays";
    {
        QTest::qWait(60);
        const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/club");
        QDir().mkpath(folder);
        EXPECT_TRUE(root.window->grab().save(folder + QStringLiteral("/club_save_failed.png")));
    }

    // With the fault gone the same edits save.
    repository->clubSaveError.reset();
    // Nothing is typed again: the second click must save what the form and the store kept from the
    // first try.
    clickOn(screen->saveButton());
    ASSERT_EVENTUALLY(root.notices->contains(kNightAdminTexts.table<ClubTexts>().bowlingClubSaved()));
    EXPECT_EQ(root.app->store().club().name, QStringLiteral("Riverside Lanes & Bar"));
    EXPECT_EQ(repository->stored->club.name, QStringLiteral("Riverside Lanes & Bar"));
}

} // namespace velmora::testing
