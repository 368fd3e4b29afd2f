#pragma once
// A started root view over a store in test mode with a club installed, for
// the settings pages' tests, and where their pictures go.
#include <QDir>
#include <QLabel>

#include "screens/shell/route_page.h"
#include "widgets/navigator.h"

#include "ui/eventually.h"
#include "ui/root_fixture.h"
#include "ui/store_drain.h"

namespace velmora::testing {

struct SettingsRoot : RootFixture {
    // A real store of a test run (no-op transport) with `snapshot`.
    explicit SettingsRoot(AppSnapshot snapshot) : RootFixture(true)
    {
        release();
        started = waitStarted();
        install(app->store(), std::move(snapshot));
    }
    // The store the test made (fakes it can tell to fail), loaded with
    // what its repository holds.
    explicit SettingsRoot(std::function<std::unique_ptr<AppStore>()> createStore)
        : RootFixture(true, std::move(createStore))
    {
        release();
        started = waitStarted();
    }
    ~SettingsRoot() { drainStore(app->store()); }

    // Opens a route and answers the page's screen once it shows.
    template<typename Screen>
    Screen* open(const QString& route)
    {
        if (!app->navigator()->pushNamed(route))
            return nullptr;
        (void)QTest::qWaitFor([&] { return qobject_cast<Screen*>(topContent()) && topContent()->isVisible(); }, 5000);
        return qobject_cast<Screen*>(topContent());
    }
    // Shows a screen built here as the top page.
    template<typename Screen>
    Screen* show(Screen* screen)
    {
        app->navigator()->push(screen);
        (void)QTest::qWaitFor([&] { return screen->isVisible(); }, 5000);
        return screen;
    }

    bool started = false;
};

inline AppSnapshot adminClub()
{
    AppSnapshot snapshot = clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin);
    snapshot.club.id = QStringLiteral("club-riverside");
    return snapshot;
}

inline QString settingsScreenshot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/settings");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

inline QString noticeNow(const SettingsRoot& root)
{
    return root.app->notices()->currentText();
}

} // namespace velmora::testing
