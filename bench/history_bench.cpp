// The match history page with 2,000 matches on the offscreen platform, with
// a real store in test mode, at 1280 x 900:
//   FilterSwitch   a click on the next filter chip, through the page's
//                  refresh, to the window's flushed repaint, checked against
//                  the settled picture (screen_timing.h)
//   BallInLiveMatch  one ball recorded (or cleared) in a live match of the
//                  list by the store command, to the flushed repaint
//   ScrollOneScreen  the page scrolled down by one viewport height (back to
//                  the top after the last one)
// Run a Release build by hand; the budget for each is 16 ms.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>

#include "bench_support.h"
#include "data/async/background.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_environment.h"
#include "l10n/app_localizations.h"
#include "screen_timing.h"
#include "screens/scoring/history_screen.h"
#include "state/match_store_fixture.h"
#include "utils/scoring_utils.h"
#include "widgets/app_buttons.h"
#include "widgets/keyed_list_model.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

struct History {
    std::unique_ptr<AppStore> store = std::make_unique<AppStore>(AppEnvironment::fromProcess());
    std::unique_ptr<HistoryScreen> screen;

    History()
    {
        run(store->initialize());
        AppSnapshot club = matchClubSnapshot();
        for (int i = 0; i < 2000; ++i) {
            const int pair = 1 + i % 6;
            LeagueMatch match = liveMatch(QStringLiteral("m-%1").arg(i), 3, presentSlots(1), presentSlots(2), pair);
            const QDate day = QDate(2020, 1, 7).addDays(7 * (i / 6));
            match.date = day.toString(Qt::ISODate) + QStringLiteral("T19:00:00.000");
            match.matchupId = QStringLiteral("matchup-league-1-%1-%2").arg(day.toString(Qt::ISODate)).arg(pair);
            if (i % 3 != 0) {
                match.status = MatchStatus::completed;
                match.completedAt = day.toString(Qt::ISODate) + QStringLiteral("T21:00:00.000");
            }
            club.matches.insert_or_assign(match.id, match);
        }
        run(AppStoreTestAccess::installSnapshot(*store, club, false));
        // The installed club is saved (sealed, written) in the background,
        // on the program's own pool and the database thread: measure once the
        // saving is done.
        for (int i = 0; i < 10; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            backgroundThreadPool()->waitForDone();
            databaseThreadPool()->waitForDone();
            QCoreApplication::processEvents();
        }
        screen = std::make_unique<HistoryScreen>(ViewContext{.store = store.get(), .texts = &AppL10n::l10n()});
        screen->resize(1280, 900);
        screen->show();
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QScrollArea* pageScroll() const
    {
        for (QWidget* w = screen->matchList(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w))
                return area;
        return nullptr;
    }
};

void FilterSwitch(benchmark::State& state)
{
    History history;
    bench::ScreenTiming timing(history.screen.get());
    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % 3;
        if (!timing.iterate(state, [&] { history.screen->filterChip(HistoryFilter(next))->click(); }))
            break;
    }
    timing.report(state);
    state.counters["rows"] = history.screen->matchList()->model()->rowCount();
    if (const QString folder = qEnvironmentVariable("VELMORA_BENCH_SHOTS"); !folder.isEmpty())
        timing.picture().save(folder + QStringLiteral("/history_filtered.png"));
}
BENCHMARK(FilterSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

void BallInLiveMatch(benchmark::State& state)
{
    History history;
    AppStore& store = *history.store;
    // m-1998 is live and among the newest, on the first screen.
    const QString match = QStringLiteral("m-1998");
    bench::ScreenTiming timing(history.screen.get());
    bool recorded = false;
    for (auto _ : state) {
        recorded = !recorded;
        const bool record = recorded;
        if (!timing.iterateTask(state, [&]() -> QCoro::Task<> {
                if (record)
                    return store.recordAttempt(
                        buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("12"))), 0, 0, 0, match,
                        kTeam1);
                return store.clearAttemptBall(1, 0, 0, 0, match, kTeam1);
            }))
            break;
    }
    timing.report(state);
}
BENCHMARK(BallInLiveMatch)->UseManualTime()->Unit(benchmark::kMillisecond);

void ScrollOneScreen(benchmark::State& state)
{
    History history;
    QScrollArea* area = history.pageScroll();
    if (!area) {
        state.SkipWithError("no scrolling area");
        return;
    }
    QScrollBar* bar = area->verticalScrollBar();
    bench::ScreenTiming timing(history.screen.get());
    for (auto _ : state) {
        const int step = area->viewport()->height();
        if (!timing.iterate(state,
                            [&] { bar->setValue(bar->value() + step >= bar->maximum() ? 0 : bar->value() + step); }))
            break;
    }
    timing.report(state);
    state.counters["range"] = bar->maximum();
    // VELMORA_BENCH_SHOTS=<folder> keeps the last painted screen to look at.
    if (const QString folder = qEnvironmentVariable("VELMORA_BENCH_SHOTS"); !folder.isEmpty())
        timing.picture().save(folder + QStringLiteral("/history_scrolled.png"));
}
BENCHMARK(ScrollOneScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv);
}
