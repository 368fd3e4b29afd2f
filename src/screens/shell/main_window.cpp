#include "screens/shell/main_window.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include "data/async/start_detached.h"
#include "l10n/common_texts.h"
#include "l10n/shell_texts.h"
#include "screens/shell/error_words.h"
#include "screens/shell/window_showing.h"
#include "state/app_store.h"
#include "widgets/dialogs.h"
#include "widgets/navigator.h"
#include "widgets/view_context.h"

namespace velmora {

namespace {

// How long a close waits for the store to write what it holds.
constexpr std::chrono::seconds kStoreCloseWait{10};

// Tells what could not be saved, then closes the window.
QCoro::Task<> tellThenClose(QPointer<QMainWindow> window, QPointer<VelmoraApp> app, QString message)
{
    if (app && app->overlay()) {
        const AppLocalizations& l10n = app->context().l10n();
        auto* dialog = new DialogPanel(l10n.table<ShellTexts>().closingSaveFailedTitle(), 420);
        dialog->setObjectName(QStringLiteral("closingSaveFailed"));
        dialog->addMessage(message);
        dialog->addAnswer(l10n.table<CommonTexts>().ok(), true, AppButton::Kind::filled, QStringLiteral("okButton"));
        co_await app->overlay()->show(dialog);
    }
    if (window)
        window->close();
}

// Holds the window's close until the store has written what it holds (a
// tablet's last ball may still wait for its save, and may never come
// again), for a while at most; a failure is told before the window goes.
class StoreClosing final : public QObject {
public:
    StoreClosing(QMainWindow* window, VelmoraApp* app) : QObject(window), m_window(window), m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::Close || m_done || !m_app)
            return false;
        event->ignore();
        if (!m_started)
            start();
        return true;
    }

private:
    void start()
    {
        m_started = true;
        // Nothing is changed on a store that is closing.
        if (Navigator* pages = m_app->navigator())
            pages->setEnabled(false);
        auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this,
                [this, watcher] { finish(watcher->future().resultCount() > 0 ? watcher->result() : std::nullopt); });
        watcher->setFuture(m_app->closeStore());
        QTimer::singleShot(kStoreCloseWait, this, [this] {
            finish(m_app ? std::optional<QString>(m_app->context().l10n().table<ShellTexts>().closingSaveTimedOut())
                         : std::nullopt);
        });
    }

    void finish(std::optional<QString> failure)
    {
        if (m_done)
            return;
        m_done = true;
        if (!failure || !m_app) {
            m_window->close();
            return;
        }
        // The same plain words as every notice; the text is the fallback.
        const std::exception_ptr error = m_app->store().closingError();
        const QString message =
            m_app->context().l10n().table<ShellTexts>().closingSaveFailed(error ? errorInPlainWords(error) : *failure);
        startDetached(tellThenClose(m_window, m_app, message), QStringLiteral("MainWindow.close"));
    }

    QMainWindow* m_window;
    QPointer<VelmoraApp> m_app;
    bool m_started = false;
    bool m_done = false;
};

} // namespace

std::unique_ptr<QMainWindow> createMainWindow(VelmoraAppOptions options)
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowIcon(QIcon(QStringLiteral(":/velmora/velmora.png")));
    auto* app = new VelmoraApp(std::move(options));
    window->setWindowTitle(app->context().l10n().table<CommonTexts>().appTitle());
    // Qt's logical pixels are 96-DPI units; high-DPI scaling is Qt's job.
    placeMainWindow(*window, QRect(kMainWindowX, kMainWindowY, kMainWindowWidth, kMainWindowHeight));
    window->setCentralWidget(app);
    window->installEventFilter(new StoreClosing(window.get(), app));
    return window;
}

} // namespace velmora
