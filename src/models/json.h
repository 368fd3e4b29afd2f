#pragma once
// The one JSON type of the code base: keys keep insertion order, so a
// record's toJson text is stable and equal records give equal text.
#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <string>

namespace velmora {
using Json = nlohmann::ordered_json;

// Compact JSON text (UTF-8) of a value, as records are compared and stored.
inline std::string jsonText(const Json& value)
{
    return value.dump();
}
inline QString jsonQString(const Json& value)
{
    return QString::fromStdString(value.dump());
}

// Real records nest a handful of levels; deeper text from outside is refused
// before it is parsed, since copying and comparing values recurse.
constexpr int maxJsonDepth = 256;

// Whether the arrays and objects of a JSON text nest at most `maxDepth`
// levels (a cheap scan, not a validation).
bool jsonDepthWithin(const char* begin, const char* end, int maxDepth = maxJsonDepth);
inline bool jsonDepthWithin(const QByteArray& text, int maxDepth = maxJsonDepth)
{
    return jsonDepthWithin(text.constData(), text.constData() + text.size(), maxDepth);
}

// Parses JSON text that came from outside (a file, a row, the network).
// FormatException for malformed text or nesting past maxJsonDepth.
Json parseJsonText(const char* begin, const char* end);
inline Json parseJsonText(const QByteArray& text)
{
    return parseJsonText(text.constData(), text.constData() + text.size());
}
inline Json parseJsonText(const std::string& text)
{
    return parseJsonText(text.data(), text.data() + text.size());
}
inline Json parseJsonText(const QString& text)
{
    return parseJsonText(text.toUtf8());
}
} // namespace velmora

namespace nlohmann {
template<>
struct adl_serializer<QString> {
    // Records are mostly ASCII ids and marks: those skip the UTF-8 copy.
    static std::string utf8(const QString& s)
    {
        std::string out(std::size_t(s.size()), '\0');
        const ushort* units = s.utf16();
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (units[i] >= 0x80)
                return s.toStdString();
            out[std::size_t(i)] = char(units[i]);
        }
        return out;
    }
    static void to_json(ordered_json& j, const QString& s) { j = utf8(s); }
    static void to_json(json& j, const QString& s) { j = utf8(s); }
    template<typename BasicJson>
    static void from_json(const BasicJson& j, QString& s)
    {
        // Read in place; anything but a text fails as get<std::string> does.
        if (!j.is_string()) {
            s = QString::fromStdString(j.template get<std::string>());
            return;
        }
        const auto& text = j.template get_ref<const typename BasicJson::string_t&>();
        s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
};
} // namespace nlohmann
