/*
 * Turns the byte stream of a LAN link into checked lines, and converts JSON envelopes to and from
 * text. A chunk goes through LanLineSplitter::feed, which carries an unfinished line and a split
 * "\r\n" over to the next call; decodeEnvelope then makes an object of a whole line or gives none.
 * The builders below do the reverse for sending. The splitter throws FormatException on a bad
 * stream, while the decoders report bad input through an empty optional.
 */
#include "data/transport/lan_framing.h"

#include <algorithm>
#include <limits>

#include <QStringDecoder>
#include <cstring>

#include "data/persistence/fast_json.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

LanLineSplitter::LanLineSplitter(qint64 maxLineBytes) : m_maxLineBytes(maxLineBytes)
{
}

void LanLineSplitter::setMaxLineBytes(qint64 maxLineBytes)
{
    m_maxLineBytes = maxLineBytes;
}

QList<QByteArray> LanLineSplitter::feed(const QByteArray& chunk)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = chunk.size();
    if (n == 0)
        return lines;
    // The chunk before ended in "\r", so a "\n" opening this one belongs to that line end. "ab\r"
    // then "\ncd" gives the line "ab" and leaves "cd" pending, with no empty line between.
    if (m_skipLineFeed) {
        m_skipLineFeed = false;
        if (chunk.at(0) == '\n')
            start = 1;
    }
    // Terminators found with memchr; the next "\n" is remembered, so a read
    // full of "\r" line ends is still scanned once.
    const char* data = chunk.constData();
    qsizetype nextLineFeed = -1;
    auto nextEnd = [&](qsizetype from) {
        // Searched again only once start has passed the remembered "\n"; n stands for none left.
        // The "\r" search stops at that "\n", so whichever terminator comes first ends the line.
        if (nextLineFeed < from) {
            const void* lf = std::memchr(data + from, '\n', std::size_t(n - from));
            nextLineFeed = lf ? static_cast<const char*>(lf) - data : n;
        }
        const void* cr = std::memchr(data + from, '\r', std::size_t(nextLineFeed - from));
        return cr ? static_cast<const char*>(cr) - data : nextLineFeed;
    };
    for (qsizetype i = nextEnd(start); i < n; i = nextEnd(start)) {
        const char c = data[i];
        // Counts the carried bytes and leaves the terminator out: a line of exactly m_maxLineBytes
        // passes. Checked before the append, so an overlong line is never gathered.
        if (m_pending.size() + (i - start) > m_maxLineBytes)
            throw FormatException(QStringLiteral("Line longer than %1 bytes").arg(m_maxLineBytes));
        m_pending.append(data + start, i - start);
        if (m_checkUtf8 && !isStrictUtf8(m_pending))
            throw FormatException(QStringLiteral("Invalid UTF-8 on the link"));
        lines.append(m_pending);
        m_pending.clear();
        if (c == '\r') {
            if (i + 1 < n) {
                if (data[i + 1] == '\n')
                    ++i;
            } else {
                m_skipLineFeed = true;
            }
        }
        start = i + 1;
    }
    if (start < n) {
        // The unfinished tail obeys the same limit, so a sender that never ends its line cannot
        // make m_pending grow without bound.
        if (m_pending.size() + (n - start) > m_maxLineBytes)
            throw FormatException(QStringLiteral("Line longer than %1 bytes").arg(m_maxLineBytes));
        m_pending.append(chunk.constData() + start, n - start);
    }
    return lines;
}

bool isStrictUtf8(const QByteArray& bytes)
{
    return isStrictUtf8Fast(bytes.constData(), std::size_t(bytes.size()));
}

std::optional<QString> decodeStrictUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of bytes kept for a next
    // call. Decoding runs in the conversion to QString, so hasError() is read after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<Json> decodeEnvelope(const QByteArray& bytes)
{
    // One pass checks the UTF-8 and parses; only text simdjson refuses gets
    // the separate checks and the Json parser, whose verdict stands.
    std::optional<Json> value = parseJsonFast(bytes, maxJsonDepth);
    if (!value) {
        if (!isStrictUtf8(bytes))
            return std::nullopt;
        try {
            value = parseJsonText(bytes);
        } catch (const FormatException&) {
            return std::nullopt;
        }
    }
    if (!value->is_object())
        return std::nullopt;
    return value;
}

std::optional<Json> decodeEnvelopeText(const QString& text)
{
    return decodeEnvelope(text.toUtf8());
}

QString envelopeText(const Json& envelope, const char* key)
{
    return jsonValueText(field(envelope, key));
}

const Json* envelopeObject(const Json& envelope, const char* key)
{
    const Json& value = field(envelope, key);
    return value.is_object() ? &value : nullptr;
}

Json typedEnvelope(const char* type)
{
    Json envelope = Json::object();
    envelope["type"] = type;
    return envelope;
}

Json envelopeWith(const char* type, const char* key, Json value)
{
    Json envelope = typedEnvelope(type);
    envelope[key] = std::move(value);
    return envelope;
}

QString encodeEnvelope(const Json& envelope)
{
    return QString::fromStdString(envelope.dump());
}

QByteArray envelopeTextWith(const char* type, const char* key, const Json& value)
{
    return envelopeTextWith(type, key, std::string_view(value.dump()));
}

QByteArray envelopeTextWith(const char* type, const char* key, std::string_view valueText)
{
    // Compact JSON nests: a member's text is its value's text.
    const std::string head = envelopeWith(type, key, nullptr).dump();
    // Cutting "null}" off the head leaves the text up to the member's colon, where the value and a
    // new "}" go. This needs the added member to be written last, and valueText to be one whole
    // JSON value; neither is checked.
    constexpr qsizetype nullText = 5; // "null}"
    QByteArray out;
    out.reserve(qsizetype(head.size() + valueText.size()));
    out.append(head.data(), qsizetype(head.size()) - nullText);
    out.append(valueText.data(), qsizetype(valueText.size()));
    out.append('}');
    return out;
}

std::optional<quint64> helloTimestampSkewBeyond(qint64 timestamp, qint64 now, qint64 window)
{
    // Compared with bounds that cannot overflow (now is a clock reading,
    // far from the ends of the range), and the difference taken unsigned,
    // where it always fits: a hello's "ts" may be anything.
    const qint64 span = std::clamp<qint64>(window, 0, std::numeric_limits<qint64>::max() / 4);
    const bool before = now >= std::numeric_limits<qint64>::min() + span && timestamp < now - span;
    const bool after = now <= std::numeric_limits<qint64>::max() - span && timestamp > now + span;
    if (!before && !after)
        return std::nullopt;
    return before ? quint64(now) - quint64(timestamp) : quint64(timestamp) - quint64(now);
}

} // namespace velmora
