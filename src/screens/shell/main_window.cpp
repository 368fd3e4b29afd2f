#include "screens/shell/main_window.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include "data/async/start_detached.h"
#include "l10n/common_texts.h"
#include "l10n/shell_texts.h"
#include "screens/shell/command_runner.h"
#include "screens/shell/error_words.h"
#include "screens/shell/window_showing.h"
#include "state/app_store.h"
#include "widgets/dialogs.h"
#include "widgets/navigator.h"
#include "widgets/view_context.h"

namespace velmora {

namespace {

// How long a close waits for the store to write what it holds, and then
// again for it to close.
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

// Asks whether to stay open when what memory holds could not be written;
// true to stay. Staying is the first choice and what dismissing answers:
// closing loses the changes since the last save.
QCoro::Task<bool> askToKeepOpen(QPointer<VelmoraApp> app, QString message)
{
    if (!app || !app->overlay())
        co_return false;
    const ShellTexts& texts = app->context().l10n().table<ShellTexts>();
    auto* dialog = new DialogPanel(texts.closingSaveFailedTitle(), 420);
    dialog->setObjectName(QStringLiteral("closingSaveFailed"));
    dialog->addMessage(message);
    dialog->addMessage(texts.closingUnsavedLost());
    dialog->addAnswer(texts.closeAnyway(), false, AppButton::Kind::text, QStringLiteral("closeAnywayButton"));
    AppButton* keepOpen =
        dialog->addAnswer(texts.keepOpen(), true, AppButton::Kind::filled, QStringLiteral("keepOpenButton"));
    QCoro::Task<bool> asking = app->overlay()->ask<bool>(dialog, ModalKind::dialog, true);
    // Shown by now, with the first button focused; staying is the default.
    keepOpen->setFocus(Qt::PopupFocusReason);
    const bool keep = co_await std::move(asking);
    co_return keep;
}

// Holds the window's close until the store has written what it holds (a
// tablet's last ball may still wait for its save, and may never come
// again), for a while at most. What cannot be written is never thrown
// away unasked: the window offers to stay open, with every change still in
// memory, so a fixed folder or freed space lets the next save write them.
class StoreClosing final : public QObject {
public:
    StoreClosing(QMainWindow* window, VelmoraApp* app) : QObject(window), m_window(window), m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::Close || m_step == Step::done || !m_app)
            return false;
        event->ignore();
        if (m_step == Step::open)
            saveFirst();
        return true;
    }

private:
    enum class Step { open, saving, asking, closing, done };

    void setPagesEnabled(bool enabled)
    {
        if (Navigator* pages = m_app ? m_app->navigator() : nullptr)
            pages->setEnabled(enabled);
    }

    // Writes what the store holds while it stays open, so a failure can
    // still be answered by staying.
    void saveFirst()
    {
        m_step = Step::saving;
        const int attempt = ++m_attempt;
        // Nothing is changed on a store that is being closed.
        setPagesEnabled(false);
        QTimer::singleShot(kStoreCloseWait, this, [this, attempt] {
            if (m_app)
                saved(attempt, m_app->context().l10n().table<ShellTexts>().closingSaveTimedOut());
        });
        startDetached(writeStore(QPointer<StoreClosing>(this), m_app, attempt), QStringLiteral("MainWindow.close"));
    }

    static QCoro::Task<> writeStore(QPointer<StoreClosing> self, QPointer<VelmoraApp> app, int attempt)
    {
        if (!app)
            co_return;
        const Outcome outcome = co_await outcomeOf(app->store().saveBeforeClose());
        if (self)
            self->saved(attempt,
                        outcome.error ? std::optional<QString>(errorInPlainWords(outcome.error)) : std::nullopt);
    }

    void saved(int attempt, std::optional<QString> failure)
    {
        if (attempt != m_attempt || m_step != Step::saving || !m_app)
            return;
        if (!failure) {
            closeStore();
            return;
        }
        m_step = Step::asking;
        const QString message = m_app->context().l10n().table<ShellTexts>().closingSaveFailed(*failure);
        startDetached(askThenGo(QPointer<StoreClosing>(this), m_app, message), QStringLiteral("MainWindow.close"));
    }

    static QCoro::Task<> askThenGo(QPointer<StoreClosing> self, QPointer<VelmoraApp> app, QString message)
    {
        const bool keep = co_await askToKeepOpen(app, message);
        if (!self || self->m_step != Step::asking)
            co_return;
        if (keep) {
            // Nothing was closed: the pages work on, and the bar stays.
            self->m_step = Step::open;
            self->setPagesEnabled(true);
            co_return;
        }
        self->m_lossAccepted = true;
        self->closeStore();
    }

    // Everything is written (or its loss accepted): the store closes, and
    // the window goes once it has.
    void closeStore()
    {
        m_step = Step::closing;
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
        if (m_step != Step::closing)
            return;
        m_step = Step::done;
        if (!failure || !m_app || m_lossAccepted) {
            m_window->close();
            return;
        }
        // Written before, yet the closing itself failed: the store is closed
        // by now, so there is only the telling left. The same plain words as
        // every notice; the text is the fallback.
        const std::exception_ptr error = m_app->store().closingError();
        const QString message =
            m_app->context().l10n().table<ShellTexts>().closingSaveFailed(error ? errorInPlainWords(error) : *failure);
        startDetached(tellThenClose(m_window, m_app, message), QStringLiteral("MainWindow.close"));
    }

    QMainWindow* m_window;
    QPointer<VelmoraApp> m_app;
    Step m_step = Step::open;
    int m_attempt = 0;
    bool m_lossAccepted = false;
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
