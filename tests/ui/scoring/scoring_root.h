#pragma once
// The live score sheet and the match summary inside a started root window
// (page stack, dialog overlay, notices) over a real store in test mode,
// and the helpers that drive the score pad and the dialogs.
#include <QAbstractButton>
#include <QDir>

#include "screens/scoring/game_scoring_screen.h"
#include "screens/scoring/score_pad.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"

#include "ui/notice_log.h"
#include "ui/scoring/score_sheet_fixture.h"

namespace velmora::testing {

struct ScoringRoot : RootFixture {
    explicit ScoringRoot(AppSnapshot snapshot, std::function<std::unique_ptr<AppStore>()> createStore = {})
        : RootFixture(true, std::move(createStore))
    {
        window->resize(1400, 1000);
        release();
        started = waitStarted();
        install(app->store(), std::move(snapshot));
        notices = std::make_unique<NoticeLog>(app->notices());
    }
    ~ScoringRoot()
    {
        QCoreApplication::processEvents();
        drainStore(app->store());
    }

    AppStore& store() const { return app->store(); }
    ModalOverlay* overlay() const { return app->overlay(); }
    Navigator* navigator() const { return app->navigator(); }

    // Pushes a page built here on top of the stack and waits for it.
    template<typename Screen>
    Screen* show(Screen* screen)
    {
        navigator()->push(screen);
        (void)QTest::qWaitFor([&] { return screen->isVisible(); }, 5000);
        QTest::qWait(20);
        return screen;
    }
    GameScoringScreen* openSheet(const QString& matchId, int gameIndex = 0)
    {
        return show(new GameScoringScreen(app->context(), matchId, gameIndex));
    }

    // The content of the dialog on top, when it has that type.
    template<typename Content>
    Content* top() const
    {
        return qobject_cast<Content*>(overlay()->topContent());
    }
    ScorePad* pad() const { return top<ScorePad>(); }
    QWidget* topDialog() const { return overlay()->topContent(); }

    LeagueMatch match(const QString& id) const { return *store().matchById(id); }
    bool noticed(const QString& text) const { return notices->contains(text); }

    bool started = false;
    std::unique_ptr<NoticeLog> notices;
};

inline QString scoreEntryShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/score_entry");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

inline void shootWindow(const RootFixture& root, const QString& name)
{
    QTest::qWait(40);
    EXPECT_TRUE(root.window->grab().save(scoreEntryShot(name)));
}

// A button of a widget by object name, clicked when it is there and enabled.
inline bool clickNamed(const QWidget* in, const QString& name)
{
    auto* button = in ? in->findChild<QAbstractButton*>(name) : nullptr;
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Presses a cell of a grid as a screen reader does.
inline bool pressCell(QWidget* grid, const QString& key)
{
    QAccessibleInterface* cell = cellByKey(grid, key);
    if (!cell || !cell->actionInterface())
        return false;
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

inline QString cellKey(const QString& teamId, int row, int frame)
{
    return QStringLiteral("attempt-%1-%2-%3").arg(teamId).arg(row).arg(frame);
}

// The outcome of the pad's table with that label ("Ringer 12", "Miss", "3").
inline ScoreOutcome outcomeLabelled(const QString& label)
{
    for (const ScoreOutcome& outcome : outcomesForBall(true, true))
        if (outcome.label == label)
            return outcome;
    ADD_FAILURE() << "no outcome " << label.toStdString();
    return {};
}

// A whole turn through the store: ball 1, then ball 2 (outcome labels).
inline void recordTurn(AppStore& store, const QString& matchId, const QString& teamId, int row, int frame,
                       const QString& first, const QString& second, int game = 0)
{
    const QString bowler = bowlerId(teamId == kTeam1 ? 1 : 2, row + 1);
    QCoro::waitFor(
        store.recordAttempt(buildFirstBallAttempt(bowler, outcomeLabelled(first)), frame, game, row, matchId, teamId));
    QCoro::waitFor(store.recordAttempt(buildSecondBallAttempt(bowler, outcomeLabelled(second)), frame, game, row,
                                       matchId, teamId));
}

inline const BowlerAttempt* attemptAt(const LeagueMatch& match, const QString& teamId, int row, int frame, int game = 0)
{
    for (const TeamGameScore& score : match.gameSets[game].teamScores)
        if (score.teamId == teamId && frame < score.frames.size() && row < score.frames[frame].attempts.size())
            return &score.frames[frame].attempts[row];
    return nullptr;
}

} // namespace velmora::testing
