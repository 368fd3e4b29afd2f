#pragma once
// Table-driven base64 for the sealed values and lines we store and send: a
// sealed club holds a hundred megabytes of base64, so this runs on the load's
// hot path. Standard alphabet (+ /) and the URL-safe one (- _), always with
// "=" padding when encoding.
#include <QByteArray>

namespace velmora {

enum class Base64Alphabet { standard, url };

QByteArray base64Encode(const char* data, qsizetype size, Base64Alphabet alphabet = Base64Alphabet::standard);
// Writes the encoding of `size` bytes to `out`, which holds
// base64EncodedSize(size) bytes; answers the end of what it wrote. Pieces
// whose sizes are multiples of 3 concatenate to the encoding of the whole.
char* base64EncodeTo(char* out, const char* data, qsizetype size, Base64Alphabet alphabet = Base64Alphabet::standard);
constexpr qsizetype base64EncodedSize(qsizetype size)
{
    return (size + 2) / 3 * 4;
}
inline QByteArray base64Encode(const QByteArray& data, Base64Alphabet alphabet = Base64Alphabet::standard)
{
    return base64Encode(data.constData(), data.size(), alphabet);
}

struct Base64DecodeRules {
    Base64Alphabet alphabet = Base64Alphabet::standard;
    // Text without its trailing "=" is accepted too.
    bool allowUnpadded = true;
    // The unused bits of the last symbol must be zero (a canonical encoding).
    bool requireZeroTrailingBits = false;
};

// Decodes into `out` (resized); false for any character outside the
// alphabet, misplaced padding or an impossible length.
bool base64Decode(const char* data, qsizetype size, QByteArray& out, Base64DecodeRules rules = {});
// Decodes into `out`, which holds size / 4 * 3 + 2 bytes and may be the
// text's own buffer at or before `data` (each group is read before its bytes
// are written, behind what is unread); answers the bytes written, or -1
// where base64Decode answers false.
qsizetype base64DecodeTo(char* out, const char* data, qsizetype size, Base64DecodeRules rules = {});

} // namespace velmora
