/*
 * Parses JSON text after a nesting check, and reports both too deep and malformed text as
 * FormatException, so callers needn't know the parser's own exceptions.
 */
#include "models/json.h"

#include "models/errors.h"

namespace velmora {

// Brackets inside strings don't count, and an escaped quote doesn't end a string. With a limit of
// 1, [[ fails at its second bracket while ["[["] passes. Unbalanced brackets are left to the
// parser.
bool jsonDepthWithin(const char* begin, const char* end, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth)
                return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

Json parseJsonText(const char* begin, const char* end)
{
    if (!jsonDepthWithin(begin, end))
        throw FormatException(QStringLiteral("JSON nested deeper than %1 levels").arg(maxJsonDepth));
    try {
        return Json::parse(begin, end);
    } catch (const Json::exception& e) {
        // The parser's own words, without the library's "[json.exception...] " tag.
        QString message = QString::fromUtf8(e.what());
        // Cuts just past the first "] ", two characters long; a message without a leading bracket
        // stays whole.
        const qsizetype tagEnd = message.indexOf(QLatin1String("] "));
        if (message.startsWith(QLatin1Char('[')) && tagEnd > 0)
            message = message.mid(tagEnd + 2);
        throw FormatException(message);
    }
}

} // namespace velmora
