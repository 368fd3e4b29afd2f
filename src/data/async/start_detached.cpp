#include "data/async/start_detached.h"

#include <QDebug>
#include <exception>

#include "models/errors.h"

namespace velmora {

namespace {

// QCoro keeps a started coroutine's frame until it finishes, even when the
// Task object that started it is gone.
QCoro::Task<> runLogged(QCoro::Task<> task, QString label, std::shared_ptr<void> keepAlive)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qWarning().noquote() << label + QStringLiteral(" failed: ") + errorText(e);
    } catch (...) {
        qWarning().noquote() << label + QStringLiteral(" failed: unknown error");
    }
    keepAlive.reset();
}

} // namespace

void startDetached(QCoro::Task<> task, QString label, std::shared_ptr<void> keepAlive)
{
    runLogged(std::move(task), std::move(label), std::move(keepAlive));
}

} // namespace velmora
