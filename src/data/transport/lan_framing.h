#pragma once
// Framing of the LAN link: one JSON envelope per line, lines split at "\n",
// "\r\n" or "\r", the byte stream strict UTF-8 across reads; and the reading
// rules every receiver applies to an envelope.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

#include "models/json.h"

namespace velmora {

// Splits a byte stream into lines. Bytes are split before decoding (the
// terminators are ASCII and never occur inside a UTF-8 sequence), so a
// character cut across two reads is whole in its line. A line that is not
// valid UTF-8, or that grows past the limit, fails the stream.
class LanLineSplitter {
public:
    explicit LanLineSplitter(qint64 maxLineBytes);

    // The lines completed by this chunk, in order, as UTF-8 bytes that have
    // been checked. Throws FormatException.
    QList<QByteArray> feed(const QByteArray& chunk);
    qint64 pendingBytes() const { return m_pending.size(); }
    // Lines may grow to this many bytes from now on (an authenticated link
    // carries more than one that is still proving itself).
    void setMaxLineBytes(qint64 maxLineBytes);
    // Off once lines are sealed: a sealed line is base64 that its opening
    // reads strictly, and its plaintext's UTF-8 is checked where it is parsed.
    void setCheckUtf8(bool check) { m_checkUtf8 = check; }

private:
    QByteArray m_pending;
    qint64 m_maxLineBytes;
    bool m_skipLineFeed = false;
    bool m_checkUtf8 = true;
};

// Checked without decoding (SIMD): it runs over every line of the link.
bool isStrictUtf8(const QByteArray& bytes);
// Strict UTF-8 decoding; none for invalid input.
std::optional<QString> decodeStrictUtf8(const QByteArray& bytes);

// A JSON object, or none for anything else (not JSON, another kind, invalid
// UTF-8, nesting deeper than any envelope needs).
std::optional<Json> decodeEnvelope(const QByteArray& bytes);
std::optional<Json> decodeEnvelopeText(const QString& text);

// An envelope's text member: the value's text form, "" when absent or null.
QString envelopeText(const Json& envelope, const char* key);
// An envelope's object member, or null when the member is not an object.
const Json* envelopeObject(const Json& envelope, const char* key);

// {"type": type}, and the same with one member. Coroutines build envelopes
// through these: g++ 12 cannot keep brace-initialised JSON temporaries alive
// across a co_await.
Json typedEnvelope(const char* type);
Json envelopeWith(const char* type, const char* key, Json value);

// How far a hello's timestamp lies from now when that is more than `window`
// seconds either way, as the absolute difference; none within the window.
// Exact for any timestamp a hello can carry, the extremes included.
std::optional<quint64> helloTimestampSkewBeyond(qint64 timestamp, qint64 now, qint64 window);

// Compact JSON text of an envelope.
QString encodeEnvelope(const Json& envelope);
// The text of envelopeWith(type, key, value), without copying the value into
// an envelope first (a match is a few dozen kilobytes of JSON).
QByteArray envelopeTextWith(const char* type, const char* key, const Json& value);
// The same with the member's value already in compact JSON text.
QByteArray envelopeTextWith(const char* type, const char* key, std::string_view valueText);

} // namespace velmora
