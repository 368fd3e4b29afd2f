#pragma once
// JSON text parsed with simdjson and built into our Json exactly as
// Json::parse would build it (member order, a repeated key's last value in
// its first place). simdjson checks the text's UTF-8 as it parses, so a text
// it takes needs no other check.
#include <QByteArray>
#include <cstddef>
#include <optional>

#include "models/json.h"

namespace velmora {

// The parsed text, or none where simdjson refused it (not JSON, not UTF-8,
// nested deeper than maxDepth) or where the two parsers could disagree
// ("-0"): the caller then asks Json::parse, whose verdict stands.
// `invalidUtf8` is set when the refusal was for the text's UTF-8.
std::optional<Json> parseJsonFast(const QByteArray& text, std::size_t maxDepth = 1024, bool* invalidUtf8 = nullptr);

// Strict UTF-8, checked without decoding.
bool isStrictUtf8Fast(const char* data, std::size_t size);

} // namespace velmora
