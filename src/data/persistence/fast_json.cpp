#include "data/persistence/fast_json.h"

#include <cmath>
#include <cstring>
#include <simdjson.h>
#include <string>

namespace velmora {

namespace {

// Texts above this are parsed with buffers of their own, so a thread does
// not keep a large club's worth of parser memory after one big text. The
// parser keeps about 14 bytes a byte of the largest text it has read (tape,
// strings, structural indexes): one full snapshot line once left a tablet
// holding 20-40 MB for the rest of the night. Match lines and rows are far
// below this.
constexpr std::size_t keptBufferLimit = std::size_t(256) << 10;

bool convert(simdjson::dom::element element, Json& out)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::OBJECT: {
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        const simdjson::dom::object object = element.get_object().value_unsafe();
        members.reserve(object.size());
        for (const simdjson::dom::key_value_pair field : object) {
            // A repeated key keeps its first place and takes the last value.
            auto [it, added] = members.emplace(std::string(field.key), Json());
            if (!convert(field.value, it->second))
                return false;
        }
        return true;
    }
    case element_type::ARRAY: {
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        const simdjson::dom::array array = element.get_array().value_unsafe();
        items.reserve(array.size());
        for (const simdjson::dom::element item : array)
            if (!convert(item, items.emplace_back()))
                return false;
        return true;
    }
    case element_type::STRING: {
        const std::string_view text = element.get_string().value_unsafe();
        out = std::string(text);
        return true;
    }
    case element_type::INT64: out = element.get_int64().value_unsafe(); return true;
    case element_type::UINT64: out = element.get_uint64().value_unsafe(); return true;
    case element_type::DOUBLE: {
        const double value = element.get_double().value_unsafe();
        if (value == 0 && std::signbit(value))
            return false;
        out = value;
        return true;
    }
    case element_type::BOOL: out = element.get_bool().value_unsafe(); return true;
    case element_type::NULL_VALUE: out = nullptr; return true;
    }
    return false;
}

std::optional<Json> parseWith(simdjson::dom::parser& parser, const char* padded, std::size_t size, bool* invalidUtf8)
{
    simdjson::dom::element root;
    const simdjson::error_code error = parser.parse(padded, size, false).get(root);
    if (invalidUtf8)
        *invalidUtf8 = error == simdjson::UTF8_ERROR;
    Json json;
    if (error != simdjson::SUCCESS || !convert(root, json))
        return std::nullopt;
    return json;
}

} // namespace

std::optional<Json> parseJsonFast(const QByteArray& text, std::size_t maxDepth, bool* invalidUtf8)
{
    const std::size_t size = std::size_t(text.size());
    // simdjson reads a little past the end: the text's own spare capacity
    // does when there is enough of it, else a padded copy.
    // (A text over borrowed bytes, QByteArray::fromRawData, has none: its
    // capacity is 0.)
    const bool padded =
        text.capacity() >= text.size() && std::size_t(text.capacity() - text.size()) >= simdjson::SIMDJSON_PADDING;
    if (size > keptBufferLimit) {
        simdjson::dom::parser parser(size);
        if (parser.allocate(size, maxDepth) != simdjson::SUCCESS)
            return std::nullopt;
        if (padded)
            return parseWith(parser, text.constData(), size, invalidUtf8);
        const simdjson::padded_string copy(text.constData(), size);
        return parseWith(parser, copy.data(), size, invalidUtf8);
    }
    thread_local simdjson::dom::parser parser;
    thread_local std::string buffer;
    if (parser.max_depth() != maxDepth || parser.capacity() < size) {
        if (parser.allocate(std::max<std::size_t>(size, 4096), maxDepth) != simdjson::SUCCESS)
            return std::nullopt;
    }
    if (padded)
        return parseWith(parser, text.constData(), size, invalidUtf8);
    buffer.resize(size + simdjson::SIMDJSON_PADDING);
    std::memcpy(buffer.data(), text.constData(), size);
    return parseWith(parser, buffer.data(), size, invalidUtf8);
}

bool isStrictUtf8Fast(const char* data, std::size_t size)
{
    return simdjson::validate_utf8(data, size);
}

} // namespace velmora
