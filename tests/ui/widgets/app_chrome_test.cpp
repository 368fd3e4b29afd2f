// App bar, live clock, background and the common views, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <optional>

#include "l10n/app_localizations.h"
#include "models/date_time.h"
#include "theme/theme_host.h"
#include "widgets/app_background.h"
#include "widgets/app_bar.h"
#include "widgets/app_identity_panel.h"
#include "widgets/cards.h"
#include "widgets/page_surface.h"
#include "widgets/server_icons.h"

#include "ui/page_scroll.h"

using namespace velmora;

namespace {

// A clock the test sets by hand.
struct SetClock {
    // The time sits behind a shared pointer, so a WallClock handed out earlier by clock() sees
    // what set() writes later.
    explicit SetClock(DateTime at) : time(std::make_shared<DateTime>(at)) {}
    WallClock clock() const
    {
        // The lambda holds its own copy of the shared pointer instead of this, so the WallClock
        // keeps working even if it outlives the SetClock. The time is read when the clock is
        // asked, not when it is made.
        return WallClock([time = time] { return *time; });
    }
    // Writes into the shared value. Pointing time at a new DateTime instead would leave clocks
    // already handed out on the old one.
    void set(DateTime at) { *time = at; }
    std::shared_ptr<DateTime> time;
};

} // namespace

// The rows sit on the edges of the twelve-hour form: hour 0 reads 12 AM, hour 12 reads 12 PM, and
// 16:38 becomes 4:38 PM. Minutes are padded to two digits (9:07), day and hour are not (March 5,
// 9), and two blanks follow the weekday's comma.
TEST(LiveClock, FormatsWeekdayDateAndTwelveHourTime)
{
    const struct {
        QDateTime at;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 13), QTime(16, 38)), "Sunday,  December 13, 2026 | 4:38 PM"},
        {QDateTime(QDate(2026, 3, 5), QTime(0, 5)), "Thursday,  March 5, 2026 | 12:05 AM"},
        {QDateTime(QDate(2026, 3, 5), QTime(12, 30)), "Thursday,  March 5, 2026 | 12:30 PM"},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 7)), "Thursday,  March 5, 2026 | 9:07 AM"},
        {QDateTime(QDate(2025, 1, 6), QTime(0, 0)), "Monday,  January 6, 2025 | 12:00 AM"},
        {QDateTime(QDate(2025, 1, 6), QTime(12, 0)), "Monday,  January 6, 2025 | 12:00 PM"},
        {QDateTime(QDate(2025, 1, 6), QTime(23, 59)), "Monday,  January 6, 2025 | 11:59 PM"},
    };
    // Comparing a std::string with the C string compares characters, not addresses, and a mismatch
    // prints as readable text.
    for (const auto& c : cases)
        EXPECT_EQ(formatLiveClock(c.at).toStdString(), c.text);
}

// tick() is called by hand, so the test needs no real minute to pass and the result hangs on the
// set time alone.
TEST(LiveClock, TickReadsTheReplaceableClock)
{
    SetClock time(DateTime::local(2026, 12, 13, 16, 38));
    LiveClockHeader clock(false, time.clock());
    // The header already has its text after construction, before the first tick.
    EXPECT_EQ(clock.text(), QStringLiteral("Sunday,  December 13, 2026 | 4:38 PM"));
    time.set(DateTime::local(2026, 12, 13, 16, 39));
    clock.tick();
    EXPECT_EQ(clock.text(), QStringLiteral("Sunday,  December 13, 2026 | 4:39 PM"));
}

TEST(LiveClock, TheNextTickFallsJustAfterTheMinuteTurns)
{
    // Read at 22:38:25.5: the minute turns in 34.5 s, not at the next 30 s
    // step counted from when the bar was made.
    SetClock time(DateTime::local(2026, 12, 13, 22, 38).addMilliseconds(25500));
    LiveClockHeader clock(false, time.clock());
    const int wait = clock.msecsToNextMinute();
    // 60000 - 25500 = 34500 ms remain. The wait must be a little longer than that: a timer firing
    // at or before the turn could read the old minute and leave it standing until the next one.
    EXPECT_GT(wait, 34500);
    EXPECT_LT(wait, 34500 + 200);
    time.set(DateTime::local(2026, 12, 13, 22, 39));
    // Exactly on the minute, a whole minute lies ahead. A result near 0 here would make the clock
    // wake again at once instead of at 22:40.
    EXPECT_GT(clock.msecsToNextMinute(), 60000);
    EXPECT_LT(clock.msecsToNextMinute(), 60000 + 200);
}

TEST(LiveClock, APageShownAgainShowsTheTimeAtOnce)
{
    // Two pages in a stack, as the navigator keeps them: the first is left
    // at 9:08 and shown again at 9:10, before any tick.
    SetClock time(DateTime::local(2026, 12, 13, 21, 8));
    QStackedWidget pages;
    // No club name is given, so the bar shows its clock, and that clock reads the time set by the
    // test.
    auto* first = new AppAppBar(AppL10n::l10n(), QStringLiteral("History"), std::nullopt, {}, time.clock());
    pages.addWidget(first);
    pages.addWidget(new AppAppBar(AppL10n::l10n(), QStringLiteral("Match")));
    pages.resize(800, 120);
    pages.show();
    ASSERT_NE(first->visibleClock(), nullptr);
    EXPECT_TRUE(first->visibleClock()->text().endsWith(QStringLiteral("9:08 PM")));
    // QStackedWidget hides the page that is not current, so coming back to index 0 shows the first
    // bar anew. tick() is not called in between, which means the new text has to come from being
    // shown.
    pages.setCurrentIndex(1);
    time.set(DateTime::local(2026, 12, 13, 21, 10));
    pages.setCurrentIndex(0);
    EXPECT_TRUE(first->visibleClock()->text().endsWith(QStringLiteral("9:10 PM")))
        << first->visibleClock()->text().toStdString();
}

TEST(AppAppBar, HeightLockupAndClockFollowTheClubNameAndWidth)
{
    // The theme host is shared by the tests in this process, so a test that depends on colours or
    // sizes picks its palette first.
    ThemeHost::instance().usePalette(QStringLiteral("blue_gold"));
    // A missing name and a name of blanks must give the same bar: 56 px high, no club brand, and
    // the full clock even at 500 px, a width at which the branded bar below has none.
    for (const std::optional<QString>& blank :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("   "))}) {
        AppAppBar bar(AppL10n::l10n(), QStringLiteral("History"), blank);
        // The height comes from the bar's own hint, so the check for 56 tests the hint and not a
        // number put in here.
        bar.resize(500, bar.sizeHint().height());
        bar.show();
        EXPECT_EQ(bar.height(), 56);
        EXPECT_FALSE(bar.showsClubBrand());
        ASSERT_NE(bar.visibleClock(), nullptr);
        EXPECT_FALSE(bar.visibleClock()->isCompact());
        EXPECT_TRUE(bar.visibleClock()->isVisible());
        EXPECT_FALSE(bar.lockup()->isVisible());
    }

    AppAppBar branded(AppL10n::l10n(), QStringLiteral("History"), QStringLiteral("  Riverside Lanes "));
    branded.resize(500, 98);
    branded.show();
    EXPECT_EQ(branded.height(), 98);
    // The blanks around the name are gone: it is trimmed before it is shown.
    EXPECT_EQ(branded.lockup()->clubName(), QStringLiteral("Riverside Lanes"));
    EXPECT_EQ(branded.visibleClock(), nullptr); // narrow window: no clock
    // The clock shows from 600 px on: one pixel less has none.
    branded.resize(599, 98);
    EXPECT_EQ(branded.visibleClock(), nullptr);
    // 600 is the first width with a clock, 800 one well past it. Beside a club name the clock
    // takes its compact form, unlike in the bars without a name above.
    for (const int width : {600, 800}) {
        branded.resize(width, 98);
        ASSERT_NE(branded.visibleClock(), nullptr) << width;
        EXPECT_TRUE(branded.visibleClock()->isCompact()) << width;
        EXPECT_TRUE(branded.visibleClock()->isVisible()) << width;
    }

    // A long name shrinks to one line instead of wrapping.
    branded.setClubName(QString(QStringLiteral("Riverside Bowling and Social Club ")).repeated(4));
    // The repeated name has 4 x 34 = 136 characters. On a bar 800 px wide that leaves less than 6
    // px for one character, so the full 40 px size cannot fit.
    EXPECT_LT(branded.lockup()->fittedPixelSize(), 40);
    branded.setClubName(QStringLiteral("Lanes"));
    // A short name gets the full size back, so the fit must start from the natural size and not
    // from the last shrunken one.
    EXPECT_EQ(branded.lockup()->fittedPixelSize(), 40);
}

// The name's descenders ("g", "y") end inside the bar, in its full and its
// one-line form.
TEST(AppAppBar, TheClubNameKeepsItsDescenders)
{
    ThemeHost::instance().usePalette(QStringLiteral("blue_gold"));
    QWidget window;
    window.resize(1280, 720);
    auto* bar =
        new AppAppBar(AppL10n::l10n(), QStringLiteral("Timing"), QStringLiteral("Kegelclub Ygg"), {}, {}, &window);
    bar->setGeometry(0, 0, 1280, bar->sizeHint().height());
    window.show();
    for (const int height : {720, 600}) {
        // The compact form follows the height of the window, not of the bar: 720 gives the full
        // bar, 600 lies below 700 and gives the one-line bar.
        window.resize(1280, height);
        // The size hint differs between the two forms, so the geometry has to be set again after
        // the window changes.
        bar->setGeometry(0, 0, 1280, bar->sizeHint().height());
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->isCompact(), height < 700);
        ClubTitleLockup* lockup = bar->lockup();
        const QImage image = lockup->grab().toImage();
        const QColor ink = appTheme().primary;
        // First and last picture row that holds ink, counted from the top; -1 means none found
        // yet.
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The three channel differences are summed, and a sum below 60 counts as ink. This
                // lets in slightly blended edge pixels, for example one that is off by 15 in each
                // channel (45).
                if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue())
                    < 60) {
                    if (first < 0)
                        first = y;
                    // Rows run from top to bottom, so the last one written is the lowest with ink.
                    last = y;
                    // One pixel settles the row; the break leaves just the loop over x.
                    break;
                }
            }
        // Without this check a picture with no ink at all would leave last at -1 and pass the
        // descender check below.
        ASSERT_GE(first, 0) << height;
        EXPECT_GT(first, 0) << height << ": the capitals touch the top";
        EXPECT_LT(last, image.height() - 1) << height << ": the descenders are cut";
        // Keeps the bar from meeting the row checks by merely shrinking the name: a natural size
        // of 40 may go down to 36, not further.
        EXPECT_GE(lockup->fittedPixelSize(), lockup->naturalPixelSize() * 0.9) << height;
    }
}

TEST(AppAppBar, PaletteChangeRestylesOpenBars)
{
    ThemeHost::instance().usePalette(QStringLiteral("blue_gold"));
    AppAppBar bar(AppL10n::l10n(), QStringLiteral("Setup"));
    bar.resize(400, 56);
    // Renders the bar anew at each call, so it gives the colour of the moment. The pixel lies near
    // the corner, where the plain bar colour is expected.
    auto barColour = [&] { return bar.grab().toImage().pixelColor(2, 2); };
    auto expected = [](const char* id) {
        const AppPaletteOption& p = getPaletteById(QString::fromLatin1(id));
        // The accent at 75 % over the surface: a surface channel of 200 under an accent channel of
        // 0 gives 50.
        return blendOver(argbColor(p.surface), withOpacity(argbColor(p.accent), 0.75));
    };
    // Allows a difference of 2 in each channel for rounding in the blend and the rendering.
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
               && std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(barColour(), expected("blue_gold"))) << barColour().name().toStdString();
    // The bar was made under the other palette and is not rebuilt, so it has to follow the change
    // by itself.
    ThemeHost::instance().usePalette(QStringLiteral("classic"));
    EXPECT_TRUE(near(barColour(), expected("classic"))) << barColour().name().toStdString();
    // Puts the palette back, as the host outlives this test and later ones would start with
    // classic.
    ThemeHost::instance().usePalette(QStringLiteral("blue_gold"));
}

TEST(AppBackground, LaneCurvesKeepFractionsAndFixedBends)
{
    // One wide and one tall size, so that mixing up width and height shows.
    for (const QSizeF size : {QSizeF(1000, 600), QSizeF(500, 1200)}) {
        const QList<LaneCurve> curves = laneCurves(size);
        ASSERT_EQ(curves.size(), 5);
        const double fractions[] = {0.10, 0.28, 0.46, 0.64, 0.82};
        for (int i = 0; i < 5; ++i) {
            // The start scales with the width while the bends stay fixed in pixels. At 1000 px the
            // first curve starts at x = 100, bends through 76 and ends at 112; at 500 px these are
            // 50, 26 and 62.
            const qreal x = fractions[i] * size.width();
            EXPECT_NEAR(curves[i].start.x(), x, 1e-9);
            EXPECT_EQ(curves[i].start.y(), 0);
            EXPECT_NEAR(curves[i].control.x(), x - 24, 1e-9);
            EXPECT_NEAR(curves[i].control.y(), 0.45 * size.height(), 1e-9);
            EXPECT_NEAR(curves[i].end.x(), x + 12, 1e-9);
            EXPECT_EQ(curves[i].end.y(), size.height());
        }
    }
}

// Every page has a background of its own: those of one size and palette
// share one rendered picture, and a palette change renders it anew.
TEST(AppBackground, PagesShareOnePicturePerSizeAndPalette)
{
    ThemeHost::instance().usePalette(QStringLiteral("blue_gold"));
    AppBackground first, second;
    for (AppBackground* page : {&first, &second}) {
        page->resize(640, 400);
        page->show();
    }
    QApplication::processEvents();
    const QImage a = first.grab().toImage(), b = second.grab().toImage();
    EXPECT_EQ(a, b);
    // Both pictures are brought to one format first, because a grab and a direct render may differ
    // in format while showing the same colours.
    EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32),
              AppBackground::render(QSize(640, 400)).convertToFormat(QImage::Format_RGB32));
    // Equal cache keys mean the very same picture, not merely one that looks alike. One pixel more
    // in height already asks for another.
    EXPECT_EQ(AppBackground::shared(QSize(640, 400)).cacheKey(), AppBackground::shared(QSize(640, 400)).cacheKey());
    EXPECT_NE(AppBackground::shared(QSize(640, 400)).cacheKey(), AppBackground::shared(QSize(640, 401)).cacheKey());

    ThemeHost::instance().usePalette(QStringLiteral("classic"));
    QApplication::processEvents();
    const QImage classic = first.grab().toImage();
    EXPECT_NE(classic, a);
    EXPECT_EQ(classic.convertToFormat(QImage::Format_RGB32),
              AppBackground::render(QSize(640, 400)).convertToFormat(QImage::Format_RGB32));
    ThemeHost::instance().usePalette(QStringLiteral("blue_gold"));
    // Back on the first palette the second page must match its earlier picture, so nothing of the
    // classic one may be left in use.
    EXPECT_EQ(second.grab().toImage(), b);
}

TEST(CommonViews, SlashGeometryInsetsFromTheWidth)
{
    // At 24 px the stroke is 24 / 12 = 2 and the inset 0.08 x 24 = 1.92, so the line ends at 24 -
    // 1.92 = 22.08.
    const SlashGeometry small = slashGeometry(QSizeF(24, 24));
    EXPECT_DOUBLE_EQ(small.width, 2.0);
    EXPECT_NEAR(small.line.x1(), 1.92, 1e-9);
    EXPECT_NEAR(small.line.y1(), 1.92, 1e-9);
    EXPECT_NEAR(small.line.x2(), 22.08, 1e-9);
    EXPECT_NEAR(small.line.y2(), 22.08, 1e-9);
    EXPECT_DOUBLE_EQ(slashGeometry(QSizeF(48, 48)).width, 4.0);
    // Both insets come from the width.
    const SlashGeometry tall = slashGeometry(QSizeF(24, 48));
    // An inset taken from the height would be 3.84 and end the line at 44.16 instead of 46.08.
    EXPECT_NEAR(tall.line.y2(), 48 - 1.92, 1e-9);
}

TEST(CommonViews, SurfaceMarginsCentringAndPageBodyGaps)
{
    auto* only = new QWidget;
    only->setFixedHeight(40);
    PageBody body({only});
    body.resize(2000, 800);
    body.show();
    QApplication::processEvents();
    QWidget* frame = body.appSurface()->surface();
    const QPoint frameTopLeft = frame->mapTo(&body, QPoint(0, 0));
    // The page is 2000 px wide but the surface stops at 1400, which leaves 600 px, about 300 on
    // either side.
    EXPECT_EQ(frame->width(), 1400);
    EXPECT_EQ(frameTopLeft.y(), 25); // no safe-area inset on a desktop window
    // Equal free space left and right (the scroll bar is off).
    const int right = body.width() - (frameTopLeft.x() + frame->width());
    EXPECT_NEAR(frameTopLeft.x(), right, 1);
    // One child still has an 18 px gap below it, inside the 16 px insets.
    EXPECT_EQ(frame->height(), 16 + 40 + 18 + 16);

    auto* content = new QWidget;
    content->setFixedHeight(10);
    AppSurface given(content, {.insets = QMargins(16, 16, 16, 16),
                               .margin = QMargins(0, 0, 0, 0),
                               .scrollable = false,
                               .maxWidth = 1160,
                               .opacity = 0.96});
    given.resize(800, 400);
    given.show();
    QApplication::processEvents();
    EXPECT_EQ(given.surface()->mapTo(&given, QPoint(0, 0)), QPoint(0, 0));
    // The maximum width is a cap, not a target: 800 lies below 1160, so without margins the
    // surface fills the whole width.
    EXPECT_EQ(given.surface()->width(), 800);
}

// Wrapped text is far taller at its narrowest than on a wide page; the page
// still ends where its last child and the surface under it end.
TEST(CommonViews, APageOfWrappedTextScrollsToItsEndAndNoFurther)
{
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        SCOPED_TRACE(size.width());
        QList<QWidget*> children;
        for (int i = 0; i < 12; ++i) {
            auto* text = new QLabel(
                QStringLiteral("Each absent slot keeps its assigned score for every missed frame. ").repeated(4));
            text->setWordWrap(true);
            children << text;
        }
        auto* last = new QWidget;
        last->setFixedHeight(40);
        children << last;
        PageBody body(children);
        body.resize(size);
        body.show();
        QApplication::processEvents();
        EXPECT_EQ(velmora::testing::scrollPastContent(&body), 0);
        QWidget* frame = body.appSurface()->surface();
        // Measured in the surface's own coordinates, so scrolling does not matter. Below the last
        // child come its 18 px gap and the 16 px inset: a child ending at 1000 needs a surface
        // 1034 high.
        EXPECT_EQ(last->mapTo(frame, QPoint(0, last->height())).y() + 18 + 16, frame->height());
    }
}

TEST(CommonViews, IdentityPanelVersionLineAndYear)
{
    SetClock time(DateTime::local(2026, 6, 1));
    AppIdentityPanel panel(AppL10n::l10n(), QStringLiteral("   "), nullptr, time.clock());
    panel.show();
    // A version of blanks hides the line. The panel is shown first because isVisible() is false
    // for a child of a hidden window whatever its own state.
    EXPECT_FALSE(panel.versionText()->isVisible());
    EXPECT_TRUE(panel.noticeText()->text().contains(QStringLiteral("2026")));
    panel.setVersionLabel(QStringLiteral("Version 1.0.0+1"));
    EXPECT_TRUE(panel.versionText()->isVisible());
    time.set(DateTime::local(2027, 1, 1));
    // The year is read from the clock again here, so an open panel can pass into 2027 without
    // being rebuilt.
    panel.refreshNotice();
    EXPECT_TRUE(panel.noticeText()->text().contains(QStringLiteral("2027")));
}

TEST(CommonViews, SummaryCardElidesLongTexts)
{
    SummaryCard card(QStringLiteral("Lanes 1-2"), QString(QStringLiteral("A very long value ")).repeated(10),
                     MaterialIcon::sportsScore, QStringLiteral("Scorekeeper access enabled"));
    card.resize(320, card.sizeHint().height());
    card.show();
    QApplication::processEvents();
    // U+2026 is the ellipsis. The 180 characters cannot fit in 320 px, and the label's text itself
    // is shortened, not just its painting.
    EXPECT_TRUE(card.valueText()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(card.captionText()->text(), QStringLiteral("Scorekeeper access enabled"));
}

TEST(AppEmptyScaffold, ShowsTheFooterUnderTheChild)
{
    auto* child = new QWidget;
    AppEmptyScaffold page(AppL10n::l10n(), child);
    page.resize(600, 400);
    page.show();
    QApplication::processEvents();
    auto* footer = page.findChild<AppPoweredByFooter*>();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), QStringLiteral("Powered by Quillory"));
    // QRect::bottom() is the last row inside the rectangle, so a footer touching the edge of a 400
    // px page ends at 399.
    EXPECT_EQ(footer->geometry().bottom(), page.height() - 1);
    // The + 1 turns the child's last row into the first row below it: the footer starts there,
    // with neither gap nor overlap.
    EXPECT_EQ(child->geometry().bottom() + 1, footer->geometry().top());
}
