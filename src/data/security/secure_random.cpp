#include "data/security/secure_random.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "models/errors.h"

namespace velmora {

namespace {
// OpenSSL frees its state in an exit handler of its own, while threads that
// are no part of ours (or a worker of ours in a program that ends without
// its application object) may still use it or end later with their state
// kept in it. Left to the end of the process instead, as the system frees
// it anyway. Set before any other use of the library, as the library loads.
const bool libraryKeptToTheEnd = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
} // namespace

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
