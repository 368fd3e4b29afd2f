// The admin's league night through the screens, one road: tonight's matches
// started from the dashboard, a match opened from the live list, a frame
// scored on the sheet with the pad, the lane's TV board drawing those balls,
// the game played out and the match finalised to its summary.
#include <gtest/gtest.h>

#include <QLabel>

#include "data/sync/match_refusals.h"
#include "screens/admin/dashboard_screen.h"
#include "screens/scoring/history_match_detail_screen.h"
#include "screens/scoring/lane_display_screen.h"
#include "widgets/app_buttons.h"
#include "widgets/dialogs.h"
#include "widgets/score_sheet/lane_display_board.h"

#include "ui/golden.h"
#include "ui/scoring/new_match_fixture.h"
#include "ui/scoring/scoring_root.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Thursday evening; the league plays Thursdays at 19:00.
const DateTime kRoadEvening = DateTime::local(2026, 3, 5, 18, 45);

ClubBuilder roadClub()
{
    ClubBuilder club;
    League& league = club.league(QStringLiteral("thu"), QStringLiteral("Thursday League"), DateTime::local(2026, 1, 8));
    league.currentWeek = 9;
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")}) {
        club.team(QStringLiteral("thu"), id, QStringLiteral("Team ") + id.toUpper());
        club.roster(id, QStringLiteral("Bowler") + id.toUpper(), 6);
    }
    club.assignment(QStringLiteral("thu"), kRoadEvening, 1, QStringLiteral("a"), QStringLiteral("b"));
    return club;
}

// The bowler of a lineup row.
QString roadBowler(const LeagueMatch& match, const QString& teamId, int row)
{
    return match.lineupSlotsForTeam(teamId).at(row).playerId.value_or(QString());
}

// One whole turn through the store's command, as the pad would send it.
void roadTurn(AppStore& store, const LeagueMatch& match, const QString& teamId, int row, int frame,
              const QString& first, const QString& second)
{
    const QString bowler = roadBowler(match, teamId, row);
    QCoro::waitFor(
        store.recordAttempt(buildFirstBallAttempt(bowler, outcomeLabelled(first)), frame, 0, row, match.id, teamId));
    QCoro::waitFor(
        store.recordAttempt(buildSecondBallAttempt(bowler, outcomeLabelled(second)), frame, 0, row, match.id, teamId));
}

QString roadShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/league_night");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

} // namespace

TEST(LeagueNightRoad, StartScoreShowOnTheTvAndFinalise)
{
    TestClock clock(kRoadEvening);
    const ClubBuilder club = roadClub();
    MatchRoot root(club.snapshot, clock, {1400, 1000});
    ASSERT_TRUE(root.started);

    // The dashboard starts tonight's match after its question.
    root.navigator()->replaceAllNamed(AppRoutes::home);
    ASSERT_EVENTUALLY(root.page<DashboardScreen>());
    DashboardScreen* dashboard = root.page<DashboardScreen>();
    AppButton* start = dashboard->findChild<AppButton*>(QStringLiteral("quickStartButton"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->text(), QStringLiteral("Start Tonight's Matches"));
    click(start);
    ASSERT_EVENTUALLY(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    click(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.noticed(QStringLiteral("1 match started for Thursday League (2026).")));
    ASSERT_EQ(root.store().matches().size(), 1);
    const LeagueMatch started = root.store().matches().first();
    EXPECT_EQ(started.lanePair, 1);
    EXPECT_EQ(started.team1Id, QStringLiteral("a"));
    ASSERT_EQ(started.lineupSlotsForTeam(QStringLiteral("a")).size(), 6);
    ASSERT_EVENTUALLY_EQ(dashboard->view().live.size(), 1);

    // Lane 1's TV, before any ball and once the frame is in.
    LaneDisplayScreen tv(root.app->context(), QStringLiteral("lane_1"), std::nullopt);
    const QSize tvSize(1280, 720);
    const QImage tvBefore = golden::render(&tv, tvSize);
    ASSERT_EQ(tv.board()->shown(), LaneDisplayBoard::Shown::live);

    // "Live Now" opens the match's sheet.
    QWidget* row = dashboard->findChild<QWidget*>(QStringLiteral("dashboardMatch-") + started.id);
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, 10));
    ASSERT_EVENTUALLY(root.page<GameScoringScreen>());
    GameScoringScreen* sheet = root.page<GameScoringScreen>();
    EXPECT_EQ(sheet->matchId(), started.id);
    EXPECT_FALSE(sheet->view().locked);

    // Frame 1 of team A clicked through: each cell twice, one outcome each.
    const QString teamA = QStringLiteral("a");
    const QStringList firsts{"Ringer 12", "9", "Split 9", "12", "Miss", "Ringer 9"};
    const QStringList seconds{"12", "Miss", "9", "Split 12", "9", "Miss"};
    ScoreSheetGrid* grid = gridOf(sheet, teamA);
    ASSERT_TRUE(grid);
    for (int r = 0; r < 6; ++r) {
        for (int ball = 1; ball <= 2; ++ball) {
            ASSERT_TRUE(pressCell(grid, cellKey(teamA, r, 0))) << r;
            ASSERT_EVENTUALLY(qobject_cast<ScorePad*>(root.app->overlay()->topContent()));
            auto* pad = qobject_cast<ScorePad*>(root.app->overlay()->topContent());
            EXPECT_TRUE(
                pad->titleLabel()->text().endsWith(QStringLiteral(" - Frame 1 - Ball ") + QString::number(ball)));
            const QString label = (ball == 1 ? firsts : seconds)[r];
            ASSERT_TRUE(clickNamed(pad, QStringLiteral("outcome-") + label)) << label.toStdString();
            ASSERT_EVENTUALLY(!root.app->overlay()->topContent());
        }
    }
    const LeagueMatch afterFrame = *root.store().matchById(started.id);
    for (int r = 0; r < 6; ++r) {
        const BowlerAttempt& attempt = afterFrame.gameSets[0].teamScores[0].frames[0].attempts.at(r);
        EXPECT_EQ(attempt.bowlerId, roadBowler(started, teamA, r));
        EXPECT_EQ(attempt.ballsRecorded, 2);
        EXPECT_EQ(attempt.ball1Result, outcomeLabelled(firsts[r]).mark()) << r;
        EXPECT_EQ(attempt.ball2Result, outcomeLabelled(seconds[r]).mark()) << r;
    }
    EXPECT_TRUE(afterFrame.gameSets[0].teamScores[0].frames[0].isComplete);
    EXPECT_TRUE(root.window->grab().save(roadShot(QStringLiteral("sheet_after_frame_1.png"))));

    // The oracle: the same balls put into a fresh store through its command
    // alone, drawn by a board of its own. The sheet keeps the cell just
    // scored selected and reports that focus, so the TV marks bowler 6 as up
    // until another bowler is chosen; the oracle's device reports the same.
    AppSnapshot before = AppStoreTestAccess::buildSnapshot(root.store());
    before.matches.insert_or_assign(started.id, started);
    // Its board is made before the balls as the live one was: a board built
    // with its inputs lays out its header band lower than one that was handed
    // new inputs since, so only boards with the same history draw alike.
    ScoreSheetStore oracle(before);
    LaneDisplayScreen oracleTv(oracle.context(), QStringLiteral("lane_1"), std::nullopt);
    EXPECT_EQ(golden::compare(golden::render(&oracleTv, tvSize), tvBefore, 16).differing, 0);
    for (int r = 0; r < 6; ++r)
        roadTurn(*oracle, started, teamA, r, 0, firsts[r], seconds[r]);
    QCoro::waitFor(oracle->noteCurrentDeviceActivity(DeviceActivity::scoring, started.id));
    QCoro::waitFor(oracle->noteCurrentSelectedBowler(started.id, 5, teamA));
    ASSERT_EVENTUALLY(oracleTv.board()->inputs().team && oracleTv.board()->inputs().team->rows[5].isActive);

    // The TV follows the store: its picture is the oracle's, not the old one.
    ASSERT_EVENTUALLY(tv.board()->inputs() == oracleTv.board()->inputs());
    ASSERT_TRUE(tv.board()->inputs().team);
    EXPECT_EQ(tv.board()->inputs().team->currentGameScore, afterFrame.gameSets[0].teamScores[0].totalScore());
    EXPECT_TRUE(tv.board()->inputs().team->rows[5].isActive);
    const QImage tvAfter = golden::render(&tv, tvSize);
    const QImage oracleImage = golden::render(&oracleTv, tvSize);
    tvBefore.save(roadShot(QStringLiteral("tv_lane_1_before.png")));
    tvAfter.save(roadShot(QStringLiteral("tv_lane_1_after_frame_1.png")));
    oracleImage.save(roadShot(QStringLiteral("tv_lane_1_oracle.png")));
    const golden::Comparison changed = golden::compare(tvAfter, tvBefore, 16);
    EXPECT_TRUE(changed.sameSize);
    EXPECT_GT(changed.differing, 200) << "the balls are drawn on the board";
    const golden::Comparison same = golden::compare(tvAfter, oracleImage, 16);
    EXPECT_TRUE(same.sameSize);
    EXPECT_EQ(same.differing, 0) << "the board draws the balls the sheet recorded";

    // The rest of game 1 played on both lanes: the game is complete.
    const QString teamB = QStringLiteral("b");
    for (int frame = 0; frame < TeamGameScore::frameCount; ++frame)
        for (int r = 0; r < 6; ++r) {
            if (frame > 0)
                roadTurn(root.store(), started, teamA, r, frame, QStringLiteral("9"), QStringLiteral("Miss"));
            roadTurn(root.store(), started, teamB, r, frame, QStringLiteral("Miss"), QStringLiteral("12"));
        }
    ASSERT_EVENTUALLY(root.store().matchById(started.id)->gameSets[0].isComplete);
    const LeagueMatch played = *root.store().matchById(started.id);
    const int totalA = played.gameSets[0].teamScores[0].totalScore();
    const int totalB = played.gameSets[0].teamScores[1].totalScore();
    EXPECT_GT(totalA, 0);
    EXPECT_EQ(totalB, 6 * 6 * 12);
    EXPECT_EQ(played.status, MatchStatus::inProgress);

    // "Finalize Match" confirmed: the summary takes the sheet's place.
    ASSERT_TRUE(clickNamed(sheet->footerBar(), QStringLiteral("finalizeMatch")));
    ASSERT_EVENTUALLY(qobject_cast<DialogPanel*>(root.app->overlay()->topContent()));
    ASSERT_TRUE(clickNamed(root.app->overlay()->topContent(), QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(qobject_cast<HistoryMatchDetailScreen*>(root.navigator()->currentPage()));
    auto* summary = qobject_cast<HistoryMatchDetailScreen*>(root.navigator()->currentPage());
    const LeagueMatch finished = *root.store().matchById(started.id);
    EXPECT_EQ(finished.status, MatchStatus::completed);
    EXPECT_TRUE(finished.completedAt.has_value());
    ASSERT_TRUE(summary->view().found);
    EXPECT_EQ(summary->view().team1.name, QStringLiteral("Team A"));
    EXPECT_EQ(summary->view().team2.name, QStringLiteral("Team B"));
    EXPECT_EQ(summary->view().team1.seriesTotal, totalA);
    EXPECT_EQ(summary->view().team2.seriesTotal, totalB);
    ASSERT_FALSE(summary->view().games.isEmpty());
    EXPECT_EQ(summary->view().games[0].rows[0].total, totalA);
    EXPECT_TRUE(root.window->grab().save(roadShot(QStringLiteral("summary.png"))));

    // The lane's TV now holds the final result.
    ASSERT_EVENTUALLY(tv.board()->shown() == LaneDisplayBoard::Shown::finalResult);
}

namespace {

const QString kRoadTabletA = QStringLiteral("tablet-a");
const QString kRoadTabletB = QStringLiteral("tablet-b");
const QString kRoadHost = QStringLiteral("device-admin");

QStringList roadFooter(GameScoringScreen* sheet)
{
    QStringList names;
    for (QAbstractButton* item : sheet->footerBar()->findChildren<QAbstractButton*>())
        if (!item->isHidden())
            names << item->objectName();
    return names;
}

bool roadPadOpen(const ScoringRoot& root)
{
    return root.pad() != nullptr;
}

// The action of the last change record this device sent.
QString roadLastSent(const StoreFakes& fakes)
{
    const QList<SyncMutation>& sent = fakes.transport->publishedMutations;
    return sent.isEmpty() ? QString() : sent.last().action;
}

} // namespace

// This tablet (B) on a night the admin hosts; tablet A owns the pair card.
// Taking the match over unlocks the sheet here; once released and claimed
// again by A, the sheet locks again and offers the take-over anew.
TEST(LeagueNightRoad, TakeOverUnlocksAndAnotherClaimLocksTheSheet)
{
    TestClock clock(DateTime::local(2026, 3, 3, 19, 30));
    StoreFakes fakes;
    fakes.clock = clock;
    AppSnapshot snapshot =
        withDevices(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper, kRoadTabletB, {1}, {1, 2}),
                    {kRoadTabletA, kRoadTabletB, kRoadHost});
    snapshot.session =
        ClubSession{kRoadHost, QStringLiteral("2026-03-03T19:00:00.000"), QStringLiteral("2026-03-03T19:00:00.000")};
    LeagueMatch owned = liveMatch(QStringLiteral("m1"), 1);
    owned.ownerDeviceId = kRoadTabletA;
    owned.ownerClaimedAt = QStringLiteral("2026-03-03T19:00:00.000");
    snapshot.matches.insert_or_assign(owned.id, owned);
    ScoringRoot root(snapshot, [&fakes] { return fakes.makeStore(); });
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.openSheet(owned.id);

    // Locked: no entry, "End Frame" off, the take-over offered.
    EXPECT_TRUE(sheet->view().locked);
    EXPECT_TRUE(roadFooter(sheet).contains(QStringLiteral("takeOverMatch")));
    EXPECT_FALSE(roadFooter(sheet).contains(QStringLiteral("releaseClaim")));
    EXPECT_FALSE(sheet->findChild<QAbstractButton*>(QStringLiteral("finalizeMatch"))->isEnabled());
    EXPECT_FALSE(sheet->findChild<QAbstractButton*>(QStringLiteral("endFrameButton"))->isEnabled());
    pressCell(gridOf(sheet, kTeam1), cellKey(kTeam1, 0, 0));
    runPending();
    EXPECT_FALSE(roadPadOpen(root)) << "a locked sheet opens no pad";
    EXPECT_EQ(sheet->footerBar()->findChild<QAbstractButton*>(QStringLiteral("takeOverMatch"))->text(),
              QStringLiteral("Take Over Match"));
    shootWindow(root, QStringLiteral("sheet_owned_elsewhere.png"));

    // "Take Over Match": this tablet owns it and may score.
    ASSERT_TRUE(clickNamed(sheet->footerBar(), QStringLiteral("takeOverMatch")));
    ASSERT_EVENTUALLY(!sheet->view().locked);
    EXPECT_EQ(root.match(owned.id).ownerDeviceId, kRoadTabletB);
    ASSERT_EVENTUALLY(roadLastSent(fakes) == QStringLiteral("take-over"));
    ASSERT_EVENTUALLY(roadFooter(sheet).contains(QStringLiteral("releaseClaim")));
    EXPECT_FALSE(roadFooter(sheet).contains(QStringLiteral("takeOverMatch")));
    EXPECT_TRUE(sheet->findChild<QAbstractButton*>(QStringLiteral("finalizeMatch"))->isEnabled());
    EXPECT_TRUE(sheet->findChild<QAbstractButton*>(QStringLiteral("endFrameButton"))->isEnabled());
    ASSERT_TRUE(pressCell(gridOf(sheet, kTeam1), cellKey(kTeam1, 0, 0)));
    ASSERT_EVENTUALLY(roadPadOpen(root));
    ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("outcome-9")));
    ASSERT_EVENTUALLY(!roadPadOpen(root));
    ASSERT_TRUE(attemptAt(root.match(owned.id), kTeam1, 0, 0));
    EXPECT_EQ(attemptAt(root.match(owned.id), kTeam1, 0, 0)->ball1Result, QStringLiteral("9"));
    shootWindow(root, QStringLiteral("sheet_taken_over.png"));

    // "Release Claim": nobody owns it; the button goes.
    ASSERT_TRUE(clickNamed(sheet->footerBar(), QStringLiteral("releaseClaim")));
    ASSERT_EVENTUALLY(!root.match(owned.id).ownerDeviceId.has_value());
    ASSERT_EVENTUALLY(roadLastSent(fakes) == QStringLiteral("release-owner"));
    ASSERT_EVENTUALLY(!roadFooter(sheet).contains(QStringLiteral("releaseClaim")));
    EXPECT_FALSE(roadFooter(sheet).contains(QStringLiteral("takeOverMatch")));

    // Tablet A claims it again; its copy arrives and the sheet locks.
    LeagueMatch claimedByA = root.match(owned.id);
    claimedByA.ownerDeviceId = kRoadTabletA;
    claimedByA.ownerClaimedAt = QStringLiteral("2026-03-03T19:31:00.000");
    QCoro::waitFor(fakes.transport->binding->applyMatchUpsert(claimedByA));
    ASSERT_EVENTUALLY(sheet->view().locked);
    EXPECT_EQ(root.match(owned.id).ownerDeviceId, kRoadTabletA);
    // The sheet says once who scores it now.
    const QString ownerName = root.store().deviceRecords().at(kRoadTabletA).name;
    ASSERT_EVENTUALLY(root.noticed(QStringLiteral("This match is being scored on ") + ownerName + QLatin1Char('.')));
    ASSERT_EVENTUALLY(roadFooter(sheet).contains(QStringLiteral("takeOverMatch")));
    EXPECT_FALSE(sheet->findChild<QAbstractButton*>(QStringLiteral("endFrameButton"))->isEnabled());
    pressCell(gridOf(sheet, kTeam1), cellKey(kTeam1, 1, 0));
    runPending();
    EXPECT_FALSE(roadPadOpen(root));
    // The ball scored while it was ours is still there.
    EXPECT_EQ(attemptAt(root.match(owned.id), kTeam1, 0, 0)->ball1Result, QStringLiteral("9"));
}

// The admin device refuses what this tablet sent: the sheet shows the
// admin's copy and the window says once, in plain words, what it did not
// take and why, and the sheet never who scores the match when that was not
// the reason.
TEST(LeagueNightRoad, ARefusalOfTheAdminSaysWhatWasNotTakenAndWhy)
{
    TestClock clock(DateTime::local(2026, 3, 3, 19, 30));
    StoreFakes fakes;
    fakes.clock = clock;
    AppSnapshot snapshot =
        withDevices(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper, kRoadTabletB, {1}, {1, 2}),
                    {kRoadTabletA, kRoadTabletB, kRoadHost});
    ClubDevice tabletA = snapshot.devices.at(kRoadTabletA);
    tabletA.name = QStringLiteral("Tablet A");
    snapshot.devices.insert_or_assign(kRoadTabletA, tabletA);
    snapshot.session =
        ClubSession{kRoadHost, QStringLiteral("2026-03-03T19:00:00.000"), QStringLiteral("2026-03-03T19:00:00.000")};
    LeagueMatch owned = liveMatch(QStringLiteral("m1"), 1);
    owned.ownerDeviceId = kRoadTabletA;
    owned.ownerClaimedAt = QStringLiteral("2026-03-03T19:00:00.000");
    snapshot.matches.insert_or_assign(owned.id, owned);
    // A match this tablet started while away, which the admin never took.
    LeagueMatch started = liveMatch(QStringLiteral("m-started"), 1);
    started.ownerDeviceId = kRoadTabletB;
    snapshot.matches.insert_or_assign(started.id, started);
    // A match this tablet deletes, which the admin keeps.
    LeagueMatch deleted = liveMatch(QStringLiteral("m-deleted"), 1);
    deleted.ownerDeviceId = kRoadTabletB;
    snapshot.matches.insert_or_assign(deleted.id, deleted);
    ScoringRoot root(snapshot, [&fakes] { return fakes.makeStore(); });
    ASSERT_TRUE(root.started);
    ClubTransportBinding& admin = *fakes.transport->binding;
    GameScoringScreen* sheet = root.openSheet(owned.id);
    const auto told = [&](const QString& text) { return root.notices->shown().count(text); };

    {
        SCOPED_TRACE("a take-over on lanes this tablet no longer has");
        ASSERT_TRUE(clickNamed(sheet->footerBar(), QStringLiteral("takeOverMatch")));
        ASSERT_EVENTUALLY(!sheet->view().locked);
        QCoro::waitFor(admin.applyMatchRefusal(owned.id, owned, match_refusals::lanesText(owned.id)));
        ASSERT_EVENTUALLY(sheet->view().locked);
        const QString why = QStringLiteral("The admin device did not let this tablet take over the match on lanes "
                                           "1-2: this tablet no longer scores those lanes.");
        ASSERT_EVENTUALLY(root.noticed(why));
        EXPECT_EQ(root.match(owned.id).ownerDeviceId, kRoadTabletA);
        EXPECT_FALSE(root.noticed(QStringLiteral("This match is being scored on Tablet A.")));
        for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
            root.window->resize(size);
            shootWindow(root, QStringLiteral("sheet_refused_take_over_%1x%2.png").arg(size.width()).arg(size.height()));
        }
        root.window->resize(1400, 1000);
        // Told once: the sheet's later refreshes leave it said.
        QCoro::waitFor(root.store().noteCurrentDeviceActivity(DeviceActivity::scoring, owned.id));
        runPending();
        EXPECT_EQ(told(why), 1);
    }
    {
        SCOPED_TRACE("balls on a match another device scores");
        ASSERT_TRUE(clickNamed(sheet->footerBar(), QStringLiteral("takeOverMatch")));
        ASSERT_EVENTUALLY(!sheet->view().locked);
        for (int row = 0; row < 2; ++row)
            QCoro::waitFor(root.store().recordAttempt(
                buildFirstBallAttempt(bowlerId(1, row + 1), outcomeLabelled(QStringLiteral("7"))), 0, 0, row, owned.id,
                kTeam1));
        QCoro::waitFor(admin.applyMatchRefusal(owned.id, owned, match_refusals::ownerText(owned.id)));
        ASSERT_EVENTUALLY(root.noticed(
            QStringLiteral("The admin device did not take 2 balls on lanes 1-2: Tablet A is scoring this match.")));
        EXPECT_FALSE(attemptAt(root.match(owned.id), kTeam1, 0, 0));
    }
    {
        SCOPED_TRACE("a match the admin never took");
        GameScoringScreen* other = root.openSheet(started.id);
        QCoro::waitFor(admin.applyMatchRefusal(started.id, std::nullopt, match_refusals::lanesText(started.id)));
        ASSERT_EVENTUALLY(!root.store().matchById(started.id));
        ASSERT_EVENTUALLY(root.noticed(QStringLiteral("The admin device did not take the match this tablet started "
                                                      "on lanes 1-2: this tablet no longer scores those lanes.")));
        EXPECT_TRUE(other->showsNotFound());
    }
    {
        SCOPED_TRACE("a deletion the admin did not take, told on the home screen");
        while (root.navigator()->pop()) {
        }
        QCoro::waitFor(root.store().deleteMatch(deleted.id));
        ASSERT_FALSE(root.store().matchById(deleted.id));
        QCoro::waitFor(admin.applyMatchRefusal(deleted.id, deleted, match_refusals::lanesText(deleted.id)));
        ASSERT_EVENTUALLY(root.noticed(QStringLiteral("The admin device kept the match on lanes 1-2 that this tablet "
                                                      "deleted: this tablet no longer scores those lanes.")));
        EXPECT_TRUE(root.store().matchById(deleted.id));
    }
}

// A lineup with absentees at positions 3 and 6, whose first two bowlers'
// turns arrived already bowled: opening the sheet fills the absentee that
// has come due, and only that one; a finished match is left as it is.
TEST(LeagueNightRoad, OpeningTheSheetFillsTheAbsentSlotThatCameDue)
{
    QList<MatchLineupSlot> lineup = presentSlots(1, 6);
    lineup[2] = MatchLineupSlot::absent(2, 30);
    lineup[5] = MatchLineupSlot::absent(5, 30);
    LeagueMatch live = liveMatch(QStringLiteral("m-abs"), 1, lineup);
    for (int row = 0; row < 2; ++row)
        live.gameSets[0].teamScores[0].frames[0].attempts.append(
            attemptFromMarks(QStringLiteral("9"), QStringLiteral("-"), bowlerId(1, row + 1)));
    LeagueMatch done = live;
    done.id = QStringLiteral("m-done");
    done.lanePair = 1;
    done.status = MatchStatus::completed;
    done.completedAt = QStringLiteral("2026-03-03T21:00:00.000");
    StoreFakes fakes;
    ScoringRoot root(clubWith(matchClubSnapshot(), {live, done}), [&fakes] { return fakes.makeStore(); });
    ASSERT_TRUE(root.started);
    ASSERT_EQ(root.match(live.id).gameSets[0].teamScores[0].frames[0].attempts.size(), 2) << "nothing filled yet";
    const qsizetype savesBefore = fakes.repository->saves.size();

    GameScoringScreen* sheet = root.openSheet(live.id);
    ASSERT_EVENTUALLY(root.match(live.id).gameSets[0].teamScores[0].frames[0].attempts.size() == 3);
    const BowlerAttempt* absent = attemptAt(root.match(live.id), kTeam1, 2, 0);
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->ball1Result, QStringLiteral("ABS"));
    EXPECT_EQ(absent->totalScored, 30);
    EXPECT_EQ(absent->ballsRecorded, 2);
    EXPECT_FALSE(root.match(live.id).gameSets[0].teamScores[0].frames[0].isComplete);
    // One save and one change record for the fill.
    ASSERT_EVENTUALLY(fakes.repository->saves.size() > savesBefore);
    ASSERT_EVENTUALLY(roadLastSent(fakes) == QStringLiteral("auto-absent"));
    // The grid shows the filled row; the next to bowl is row 4.
    ASSERT_EVENTUALLY(gridOf(sheet, kTeam1)->model().rows.size() > 2
                      && gridOf(sheet, kTeam1)->model().rows[2].name.isAbsent
                      && gridOf(sheet, kTeam1)->model().rows[2].attempts.value(0).attempt.has_value());
    shootWindow(root, QStringLiteral("sheet_auto_absent.png"));

    // The next two bowlers through the pad: the last absentee follows at once
    // and the frame is complete.
    for (int row = 3; row < 5; ++row)
        for (const QString& label : {QStringLiteral("9"), QStringLiteral("Miss")}) {
            ASSERT_TRUE(pressCell(gridOf(sheet, kTeam1), cellKey(kTeam1, row, 0))) << row;
            ASSERT_EVENTUALLY(roadPadOpen(root));
            ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("outcome-") + label));
            ASSERT_EVENTUALLY(!roadPadOpen(root));
        }
    ASSERT_EVENTUALLY(root.match(live.id).gameSets[0].teamScores[0].frames[0].isComplete);
    EXPECT_EQ(attemptAt(root.match(live.id), kTeam1, 5, 0)->ball1Result, QStringLiteral("ABS"));

    // A finished match opened for review is not touched.
    root.openSheet(done.id);
    runPending();
    EXPECT_EQ(root.match(done.id).gameSets[0].teamScores[0].frames[0].attempts.size(), 2);
}
