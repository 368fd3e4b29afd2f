#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QLabel>
#include <optional>

#include "l10n/app_localizations.h"
#include "screens/shell/view_screen.h"
#include "widgets/app_bar.h"
#include "widgets/app_scaffold.h"
#include "widgets/load_state_stack.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"

#include "ui/eventually.h"
#include "ui/root_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

struct ProbeCount {
    int value = 0;
    bool operator==(const ProbeCount&) const = default;
};

struct ProbeRecord {
    bool found = false;
    QString name;
    bool operator==(const ProbeRecord&) const = default;
};

// Shows whatever value the test hands it and records every apply.
template<typename View>
class ViewScreenProbe : public ViewScreen<View> {
public:
    explicit ViewScreenProbe(const QString& notFound = {}, StoreUse use = StoreUse::none)
        : ViewScreen<View>(ViewContext{.texts = &AppL10n::l10n()}, use)
    {
        if (!notFound.isEmpty())
            this->holdPage(notFound, QStringLiteral("probeNotFound"));
    }
    void offer(View value)
    {
        next = std::move(value);
        this->refresh();
    }
    void offerWhole() { this->refreshWhole(); }

    struct Applied {
        std::optional<View> old;
        View view;
        bool operator==(const Applied&) const = default;
    };
    QList<Applied> applied;
    QLabel* page = nullptr;

private:
    View build() override { return next; }
    void apply(const View* old, const View& view) override
    {
        // The screen's own state is the new value by now.
        EXPECT_EQ(this->m_view, view);
        applied.append({old ? std::optional<View>(*old) : std::nullopt, view});
        if (!this->hasPage())
            this->setPage(page = new QLabel(QStringLiteral("page")));
    }

public:
    View next{};
};

using CountScreen = ViewScreenProbe<ProbeCount>;
using RecordScreen = ViewScreenProbe<ProbeRecord>;

} // namespace

TEST(ViewScreen, AppliesChangesOnlyAndHandsTheOldValue)
{
    CountScreen screen;
    screen.offer({1});
    screen.offer({1});
    screen.offer({2});
    screen.offer({2});
    screen.offerWhole(); // equal, applied whole again
    const QList<CountScreen::Applied> expected{{std::nullopt, {1}}, {ProbeCount{1}, {2}}, {std::nullopt, {2}}};
    EXPECT_EQ(screen.applied, expected);
    EXPECT_EQ(screen.view(), ProbeCount{2});
    // Without a held page there is no "not found" state.
    EXPECT_FALSE(screen.showsNotFound());
    EXPECT_EQ(screen.pageStates(), nullptr);
}

// The base does a screen's first refresh once the screen is built: before
// it first shows, or at the next turn of the event loop when it is not shown.
TEST(ViewScreen, TheFirstRefreshComesOnceTheScreenIsBuilt)
{
    using Applied = CountScreen::Applied;
    CountScreen shown({}, StoreUse::readOnce);
    shown.next = {7};
    EXPECT_TRUE(shown.applied.isEmpty());
    shown.show();
    EXPECT_EQ(shown.applied, QList<Applied>{(Applied{std::nullopt, {7}})});

    CountScreen hidden({}, StoreUse::readOnce);
    hidden.next = {3};
    EXPECT_TRUE(hidden.applied.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden.applied, QList<Applied>{(Applied{std::nullopt, {3}})});
    // Once only: both are past their first refresh.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.applied.size(), 1);
    EXPECT_EQ(hidden.applied.size(), 1);
}

TEST(ViewScreen, ARecordThatIsGoneShowsNotFoundAndComesBackWhole)
{
    RecordScreen screen(QStringLiteral("Team not found."));
    screen.resize(400, 300);
    screen.show();
    EXPECT_EQ(screen.pageStates()->state(), LoadStateStack::State::loading);

    // Missing from the start: no page is built.
    screen.offer({false, {}});
    EXPECT_TRUE(screen.showsNotFound());
    EXPECT_TRUE(screen.applied.isEmpty());
    auto* message = screen.findChild<QLabel*>(QStringLiteral("probeNotFound"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Team not found."));
    // A page of its own: the message in the middle, the app bar above it.
    const QPoint middle = message->mapTo(&screen, message->rect().center());
    EXPECT_NEAR(middle.x(), 200, 12);
    EXPECT_GT(middle.y(), 100);
    auto* bar = screen.findChild<AppAppBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LT(bar->mapTo(&screen, QPoint(0, bar->height())).y(), message->mapTo(&screen, QPoint()).y());

    screen.offer({true, QStringLiteral("Pin Pals")});
    screen.offer({true, QStringLiteral("Strikers")});
    EXPECT_FALSE(screen.showsNotFound());
    ASSERT_NE(screen.page, nullptr);
    EXPECT_TRUE(screen.page->isVisible());
    EXPECT_FALSE(message->isVisible());

    // Deleted meanwhile, then back: the page fills whole, not from the
    // value it showed before the gap.
    screen.offer({false, {}});
    EXPECT_TRUE(screen.showsNotFound());
    screen.offer({false, {}});
    screen.offer({true, QStringLiteral("Strikers")});
    const QList<RecordScreen::Applied> expected{
        {std::nullopt, {true, QStringLiteral("Pin Pals")}},
        {ProbeRecord{true, QStringLiteral("Pin Pals")}, {true, QStringLiteral("Strikers")}},
        {std::nullopt, {true, QStringLiteral("Strikers")}}};
    EXPECT_EQ(screen.applied, expected);
    EXPECT_FALSE(screen.showsNotFound());
    EXPECT_TRUE(screen.page->isVisible());
}

namespace {

struct BoardsView {
    bool found = true;
    int boards = 0;
    bool operator==(const BoardsView&) const = default;
};

// A page that makes its widgets with its first value, as a live sheet makes
// its team boards: a header, the boards, a footer, in a scrolling page; with
// a held page it is built on the first found value.
class BoardsScreen : public ViewScreen<BoardsView> {
public:
    BoardsScreen(const ViewContext& context, bool held, int boards)
        : ViewScreen(context, StoreUse::readOnce), m_held(held), m_count(boards)
    {
        if (held) {
            holdPage(QStringLiteral("gone"));
            return;
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(makePage());
    }
    QList<QWidget*> boards;
    QWidget* footer = nullptr;
    bool polished = false;
    // Whether the first apply() ran inside Qt's polish of the screen.
    std::optional<bool> builtWhilePolishing;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            polished = true;
        return ViewScreen::event(event);
    }

private:
    QWidget* makePage()
    {
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        rows->addWidget(new QLabel(QStringLiteral("header")));
        m_area = new QWidget;
        m_boards = new QBoxLayout(QBoxLayout::TopToBottom, m_area);
        rows->addWidget(m_area);
        footer = new QLabel(QStringLiteral("footer"));
        rows->addWidget(footer);
        rows->addStretch(1);
        return new AppScaffold({.context = context(), .body = new AppSurface(column, {.scrollable = true})});
    }
    BoardsView build() override { return {true, m_count}; }
    void apply(const BoardsView*, const BoardsView& view) override
    {
        if (!builtWhilePolishing)
            builtWhilePolishing = polished;
        if (m_held && !hasPage())
            setPage(makePage());
        while (boards.size() < view.boards) {
            auto* board = new QLabel(QStringLiteral("board %1").arg(boards.size()));
            board->setMinimumHeight(120);
            m_boards->addWidget(board);
            boards << board;
        }
    }

    bool m_held;
    int m_count;
    QWidget* m_area = nullptr;
    QBoxLayout* m_boards = nullptr;
};

} // namespace

// The first build comes before Qt polishes the screen for its first show,
// so what it makes is laid out like the rest of the page, with or without a
// held page.
TEST(ViewScreen, WidgetsMadeInTheFirstBuildAreLaidOut)
{
    RootFixture root(true);
    root.release();
    ASSERT_TRUE(root.waitStarted());
    root.window->resize(1024, 700);
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held page" : "own page");
        auto* screen = new BoardsScreen(root.app->context(), held, 2);
        root.app->navigator()->push(screen);
        ASSERT_EVENTUALLY(screen->isVisible() && screen->boards.size() == 2);
        EXPECT_EQ(screen->builtWhilePolishing, false);
        runPending();
        QWidget* previous = nullptr;
        for (QWidget* board : screen->boards) {
            EXPECT_TRUE(board->isVisible());
            EXPECT_GE(board->height(), 120);
            if (previous) {
                EXPECT_GE(board->mapTo(screen, QPoint()).y(),
                          previous->mapTo(screen, QPoint(0, previous->height())).y());
            }
            previous = board;
        }
        EXPECT_GE(screen->footer->mapTo(screen, QPoint()).y(),
                  previous->mapTo(screen, QPoint(0, previous->height())).y());
        root.app->navigator()->pop();
    }
}
