#include <gtest/gtest.h>

#include <QLabel>
#include <optional>

#include "l10n/app_localizations.h"
#include "screens/shell/view_screen.h"
#include "widgets/app_bar.h"
#include "widgets/load_state_stack.h"

using namespace velmora;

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
