#pragma once
// The admin PIN check with its wrong-PIN lockout. Pure: the time is passed in
// and the state lives with the caller (never saved: a restart clears it).
#include <QString>
#include <optional>

#include "models/date_time.h"

namespace velmora::pin {

// The fifth wrong PIN in a row locks every check for this long.
inline constexpr int kMaxMisses = 5;
inline constexpr qint64 kLockoutSeconds = 60;

struct PinAttempts {
    int failedAttempts = 0;
    std::optional<DateTime> lockedUntil;
};

bool isLockedOut(const PinAttempts& attempts, const DateTime& time);

// The entered PIN, trimmed, against the admin PIN (exact, case counts),
// compared in constant time. While locked out every try is refused and not
// counted; a match resets the count.
bool checkAdminPin(PinAttempts& attempts, const QString& entered, const QString& adminPin, const DateTime& time);

// Equal texts, in time that does not depend on where they differ or on
// their lengths.
bool pinEquals(const QString& entered, const QString& adminPin);

} // namespace velmora::pin
