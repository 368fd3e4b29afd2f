#pragma once
// The text of the exception being handled, for log lines of steps that
// catch everything. Call only inside a catch block.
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

} // namespace velmora
