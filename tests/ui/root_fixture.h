#pragma once
// A root view over a real store in test mode, with the splash second and
// the store's start in the test's hands, and the snapshots tests install.
#include <QDir>
#include <QMainWindow>
#include <QPainter>
#include <QTest>

#include "data/platform/app_environment.h"
#include "screens/shell/main_window.h"
#include "screens/shell/route_page.h"
#include "screens/shell/velmora_app.h"
#include "screens/shell/wake_lock.h"
#include "state/app_store.h"
#include "state/store_fakes.h"
#include "widgets/navigator.h"
#include "widgets/pending_result.h"

#include "test_build_settings.h"

namespace velmora::testing {

// Stands for the one-second timer; the test decides when the second is over.
class FakeSplashTimer final : public SplashTimer {
public:
    explicit FakeSplashTimer(std::shared_ptr<QStringList> log) : m_log(std::move(log)) {}
    void start(std::chrono::milliseconds delay, std::function<void()> fired) override
    {
        started = delay;
        m_fired = std::move(fired);
    }
    void cancel() override
    {
        m_log->append(QStringLiteral("timer cancelled"));
        m_fired = nullptr;
    }
    bool isActive() const override { return bool(m_fired); }
    void fire()
    {
        if (auto fired = std::exchange(m_fired, nullptr))
            fired();
    }
    std::optional<std::chrono::milliseconds> started;

private:
    std::shared_ptr<QStringList> m_log;
    std::function<void()> m_fired;
};

class RecordingWakeLock final : public WakeLock {
public:
    explicit RecordingWakeLock(std::shared_ptr<QStringList> log) : m_log(std::move(log)) {}
    void enable() override { m_log->append(QStringLiteral("wake lock on")); }
    void disable() override { m_log->append(QStringLiteral("wake lock off")); }

private:
    std::shared_ptr<QStringList> m_log;
};

// This process's environment with this build's settings, as the composition
// root hands them down.
inline AppEnvironment testEnvironment()
{
    AppEnvironment environment = AppEnvironment::fromProcess();
    environment.build = buildSettingsOfThisBuild();
    return environment;
}

// A test-run store, as the composition root builds it, that reads the time
// from `clock`.
inline std::function<std::unique_ptr<AppStore>()> storeOnClock(WallClock clock)
{
    return [clock] {
        AppEnvironment environment = testEnvironment();
        environment.clock = clock;
        return std::make_unique<AppStore>(environment);
    };
}

// A root view over a real store in test mode (in-memory database, no-op
// transport) whose start waits for `release()` and whose splash second
// ends with `endSplashSecond()`.
struct RootFixture {
    explicit RootFixture(bool testRun = false, std::function<std::unique_ptr<AppStore>()> createStore = {})
    {
        VelmoraAppOptions options;
        options.testRun = testRun;
        options.createStore =
            createStore ? std::move(createStore) : [] { return std::make_unique<AppStore>(testEnvironment()); };
        const PendingResult<bool> gate = m_gate;
        options.startStore = [gate](AppStore& store) -> QCoro::Task<> {
            co_await gate;
            co_await store.initialize();
        };
        options.createSplashTimer = [this] {
            auto timer = std::make_unique<FakeSplashTimer>(log);
            splashTimer = timer.get();
            return timer;
        };
        options.wakeLock = std::make_unique<RecordingWakeLock>(log);
        options.splashHeader = sampleHeader();
        window = createMainWindow(std::move(options));
        // The program's own size whatever the offscreen screen's (on a
        // smaller screen it opens maximized); tests resize it as they need.
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(kMainWindowX, kMainWindowY, kMainWindowWidth, kMainWindowHeight);
        app = qobject_cast<VelmoraApp*>(window->centralWidget());
        window->show();
    }

    static QImage sampleHeader()
    {
        QImage image(1920, 823, QImage::Format_RGB32);
        image.fill(QColor(0x0D47A1));
        QPainter painter(&image);
        painter.setPen(QPen(Qt::white, 24));
        painter.drawRect(image.rect().adjusted(12, 12, -12, -12));
        QFont font = painter.font();
        font.setPixelSize(260);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("VELMORA"));
        return image;
    }

    void release() const { m_gate.answer(true); }
    bool waitStarted() const
    {
        return QTest::qWaitFor([&] { return app->store().isInitialized(); }, 60000);
    }
    void endSplashSecond() const { splashTimer->fire(); }

    RoutePage* topPage() const { return qobject_cast<RoutePage*>(app->navigator()->currentPage()); }
    QWidget* topContent() const { return topPage() ? topPage()->content() : nullptr; }

    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    FakeSplashTimer* splashTimer = nullptr;
    std::unique_ptr<QMainWindow> window;
    VelmoraApp* app = nullptr;

private:
    PendingResult<bool> m_gate;
};

// Installs a whole snapshot as the store does for a provisioning import.
inline void install(AppStore& store, AppSnapshot snapshot)
{
    QCoro::Task<> task = AppStoreTestAccess::installSnapshot(store, std::move(snapshot), false);
    QCoro::waitFor(task);
}

inline AppSnapshot clubSnapshot(const QString& clubName, DeviceMode mode)
{
    AppSnapshot snapshot = AppSnapshot::empty();
    snapshot.hasCompletedWelcome = true;
    snapshot.club.name = clubName;
    snapshot.deviceAccess.mode = mode;
    snapshot.deviceAccess.deviceId = QStringLiteral("device-this");
    return snapshot;
}

inline QString screenshotPath(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/shell");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

} // namespace velmora::testing
