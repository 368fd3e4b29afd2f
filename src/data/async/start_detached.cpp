#include "data/async/start_detached.h"

#include <QDebug>
#include <exception>

#include "models/errors.h"

namespace velmora {

namespace {

// QCoro keeps a started coroutine's frame until it finishes, even when the
// Task object that started it is gone.
QCoro::Task<> runLogged(QCoro::Task<> task, QString label, std::shared_ptr<void> keepAlive,
                        std::function<void(const QString&)> onFailure)
{
    QString error;
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        error = errorText(e);
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    if (!error.isEmpty()) {
        qWarning().noquote() << label + QStringLiteral(" failed: ") + error;
        if (onFailure)
            onFailure(error);
    }
    keepAlive.reset();
}

} // namespace

void startDetached(QCoro::Task<> task, QString label, std::shared_ptr<void> keepAlive,
                   std::function<void(const QString& error)> onFailure)
{
    runLogged(std::move(task), std::move(label), std::move(keepAlive), std::move(onFailure));
}

} // namespace velmora
