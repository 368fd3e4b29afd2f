/*
 * Tests the pieces that screens are built on: the navigator's page stack, the modal overlay, the
 * notice queue and the refresh rules of a screen. They share one pattern: a call changes state at
 * once, while waiting coroutines, page deletion and refreshes follow from the event loop. So the
 * tests check the immediate state directly and use ASSERT_EVENTUALLY for the rest. Tasks are
 * started through a small helper that records their result, which lets a test see both that
 * nothing has resumed yet and what arrives later.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

#include "screens/shell/screen_base.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"

using namespace velmora;

namespace {

// Stands in for the store as a source of change signals. Q_OBJECT in a source file needs the
// generated moc file included at the end, or the build fails to link.
class Notifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};

// A screen with a field and a counter of the notifier's changes, as a real
// screen would show store state next to what the user types.
class FieldScreen : public ScreenBase {
    Q_OBJECT
public:
    FieldScreen(Notifier* notifier, int* changes) : ScreenBase(ViewContext{}), m_changes(changes)
    {
        watch(notifier);
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("nameField"));
        label = new QLabel(this);
        layout->addWidget(field);
        layout->addWidget(label);
    }
    // The Qt parent owns both widgets. The pointers have no value until the constructor has
    // created them, so no refresh may run before that.
    QLineEdit* field;
    QLabel* label;

protected:
    void refresh() override
    {
        // Shows the counter's value at the time of the refresh, so one late refresh is enough to
        // catch up with many changes.
        label->setText(QString::number(*m_changes));
        // Called on every refresh, with a text that differs from what the test types. It may
        // replace the field's text only when the user is not typing there.
        syncText(field, QStringLiteral("stored name"));
    }

private:
    // Points at a local of the test, which must outlive the screen.
    int* m_changes;
};

// A page whose object name tells which route built it. It has no parent, so whoever receives it
// has to take it over.
QWidget* page(const QString& name)
{
    auto* widget = new QLabel(name);
    widget->setObjectName(name);
    return widget;
}

// An empty optional means the task has not ended, which differs from a task that ended with an
// empty value.
template<typename T>
struct Captured {
    std::optional<T> value;
};

// Starts `task` and records its value when it ends.
template<typename T>
std::shared_ptr<Captured<T>> capture(QCoro::Task<T> task)
{
    // Shared by the test and the callback, so the callback still has somewhere to write if the
    // task ends after the test has let go of its copy.
    auto captured = std::make_shared<Captured<T>>();
    task.then([captured](T value) { captured->value = std::move(value); });
    return captured;
}

} // namespace

TEST(Navigator, RouteArgumentsReachTheFactoryThatTakesThem)
{
    Navigator navigator;
    navigator.setRouteFactory([](const QString& name) -> QWidget* { return page(name); });
    // A factory of names alone has no route that takes arguments.
    EXPECT_FALSE(navigator.pushNamed(QStringLiteral("/a"), QVariant(1)));
    // The refused push must leave the stack untouched.
    EXPECT_EQ(navigator.depth(), 0);
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/a")));

    // This factory builds a page only when arguments are given; a null page means there is no such
    // route.
    navigator.setRouteFactory([](const QString& name, const QVariant& arguments) -> QWidget* {
        return arguments.isValid() ? page(name + arguments.toString()) : nullptr;
    });
    // The argument goes into the page, named "/b-x", while the route name stays "/b".
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/b"), QVariant(QStringLiteral("-x"))));
    EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("/b-x"));
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/b"));
    // No arguments, so the factory returns null. The replacement has to fail before the stack is
    // cleared, and both pages, "/a" and "/b", stay.
    EXPECT_FALSE(navigator.replaceAllNamed(QStringLiteral("/c")));
    EXPECT_EQ(navigator.depth(), 2);
}

TEST(Navigator, PushPopReplaceAndResults)
{
    Navigator navigator;
    navigator.setRouteFactory(
        [](const QString& name) -> QWidget* { return name.startsWith(QLatin1Char('/')) ? page(name) : nullptr; });
    navigator.resize(400, 300);
    navigator.show();
    QSignalSpy changes(&navigator, &Navigator::currentChanged);

    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/")));
    // The first page cannot be popped, so the navigator does not end up empty.
    EXPECT_FALSE(navigator.canPop());
    EXPECT_FALSE(navigator.pop());
    EXPECT_FALSE(navigator.pushNamed(QStringLiteral("unknown")));
    EXPECT_EQ(navigator.depth(), 1);

    auto result = capture(navigator.pushForResult(page(QStringLiteral("picker")), QStringLiteral("/picker")));
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/picker"));
    EXPECT_TRUE(navigator.currentPage()->isVisible());
    // A plain widget deep in a page can ask for its route and its navigator, because both are
    // found by way of its parents.
    auto* child = new QWidget(navigator.currentPage());
    EXPECT_EQ(navigator.routeNameOf(child), QStringLiteral("/picker"));
    EXPECT_EQ(Navigator::of(child), &navigator);

    // A QPointer turns null when the page is deleted, which happens some time after the pop and
    // therefore needs a wait.
    QPointer<QWidget> picker = navigator.currentPage();
    EXPECT_TRUE(navigator.popPage(picker, QStringLiteral("chosen")));
    EXPECT_FALSE(result->value); // resumed from the event loop, not inside pop
    ASSERT_EVENTUALLY(result->value.has_value());
    EXPECT_EQ(result->value->toString(), QStringLiteral("chosen"));
    ASSERT_EVENTUALLY(picker.isNull());
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/"));

    // Replacing the stack answers a waiting opener with no value.
    navigator.pushNamed(QStringLiteral("/a"));
    auto dropped = capture(navigator.pushNamedForResult(QStringLiteral("/b")));
    // The stack is "/", "/a" and "/b". The replacement drops all three, and whoever waits on "/b"
    // must still be answered, or that coroutine would hang for good.
    EXPECT_EQ(navigator.depth(), 3);
    ASSERT_TRUE(navigator.replaceAllNamed(QStringLiteral("/history")));
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/history"));
    EXPECT_FALSE(navigator.replaceAllNamed(QStringLiteral("nothing")));
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/history"));
    ASSERT_EVENTUALLY(dropped->value.has_value());
    // An invalid value tells a dropped page from one that was closed with a result.
    EXPECT_FALSE(dropped->value->isValid());
    // The stack changed six times: "/", the picker, its pop, "/a", "/b" and the replacement. The
    // refused calls changed nothing, and the check asks for five or more.
    EXPECT_GE(changes.count(), 5);
}

TEST(ModalOverlay, AnswersEscapeAndClickOutside)
{
    QWidget window;
    window.resize(800, 600);
    auto* under = new QPushButton(QStringLiteral("under"), &window);
    // Covers the point (20, 20), which is clicked later. Without the overlay in between, that
    // click would reach this button.
    under->setGeometry(10, 10, 100, 40);
    ModalOverlay overlay(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(ModalOverlay::of(under), &overlay);

    // A button inside the dialog answers.
    auto* content = new QWidget;
    auto* yes = new QPushButton(QStringLiteral("Yes"), content);
    // The button passes itself, and the overlay it sits in is found from there, so dialog content
    // needs no pointer to the overlay.
    QObject::connect(yes, &QPushButton::clicked, yes, [yes] { ModalOverlay::answer(yes, true); });
    (new QVBoxLayout(content))->addWidget(yes);
    // The last argument is what the caller gets when the dialog is closed without an answer. It is
    // false here, so a true result can only come from the button.
    auto answered = capture(overlay.ask<bool>(content, ModalKind::dialog, false));
    EXPECT_EQ(overlay.openCount(), 1);
    const QRect panel = overlay.topPanel()->geometry();
    EXPECT_TRUE(window.rect().contains(panel));
    // Two pixels of slack, since centring odd and even widths rounds.
    EXPECT_NEAR(panel.center().x(), window.rect().center().x(), 2);
    QTest::mouseClick(yes, Qt::LeftButton);
    ASSERT_EVENTUALLY(answered->value.has_value());
    EXPECT_TRUE(*answered->value);
    EXPECT_EQ(overlay.openCount(), 0);

    // Esc answers the dismiss value.
    auto* field = new QLineEdit;
    auto escaped = capture(overlay.ask<bool>(field, ModalKind::dialog, false));
    // Focus moves into the dialog when it opens. Esc would otherwise go to the page below.
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_EVENTUALLY(escaped->value.has_value());
    EXPECT_FALSE(*escaped->value);

    // A click on the dimmed page outside a bottom sheet does too; the page
    // under it gets no click.
    QSignalSpy underClicks(under, &QPushButton::clicked);
    auto outside =
        capture(overlay.show(new QLabel(QStringLiteral("sheet")), ModalKind::bottomSheet, QStringLiteral("dismissed")));
    const QRect sheet = overlay.topPanel()->geometry();
    EXPECT_EQ(sheet.bottom(), window.rect().bottom());
    QWidget* layer = overlay.topPanel()->parentWidget();
    // The click is sent to the layer itself at the sheet's position, so the layer has to tell
    // inside from outside by the coordinates.
    QTest::mouseClick(layer, Qt::LeftButton, {}, sheet.center()); // inside: stays
    EXPECT_EQ(overlay.openCount(), 1);
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EVENTUALLY(outside->value.has_value());
    EXPECT_EQ(outside->value->toString(), QStringLiteral("dismissed"));
    EXPECT_EQ(underClicks.count(), 0);

    // A dialog whose window goes away answers its dismiss value.
    auto* other = new QWidget;
    auto* otherOverlay = new ModalOverlay(other);
    auto orphan = capture(otherOverlay->ask<int>(new QLabel(QStringLiteral("x")), ModalKind::dialog, -1));
    // The overlay is a child of this window and goes with it, so the -1 must be handed over during
    // destruction for the waiting task to end.
    delete other;
    ASSERT_EVENTUALLY(orphan->value.has_value());
    EXPECT_EQ(*orphan->value, -1);
}

TEST(NoticeHost, ShowsQueuedNoticesOneAfterAnother)
{
    QWidget window;
    window.resize(800, 600);
    // 40 ms in place of the default 4 seconds, so the queue runs through quickly.
    NoticeHost notices(&window, std::chrono::milliseconds(40));
    window.show();
    EXPECT_EQ(NoticeHost::kDefaultDuration, std::chrono::milliseconds(4000));
    EXPECT_EQ(NoticeHost::of(&window), &notices);
    QSignalSpy shown(&notices, &NoticeHost::noticeShown);

    notices.showNotice(QStringLiteral("first"));
    notices.showNotice(QStringLiteral("second"));
    notices.showNotice(QStringLiteral("third"));
    // The first notice shows at once and the others queue in the order given; a new notice does
    // not push out the current one.
    EXPECT_EQ(notices.currentText(), QStringLiteral("first"));
    EXPECT_EQ(notices.pendingTexts(), QStringList({QStringLiteral("second"), QStringLiteral("third")}));
    EXPECT_TRUE(notices.isVisible());
    EXPECT_LE(notices.geometry().bottom(), window.height());
    ASSERT_EVENTUALLY_EQ(notices.currentText(), QStringLiteral("second"));
    ASSERT_EVENTUALLY_EQ(notices.currentText(), QStringLiteral("third"));
    ASSERT_EVENTUALLY(!notices.isVisible());
    EXPECT_EQ(shown.count(), 3);
    EXPECT_EQ(notices.currentText(), QString());
}

TEST(ScreenBase, KeepsTypingAcrossManyChangesAndRefreshesOncePerTurn)
{
    Notifier notifier;
    int changes = 0;
    QScrollArea window;
    auto* screen = new FieldScreen(&notifier, &changes);
    // Much taller than the 300 pixel window, so that there is something to scroll and the position
    // 500 is within range.
    screen->setMinimumHeight(2000);
    window.setWidget(screen);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    screen->field->setFocus();
    QTest::keyClicks(screen->field, QStringLiteral("Lane tablet"));
    screen->field->setCursorPosition(4);
    window.verticalScrollBar()->setValue(500);

    // The event loop does not run inside this loop, so a hundred signals fall into one turn and
    // must lead to a single refresh, which shows the final count of 100.
    for (int i = 0; i < 100; ++i) {
        ++changes;
        emit notifier.changed();
    }
    EXPECT_TRUE(screen->isRefreshScheduled());
    ASSERT_EVENTUALLY_EQ(screen->label->text(), QStringLiteral("100"));
    EXPECT_EQ(screen->refreshCount(), 1);
    // Text, cursor, focus and scroll position are checked together, because a refresh that rebuilt
    // the widgets would lose them even if the text were put back.
    EXPECT_EQ(screen->field->text(), QStringLiteral("Lane tablet"));
    EXPECT_EQ(screen->field->cursorPosition(), 4);
    EXPECT_TRUE(screen->field->hasFocus());
    EXPECT_EQ(window.verticalScrollBar()->value(), 500);

    // Changes spread over turns refresh each turn; a field not being typed in
    // takes the stored text.
    for (int i = 0; i < 100; ++i) {
        ++changes;
        emit notifier.changed();
        // Ends the turn after each signal, so the refreshes do not merge: the 1 from before plus
        // 100 gives 101.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(screen->refreshCount(), 101);
    EXPECT_EQ(screen->field->text(), QStringLiteral("Lane tablet"));
    EXPECT_EQ(screen->field->cursorPosition(), 4);
    screen->field->clearFocus();
    // Losing focus is not a change of the notifier, so one more signal is sent to bring the
    // refresh that puts in the stored text.
    emit notifier.changed();
    ASSERT_EVENTUALLY_EQ(screen->field->text(), QStringLiteral("stored name"));

    // A view destroyed with a refresh pending is simply not refreshed.
    emit notifier.changed();
    delete screen;
    // Gives a leftover refresh the chance to run, which would touch the deleted screen.
    QCoreApplication::processEvents();
}

TEST(ScreenBase, PageUnderAnotherRefreshesWhenShownAgain)
{
    Notifier notifier;
    int changes = 0;
    Navigator navigator;
    auto* below = new FieldScreen(&notifier, &changes);
    navigator.push(below, QStringLiteral("/below"));
    navigator.show();
    navigator.push(page(QStringLiteral("/top")), QStringLiteral("/top"));
    // Counted once the page is covered, so refreshes from its time on top do not matter.
    const int before = below->refreshCount();
    ++changes;
    emit notifier.changed();
    QCoreApplication::processEvents();
    // A covered page does no work for a change, but it has to remember that it missed one. The pop
    // shows it again and the label catches up to 1.
    EXPECT_EQ(below->refreshCount(), before);
    navigator.pop();
    ASSERT_EVENTUALLY_EQ(below->label->text(), QStringLiteral("1"));
}

#include "building_layer_test.moc"
