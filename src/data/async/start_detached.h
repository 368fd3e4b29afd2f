#pragma once
// The one way to start work without awaiting it.
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velmora {

// Runs `task` to its end without the caller awaiting it: the coroutine and
// `keepAlive` (the object the task works on) stay alive until it finishes,
// and a failure is logged as "<label> failed: <error>" and goes no further.
void startDetached(QCoro::Task<> task, QString label, std::shared_ptr<void> keepAlive = {});

} // namespace velmora
