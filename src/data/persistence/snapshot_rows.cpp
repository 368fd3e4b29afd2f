/*
 * Splits a snapshot's JSON object into rows of text and joins such rows back into one object.
 * Splitting takes the entity lists out one after another, and what remains of the object becomes
 * the root row; joining starts from the root row and puts the lists back. Matches have their own
 * path that writes text directly, both to produce a row and to check whether a stored row is still
 * what a save would write. The functions share no state apart from one reused text buffer per
 * thread.
 */
#include "data/persistence/snapshot_rows.h"

#include "models/errors.h"
#include "models/match_models.h"
#include "models/record_support.h"

namespace velmora {

namespace {

// 1,048,576 bytes: a thread's buffer up to this capacity is kept for the next match, a larger one
// is released.
constexpr std::size_t kKeptBufferBytes = 1 << 20;

} // namespace

// Kind "teams" and row id "t1" give "teams|t1". No kind name contains "|", so the first one ends
// the kind even if the id has its own.
QByteArray rowBinding(const QString& kind, const QString& rowId)
{
    return kind.toUtf8() + '|' + rowId.toUtf8();
}

QString itemBaseId(const Json& item)
{
    const Json& id = field(item, "id");
    return id.is_null() ? QString() : jsonValueText(id);
}

QString appendRow(RowTexts& rows, const QString& baseId, QByteArray text)
{
    if (!rows.contains(baseId)) {
        rows.emplace(baseId, std::move(text));
        return baseId;
    }
    // With "m1" and "m1#2" taken, a further "m1" lands on "m1#3". An item whose real id is "m1#2"
    // occupies that name too and is stepped over in the same way.
    for (int n = 2;; ++n) {
        QString rowId = baseId + QLatin1Char('#') + QString::number(n);
        if (!rows.contains(rowId)) {
            rows.emplace(rowId, std::move(text));
            return rowId;
        }
    }
}

QByteArray compactText(const Json& value)
{
    const std::string text = value.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

RecordRowText recordRowText(const LeagueMatch& match)
{
    // The id below goes through UTF-8 and back because an unpaired surrogate does not survive that
    // trip, and the stored id must equal the one in the text.
    const std::string text = match.toJsonText();
    // The id as read back from the text, as for every other record.
    return {QString::fromStdString(match.id.toStdString()), QByteArray(text.data(), qsizetype(text.size()))};
}

bool writtenAs(const LeagueMatch& match, const QString& rowId, const QByteArray& text)
{
    // The id as recordRowText answers it.
    if (QString::fromStdString(match.id.toStdString()) != rowId)
        return false;
    // One buffer per thread: the load checks thousands of matches on each worker.
    thread_local std::string buffer;
    buffer.clear();
    JsonTextWriter out(buffer);
    match.writeJson(out);
    // Compares length and bytes in place. The answer has to be taken before the buffer may be
    // swapped away.
    const bool same = std::string_view(buffer) == std::string_view(text.constData(), std::size_t(text.size()));
    // A rare huge match does not keep its memory for the thread's life.
    if (buffer.capacity() > kKeptBufferBytes)
        std::string().swap(buffer);
    return same;
}

SnapshotRows encodeSnapshotJsonRows(Json object)
{
    if (!object.is_object())
        throw JsonTypeError(QStringLiteral("a snapshot must be a JSON object"));
    SnapshotRows rows;
    for (const QString& kind : snapshotEntityKinds()) {
        RowTexts kindRows;
        const std::string key = kind.toStdString();
        const auto it = object.find(key);
        if (it != object.end()) {
            // Moved out before the erase, which invalidates the iterator. Erasing the key keeps
            // the list out of the root row.
            Json list = std::move(*it);
            object.erase(key);
            // A null list counts as empty, like a missing one; another value that is not a list
            // throws.
            if (!list.is_null()) {
                if (!list.is_array())
                    throw JsonTypeError(QStringLiteral("'%1' must be a list").arg(kind));
                for (const Json& item : list)
                    appendRow(kindRows, itemBaseId(item), compactText(item));
            }
        }
        // A kind without items still gets an empty entry.
        rows.emplace(kind, std::move(kindRows));
    }
    RowTexts root;
    root.emplace(rootRowId(), compactText(object));
    rows.emplace(rootKind(), std::move(root));
    return rows;
}

Json decodeSnapshotRowsToJson(const SnapshotRows& rows)
{
    // Without a root row the result starts as an empty object, and a kind without rows becomes an
    // empty list.
    Json object = Json::object();
    const auto rootIt = rows.find(rootKind());
    if (rootIt != rows.end()) {
        const auto row = rootIt->second.find(rootRowId());
        if (row != rootIt->second.end()) {
            object = parseJsonText(row->second);
            if (!object.is_object())
                throw JsonTypeError(QStringLiteral("the snapshot's root row must be a JSON object"));
        }
    }
    for (const QString& kind : snapshotEntityKinds()) {
        Json list = Json::array();
        const auto it = rows.find(kind);
        if (it != rows.end()) {
            list.get_ref<Json::array_t&>().reserve(it->second.size());
            for (const auto& [id, text] : it->second)
                list.push_back(parseJsonText(text));
        }
        object[kind.toStdString()] = std::move(list);
    }
    return object;
}

// Rows found only in `previous` are not reported, so removals must be worked out elsewhere. A kind
// with no changed row is absent from the result.
SnapshotRows changedSnapshotRows(const SnapshotRows& rows, const SnapshotRows& previous)
{
    SnapshotRows changed;
    for (const auto& [kind, kindRows] : rows) {
        const auto previousKind = previous.find(kind);
        for (const auto& [id, text] : kindRows) {
            if (previousKind != previous.end()) {
                const auto previousRow = previousKind->second.find(id);
                if (previousRow != previousKind->second.end() && sameText(previousRow->second, text))
                    continue;
            }
            changed[kind].emplace(id, text);
        }
    }
    return changed;
}

qsizetype snapshotRowCount(const SnapshotRows& rows)
{
    qsizetype count = 0;
    for (const auto& [kind, kindRows] : rows)
        count += qsizetype(kindRows.size());
    return count;
}

} // namespace velmora
