#pragma once
// A started main window over a real store in test mode for the club, team
// and bowler pages: open a route or push a page, find widgets, click, and
// save pictures under test-screenshots/club/.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include "models/date_time.h"
#include "screens/shell/route_page.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"

#include "state/match_store_fixture.h"
#include "ui/eventually.h"
#include "ui/notice_log.h"
#include "ui/root_fixture.h"
#include "ui/store_drain.h"
#include "utils/scoring_utils.h"

namespace velmora::testing {

struct AdminRoot : RootFixture {
    explicit AdminRoot(AppSnapshot snapshot, QSize size = {1280, 900}, WallClock clock = {})
        : RootFixture(true, storeOnClock(std::move(clock)))
    {
        window->resize(size);
        release();
        started = waitStarted();
        install(app->store(), std::move(snapshot));
        notices = std::make_unique<NoticeLog>(app->notices());
    }
    ~AdminRoot() { drainStore(app->store()); }

    AppStore& store() const { return app->store(); }
    Navigator* navigator() const { return app->navigator(); }
    ModalOverlay* overlay() const { return ModalOverlay::of(app->navigator()); }
    QWidget* dialog() const { return overlay() ? overlay()->topContent() : nullptr; }
    ViewContext context() const;

    // Opens a route and answers its screen once it shows.
    template<typename Screen>
    Screen* open(const QString& route)
    {
        if (!navigator()->pushNamed(route))
            return nullptr;
        (void)QTest::qWaitFor([&] { return qobject_cast<Screen*>(topContent()) && topContent()->isVisible(); }, 5000);
        return qobject_cast<Screen*>(topContent());
    }
    // Pushes a page built here and waits until it shows.
    template<typename Screen>
    Screen* show(Screen* screen)
    {
        navigator()->push(screen);
        (void)QTest::qWaitFor([&] { return screen->isVisible(); }, 5000);
        settle();
        return screen;
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    bool started = false;
    std::unique_ptr<NoticeLog> notices;
};

// A button of the open dialog (or of `parent`) by object name.
template<typename T = QAbstractButton>
T* findIn(QWidget* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

// A button among `parent`'s children whose text is `text`.
inline QAbstractButton* buttonWithText(QWidget* parent, const QString& text)
{
    if (!parent)
        return nullptr;
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

// Whether some shown label under `parent` reads `text`.
inline bool showsText(QWidget* parent, const QString& text)
{
    if (!parent)
        return false;
    for (QLabel* label : parent->findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(parent))
            return true;
    return false;
}

inline void clickOn(QAbstractButton* button)
{
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    AdminRoot::settle();
}

inline void typeInto(QLineEdit* field, const QString& text)
{
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// The team's score in one game of `match` with the given frame scores
// (running totals follow), made if missing.
inline LeagueMatch withFrames(LeagueMatch match, int game, const QString& teamId, const QList<int>& frameScores)
{
    while (match.gameSets.size() <= game)
        match.gameSets.append(MatchGame::initial(int(match.gameSets.size()), match.team1Id, match.team2Id));
    MatchGame& played = match.gameSets[game];
    TeamGameScore* score = nullptr;
    for (TeamGameScore& s : played.teamScores)
        if (s.teamId == teamId)
            score = &s;
    if (!score) {
        played.teamScores.append(TeamGameScore{teamId, {}});
        score = &played.teamScores.last();
    }
    score->frames.clear();
    int running = 0;
    for (int f = 0; f < frameScores.size(); ++f) {
        running += frameScores[f];
        ScoreFrame frame = ScoreFrame::empty(f, LaneSide::odd);
        frame.frameScore = frameScores[f];
        frame.runningTotal = running;
        frame.isComplete = true;
        score->frames.append(frame);
    }
    return match;
}

// One bowled turn of `bowlerId` in the first frame of a game.
inline LeagueMatch withTurn(LeagueMatch match, int game, const QString& teamId, const QString& bowlerId,
                            const QString& ball1, const QString& ball2)
{
    match = withFrames(match, game, teamId, {0, 0, 0, 0, 0, 0});
    for (TeamGameScore& s : match.gameSets[game].teamScores)
        if (s.teamId == teamId)
            s.frames[0].attempts.append(attemptFromMarks(ball1, ball2, bowlerId));
    return match;
}

inline LeagueMatch completed(LeagueMatch match, const QString& date)
{
    match.status = MatchStatus::completed;
    match.matchupId.reset();
    match.date = date;
    match.completedAt = date;
    return match;
}

inline QString clubShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/club");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

inline void shoot(const AdminRoot& root, const QString& name)
{
    QTest::qWait(60);
    EXPECT_TRUE(root.window->grab().save(clubShot(name)));
}

// The window as the user sees it: an open drop-down list (a window of its
// own) painted over it where it shows.
inline QPixmap grabWithPopup(QWidget* window)
{
    QPixmap shot = window->grab();
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QPainter painter(&shot);
        painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), popup->grab());
    }
    return shot;
}

inline ViewContext AdminRoot::context() const
{
    // The pushed pages get the same context the route pages get.
    auto* page = qobject_cast<StoreView*>(navigator()->currentPage());
    return page ? page->context() : ViewContext{};
}

} // namespace velmora::testing
