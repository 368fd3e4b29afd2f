#pragma once
// Compact JSON text written straight from records, byte for byte what
// `Json::dump()` gives for the same values: large records (a match is tens
// of kilobytes) skip building and freeing a tree on every save and send.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class JsonTextWriter {
public:
    explicit JsonTextWriter(std::string& out) : m_out(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // A member's name; the value written next belongs to it. Names are
    // plain ASCII known at compile time, so they are not escaped.
    JsonTextWriter& key(std::string_view name);

    void value(const QString& text);
    void value(int number);
    void value(bool flag);
    void null();
    void value(const std::optional<QString>& text);
    void value(const std::optional<int>& number);
    void value(const QStringList& texts);
    // A value already in compact JSON text.
    void raw(std::string_view text);

private:
    void open(char bracket);
    void close(char bracket);
    void separate();

    std::string& m_out;
    bool m_needsComma = false;
};

// The JSON string literal of UTF-8 text, escaped as `Json::dump()` does
// (ensure_ascii off: only quotes, backslashes and control characters).
void appendJsonString(std::string& out, std::string_view utf8);

} // namespace velmora
