/*
 * Converts between bytes and base64 text with lookup tables built at compile time, one per
 * alphabet. Encoding takes three bytes to four symbols; decoding checks the length and padding
 * first, then turns whole groups of four, then the two or three symbols left over. The QByteArray
 * functions size a buffer and leave the work to the pointer versions, which allocate nothing.
 */
#include "data/security/base64.h"

#include <array>
#include <cstdint>

namespace velmora {

namespace {

constexpr char standardSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char urlSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Symbol values are 0 to 63 and use the low six bits, so this bit marks a bad character and
// survives when values are OR-ed together.
constexpr std::uint8_t invalid = 0x80;

using DecodeTable = std::array<std::uint8_t, 256>;

constexpr DecodeTable makeTable(const char* symbols)
{
    DecodeTable table{};
    for (auto& entry : table)
        entry = invalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(symbols[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr DecodeTable standardTable = makeTable(standardSymbols);
constexpr DecodeTable urlTable = makeTable(urlSymbols);

} // namespace

QByteArray base64Encode(const char* data, qsizetype size, Base64Alphabet alphabet)
{
    QByteArray out(base64EncodedSize(size), Qt::Uninitialized);
    base64EncodeTo(out.data(), data, size, alphabet);
    return out;
}

char* base64EncodeTo(char* o, const char* data, qsizetype size, Base64Alphabet alphabet)
{
    const char* symbols = alphabet == Base64Alphabet::url ? urlSymbols : standardSymbols;
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        // v has 24 bits, so this shift leaves at most 63 and needs no mask.
        o[0] = symbols[v >> 18];
        o[1] = symbols[(v >> 12) & 63];
        o[2] = symbols[(v >> 6) & 63];
        o[3] = symbols[v & 63];
        o += 4;
    }
    if (i < size) {
        // One or two bytes are left. The single byte 0x41 gives v = 0x410000, symbols 16 and 16,
        // so "QQ=="; the bytes 0x41 0x42 give "QUI=".
        const bool two = i + 1 < size;
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (two ? std::uint32_t(in[i + 1]) << 8 : 0);
        o[0] = symbols[v >> 18];
        o[1] = symbols[(v >> 12) & 63];
        o[2] = two ? symbols[(v >> 6) & 63] : '=';
        o[3] = '=';
        o += 4;
    }
    return o;
}

qsizetype base64DecodeTo(char* out, const char* data, qsizetype size, Base64DecodeRules rules)
{
    const DecodeTable& table = rules.alphabet == Base64Alphabet::url ? urlTable : standardTable;
    qsizetype padding = 0;
    // Stops at two: a third "=" stays among the symbols, where the table marks it invalid.
    while (padding < 2 && size - padding > 0 && data[size - padding - 1] == '=')
        ++padding;
    const qsizetype symbols = size - padding;
    const qsizetype tail = symbols % 4;
    // One symbol carries six bits, too few for a byte, so no text can end that way.
    if (tail == 1)
        return -1;
    // With padding the whole text must be a multiple of four, so "QQ=" is refused even when
    // unpadded text is allowed. Without padding an incomplete last group passes only under
    // allowUnpadded.
    if (padding > 0 ? (size % 4 != 0) : (tail != 0 && !rules.allowUnpadded))
        return -1;

    const auto* in = reinterpret_cast<const unsigned char*>(data);
    auto* o = reinterpret_cast<unsigned char*>(out);
    const qsizetype whole = symbols - tail;
    std::uint8_t bad = 0;
    for (qsizetype i = 0; i < whole; i += 4) {
        const std::uint8_t a = table[in[i]], b = table[in[i + 1]], c = table[in[i + 2]], d = table[in[i + 3]];
        // Bad characters are collected and tested once after the loop, which keeps a branch out of
        // every group. By then the output has been written, and in an in-place decode the text is
        // gone, even if the answer is -1.
        bad |= a | b | c | d;
        const std::uint32_t v = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | d;
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
        o += 3;
    }
    if (bad & invalid)
        return -1;
    if (tail) {
        const std::uint8_t a = table[in[whole]], b = table[in[whole + 1]];
        const std::uint8_t c = tail == 3 ? table[in[whole + 2]] : 0;
        if ((a | b | c) & invalid)
            return -1;
        const std::uint32_t v = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6);
        // Two symbols hold 12 bits for one byte and three hold 18 bits for two bytes, leaving 4 or
        // 2 bits unused.
        o[0] = static_cast<unsigned char>(v >> 16);
        if (tail == 3)
            o[1] = static_cast<unsigned char>(v >> 8);
        // "QQ==" ends in symbol 16, whose low four bits are zero; "QR==" ends in 17 and is refused
        // under this rule, although both decode to 0x41.
        if (rules.requireZeroTrailingBits && (tail == 3 ? (c & 0x3) : (b & 0xF)) != 0)
            return -1;
    }
    // A tail of two symbols adds one byte and a tail of three adds two: 6 symbols give 4 bytes, 7
    // give 5.
    return symbols / 4 * 3 + (tail ? tail - 1 : 0);
}

bool base64Decode(const char* data, qsizetype size, QByteArray& out, Base64DecodeRules rules)
{
    // The extra 2 cover the longest tail. On failure out keeps this size and holds no usable
    // content.
    out.resize(size / 4 * 3 + 2);
    const qsizetype written = base64DecodeTo(out.data(), data, size, rules);
    if (written < 0)
        return false;
    out.truncate(written);
    return true;
}

} // namespace velmora
