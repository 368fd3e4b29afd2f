#pragma once
// A full sync's snapshot as its receiver applies it: the small members whole,
// the device and match lists one element at a time. A snapshot line carries a
// club's whole history (a hundred megabytes), so a large line is not built
// into one Json tree: its text is checked whole first, then each record is
// built from its own stretch of the text when it is applied.
#include <QByteArray>
#include <optional>
#include <vector>

#include "models/json.h"

namespace velmora {

class LanSnapshotReader {
public:
    // Lines from this size on are read record by record.
    static constexpr qsizetype largeLineBytes = qsizetype(4) << 20;

    // Over a decoded "snapshot" member.
    explicit LanSnapshotReader(Json snapshot);

    // The line's reader when it is a JSON object whose "type" is `type` and
    // whose "snapshot" is an object, read as decodeEnvelope reads it (a
    // repeated key's last value counts). None for anything else, also for
    // text the fast parser leaves to the other one: the caller then decodes
    // the line as usual. Takes the line only when it answers a reader.
    static std::optional<LanSnapshotReader> fromLine(QByteArray& line, const char* type);

    // The member's value when it is an object, else null.
    Json object(const char* key) const;
    // The number of elements of the list member ("devices", "matches"): 0
    // when absent or null; JsonTypeError when it is anything else.
    qsizetype listSize(const char* key) const;
    // One element, built once: a second call gives null.
    Json takeElement(const char* key, qsizetype index);

private:
    struct Span {
        qsizetype offset = 0;
        qsizetype size = 0;
    };
    enum class Kind { absent, object, list, other };
    struct Member {
        Kind kind = Kind::absent;
        Span span;
        std::vector<Span> elements;
    };
    struct Outline;

    LanSnapshotReader() = default;
    const Member* textMember(const char* key) const;
    Json parseSpan(Span span, int depth) const;

    std::optional<Json> m_tree;
    QByteArray m_text;
    Member m_session, m_devices, m_matches, m_branding, m_presentation, m_club;
};

} // namespace velmora
