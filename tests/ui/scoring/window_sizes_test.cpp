// The score pad on a frame's last ball and the "New Bowler", "Import
// Bowlers" and "New League" dialogs at the window sizes the club uses: every
// outcome and field is in view or scrolls into view inside the dialog, at
// its natural height, and no two buttons overlap. Pictures go under
// test-screenshots/sizes/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include "screens/admin/admin_forms.h"
#include "screens/admin/bowler_import_dialog.h"
#include "screens/admin/league_editor_dialog.h"
#include "screens/admin/leagues_screen.h"
#include "screens/admin/players_screen.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"
#include "widgets/form_field.h"

#include "ui/scoring/scoring_root.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

QString sizesShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/sizes");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

QRect inWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The scroll area inside `dialog` that holds `widget`, if any.
QAbstractScrollArea* scrollerOf(const QWidget* widget, const QWidget* dialog)
{
    for (QWidget* w = widget->parentWidget(); w && w != dialog; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()->isAncestorOf(widget))
            return area;
    return nullptr;
}

// What of `widget` the user sees: its window rectangle clipped to the
// viewport it scrolls in.
QRect seenPart(const QWidget* widget, const QWidget* dialog)
{
    QRect rect = inWindow(widget);
    if (const QAbstractScrollArea* area = scrollerOf(widget, dialog))
        rect &= inWindow(area->viewport());
    return rect;
}

// The controls of the open dialog a user works with.
QList<QWidget*> controlsOf(QWidget* dialog)
{
    QList<QWidget*> controls;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dialog) || qobject_cast<QScrollBar*>(w))
            continue;
        const bool button = qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractButton*>(w->parentWidget());
        if (button || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w))
            if (!qobject_cast<QLineEdit*>(w) || !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                controls << w;
    }
    return controls;
}

// No two buttons the user sees overlap, as things are scrolled now.
void expectNoOverlap(QWidget* dialog, const QString& where)
{
    QList<QWidget*> buttons;
    for (QWidget* w : controlsOf(dialog))
        if (qobject_cast<QAbstractButton*>(w))
            buttons << w;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QRect a = seenPart(buttons[i], dialog);
        for (qsizetype j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(a.intersects(seenPart(buttons[j], dialog)))
                << where.toStdString() << ": " << buttons[i]->objectName().toStdString() << " overlaps "
                << buttons[j]->objectName().toStdString();
    }
}

// Every control of `dialog` is wholly in the window, at its natural height,
// and either outside every scroll area or scrolled fully into its viewport,
// which leaves the dialog's fixed rows alone.
void expectAllReachable(QWidget* dialog, const QString& where)
{
    ASSERT_TRUE(dialog);
    const QRect window = dialog->window()->rect();
    const QRect panel = inWindow(dialog);
    EXPECT_TRUE(window.contains(panel)) << where.toStdString() << ": the dialog leaves the window";
    const QList<QWidget*> controls = controlsOf(dialog);
    ASSERT_FALSE(controls.isEmpty()) << where.toStdString();
    expectNoOverlap(dialog, where + QStringLiteral(" (as opened)"));
    QList<QRect> viewports;
    for (QWidget* control : controls) {
        const std::string name =
            where.toStdString() + ": " + control->metaObject()->className() + " " + control->objectName().toStdString()
            + " '"
            + (qobject_cast<QAbstractButton*>(control) ? qobject_cast<QAbstractButton*>(control)->text().toStdString()
                                                       : std::string())
            + "'";
        // (A focused field's frame is thicker than the one it was laid out with.)
        if ((qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)) && !control->hasFocus()) {
            EXPECT_GE(control->height(), control->sizeHint().height()) << name << " is squeezed";
        }
        if (QAbstractScrollArea* area = scrollerOf(control, dialog)) {
            auto* scroll = qobject_cast<DialogScrollArea*>(area);
            ASSERT_TRUE(scroll) << name << " scrolls in a scroll area of its dialog's own";
            scroll->reveal(control);
            QCoreApplication::processEvents();
            const QRect viewport = inWindow(area->viewport());
            viewports << viewport;
            EXPECT_TRUE(viewport.contains(inWindow(control)))
                << name << " does not scroll into view: " << inWindow(control).y() << "+" << control->height() << " in "
                << viewport.y() << "+" << viewport.height() << " content " << scroll->widget()->height();
            EXPECT_TRUE(window.contains(viewport)) << name;
            expectNoOverlap(dialog, where + QStringLiteral(" (scrolled to ") + control->objectName() + ")");
        } else {
            EXPECT_TRUE(panel.contains(inWindow(control)))
                << name << " is outside the dialog: " << inWindow(control).y() << "+" << control->height() << " in "
                << panel.y() << "+" << panel.height();
        }
    }
    // The fixed rows (title, actions) never sit over the scrolling part.
    for (QWidget* control : controls) {
        if (scrollerOf(control, dialog))
            continue;
        for (const QRect& viewport : viewports) {
            EXPECT_FALSE(viewport.intersects(inWindow(control)))
                << where.toStdString() << ": " << control->objectName().toStdString() << " covers the form";
        }
    }
}

void shoot(const RootFixture& root, const QString& name)
{
    QTest::qWait(40);
    EXPECT_TRUE(root.window->grab().save(sizesShot(name)));
}

QString sizeName(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

class WindowSizes : public ::testing::TestWithParam<QSize> {};

// The live sheet of match "m1" with the pad open on team 1's last ball of
// frame 1 (every other bowler has both balls in).
struct LastBallPad {
    ScoringRoot root{clubWith(matchClubSnapshot(), {liveMatch(QStringLiteral("m1"), 1)})};
    ScorePad* pad = nullptr;

    explicit LastBallPad(QSize size)
    {
        const QString id = QStringLiteral("m1");
        if (!root.started)
            return;
        root.window->resize(size);
        for (int row = 0; row < 5; ++row)
            recordTurn(root.store(), id, kTeam1, row, 0, QStringLiteral("9"), QStringLiteral("Miss"));
        recordBall(root.store(), id, kTeam1, 5, 0, QStringLiteral("9"));
        GameScoringScreen* sheet = root.openSheet(id);
        ScoreSheetGrid* grid = gridOf(sheet, kTeam1);
        if (!grid || !pressCell(grid, cellKey(kTeam1, 5, 0)))
            return;
        (void)QTest::qWaitFor([&] { return root.pad() != nullptr; }, 5000);
        pad = root.pad();
        QTest::qWait(20);
    }
};

} // namespace

TEST_P(WindowSizes, PadOnTheLastBallAndTheAdminDialogsFit)
{
    const QSize size = GetParam();
    const QString tag = sizeName(size);
    const QString id = QStringLiteral("m1");
    LastBallPad opened(size);
    ScoringRoot& root = opened.root;
    ASSERT_TRUE(opened.pad);
    ScorePad* pad = opened.pad;
    ASSERT_EQ(pad->outcomeButtons().size(), 15);
    EXPECT_LE(pad->width(), ScorePad::kMaxWidth);
    // The pad keeps 24 px to the window's sides and 18 px to its top and bottom.
    const QRect padRect = inWindow(pad);
    EXPECT_GE(padRect.left(), 24);
    EXPECT_LE(padRect.right(), size.width() - 1 - 24);
    EXPECT_GE(padRect.top(), 18);
    EXPECT_LE(padRect.bottom(), size.height() - 1 - 18);
    shoot(root, QStringLiteral("score_pad_last_ball_%1.png").arg(tag));
    // A scorer tablet of 1024 x 600 and anything larger sees every outcome
    // and the button row at once: nothing to scroll, every chip a finger's
    // size at least.
    {
        DialogScrollArea* area = pad->outcomeArea();
        ASSERT_TRUE(area);
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << tag.toStdString();
        const QRect viewport = inWindow(area->viewport());
        const QMargins shadow = AppButton::kShadowRoom;
        for (AppButton* chip : pad->outcomeButtons()) {
            EXPECT_TRUE(viewport.contains(inWindow(chip)))
                << tag.toStdString() << ": " << chip->text().toStdString() << " at " << inWindow(chip).y() << "+"
                << chip->height() << " in " << viewport.y() << "+" << viewport.height();
            EXPECT_GE(chip->height() - shadow.top() - shadow.bottom(), 48) << chip->text().toStdString();
            EXPECT_GT(chip->width(), 90) << chip->text().toStdString();
        }
        for (const char* name : {"clearBall1", "clearBall2", "markAbsent"}) {
            auto* button = pad->findChild<QAbstractButton*>(QLatin1String(name));
            ASSERT_TRUE(button) << name;
            EXPECT_TRUE(padRect.contains(inWindow(button))) << tag.toStdString() << ": " << name;
            EXPECT_FALSE(viewport.intersects(inWindow(button))) << name;
        }
    }
    expectAllReachable(pad, QStringLiteral("score pad at ") + tag);
    for (const QString& name :
         {QStringLiteral("clearBall1"), QStringLiteral("clearBall2"), QStringLiteral("markAbsent")})
        EXPECT_TRUE(pad->findChild<QAbstractButton*>(name)->isVisible()) << name.toStdString();
    // "8" scrolled into view is the one recorded.
    ASSERT_TRUE(clickNamed(pad, QStringLiteral("outcome-8")));
    ASSERT_EVENTUALLY(!root.pad());
    ASSERT_EVENTUALLY(attemptAt(root.match(id), kTeam1, 5, 0)->ballsRecorded == 2);
    EXPECT_EQ(attemptAt(root.match(id), kTeam1, 5, 0)->ball2Result, QStringLiteral("8"));

    // The bowlers page: "New Bowler" and "Import Bowlers".
    ASSERT_TRUE(root.navigator()->pushNamed(QStringLiteral("/players")));
    ASSERT_EVENTUALLY(qobject_cast<PlayersScreen*>(root.topContent()) && root.topContent()->isVisible());
    auto* players = qobject_cast<PlayersScreen*>(root.topContent());
    players->addButton()->click();
    ASSERT_EVENTUALLY(root.top<BowlerFormPanel>());
    runPending();
    shoot(root, QStringLiteral("new_bowler_%1.png").arg(tag));
    expectAllReachable(root.topDialog(), QStringLiteral("New Bowler at ") + tag);
    // A "Required" line under both names grows the form; it still fits.
    root.top<BowlerFormPanel>()->validatedDraft();
    runPending();
    expectAllReachable(root.topDialog(), QStringLiteral("New Bowler with errors at ") + tag);
    // Each "Required" goes as soon as its field holds a name, not at the next
    // Save; the next Save asks again.
    {
        auto* first = qobject_cast<FormField*>(
            root.topDialog()->findChild<QLineEdit*>(QStringLiteral("firstNameField"))->parentWidget());
        auto* last = qobject_cast<FormField*>(
            root.topDialog()->findChild<QLineEdit*>(QStringLiteral("lastNameField"))->parentWidget());
        ASSERT_TRUE(first && last);
        ASSERT_TRUE(first->error() && last->error());
        QTest::keyClicks(first->lineEdit(), QStringLiteral("eva"));
        EXPECT_FALSE(first->error());
        EXPECT_TRUE(last->error());
        first->lineEdit()->clear();
        EXPECT_FALSE(first->error());
        root.top<BowlerFormPanel>()->validatedDraft();
        EXPECT_TRUE(first->error());
    }
    root.overlay()->dismissTop();
    ASSERT_EVENTUALLY(!root.topDialog());

    players->importButton()->click();
    ASSERT_EVENTUALLY(root.top<BowlerImportPanel>());
    // Fourteen pasted lines make the paste field its tallest.
    QStringList lines;
    for (int n = 1; n <= 14; ++n)
        lines << QStringLiteral("First%1,Last%1").arg(n);
    root.top<BowlerImportPanel>()->pasteField()->setPlainText(lines.join(QLatin1Char('\n')));
    runPending();
    shoot(root, QStringLiteral("import_bowlers_%1.png").arg(tag));
    expectAllReachable(root.topDialog(), QStringLiteral("Import Bowlers at ") + tag);
    root.overlay()->dismissTop();
    ASSERT_EVENTUALLY(!root.topDialog());

    // The leagues page: "New League".
    ASSERT_TRUE(root.navigator()->pushNamed(QStringLiteral("/leagues")));
    ASSERT_EVENTUALLY(qobject_cast<LeaguesScreen*>(root.topContent()) && root.topContent()->isVisible());
    qobject_cast<LeaguesScreen*>(root.topContent())->addButton()->click();
    ASSERT_EVENTUALLY(root.top<LeagueEditorDialog>());
    runPending();
    shoot(root, QStringLiteral("new_league_%1.png").arg(tag));
    auto* league = root.top<LeagueEditorDialog>();
    expectAllReachable(league, QStringLiteral("New League at ") + tag);
    // What the window cannot show scrolls, down to the form's last field.
    DialogScrollArea* body = league->bodyArea();
    EXPECT_EQ(body->viewport()->height() + body->verticalScrollBar()->maximum(), body->widget()->height());
    EXPECT_GE(body->widget()->height(), body->naturalHeight());
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    shoot(root, QStringLiteral("new_league_scrolled_%1.png").arg(tag));
    root.overlay()->dismissTop();
    ASSERT_EVENTUALLY(!root.topDialog());
}

// The dashboard with a live match and the Device Setup page: "Live Now" is
// on screen without scrolling, the app bar is one line in a low window.
TEST_P(WindowSizes, DashboardShowsLiveNowAndDeviceSetupFits)
{
    const QSize size = GetParam();
    const QString tag = sizeName(size);
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(QStringLiteral("m1"), 1)}));
    ASSERT_TRUE(root.started);
    root.window->resize(size);
    recordBall(root.store(), QStringLiteral("m1"), kTeam1, 0, 0, QStringLiteral("9"));
    root.navigator()->replaceAllNamed(QStringLiteral("/"));
    ASSERT_EVENTUALLY(root.window->findChild<QWidget*>(QStringLiteral("liveNowCard"))
                      && root.window->findChild<QWidget*>(QStringLiteral("liveNowCard"))->isVisible());
    runPending();
    shoot(root, QStringLiteral("dashboard_%1.png").arg(tag));
    auto* bar = root.topContent()->findChild<AppAppBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->isCompact(), size.height() < AppAppBar::kCompactBelowHeight);
    if (bar->showsClubBrand()) {
        EXPECT_EQ(bar->height(), bar->isCompact() ? AppAppBar::kToolbarHeight
                                                  : AppAppBar::kToolbarHeight + AppAppBar::kSubheaderHeight);
    }
    // The clock and the page title stay in a compact bar.
    if (size.width() >= 600) {
        EXPECT_TRUE(bar->visibleClock() && bar->visibleClock()->isVisible());
    }
    auto* card = qobject_cast<SectionCard*>(root.window->findChild<QWidget*>(QStringLiteral("liveNowCard")));
    ASSERT_TRUE(card);
    // Its title and first row above the bottom navigation, below the bar.
    int floor = size.height();
    if (auto* navigation = root.topContent()->findChild<AppNavigationBar*>(); navigation && navigation->isVisible())
        floor = inWindow(navigation).top();
    const QRect title = inWindow(card->titleLabel());
    EXPECT_GE(title.top(), inWindow(bar).bottom()) << tag.toStdString();
    EXPECT_LE(inWindow(card).top() + 120, floor)
        << tag.toStdString() << ": Live Now at " << inWindow(card).top() << ", the navigation at " << floor;

    root.navigator()->pushNamed(QStringLiteral("/devices"));
    ASSERT_EVENTUALLY(root.window->findChild<QWidget*>(QStringLiteral("previewPanel"))
                      && root.window->findChild<QWidget*>(QStringLiteral("previewPanel"))->isVisible());
    runPending();
    shoot(root, QStringLiteral("device_setup_%1.png").arg(tag));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizes,
                         ::testing::Values(QSize(1280, 720), QSize(1366, 768), QSize(1024, 600), QSize(800, 1280)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return sizeName(info.param).replace(QLatin1Char('x'), QLatin1Char('_')).toStdString();
                         });

// A dialog opens with focus on its first drop-down. The wheel over it, focused
// and closed, scrolls the form and leaves its value; Esc with its list open
// closes the list only, and the next Esc the dialog.
TEST(DialogDropDowns, TheWheelScrollsTheFormAndEscClosesTheListFirst)
{
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(QStringLiteral("m1"), 1)}));
    ASSERT_TRUE(root.started);
    root.window->resize(1024, 600);
    ASSERT_TRUE(root.navigator()->pushNamed(QStringLiteral("/leagues")));
    ASSERT_EVENTUALLY(qobject_cast<LeaguesScreen*>(root.topContent()) && root.topContent()->isVisible());
    qobject_cast<LeaguesScreen*>(root.topContent())->addButton()->click();
    ASSERT_EVENTUALLY(root.top<LeagueEditorDialog>());
    runPending();
    auto* dialog = root.top<LeagueEditorDialog>();
    DialogScrollArea* body = dialog->bodyArea();
    ASSERT_GT(body->verticalScrollBar()->maximum(), 0) << "the form fits; nothing to scroll at this size";

    QComboBox* combo = nullptr;
    for (QComboBox* each : dialog->findChildren<QComboBox*>())
        if (each->isVisible() && each->isEnabled() && each->count() > 1 && !combo)
            combo = each;
    ASSERT_TRUE(combo);
    body->reveal(combo);
    body->verticalScrollBar()->setValue(0);
    root.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.window.get()));
    combo->setFocus(Qt::PopupFocusReason);
    ASSERT_TRUE(combo->hasFocus());
    QCoreApplication::processEvents();
    const int index = combo->currentIndex();
    const int scrolled = body->verticalScrollBar()->value();
    for (int notch = 0; notch < 3; ++notch) {
        const QPointF at = QRectF(combo->rect()).center();
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(combo, &wheel);
    }
    EXPECT_EQ(combo->currentIndex(), index);
    EXPECT_GT(body->verticalScrollBar()->value(), scrolled);

    auto* name = dialog->findChild<FormField*>(QStringLiteral("leagueNameField"));
    ASSERT_TRUE(name);
    name->lineEdit()->setText(QStringLiteral("Tuesday Mixed"));
    body->reveal(combo);
    combo->showPopup();
    ASSERT_EVENTUALLY(QApplication::activePopupWidget());
    QWidget* list = QApplication::activePopupWidget();
    QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
    ASSERT_EVENTUALLY(!QApplication::activePopupWidget());
    runPending();
    ASSERT_EQ(root.top<LeagueEditorDialog>(), dialog) << "Esc closed the dialog with the list";
    EXPECT_EQ(name->text(), QStringLiteral("Tuesday Mixed"));
    EXPECT_EQ(combo->currentIndex(), index);
    // Focus is back on the drop-down (in the window's own record: the
    // offscreen platform leaves the window inactive once the list's window
    // has gone), so the next Esc is the dialog's.
    ASSERT_EQ(root.window->focusWidget(), combo);
    root.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.window.get()));
    if (!QApplication::focusWidget())
        QApplication::setActiveWindow(root.window.get());
    ASSERT_EQ(QApplication::focusWidget(), combo);
    QTest::keyClick(combo, Qt::Key_Escape);
    ASSERT_EVENTUALLY(!root.topDialog());
}

// In a window too low for the whole pad (a tablet with its on-screen
// keyboard up) the counts sit below the fold: the wheel, a finger's drag and
// focus moving with Tab each bring them into view.
TEST(ScorePadScrolling, WheelTouchDragAndFocusReachTheCounts)
{
    LastBallPad opened(QSize(1024, 420));
    ASSERT_TRUE(opened.pad);
    shoot(opened.root, QStringLiteral("score_pad_low_window.png"));
    DialogScrollArea* area = opened.pad->outcomeArea();
    ASSERT_TRUE(area);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the outcomes fit; nothing to scroll at this size";
    auto* eight = opened.pad->findChild<QAbstractButton*>(QStringLiteral("outcome-8"));
    ASSERT_TRUE(eight);

    // The wheel over an outcome scrolls the outcomes.
    {
        auto* chip = opened.pad->outcomeButtons().first();
        const QPointF at = QRectF(chip->rect()).center();
        QWheelEvent wheel(at, chip->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(chip, &wheel);
        EXPECT_GT(bar->value(), 0);
    }

    // A finger dragged upwards over an outcome (a touch screen sends it as
    // a press, moves and a release) scrolls the outcomes and chooses nothing.
    bar->setValue(0);
    {
        QPointer<ScorePad> pad = opened.pad;
        AppButton* chip = opened.pad->outcomeButtons().at(9); // "1"
        // The finger's place on the screen; the chip moves under it.
        const QPoint start = chip->mapToGlobal(chip->rect().center());
        auto send = [chip](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
            const QPointF local = chip->mapFromGlobal(QPointF(global));
            QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier);
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(chip, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        EXPECT_TRUE(chip->isDown());
        QPoint at = start;
        for (int step = 0; step < 10; ++step) {
            at.ry() -= 8;
            send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(pad) << "the drag chose an outcome";
        EXPECT_EQ(bar->value(), std::min(80, bar->maximum())) << bar->maximum();
        EXPECT_FALSE(chip->isDown());
        EXPECT_EQ(attemptAt(opened.root.match(QStringLiteral("m1")), kTeam1, 5, 0)->ballsRecorded, 1);
    }

    // Focus moving to "8" with Tab scrolls it into view.
    bar->setValue(0);
    QCoreApplication::processEvents();
    ASSERT_FALSE(inWindow(area->viewport()).contains(inWindow(eight))) << "8 is in view already";
    opened.pad->outcomeButtons().first()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(bar->value(), 0);
    for (int i = 0; i < 14 && !eight->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(eight->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_TRUE(inWindow(area->viewport()).contains(inWindow(eight)));
}
