#include "data/security/secure_random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "models/errors.h"

namespace velmora {

void fillSecureRandom(void* out, std::size_t count)
{
    auto* p = static_cast<unsigned char*>(out);
    while (count > 0) {
        const int piece = int(std::min<std::size_t>(count, INT_MAX));
        if (RAND_bytes(p, piece) != 1)
            throw StateError(QStringLiteral("The secure random source failed."));
        p += piece;
        count -= std::size_t(piece);
    }
}

QByteArray secureRandomBytes(int count)
{
    QByteArray out(qMax(0, count), Qt::Uninitialized);
    fillSecureRandom(out.data(), std::size_t(out.size()));
    return out;
}

} // namespace velmora
