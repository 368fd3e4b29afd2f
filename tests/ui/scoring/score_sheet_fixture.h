#pragma once
// A real store in test mode (in-memory database, no-op transport) holding
// the small match club of the store tests, for the score sheet's tests.
#include <QCoreApplication>

#include "data/platform/app_environment.h"
#include "l10n/app_localizations.h"
#include "screens/scoring/game_scoring_screen.h"
#include "state/app_store.h"
#include "state/match_store_fixture.h"
#include "utils/scoring_utils.h"

#include "ui/eventually.h"
#include "ui/root_fixture.h"
#include "ui/store_drain.h"
#include "ui/widgets/score_sheet/score_sheet_support.h"

namespace velmora::testing {

struct ScoreSheetStore {
    std::unique_ptr<AppStore> store;

    explicit ScoreSheetStore(const AppSnapshot& snapshot, WallClock clock = {})
        : store(storeOnClock(std::move(clock))())
    {
        QCoro::waitFor(store->initialize());
        install(*store, snapshot);
    }
    ~ScoreSheetStore()
    {
        QCoreApplication::processEvents();
        drainStore(*store);
    }
    ViewContext context() const { return ViewContext{.store = store.get(), .texts = &AppL10n::l10n()}; }
    AppStore& operator*() { return *store; }
    AppStore* operator->() { return store.get(); }
};

// The club with its matches.
inline AppSnapshot clubWith(AppSnapshot snapshot, const QList<LeagueMatch>& matches)
{
    for (const LeagueMatch& match : matches)
        snapshot.matches.insert_or_assign(match.id, match);
    return snapshot;
}

// Records one ball through the store as the score pad will.
inline void recordBall(AppStore& store, const QString& matchId, const QString& teamId, int row, int frame,
                       const QString& mark, int game = 0)
{
    const std::optional<ScoreOutcome> outcome = outcomeForMark(mark);
    QCoro::waitFor(store.recordAttempt(buildFirstBallAttempt(bowlerId(teamId == kTeam1 ? 1 : 2, row + 1), *outcome),
                                       frame, game, row, matchId, teamId));
}

// The sheet shown at a size, with its first build done.
inline std::unique_ptr<GameScoringScreen> showSheet(ScoreSheetStore& store, const QString& matchId, QSize size,
                                                    int gameIndex = 0)
{
    auto screen = std::make_unique<GameScoringScreen>(store.context(), matchId, gameIndex);
    screen->resize(size);
    screen->show();
    QCoreApplication::processEvents();
    return screen;
}

inline ScoreSheetGrid* gridOf(QWidget* screen, const QString& teamId)
{
    return screen->findChild<ScoreSheetGrid*>(QStringLiteral("scorecard-grid-") + teamId);
}

} // namespace velmora::testing
