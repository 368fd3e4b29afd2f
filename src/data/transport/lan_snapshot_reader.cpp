/*
 * Gives out a snapshot's members from either a decoded tree or the text of one line. For text, a
 * first pass walks the envelope and the snapshot, checks their values and notes where the wanted
 * members and list elements lie. The line then moves into the reader, and later calls parse just
 * the noted stretch. Positions are kept as offsets, so they survive that move. Taking a list
 * element uses it up, while reading an object does not.
 */
#include "data/transport/lan_snapshot_reader.h"

#include <algorithm>
#include <simdjson.h>
#include <string_view>

#include "data/persistence/fast_json.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

namespace {

namespace od = simdjson::ondemand;

// Nesting of a value's container: the envelope is 1, the snapshot 2, its
// lists 3; a value's own nesting may use what is left of the limit.
constexpr int envelopeDepth = 1;
constexpr int snapshotDepth = 2;
// An element of "matches" sits inside three containers, so it may itself nest maxJsonDepth - 3
// levels.
constexpr int listDepth = 3;

} // namespace

// The first pass: the structure walked with simdjson's on-demand parser, every
// value it does not walk into parsed whole (so the text is checked as
// decodeEnvelope checks it), and where each member and element lies.
struct LanSnapshotReader::Outline {
    const char* base = nullptr;
    // Shared by all values of the pass, so its buffers are reused instead of being allocated for
    // each record.
    simdjson::dom::parser checker;
    bool typeMatches = false;
    bool snapshotIsObject = false;
    Member session, devices, matches, branding, presentation, club;

    // The view must point into the text that base starts; the offset stays right after the bytes
    // change owner.
    Span spanOf(std::string_view text) const { return Span{qsizetype(text.data() - base), qsizetype(text.size())}; }

    // The value's text, parsed whole; false where the fast parser refuses it.
    bool check(od::value value, int parentDepth, std::string_view& text, od::json_type& type)
    {
        // Asking for the type does not consume the value, so it can still be read below.
        if (value.type().get(type) != simdjson::SUCCESS)
            return false;
        simdjson::error_code error = simdjson::SUCCESS;
        if (type == od::json_type::object) {
            od::object object;
            error = value.get_object().get(object);
            // Yields the object's text with its braces and moves the walk past it, so the fields
            // need no visit here.
            if (!error)
                error = object.raw_json().get(text);
        } else if (type == od::json_type::array) {
            od::array array;
            error = value.get_array().get(array);
            if (!error)
                error = array.raw_json().get(text);
        } else {
            // Read, not only looked at: a scalar left unread is skipped
            // without its neighbours being checked.
            text = value.raw_json_token();
            if (type == od::json_type::string) {
                std::string_view unused;
                // The unescaped string is dropped; reading it is what finds a bad escape.
                error = value.get_string().get(unused);
            } else if (type == od::json_type::number) {
                od::number unused;
                error = value.get_number().get(unused);
            } else if (type == od::json_type::boolean) {
                bool unused = false;
                error = value.get_bool().get(unused);
            } else {
                bool isNull = false;
                error = value.is_null().get(isNull);
                // This branch is left for null alone, so any other token is refused.
                if (!error && !isNull)
                    error = simdjson::INCORRECT_TYPE;
            }
        }
        if (error)
            return false;
        // The text lies inside the padded line, so the parser may read past it.
        const std::size_t maxDepth = std::size_t(maxJsonDepth - parentDepth);
        // Allocates again when the nesting allowance changes or the value outgrows the buffers.
        // The floor of 4096 bytes spares small values of growing size, 20 and then 300 bytes, an
        // allocation each.
        if (checker.max_depth() != maxDepth || checker.capacity() < text.size())
            if (checker.allocate(std::max<std::size_t>(text.size(), 4096), maxDepth) != simdjson::SUCCESS)
                return false;
        simdjson::dom::element parsed;
        // Only success counts: the parsed element is dropped, so no more than one value is held in
        // parsed form at a time.
        return checker.parse(text.data(), text.size(), false).get(parsed) == simdjson::SUCCESS;
    }

    // For envelope members that are not kept: broken text in one of them still fails the whole
    // line.
    bool checkOnly(od::value value, int parentDepth)
    {
        std::string_view text;
        od::json_type type;
        return check(value, parentDepth, text, type);
    }

    // Collects into locals and replaces all six members at the end. When "snapshot" occurs twice,
    // the first with "devices" and the second without, devices thus ends up absent instead of
    // being left over from the first.
    bool readSnapshot(od::object snapshot)
    {
        Member fresh[6];
        for (auto field : snapshot) {
            std::string_view key;
            if (field.unescaped_key().get(key) != simdjson::SUCCESS)
                return false;
            od::value value = field.value();
            const bool isList = key == "devices" || key == "matches";
            // A key without a slot is still checked below, then forgotten.
            Member* slot = key == "session"                ? &fresh[0]
                           : key == "devices"              ? &fresh[1]
                           : key == "matches"              ? &fresh[2]
                           : key == "clubBrandingSettings" ? &fresh[3]
                           : key == "presentationSettings" ? &fresh[4]
                           : key == "club"                 ? &fresh[5]
                                                           : nullptr;
            od::json_type type;
            if (value.type().get(type) != simdjson::SUCCESS)
                return false;
            if (isList && type == od::json_type::array) {
                od::array array;
                if (value.get_array().get(array) != simdjson::SUCCESS)
                    return false;
                // Starts empty for each occurrence of the key, so a repeated list replaces the
                // earlier one instead of adding to it. The list's own span stays unset, since its
                // readers go by the elements. Both list keys have a slot, so the assignment after
                // the loop never meets null.
                Member list{Kind::list, {}, {}};
                for (auto element : array) {
                    od::value item;
                    if (element.get(item) != simdjson::SUCCESS)
                        return false;
                    std::string_view text;
                    od::json_type itemType;
                    if (!check(item, listDepth, text, itemType))
                        return false;
                    list.elements.push_back(spanOf(text));
                }
                *slot = std::move(list);
                continue;
            }
            std::string_view text;
            if (!check(value, snapshotDepth, text, type))
                return false;
            if (slot) {
                Kind kind = type == od::json_type::object ? Kind::object : Kind::other;
                // A null list counts as empty later on, whereas a list key holding an object, text
                // or number keeps a kind that makes listSize throw.
                if (isList && type == od::json_type::null)
                    kind = Kind::absent;
                *slot = Member{kind, spanOf(text), {}};
            }
        }
        session = std::move(fresh[0]);
        devices = std::move(fresh[1]);
        matches = std::move(fresh[2]);
        branding = std::move(fresh[3]);
        presentation = std::move(fresh[4]);
        club = std::move(fresh[5]);
        return true;
    }

    // Walks the envelope once, front to back. True says only that the text is well formed; whether
    // it is the wanted envelope is left in typeMatches and snapshotIsObject. The capacity must
    // cover the parser's padding beyond size.
    bool read(const char* data, std::size_t size, std::size_t capacity, std::string_view wantedType)
    {
        base = data;
        od::parser parser;
        od::document document;
        if (parser.iterate(data, size, capacity).get(document) != simdjson::SUCCESS)
            return false;
        od::object root;
        if (document.get_object().get(root) != simdjson::SUCCESS)
            return false;
        for (auto field : root) {
            std::string_view key;
            if (field.unescaped_key().get(key) != simdjson::SUCCESS)
                return false;
            od::value value = field.value();
            od::json_type type;
            if (value.type().get(type) != simdjson::SUCCESS)
                return false;
            if (key == "snapshot" && type == od::json_type::object) {
                od::object snapshot;
                if (value.get_object().get(snapshot) != simdjson::SUCCESS || !readSnapshot(snapshot))
                    return false;
                snapshotIsObject = true;
                continue;
            }
            if (key == "type" && type == od::json_type::string) {
                std::string_view text;
                if (value.get_string().get(text) != simdjson::SUCCESS)
                    return false;
                // Assigned afresh each time, so the last "type" decides: a matching one followed
                // by another text ends as false.
                typeMatches = text == wantedType;
                continue;
            }
            if (!checkOnly(value, envelopeDepth))
                return false;
            // A later "type" that is no string, or "snapshot" that is no object, likewise undoes
            // an earlier good one.
            if (key == "type")
                typeMatches = false;
            else if (key == "snapshot")
                snapshotIsObject = false;
        }
        // Nothing may follow the envelope.
        return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
    }
};

LanSnapshotReader::LanSnapshotReader(Json snapshot) : m_tree(std::move(snapshot))
{
}

// On refusal the line keeps its text, though its capacity may have grown.
std::optional<LanSnapshotReader> LanSnapshotReader::fromLine(QByteArray& line, const char* type)
{
    // The parser reads a little past the text: a line opened in place has
    // room to spare, any other gets it here.
    if (line.capacity() - line.size() < qsizetype(simdjson::SIMDJSON_PADDING))
        line.reserve(line.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    // Created after the reserve, which may move the bytes: the pass measures its offsets from the
    // address it is given.
    Outline outline;
    if (!outline.read(line.constData(), std::size_t(line.size()), std::size_t(line.capacity()), type)
        || !outline.typeMatches || !outline.snapshotIsObject)
        return std::nullopt;
    LanSnapshotReader reader;
    reader.m_session = std::move(outline.session);
    reader.m_devices = std::move(outline.devices);
    reader.m_matches = std::move(outline.matches);
    reader.m_branding = std::move(outline.branding);
    reader.m_presentation = std::move(outline.presentation);
    reader.m_club = std::move(outline.club);
    reader.m_text = std::move(line);
    // Leaves the caller a plainly empty line, so the text has a single owner from here on.
    line = QByteArray();
    return reader;
}

// With text, only these six keys can be asked for; any other reads as missing, while a tree would
// still find it. A further member needs a place here, in Outline, in readSnapshot and in fromLine.
const LanSnapshotReader::Member* LanSnapshotReader::textMember(const char* key) const
{
    const std::string_view name(key);
    if (name == "session")
        return &m_session;
    if (name == "devices")
        return &m_devices;
    if (name == "matches")
        return &m_matches;
    if (name == "clubBrandingSettings")
        return &m_branding;
    if (name == "presentationSettings")
        return &m_presentation;
    if (name == "club")
        return &m_club;
    return nullptr;
}

// The depth is that of the container around the value, the same as in the first pass, so both
// passes allow equal nesting.
Json LanSnapshotReader::parseSpan(Span span, int depth) const
{
    // A copy with room for the fast parser: a record is tens of kilobytes.
    QByteArray text;
    text.reserve(span.size + qsizetype(simdjson::SIMDJSON_PADDING));
    text.append(m_text.constData() + span.offset, span.size);
    if (std::optional<Json> json = parseJsonFast(text, std::size_t(maxJsonDepth - depth)))
        return std::move(*json);
    // Checked in the first pass: only what the two parsers may read apart
    // ("-0") comes here, and the one JSON reader decides as it would have.
    return parseJsonText(text);
}

// With text, each call parses the stretch again, so a result needed twice is better kept by the
// caller.
Json LanSnapshotReader::object(const char* key) const
{
    if (m_tree) {
        const Json& value = field(*m_tree, key);
        return value.is_object() ? value : Json();
    }
    const Member* member = textMember(key);
    if (!member || member->kind != Kind::object)
        return Json();
    return parseSpan(member->span, snapshotDepth);
}

// Elements already taken still count, so the size stays the same while a loop takes them one by
// one.
qsizetype LanSnapshotReader::listSize(const char* key) const
{
    const auto notAList = [key] {
        return JsonTypeError(QStringLiteral("'%1' must be a list").arg(QLatin1String(key)));
    };
    if (m_tree) {
        const Json& value = field(*m_tree, key);
        if (!value.is_null() && !value.is_array())
            throw notAList();
        return value.is_array() ? qsizetype(value.size()) : 0;
    }
    const Member* member = textMember(key);
    if (!member || member->kind == Kind::absent)
        return 0;
    if (member->kind != Kind::list)
        throw notAList();
    return qsizetype(member->elements.size());
}

// An index outside the list gives null rather than an error: with three elements, 2 is the last
// that yields a record.
Json LanSnapshotReader::takeElement(const char* key, qsizetype index)
{
    if (m_tree) {
        auto it = m_tree->find(key);
        if (it == m_tree->end() || !it->is_array() || index < 0 || std::size_t(index) >= it->size())
            return Json();
        // Each element goes once its record is built: the club is not held
        // twice while it is applied.
        Json element = std::move((*it)[std::size_t(index)]);
        (*it)[std::size_t(index)] = Json();
        return element;
    }
    // textMember returns a const pointer for its const callers; this method is not const, so it
    // may change the member.
    Member* member = const_cast<Member*>(textMember(key));
    if (!member || member->kind != Kind::list || index < 0 || std::size_t(index) >= member->elements.size())
        return Json();
    Span& span = member->elements[std::size_t(index)];
    // Size 0 marks an element as taken. No JSON value is empty text, so the mark cannot be
    // mistaken for a real one.
    if (span.size == 0)
        return Json();
    Json element = parseSpan(span, listDepth);
    // Set after parsing, so an element whose parsing throws is not used up.
    span.size = 0;
    return element;
}

} // namespace velmora
