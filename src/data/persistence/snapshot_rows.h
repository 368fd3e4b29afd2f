#pragma once
// The row format of the stored snapshot: one row per entity of the seven
// entity lists plus one "_root" row for everything else, each the compact
// JSON text of its item. Pure functions, usable on any thread.
#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <array>
#include <memory>
#include <mutex>
#include <tsl/ordered_map.h>

#include "models/date_time.h"
#include "models/json.h"

namespace velmora {

struct AppSnapshot;
struct LeagueMatch;

// Row id -> text, and kind -> rows; both keep insertion order. Texts are
// UTF-8; an unchanged row shares its bytes with the row it was copied from,
// which makes comparing it cheap.
using RowTexts = tsl::ordered_map<QString, QByteArray>;
using SnapshotRows = tsl::ordered_map<QString, RowTexts>;

inline const std::array<QString, 7>& snapshotEntityKinds()
{
    static const std::array<QString, 7> kinds{
        QStringLiteral("devices"),     QStringLiteral("leagues"),  QStringLiteral("teams"),  QStringLiteral("players"),
        QStringLiteral("memberships"), QStringLiteral("matchups"), QStringLiteral("matches")};
    return kinds;
}
inline const QString& rootKind()
{
    static const QString kind = QStringLiteral("_root");
    return kind;
}
inline const QString& rootRowId()
{
    static const QString id = QStringLiteral("root");
    return id;
}

// Text equality that answers at once for shared bytes.
inline bool sameText(const QByteArray& a, const QByteArray& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// kind + "|" + row id, the binding of a sealed row.
QByteArray rowBinding(const QString& kind, const QString& rowId);
// The "id" of an item as text: "" when missing or null.
QString itemBaseId(const Json& item);
// Compact JSON text, as rows store it.
QByteArray compactText(const Json& value);

// A record's row: the id it is stored under and its text.
struct RecordRowText {
    QString baseId;
    QByteArray text;
};
template<typename Record>
RecordRowText recordRowText(const Record& record)
{
    const Json json = record.toJson();
    return {itemBaseId(json), compactText(json)};
}
// Matches are large: written without the tree, to the same text.
RecordRowText recordRowText(const LeagueMatch& match);
// Whether a save writes `record` as the row `rowId` holding `text`.
template<typename Record>
bool writtenAs(const Record& record, const QString& rowId, const QByteArray& text)
{
    const RecordRowText written = recordRowText(record);
    return written.baseId == rowId && sameText(written.text, text);
}
// Matches are compared as they are written, without a copy of their text.
bool writtenAs(const LeagueMatch& match, const QString& rowId, const QByteArray& text);
// Row ids for items of one kind: the base id, then base id + "#2", "#3", ...
// for repeats. Appends `text` under the next free id and answers that id.
QString appendRow(RowTexts& rows, const QString& baseId, QByteArray text);

// Rows kept under another id than their record's id: the repeats of an id
// ("m1#2") and rows whose text names another id. A save that writes the
// record under its own id removes them. kind -> record id -> row ids.
using RowAliases = QHash<QString, QMultiHash<QString, QString>>;

// What a load read in another form than a save writes it: rows of an
// older format, values the reading filled in (a missing date), records kept
// under another row id. A save of only what changed since the load must
// still write these once. kind -> record ids; `root` for the "_root" row.
struct StaleRows {
    QHash<QString, QSet<QString>> records;
    bool root = false;

    bool isEmpty() const { return records.isEmpty() && !root; }
    bool contains(const QString& kind, const QString& id) const
    {
        const auto found = records.constFind(kind);
        return found != records.constEnd() && found->contains(id);
    }
};

// The snapshot JSON object split into rows.
SnapshotRows encodeSnapshotJsonRows(Json snapshotJson);
// Rows joined back into one snapshot JSON object (row ids ignored).
Json decodeSnapshotRowsToJson(const SnapshotRows& rows);

SnapshotRows encodeSnapshotRows(const AppSnapshot& snapshot);
AppSnapshot decodeSnapshotRows(const SnapshotRows& rows, const WallClock& clock = {});
// Rows that are new or whose text differs from the previous rows.
SnapshotRows changedSnapshotRows(const SnapshotRows& rows, const SnapshotRows& previous);
// Number of rows over all kinds.
qsizetype snapshotRowCount(const SnapshotRows& rows);

// encodeSnapshotRows with a memory of the last snapshot it encoded: a record
// equal to the one encoded last time under the same id reuses that text (and
// shares its bytes), so encoding a club after a small change costs one
// comparison per unchanged record. The rows are exactly those of
// encodeSnapshotRows. Safe to call from any thread, one call at a time is
// served.
class SnapshotRowEncoder {
public:
    SnapshotRowEncoder();
    ~SnapshotRowEncoder();
    // `aliases`, when given, receives the rows stored under a repeated id.
    SnapshotRows encode(const AppSnapshot& snapshot, RowAliases* aliases = nullptr);
    void reset();

private:
    struct Memo;
    std::mutex m_mutex;
    std::unique_ptr<Memo> m_memo;
};

} // namespace velmora
