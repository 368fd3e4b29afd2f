/*
 * Runs settings transforms through applySettingsChange and checks both the stored result and the
 * notice the user sees. A helper coroutine awaits the call and then sets a flag, which the tests
 * wait for before looking at the store or the notice. The cases are a save with a message, a
 * silent save, a transform that throws, and a store that refuses to save because its data could
 * not be loaded.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include "screens/settings/settings_changes.h"
#include "widgets/notice_host.h"

#include "ui/root_fixture.h"
#include "ui/store_drain.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

struct Saved {
    bool done = false;
};

// The flag is set only if the await returns normally. An exception leaving applySettingsChange
// would keep it false, and the caller's wait would fail, so even the failing cases check that
// nothing escapes.
QCoro::Task<> apply(ViewContext context, SettingsTransform transform, std::optional<QString> message, Saved* saved)
{
    co_await applySettingsChange(context, std::move(transform), std::move(message));
    saved->done = true;
}

} // namespace

TEST(ApplySettingsChange, SavesAndTellsWhatHappenedWithoutEverFailing)
{
    RootFixture root(true);
    root.release();
    ASSERT_TRUE(root.waitStarted());
    const ViewContext& context = root.app->context();
    NoticeHost* notices = root.app->notices();
    AppStore& store = root.app->store();

    // Saved with a message, then without one.
    Saved first;
    apply(
        context,
        [](ApplicationSettings s) {
            s.tvDisplayPort = 9191;
            return s;
        },
        QStringLiteral("Ports saved."), &first);
    ASSERT_EVENTUALLY(first.done);
    EXPECT_EQ(store.settings().tvDisplayPort, 9191);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Ports saved."));
    notices->dismissCurrent();
    Saved second;
    apply(
        context,
        [](ApplicationSettings s) {
            s.showIdleLaneDisplayStates = !s.showIdleLaneDisplayStates;
            return s;
        },
        std::nullopt, &second);
    ASSERT_EVENTUALLY(second.done);
    // Pending work runs first, so that a notice still on its way would show up in the check for an
    // empty text.
    runPending();
    EXPECT_EQ(notices->currentText(), QString());

    // Any other failure is named behind the fixed prefix; a plain error
    // reads as its message, with no error class name.
    Saved broken;
    // The exception comes from the transform itself, so this failure happens while the new
    // settings are being made.
    apply(
        context, [](const ApplicationSettings&) -> ApplicationSettings { throw std::runtime_error("disk full"); },
        std::nullopt, &broken);
    ASSERT_EVENTUALLY(broken.done);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Could not save the setting: disk full"));
    drainStore(store);
}

TEST(ApplySettingsChange, ARefusalOfTheStoreShowsItsMessageUnchanged)
{
    StoreFakes fakes;
    fakes.repository->loadError = QStringLiteral("database disk image is malformed");
    RootFixture root(true, [&fakes] { return fakes.makeStore(); });
    root.release();
    ASSERT_TRUE(root.waitStarted());
    Saved refused;
    // The success message is passed in as well, so the check below also shows that a refusal
    // replaces it, and that the refusal's text carries no "Could not save the setting" prefix.
    apply(
        root.app->context(),
        [](ApplicationSettings s) {
            s.adminPin = QStringLiteral("8642");
            return s;
        },
        QStringLiteral("Admin PIN saved."), &refused);
    ASSERT_EVENTUALLY(refused.done);
    ASSERT_EVENTUALLY_EQ(root.app->notices()->currentText(),
                         QStringLiteral("Saved data could not be loaded, so nothing is saved for now. Restore a backup "
                                        "or reset all data to go on."));
}
