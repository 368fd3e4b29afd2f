#pragma once
// What every benchmark program needs: the local time zone read once, as the
// application does at start, and running a task to its end on the event loop.
#include <QEventLoop>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

#include "data/platform/local_time_zone.h"

namespace velmora::bench {

inline const bool kLocalTimeZoneRead = (readLocalTimeZoneOnce(), true);

// Runs the task on the event loop until it ends; rethrows its failure.
template<typename T>
T run(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                value = true;
            } else {
                value = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

} // namespace velmora::bench
