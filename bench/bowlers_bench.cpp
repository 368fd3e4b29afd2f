// The bowler directory in a club of 300 bowlers in 4 leagues (40 teams), on
// the offscreen platform with a real store in test mode:
//   SearchKeystroke     one character typed into "Search Bowlers" or taken
//                       away ("bowler" <-> "bowler7": 300 rows <-> 11);
//                       from the key to the window's flushed repaint,
//                       checked against the settled picture
//                       (screen_timing.h)
//   SearchTyping        "bowler12" typed a key at a time and taken away
//                       again, a key at a time; the time of one key
//   LeagueFilterChange  the league filter between all leagues and one
//                       league (grouped under its ten teams)
//   ScrollOneScreen     the page scrolled by one screen
//   PlayersViewBuild    the view builder alone, all bowlers
// Run a Release build by hand; the budget is one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>

#include "../tests/data/storage_club_fixture.h"
#include "bench_support.h"
#include "data/async/background.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_environment.h"
#include "l10n/app_localizations.h"
#include "l10n/bowler_texts.h"
#include "l10n/club_texts.h"
#include "screen_timing.h"
#include "screens/admin/players_screen.h"
#include "state/app_store.h"
#include "state/store_fakes.h"
#include "widgets/dropdown_field.h"
#include "widgets/keyed_list_model.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

struct Club {
    std::unique_ptr<AppStore> store = std::make_unique<AppStore>(AppEnvironment::fromProcess());

    Club()
    {
        run(store->initialize());
        run(AppStoreTestAccess::installSnapshot(*store, makeClub(0, 300), false));
        // The installed club is saved (sealed, written) in the background,
        // on the program's own pool and the database thread: measure once the
        // saving is done.
        for (int i = 0; i < 10; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            backgroundThreadPool()->waitForDone();
            databaseThreadPool()->waitForDone();
            QCoreApplication::processEvents();
        }
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

Club& club()
{
    static Club* shared = new Club;
    return *shared;
}

PlayersScreen* shownScreen()
{
    auto* screen = new PlayersScreen(ViewContext{.store = club().store.get(), .texts = &AppL10n::l10n()});
    screen->resize(1280, 900);
    screen->show();
    Club::settle();
    return screen;
}

void SearchKeystroke(benchmark::State& state)
{
    PlayersScreen* screen = shownScreen();
    QLineEdit* search = screen->searchField();
    search->setFocus();
    search->setText(QStringLiteral("bowler"));
    {
        bench::ScreenTiming timing(screen);
        int n = 0;
        for (auto _ : state) {
            const bool type = n++ % 2 == 0;
            if (!timing.iterate(state, [&] { type ? search->insert(QStringLiteral("7")) : search->backspace(); }))
                break;
        }
        timing.report(state);
    }
    state.counters["rows"] = screen->bowlerList()->keyedModel()->rowCount();
    delete screen;
}
BENCHMARK(SearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void SearchTyping(benchmark::State& state)
{
    PlayersScreen* screen = shownScreen();
    QLineEdit* search = screen->searchField();
    search->setFocus();
    {
        bench::ScreenTiming timing(screen);
        const QString word = QStringLiteral("bowler12");
        int step = 0;
        for (auto _ : state) {
            const int at = step;
            step = (step + 1) % (2 * word.size());
            if (!timing.iterate(state,
                                [&] { at < word.size() ? search->insert(word.mid(at, 1)) : search->backspace(); }))
                break;
        }
        timing.report(state);
    }
    delete screen;
}
BENCHMARK(SearchTyping)->UseManualTime()->Unit(benchmark::kMillisecond);

void LeagueFilterChange(benchmark::State& state)
{
    PlayersScreen* screen = shownScreen();
    {
        bench::ScreenTiming timing(screen);
        int n = 0;
        for (auto _ : state) {
            const QString league = n++ % 2 == 0 ? QStringLiteral("league-0") : QString();
            if (!timing.iterate(state, [&] { screen->filterDropdown()->choose(league); }))
                break;
        }
        timing.report(state);
    }
    delete screen;
}
BENCHMARK(LeagueFilterChange)->UseManualTime()->Unit(benchmark::kMillisecond);

void ScrollOneScreen(benchmark::State& state)
{
    PlayersScreen* screen = shownScreen();
    QScrollArea* area = screen->findChild<QScrollArea*>();
    QScrollBar* bar = area->verticalScrollBar();
    const int page = area->viewport()->height();
    {
        bench::ScreenTiming timing(screen);
        for (auto _ : state) {
            const int next = bar->value() + page;
            if (!timing.iterate(state, [&] { bar->setValue(next > bar->maximum() ? 0 : next); }))
                break;
        }
        timing.report(state);
    }
    state.counters["height"] = bar->maximum() + page;
    delete screen;
}
BENCHMARK(ScrollOneScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

void PlayersViewBuild(benchmark::State& state)
{
    const AppLocalizations texts;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayersView::build(*club().store, QString(), false, std::nullopt,
                                                    texts.table<ClubTexts>().allLeagues(), texts.table<BowlerTexts>()));
}
BENCHMARK(PlayersViewBuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv);
}
