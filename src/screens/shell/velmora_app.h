#pragma once
// The root view: owns the one store for the life of the application, keeps
// the display awake, shows the start-up splash until both one second has
// passed and the store has started, and holds the page stack with its
// dialogs and notices. Every store change applies the club's palette and
// makes every routed page decide again what it shows.
#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/shell/wake_lock.h"
#include "widgets/view_context.h"

namespace velmora {

class LoadingView;
class ErrorNotice;
struct AppEnvironment;

// The splash's one-shot timer, replaceable so tests control when it fires.
class SplashTimer {
public:
    virtual ~SplashTimer() = default;
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fired) = 0;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};
std::unique_ptr<SplashTimer> createSplashTimer();

class SecureStorage;
// Reads the record key from `storage` and lets it go: the store's database
// reads it again, from a keyring that has answered by then.
std::function<QCoro::Task<>()> recordKeyReader(std::shared_ptr<SecureStorage> storage);

struct VelmoraAppOptions {
    // A test run: no splash delay, and so no timer.
    bool testRun = false;
    std::function<std::unique_ptr<AppStore>()> createStore;
    // Starts the store; not awaited by the root view.
    std::function<QCoro::Task<>(AppStore&)> startStore;
    // Reads the record key before the store loads, so a keyring that does not
    // give it stops the start before any data is opened. None: no such step.
    std::function<QCoro::Task<>()> readRecordKey;
    std::function<std::unique_ptr<SplashTimer>()> createSplashTimer;
    std::unique_ptr<WakeLock> wakeLock;
    std::optional<QImage> splashHeader; // none: the application's asset

    // The environment's test-run flag and a store over its services; the
    // standard timer and wake lock.
    static VelmoraAppOptions from(const AppEnvironment& environment);
};

class VelmoraApp : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSplashDuration{1000};

    explicit VelmoraApp(VelmoraAppOptions options, QWidget* parent = nullptr);
    ~VelmoraApp() override;

    AppStore& store() const { return *m_store; }
    const ViewContext& context() const { return m_context; }
    Navigator* navigator() const { return m_context.navigator; }
    ModalOverlay* overlay() const { return m_context.overlay; }
    NoticeHost* notices() const { return m_context.notices; }
    // Shown above the pages for as long as saves keep failing.
    QWidget* savingFailedBar() const;
    // What the bar says; empty while saves succeed.
    QString savingFailedText() const;

    bool isSplashShown() const { return m_splash != nullptr; }
    LoadingView* splash() const { return m_splash; }
    bool splashElapsed() const { return m_splashElapsed; }
    bool hasSplashTimer() const { return m_splashTimer != nullptr; }
    // Why the store could not start, when its start-up failed as a whole.
    const std::optional<QString>& startFailure() const { return m_startFailure; }
    // The start failed because the keyring did not give the record key (or
    // take a new one): worth trying again once the keyring answers.
    bool keyringFailed() const;
    // Starts again with a new store and new pages, reading the key first;
    // false (and nothing done) unless the start failed for a keyring reason.
    bool retryStart();

    // Builds the page of a route name: a table route, "/" or a lane display
    // name; nullptr when the name has no route.
    QWidget* buildRoute(const QString& routeName, const QVariant& arguments);

    // The window is closing: lets go of the wake lock, the splash timer and
    // the store as disposal does, and answers how the store's closing ends
    // (AppStore::closed).
    QFuture<std::optional<QString>> closeStore();

signals:
    // The root's own state changed (the store's start failed); routed pages
    // decide again.
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool storeStarted() const;
    void scheduleUpdate();
    void applyState();
    void onSplashElapsed();
    // Keeps the store alive until its start returns, even past the root.
    QCoro::Task<> start(std::shared_ptr<AppStore> store);
    QString loadFailureText() const;
    void attachStore();
    // The bar follows the store's saves: shown with their failure, or gone.
    void showSavingState();
    // Wake lock, timer, store; once.
    void release();

    std::shared_ptr<AppStore> m_store;
    std::unique_ptr<WakeLock> m_wakeLock;
    std::unique_ptr<SplashTimer> m_splashTimer;
    std::function<std::unique_ptr<AppStore>()> m_createStore;
    std::function<QCoro::Task<>(AppStore&)> m_startStore;
    std::function<QCoro::Task<>()> m_readRecordKey;
    std::unique_ptr<AppLocalizations> m_texts;
    ViewContext m_context;
    QImage m_splashHeader;
    std::unique_ptr<PageShell> m_shell;
    ErrorNotice* m_savingFailed = nullptr;
    LoadingView* m_splash = nullptr;
    bool m_splashElapsed = false;
    bool m_updateScheduled = false;
    std::optional<QString> m_startFailure;
    bool m_keyReadFailed = false;
    bool m_released = false;
};

} // namespace velmora
