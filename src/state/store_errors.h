#pragma once
// The text of the exception being handled, for log lines of steps that
// catch everything (call only inside a catch block), and the failure of a
// whole-club replacement that did not happen.
#include <QString>
#include <exception>

#include "models/errors.h"

namespace velmora {

inline QString currentErrorText()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// A whole-club replacement (a restore, a reset, the demonstration club, a
// setup package) that did not happen: its safety backup could not be
// written, or its writes failed and the club it was to replace is back, in
// memory as on disk. `cause` is the backup's or the write's own failure.
class ReplacementNotSaved : public VelmoraError {
public:
    explicit ReplacementNotSaved(std::exception_ptr cause)
        : VelmoraError(QString(), textOf(cause) + QStringLiteral(" (nothing was changed)")), m_cause(std::move(cause))
    {
    }
    const std::exception_ptr& cause() const { return m_cause; }

private:
    static QString textOf(const std::exception_ptr& error)
    {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            return currentErrorText();
        }
    }
    std::exception_ptr m_cause;
};

} // namespace velmora
