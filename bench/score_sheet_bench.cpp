// The live score sheet and the lane display board after one ball, on the
// offscreen platform with a real store in test mode:
//   PairSheetRefresh/<rows>/<matches>  a pair sheet at 1380 x 900 (two
//                             boards of <rows> rows) in a club that also
//                             holds <matches> past matches: from the store
//                             command recording (or clearing) one ball to
//                             the window's flushed repaint, checked against
//                             the settled picture (screen_timing.h)
//   PairSheetPaint/<rows>     the same paint from the prepared widgets alone
//   PairGridsPaint/<rows>     the two grids painted from their models alone
//   TvBoardRefresh            the TV board at 1440 wide (1404 for the sheet,
//                             scale 1.23) handed a state with one more ball,
//                             then painted
// Run a Release build by hand; the budget for a refresh is 8 ms.
// VELMORA_BENCH_SHOTS=<folder> keeps the pictures of a stale frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QPainter>

#include "bench_support.h"
#include "data/platform/app_environment.h"
#include "l10n/app_localizations.h"
#include "screen_timing.h"
#include "screens/scoring/game_scoring_screen.h"
#include "state/match_store_fixture.h"
#include "utils/scoring_utils.h"
#include "widgets/score_sheet/lane_display_board.h"
#include "widgets/score_sheet/team_score_board.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

struct PairSheet {
    std::unique_ptr<AppStore> store = std::make_unique<AppStore>(AppEnvironment::fromProcess());
    std::unique_ptr<GameScoringScreen> screen;
    QImage image{1380, 900, QImage::Format_ARGB32_Premultiplied};
    bool recorded = false;

    explicit PairSheet(int rows, int pastMatches = 0)
    {
        run(store->initialize());
        AppSnapshot club = matchClubSnapshot();
        // Years of finished matches of the same two teams beside tonight's.
        for (int i = 0; i < pastMatches; ++i) {
            LeagueMatch past =
                liveMatch(QStringLiteral("m-past-%1").arg(i), 3, presentSlots(1), presentSlots(2), 1 + i % 6);
            const QDate day = QDate(2020, 1, 7).addDays(7 * (i / 6));
            past.date = day.toString(Qt::ISODate) + QStringLiteral("T19:00:00.000");
            past.status = MatchStatus::completed;
            past.completedAt = day.toString(Qt::ISODate) + QStringLiteral("T21:00:00.000");
            club.matches.insert_or_assign(past.id, past);
        }
        LeagueMatch match = liveMatch(QStringLiteral("m-bench"), 3, presentSlots(1, std::min(rows, 7)),
                                      presentSlots(2, std::min(rows, 7)));
        if (rows > 7) {
            match.team1LineupSlots.append(MatchLineupSlot::absent(7, 120));
            match.team2LineupSlots.append(MatchLineupSlot::absent(7, 120));
        }
        club.matches.insert_or_assign(match.id, match);
        run(AppStoreTestAccess::installSnapshot(*store, club, false));
        // Some play already on the sheet: four full frames each.
        for (const QString& team : {kTeam1, kTeam2})
            for (int frame = 0; frame < 4; ++frame)
                for (int row = 0; row < std::min(rows, 7); ++row) {
                    const int n = team == kTeam1 ? 1 : 2;
                    run(store->recordAttempt(
                        buildFirstBallAttempt(bowlerId(n, row + 1), *outcomeForMark(QStringLiteral("R9"))), frame, 0,
                        row, match.id, team));
                    run(store->recordAttempt(
                        buildSecondBallAttempt(bowlerId(n, row + 1), *outcomeForMark(QStringLiteral("7"))), frame, 0,
                        row, match.id, team));
                }
        screen = std::make_unique<GameScoringScreen>(ViewContext{.store = store.get(), .texts = &AppL10n::l10n()},
                                                     match.id, 0);
        screen->resize(1380 + 64, 900);
        screen->show();
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    void paint()
    {
        image.fill(Qt::white);
        screen->render(&image);
    }

    // One ball on the next bowler of frame 5, or its removal: either way a
    // real change of one cell, so every iteration repaints a new sheet. The
    // store has notified when this returns; its save is still under way.
    QCoro::Task<> changeOneBall()
    {
        recorded = !recorded;
        if (recorded)
            return store->recordAttempt(buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("12"))), 4,
                                        0, 0, QStringLiteral("m-bench"), kTeam1);
        return store->clearAttemptBall(1, 4, 0, 0, QStringLiteral("m-bench"), kTeam1);
    }
};

void PairSheetRefresh(benchmark::State& state)
{
    PairSheet sheet(int(state.range(0)), int(state.range(1)));
    bench::ScreenTiming timing(sheet.screen.get());
    for (auto _ : state)
        if (!timing.iterateTask(state, [&] { return sheet.changeOneBall(); }))
            break;
    timing.report(state);
    state.counters["refreshes"] = sheet.screen->refreshCount();
}
BENCHMARK(PairSheetRefresh)
    ->Args({6, 0})
    ->Args({8, 0})
    ->Args({6, 2000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void PairSheetPaint(benchmark::State& state)
{
    PairSheet sheet(int(state.range(0)));
    for (auto _ : state)
        sheet.paint();
}
BENCHMARK(PairSheetPaint)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

void PairGridsPaint(benchmark::State& state)
{
    PairSheet sheet(int(state.range(0)));
    QImage image(828, 1200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (TeamScoreBoard* board : sheet.screen->boards())
            ScoreSheetGrid::paintModel(painter, board->grid()->model());
    }
}
BENCHMARK(PairGridsPaint)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

LaneDisplayTeamState tvTeam(bool extraBall)
{
    LaneDisplayTeamState team;
    team.teamId = kTeam1;
    team.teamName = QStringLiteral("Pin Pals");
    team.activeFrameIndex = 4;
    for (int row = 0; row < 6; ++row) {
        LaneDisplayRowState r;
        r.label = QStringLiteral("Bowler %1").arg(row + 1);
        for (int frame = 0; frame < 6; ++frame) {
            if (frame < 4)
                r.attempts.append(attemptFromMarks(QStringLiteral("R9"), QStringLiteral("7"), {}));
            else if (frame == 4 && row == 0 && extraBall)
                r.attempts.append(attemptFromMarks(QStringLiteral("12"), QString(), {}));
            else
                r.attempts.append(std::nullopt);
        }
        r.frameScore = row < 4 ? QStringLiteral("96") : QString();
        r.totalScore = row < 4 ? QString::number(96 * (row + 1)) : QString();
        r.ringerTally = 4;
        r.isActive = row == 0;
        team.rows.append(r);
    }
    return team;
}

void TvBoardRefresh(benchmark::State& state)
{
    LaneDisplayBoardInputs inputs{.laneNumber = 3,
                                  .team = tvTeam(false),
                                  .clubName = QStringLiteral("Lakeside Lanes"),
                                  .leagueName = QStringLiteral("Tuesday Night"),
                                  .gameNumber = 1,
                                  .totalGames = 3,
                                  .tvSize = true};
    LaneDisplayBoard board(AppL10n::l10n(), inputs);
    board.resize(1440, 810);
    board.show();
    QCoreApplication::processEvents();
    QImage image(1440, 810, QImage::Format_ARGB32_Premultiplied);
    bool extra = false;
    for (auto _ : state) {
        extra = !extra;
        inputs.team = tvTeam(extra);
        board.setInputs(inputs);
        image.fill(Qt::white);
        board.render(&image);
    }
    state.counters["sheet_width"] = board.grid()->width();
}
BENCHMARK(TvBoardRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv);
}
