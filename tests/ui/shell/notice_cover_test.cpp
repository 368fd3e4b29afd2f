// A notice on the real window covers none of the page's controls where the
// page leaves room for it, and where it leaves none the notice stands aside
// while the pointer is over it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGridLayout>
#include <QPushButton>
#include <QTest>

#include "screens/shell/app_routes.h"
#include "ui/eventually.h"
#include "ui/started_root.h"
#include "widgets/app_scaffold.h"
#include "widgets/notice_host.h"

using namespace velmora;
using namespace velmora::testing;

namespace notice_cover_test {

const QString kLongNotice =
    QStringLiteral("Lane Tablet 3 connected. The setup of lanes 5-6 was sent again to it and to the TV display.");

// The part of `widget` in sight (cut by the scroll areas above it), in
// `host`'s frame.
QRect shownArea(const QWidget* widget, const QWidget* host)
{
    QRect area = widget->rect();
    for (const QWidget* at = widget; at != host && !area.isEmpty(); at = at->parentWidget())
        area = area.translated(at->pos()) & at->parentWidget()->rect();
    return area;
}

TEST(NoticeCover, ANoticeLeavesThePageControlsInSight)
{
    StartedRoot root(clubSnapshot(QStringLiteral("Lakeside Lanes"), DeviceMode::admin));
    ASSERT_TRUE(root.started);
    NoticeHost* notices = root.app->notices();
    const struct {
        QString route;
        QString control; // the control the notice used to lie over at 1024 x 600
        const char* name;
    } pages[] = {
        {AppRoutes::dataRecovery, QStringLiteral("resetToEmptyButton"), "data_recovery"},
        {AppRoutes::history, QStringLiteral("historyFilter-2"), "history"},
    };
    for (const QSize size : {QSize(1024, 600), QSize(1280, 720), QSize(800, 1280)}) {
        SCOPED_TRACE(size.width());
        root.window->resize(size);
        for (const auto& c : pages) {
            SCOPED_TRACE(c.name);
            root.app->navigator()->replaceAllNamed(c.route);
            QWidget* page = nullptr;
            ASSERT_EVENTUALLY((page = root.app->navigator()->currentPage())
                              && page->findChild<QAbstractButton*>(c.control)
                              && page->findChild<QAbstractButton*>(c.control)->isVisible());
            runPending();
            auto* control = page->findChild<QAbstractButton*>(c.control);
            ASSERT_FALSE(shownArea(control, root.app).isEmpty()) << "the control is in sight";

            notices->showNotice(kLongNotice);
            runPending();
            ASSERT_TRUE(notices->isVisible());
            const QRect notice = notices->geometry();
            EXPECT_FALSE(notice.intersects(shownArea(control, root.app)));
            // Nor any other button of the page, nor the bottom navigation.
            for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(root.app))
                    continue;
                EXPECT_FALSE(notice.intersects(shownArea(button, root.app)))
                    << button->objectName().toStdString() << " " << button->text().toStdString();
            }
            for (AppNavigationBar* bar : page->findChildren<AppNavigationBar*>()) {
                if (!bar->isVisible())
                    continue;
                EXPECT_FALSE(notice.intersects(shownArea(bar, root.app)));
            }
            EXPECT_FALSE(notices->coversControl());
            EXPECT_TRUE(root.app->rect().contains(notice));
            QTest::qWait(60);
            EXPECT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("notice_%1_%2x%3.png")
                                                                    .arg(QLatin1String(c.name))
                                                                    .arg(size.width())
                                                                    .arg(size.height()))));
            notices->dismissCurrent();
        }
    }
}

// A page of buttons from edge to edge leaves the notice no room: it stays
// at its place and steps aside while the pointer is over it, back when the
// pointer goes.
TEST(NoticeCover, WithoutRoomTheNoticeStepsAsideFromThePointer)
{
    QWidget window;
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 4; ++column) {
            auto* button = new QPushButton(QStringLiteral("%1-%2").arg(row).arg(column));
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            grid->addWidget(button, row, column);
        }
    auto* notices = new NoticeHost(&window);
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    runPending();

    notices->showNotice(kLongNotice);
    runPending();
    ASSERT_TRUE(notices->isVisible());
    EXPECT_TRUE(notices->coversControl());
    const QRect home = notices->geometry();
    EXPECT_EQ(home.bottom() + 1, window.height() - 24) << "at the foot of the window";

    // The pointer over the notice: it moves off the pointer, inside the window.
    const QPoint over = home.center();
    QTest::mouseMove(window.windowHandle(), over);
    ASSERT_EVENTUALLY(!notices->geometry().contains(over));
    EXPECT_TRUE(window.rect().contains(notices->geometry()));
    EXPECT_TRUE(notices->isVisible());
    // Still over the place it left: it stays aside.
    QTest::mouseMove(window.windowHandle(), over + QPoint(5, 0));
    runPending();
    EXPECT_FALSE(notices->geometry().contains(over + QPoint(5, 0)));

    // The pointer goes elsewhere, clear of both: the notice returns.
    const QPoint clear(2, 2);
    ASSERT_FALSE(home.contains(clear));
    ASSERT_FALSE(notices->geometry().contains(clear));
    QTest::mouseMove(window.windowHandle(), clear);
    ASSERT_EVENTUALLY_EQ(notices->geometry(), home);

    // A tap on the button under the notice still reaches it.
    auto* under = qobject_cast<QPushButton*>(window.childAt(home.center()));
    ASSERT_TRUE(under);
    int clicks = 0;
    QObject::connect(under, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, home.center());
    EXPECT_EQ(clicks, 1);
}

} // namespace notice_cover_test
