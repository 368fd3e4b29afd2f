#pragma once
// Waiting for one signal with a time limit.
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <chrono>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace velmora {

// Completes at `sender`'s next `signal`, when `sender` is destroyed, or after
// `limit`, whichever comes first. Not qCoro's timed signal wait: when its
// timeout wins, a signal already queued for it still runs on its freed state.
// These connections are direct and end with the wait.
template<typename Sender, typename Signal>
QCoro::Task<> signalOrTimeout(Sender* sender, Signal signal, std::chrono::milliseconds limit)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QFuture<void> done = promise->future();
    auto finish = [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    };
    const auto context = std::make_unique<QObject>();
    QObject::connect(sender, signal, context.get(), finish);
    QObject::connect(sender, &QObject::destroyed, context.get(), finish);
    QTimer::singleShot(limit, context.get(), finish);
    co_await done;
}

} // namespace velmora
