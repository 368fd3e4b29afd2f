// Admin PIN checks and the wrong-PIN lockout.
#include "state/admin_pin.h"

#include <QCryptographicHash>
#include <openssl/crypto.h>

#include "models/record_support.h"

namespace velmora::pin {

bool isLockedOut(const PinAttempts& attempts, const DateTime& time)
{
    return attempts.lockedUntil && time < *attempts.lockedUntil;
}

bool pinEquals(const QString& entered, const QString& adminPin)
{
    // Digests of equal size keep the length of the stored PIN out of the timing.
    const QByteArray a = QCryptographicHash::hash(entered.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(adminPin.toUtf8(), QCryptographicHash::Sha256);
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool checkAdminPin(PinAttempts& attempts, const QString& entered, const QString& adminPin, const DateTime& time)
{
    if (isLockedOut(attempts, time))
        return false;
    if (pinEquals(trimText(entered), adminPin)) {
        attempts.failedAttempts = 0;
        return true;
    }
    if (++attempts.failedAttempts >= kMaxMisses) {
        attempts.failedAttempts = 0;
        attempts.lockedUntil = time.addSeconds(kLockoutSeconds);
    }
    return false;
}

} // namespace velmora::pin
