#pragma once
// The one way to start work without awaiting it.
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velmora {

// Runs `task` to its end without the caller awaiting it: the coroutine and
// `keepAlive` (the object the task works on) stay alive until it finishes,
// and a failure is logged as "<label> failed: <error>", handed to
// `onFailure` when given, and goes no further.
void startDetached(QCoro::Task<> task, QString label, std::shared_ptr<void> keepAlive = {},
                   std::function<void(const QString& error)> onFailure = {});

} // namespace velmora
