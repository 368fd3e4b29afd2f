#pragma once
// The one JSON type of the code base: keys keep insertion order, so a
// record's toJson text is stable and equal records give equal text.
#include <QString>
#include <nlohmann/json.hpp>

namespace velmora {
using Json = nlohmann::ordered_json;

// Compact JSON text (UTF-8) of a value, as records are compared and stored.
inline std::string jsonText(const Json& value) { return value.dump(); }
inline QString jsonQString(const Json& value) { return QString::fromStdString(value.dump()); }
} // namespace velmora

namespace nlohmann {
template <>
struct adl_serializer<QString> {
    static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
    static void to_json(json& j, const QString& s) { j = s.toStdString(); }
    template <typename BasicJson>
    static void from_json(const BasicJson& j, QString& s)
    {
        s = QString::fromStdString(j.template get<std::string>());
    }
};
} // namespace nlohmann
