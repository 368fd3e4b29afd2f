/*
 * Builds the root widget's start-up, page routing and shutdown around one store. The constructor
 * makes the store, connects it, pushes the home route, lays the splash over the pages and launches
 * the coroutine start(), which reads the record key, then starts the store. Store changes and
 * start failures lead through scheduleUpdate() to applyState(), which sets the palette and drops
 * the splash. Pages built by buildRoute() for routes that follow the store watch both the store
 * and this widget to choose what they show. retryStart() swaps in a new store after a keyring
 * failure, so work begun for the old one must check that it is still current.
 */
#include "screens/shell/velmora_app.h"

#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

#include "data/platform/app_environment.h"
#include "data/security/record_key_store.h"
#include "data/security/secure_storage.h"
#include "l10n/common_texts.h"
#include "l10n/shell_texts.h"
#include "screens/general/load_failed_screen.h"
#include "screens/shell/admin_access_sheet.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/command_runner.h"
#include "screens/shell/error_words.h"
#include "screens/shell/loading_view.h"
#include "screens/shell/match_refusal_notices.h"
#include "screens/shell/route_page.h"
#include "screens/shell/route_table.h"
#include "screens/shell/wake_lock.h"
#include "state/app_store.h"
#include "state/save_watch.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "theme/theme_transition.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/panels.h"

namespace velmora {

namespace {

class QtSplashTimer final : public SplashTimer {
public:
    void start(std::chrono::milliseconds delay, std::function<void()> fired) override
    {
        m_timer.setSingleShot(true);
        // Drops the callback of an earlier start(); without this a restarted timer would call both
        // the old and the new one.
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fired));
        m_timer.start(delay);
    }
    void cancel() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// The shell's services to the page frame.
class AppPageShell final : public PageShell {
public:
    QString routeForSection(AppSection section) const override { return routeFor(section); }
    void openAdminAccess(const ViewContext& context) override
    {
        // The sheet belongs to the window, not to the page that opened it.
        runCommand(context.navigator, context, QStringLiteral("AdminAccessSheet.show"), showAdminAccessSheet(context),
                   Failure::logOnly());
    }
};

const QString kLoading = QStringLiteral("loading");
const QString kLoadFailed = QStringLiteral("loadFailed");
const QString kLocked = QStringLiteral("locked");
const QString kScreen = QStringLiteral("screen");

// The text of a SecureStorageError: the keyring failed, not the data.
bool isKeyringFailureText(const QString& errorText)
{
    // The store reports its load failure as text, so the kind of error is recognised by how that
    // text begins. Words put in front of it elsewhere would stop the match, and retryStart() would
    // then refuse.
    return errorText.startsWith(SecureStorageError(QString()).text());
}

// Takes the pointer by value so that the coroutine frame owns the storage while the read is
// suspended. The key is discarded; a failed read leaves as the task's exception, which start()
// collects.
QCoro::Task<> readKeyOnce(std::shared_ptr<SecureStorage> storage)
{
    SecureRecordKeyStore keys(std::move(storage));
    co_await keys.read();
}

} // namespace

std::unique_ptr<SplashTimer> createSplashTimer()
{
    return std::make_unique<QtSplashTimer>();
}

std::function<QCoro::Task<>()> recordKeyReader(std::shared_ptr<SecureStorage> storage)
{
    // The lambda is a plain function that hands a copy to the coroutine: a coroutine lambda would
    // keep its captures in the closure, which may be gone when it resumes. The copy also leaves
    // the reader usable for another attempt.
    return [storage = std::move(storage)] { return readKeyOnce(storage); };
}

VelmoraAppOptions VelmoraAppOptions::from(const AppEnvironment& environment)
{
    VelmoraAppOptions options;
    options.testRun = environment.testRun;
    // Captures a copy of the environment, as the factory outlives this call and runs again on each
    // successful retryStart().
    options.createStore = [environment] {
        return createWatchedStore(createPersistenceServices(environment), AppStoreOptions::from(environment));
    };
    if (!environment.testRun)
        options.readRecordKey = recordKeyReader(environment.secureStorage);
    return options;
}

VelmoraApp::VelmoraApp(VelmoraAppOptions options, QWidget* parent)
    : QWidget(parent), m_wakeLock(options.wakeLock ? std::move(options.wakeLock) : createPlatformWakeLock()),
      m_createStore(std::move(options.createStore)),
      m_startStore(options.startStore ? std::move(options.startStore)
                                      : [](AppStore& store) { return store.initialize(); }),
      m_readRecordKey(std::move(options.readRecordKey)),
      m_texts(AppLocalizationsDelegate::load(QLocale(QLocale::English))),
      m_splashHeader(options.splashHeader ? *options.splashHeader : loadSplashHeaderImage()),
      m_shell(std::make_unique<AppPageShell>())
{
    setObjectName(QStringLiteral("velmoraApp"));
    m_wakeLock->enable();
    // Assigned here and not in the initialiser list: m_store is declared before m_createStore, so
    // the factory would not exist yet there.
    m_store = m_createStore();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Above the pages, in its own room, so it covers nothing: a change made
    // while saves fail lives only in memory and must not look saved.
    m_savingFailed = new ErrorNotice(QString(), MaterialIcon::warningAmber, ErrorNotice::Form::strip);
    m_savingFailed->setObjectName(QStringLiteral("savingFailedBar"));
    m_savingFailed->hide();
    layout->addWidget(m_savingFailed);
    auto* navigator = new Navigator(this);
    layout->addWidget(navigator, 1);
    // Children made later lie above earlier ones, so the order is pages, dialogs, notices. The
    // context must be filled before attachStore(), which may need its texts, and before the first
    // page is built from it.
    m_context = ViewContext{m_store.get(),        navigator,     new ModalOverlay(this),
                            new NoticeHost(this), m_texts.get(), m_shell.get()};

    if (options.testRun) {
        m_splashElapsed = true;
    } else {
        m_splashTimer = options.createSplashTimer ? options.createSplashTimer() : createSplashTimer();
        m_splashTimer->start(kSplashDuration, [this] { onSplashElapsed(); });
    }

    // Connected before start() runs, so that changes made during the start are not missed. The
    // route factory likewise has to be set before the first push.
    attachStore();
    navigator->setRouteFactory(
        [this](const QString& name, const QVariant& arguments) { return buildRoute(name, arguments); });
    navigator->pushNamed(AppRoutes::home);

    m_splash = new LoadingView(m_splashHeader, m_context.l10n(), this);
    m_splash->setGeometry(rect());
    // Made last, the splash would cover everything; this puts it above pages and dialogs but
    // leaves notices readable.
    m_splash->stackUnder(m_context.notices);
    m_splash->show();

    if (!m_store->isInitialized())
        runCommand(this, m_context, QStringLiteral("VelmoraApp.start"), start(m_store), Failure::logOnly());
    // Sets the palette without waiting for a store change. In a test run with a store that is
    // already initialized, it also removes the splash before the constructor returns.
    applyState();
}

VelmoraApp::~VelmoraApp()
{
    // The pages go first, as views are disposed before the state above them.
    delete m_context.navigator;
    release();
}

void VelmoraApp::release()
{
    // Both closeStore() and the destructor come here, usually one after the other, and the store
    // must be disposed once.
    if (m_released)
        return;
    m_released = true;
    m_wakeLock->disable();
    if (m_splashTimer)
        m_splashTimer->cancel();
    m_store->dispose();
}

QFuture<std::optional<QString>> VelmoraApp::closeStore()
{
    release();
    // The store pointer is kept after disposal, so the result of its closing can still be asked
    // for.
    return m_store->closed();
}

void VelmoraApp::attachStore()
{
    connect(m_store.get(), &AppStore::changed, this, &VelmoraApp::scheduleUpdate);
    // The admin device's refusals are told as their answers come, on any
    // page; answers of one turn are told together.
    connect(
        m_store.get(), &AppStore::matchRefused, this,
        [this] { tellMatchRefusals(*m_store, *m_context.notices, m_context.l10n()); }, Qt::QueuedConnection);
    // Saves that fail are told for as long as they fail; the next good save
    // takes the bar away.
    if (SaveWatch* saves = SaveWatch::of(*m_store)) {
        connect(saves, &SaveWatch::failureChanged, this, &VelmoraApp::showSavingState);
        connect(saves, &SaveWatch::failureReasonChanged, this, &VelmoraApp::showSavingState);
    }
    // Brings the bar in line with the store just attached; after a retry this clears a message
    // left by the old one.
    showSavingState();
}

void VelmoraApp::showSavingState()
{
    const SaveWatch* saves = SaveWatch::of(*m_store);
    if (!saves || !saves->failure()) {
        m_savingFailed->hide();
        return;
    }
    m_savingFailed->setMessage(
        m_context.l10n().table<ShellTexts>().savingFailed(errorInPlainWords(saves->failureError())));
    m_savingFailed->show();
}

QWidget* VelmoraApp::savingFailedBar() const
{
    return m_savingFailed;
}

QString VelmoraApp::savingFailedText() const
{
    // Asks for the bar's own hidden flag, since isVisible() would also be false while the window
    // itself is not shown.
    return m_savingFailed->isHidden() ? QString() : m_savingFailed->text();
}

bool VelmoraApp::keyringFailed() const
{
    if (m_keyReadFailed)
        return true;
    // The key is also written by the store on a first start, and read again.
    const std::optional<QString>& loadFailure = m_store->loadFailureText();
    return loadFailure && isKeyringFailureText(*loadFailure);
}

bool VelmoraApp::retryStart()
{
    // While a retry is under way the new store has neither initialized nor failed, so
    // storeStarted() is false and a second request does nothing.
    if (!storeStarted() || !keyringFailed())
        return false;
    // The old store and the pages over it go; nothing was loaded or saved,
    // so a new store starts from the file as at a first start.
    std::shared_ptr<AppStore> old = std::exchange(m_store, std::shared_ptr<AppStore>(m_createStore()));
    m_startFailure.reset();
    m_keyReadFailed = false;
    // The old store lives on until the queued call below, and its signals must not update a root
    // that already shows the new one.
    disconnect(old.get(), nullptr, this, nullptr);
    if (SaveWatch* saves = SaveWatch::of(*old))
        disconnect(saves, nullptr, this, nullptr);
    // The context and connections must point at the new store before the navigator builds pages
    // from them.
    m_context.store = m_store.get();
    attachStore();
    m_context.navigator->replaceAllNamed(QStringLiteral("/"));
    old->dispose();
    // Released after the old pages, which are deleted later too.
    QMetaObject::invokeMethod(
        this, [old] {}, Qt::QueuedConnection);
    emit changed();
    runCommand(this, m_context, QStringLiteral("VelmoraApp.start"), start(m_store), Failure::logOnly());
    scheduleUpdate();
    return true;
}

bool VelmoraApp::storeStarted() const
{
    // A failed start counts as started: the wait is over, so the splash may go and the failure can
    // be shown.
    return m_store->isInitialized() || m_startFailure.has_value();
}

QString VelmoraApp::loadFailureText() const
{
    if (m_startFailure)
        return *m_startFailure;
    return m_store->loadFailureText().value_or(QString());
}

QCoro::Task<> VelmoraApp::start(std::shared_ptr<AppStore> store)
{
    // The root may be deleted while this coroutine is suspended, so members are touched after a
    // wait only once `self` is checked. The store comparison drops results that belong to a store
    // retryStart() has replaced.
    QPointer<VelmoraApp> self(this);
    // Runs a copy of the reader, so its captures last through the wait even if the root goes.
    if (std::function<QCoro::Task<>()> readKey = m_readRecordKey) {
        const std::exception_ptr keyError = (co_await outcomeOf(readKey())).error;
        // Only a keyring that did not answer stops here: a damaged entry is
        // the database's to meet, as it always was.
        if (keyError && failureAs<SecureStorageError>(keyError)) {
            logFailure(QStringLiteral("VelmoraApp.readRecordKey"), keyError);
            if (self && self->m_store == store) {
                self->m_startFailure = failureDescription(keyError);
                self->m_keyReadFailed = true;
                emit self->changed();
                self->scheduleUpdate();
            }
            // Ends without rethrowing, as the failure is already logged and recorded; the store is
            // never started on this path.
            co_return;
        }
        if (!self || self->m_store != store)
            co_return;
    }
    const std::exception_ptr error = (co_await outcomeOf(m_startStore(*store))).error;
    if (!error)
        co_return;
    logFailure(QStringLiteral("VelmoraApp.start"), error);
    // A store that cannot start would keep the splash for ever.
    if (self && self->m_store == store && !store->isInitialized()) {
        self->m_startFailure = failureDescription(error);
        emit self->changed();
        self->scheduleUpdate();
    }
}

void VelmoraApp::onSplashElapsed()
{
    m_splashElapsed = true;
    applyState();
}

void VelmoraApp::scheduleUpdate()
{
    // Several changes in one turn of the event loop, say three, lead to one applyState().
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QMetaObject::invokeMethod(this, &VelmoraApp::applyState, Qt::QueuedConnection);
}

void VelmoraApp::applyState()
{
    // Cleared first, so a change made while the state is being applied schedules another pass.
    m_updateScheduled = false;
    // A palette change moves over 200 ms; a test run (no splash timer, no
    // animation clock either) shows it at once.
    if (m_splashTimer)
        ThemeTransition::instance().transitionTo(m_store->branding().appPaletteId);
    else
        ThemeHost::instance().usePalette(m_store->branding().appPaletteId);
    // Both conditions must hold. With a store ready at 300 ms the splash stays until the timer
    // fires at 1000 ms; with a start that fails at 1400 ms it stays until the update start()
    // schedules then.
    const bool splashHolds = !(m_splashElapsed && storeStarted());
    if (!splashHolds && m_splash) {
        delete m_splash;
        m_splash = nullptr;
    }
}

void VelmoraApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The splash is in no layout, so it has to be resized by hand to keep covering the window.
    if (m_splash)
        m_splash->setGeometry(rect());
}

QWidget* VelmoraApp::buildRoute(const QString& routeName, const QVariant& arguments)
{
    const RouteEntry* route = findRoute(routeName);
    if (!route || !acceptsArguments(*route, arguments))
        return nullptr;
    const RouteRequest request{routeName, arguments};
    // A page pushed over its opener is built as it is.
    if (!route->followsStore)
        return route->build(m_context, request);

    // Reads the state anew at each call, so a page's decision follows the store. A start failure
    // held by the root counts as a load failure, although the store itself may know nothing of it.
    const auto access = [this] {
        AccessState state;
        state.initialized = storeStarted();
        state.loadFailed = m_store->isLoadFailed() || m_startFailure.has_value();
        state.configuredClub = m_store->hasConfiguredClub();
        state.adminSession = m_store->isAdminSession();
        state.canManageThisDevice = m_store->canManageThisDevice();
        return state;
    };
    const auto loading = [this](const ViewContext&) -> QWidget* {
        return new LoadingView(m_splashHeader, m_context.l10n(), nullptr);
    };
    const auto loadFailed = [this](const ViewContext& context) -> QWidget* {
        return new LoadFailedScreen(
            context, [this] { return loadFailureText(); }, [this] { return keyringFailed(); },
            [this] { retryStart(); });
    };
    const auto build = [route, request](const ViewContext& context) { return route->build(context, request); };
    // Captures by value because the page keeps this function after buildRoute() returns. The
    // `route` pointer is copied too, so the table entry must outlive the page.
    RoutePage::Decide decide = [=]() -> RoutePage::Choice {
        const AccessState state = access();
        switch (routePageKind(*route, state)) {
        case RoutePageKind::loading: return {kLoading, loading};
        case RoutePageKind::loadFailed: return {kLoadFailed, loadFailed};
        case RoutePageKind::locked:
            return {kLocked, [route](const ViewContext& context) {
                        const AppLocalizations& texts = context.l10n();
                        return buildAdminLockedScreen(context, (route->lockedTitle)(texts),
                                                      (route->lockedMessage)(texts));
                    }};
        case RoutePageKind::screen: return {route->pageFor ? route->pageFor(state) : kScreen, build};
        }
        return {kLoading, loading};
    };
    auto* page = new RoutePage(m_context, std::move(decide));
    page->watch(m_store.get());
    // Start failures are announced by this widget's changed() and not by the store, so watching
    // the store alone would leave the page on its loading view.
    page->watch(this);
    return page;
}

} // namespace velmora
