#pragma once
// The one way to draw bytes for keys, nonces, salts, tokens and secrets: the
// system's secure random source, through OpenSSL.
#include <QByteArray>
#include <cstddef>

namespace velmora {

// `count` bytes; StateError when the source fails rather than weak bytes.
QByteArray secureRandomBytes(int count);
void fillSecureRandom(void* out, std::size_t count);

} // namespace velmora
