/*
 * Writes JSON straight into a string, without building a tree first. Every value and key goes
 * through separate(), which uses one flag to decide whether a comma is due; opening a bracket or
 * writing a key clears the flag, and a finished value sets it. The caller must pair the brackets
 * and follow each key with one value.
 */
#include "models/json_writer.h"

#include <charconv>
#include <type_traits>

namespace velmora {

namespace {

bool isPlainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Units are UTF-8 bytes, or UTF-16 units that are all ASCII.
template<typename Unit>
void appendEscaped(std::string& out, const Unit* text, std::size_t size)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned>(static_cast<std::make_unsigned_t<Unit>>(text[i]));
        if (c >= 0x20 && c != '"' && c != '\\') {
            out.push_back(char(c));
            continue;
        }
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default: {
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.push_back('"');
}

} // namespace

void appendJsonString(std::string& out, std::string_view utf8)
{
    appendEscaped(out, utf8.data(), utf8.size());
}

// For [1,2] the bracket clears the flag, 1 goes out bare and sets it, and 2 gets the comma.
void JsonTextWriter::separate()
{
    if (m_needsComma)
        m_out.push_back(',');
    m_needsComma = true;
}

void JsonTextWriter::open(char bracket)
{
    separate();
    m_out.push_back(bracket);
    m_needsComma = false;
}

void JsonTextWriter::close(char bracket)
{
    m_out.push_back(bracket);
    m_needsComma = true;
}

JsonTextWriter& JsonTextWriter::key(std::string_view name)
{
    separate();
    m_out.push_back('"');
    // The name is copied unescaped, so it must contain no quotes, backslashes or control
    // characters.
    m_out.append(name);
    m_out.append("\":");
    m_needsComma = false;
    return *this;
}

void JsonTextWriter::value(const QString& text)
{
    separate();
    if (isPlainAscii(text)) {
        // Most texts are ids and marks: no UTF-8 copy needed.
        appendEscaped(m_out, text.utf16(), std::size_t(text.size()));
        return;
    }
    // Converted as the tree's QString conversion does (toStdString).
    const QByteArray utf8 = text.toUtf8();
    appendJsonString(m_out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void JsonTextWriter::value(int number)
{
    separate();
    // The longest int, -2147483648, takes 11 characters, so to_chars always has room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    m_out.append(digits, std::size_t(end - digits));
}

void JsonTextWriter::value(bool flag)
{
    separate();
    m_out.append(flag ? "true" : "false");
}

void JsonTextWriter::null()
{
    separate();
    m_out.append("null");
}

void JsonTextWriter::value(const std::optional<QString>& text)
{
    // Both branches call separate() themselves; calling it here as well would put a stray comma
    // after a key.
    if (text)
        value(*text);
    else
        null();
}

void JsonTextWriter::value(const std::optional<int>& number)
{
    if (number)
        value(*number);
    else
        null();
}

void JsonTextWriter::value(const QStringList& texts)
{
    beginArray();
    for (const QString& text : texts)
        value(text);
    endArray();
}

void JsonTextWriter::raw(std::string_view text)
{
    // The text goes out unchecked and counts as one value, so it must be one complete JSON value.
    separate();
    m_out.append(text);
}

} // namespace velmora
