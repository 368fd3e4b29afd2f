// Snapshot <-> rows, and the encoder that skips unchanged records.
#include <QHash>

#include "data/models/app_snapshot.h"
#include "data/persistence/snapshot_changes.h"
#include "data/persistence/snapshot_rows.h"
#include "models/errors.h"

namespace velmora {

SnapshotRows encodeSnapshotRows(const AppSnapshot& snapshot)
{
    // The whole snapshot becomes one JSON tree here and is handed over as a temporary, so the
    // split can take it apart without a copy.
    return encodeSnapshotJsonRows(snapshot.toJson());
}

AppSnapshot decodeSnapshotRows(const SnapshotRows& rows, const WallClock& clock)
{
    return AppSnapshot::fromJson(decodeSnapshotRowsToJson(rows), clock);
}

namespace {

// The result of encoding one record, next to the copy of the record it came from. The id is kept
// without a "#2" suffix, because the suffix depends on which rows precede the record in the
// current call.
template<typename Record>
struct MemoEntry {
    Record record;
    QString baseId;
    QByteArray text;
};
template<typename Record>
using KindMemo = QHash<QString, MemoEntry<Record>>;

// One kind's rows in map order. A record equal to the one encoded under the
// same key last time reuses its id and text; equal records give equal JSON.
template<typename Map, typename Record = typename Map::mapped_type>
RowTexts encodeKind(const Map& records, KindMemo<Record>& memo, QMultiHash<QString, QString>* aliases)
{
    auto append = [&](RowTexts& rows, const QString& baseId, const QByteArray& text) {
        QString rowId = appendRow(rows, baseId, text);
        if (aliases && rowId != baseId)
            aliases->insert(baseId, rowId);
    };
    // Filled beside the old memo and swapped in at the end, so records gone from the map are
    // forgotten, and an exception midway leaves the old memo whole.
    KindMemo<Record> next;
    next.reserve(qsizetype(records.size()));
    RowTexts rows;
    rows.reserve(records.size());
    for (const auto& [key, record] : records) {
        const auto previous = memo.constFind(key);
        if (previous != memo.constEnd() && previous->record == record) {
            append(rows, previous->baseId, previous->text);
            next.insert(key, *previous);
            continue;
        }
        RecordRowText row = recordRowText(record);
        MemoEntry<Record> entry{record, std::move(row.baseId), std::move(row.text)};
        // Must come before the entry is moved into the memo. The row and the memo then share the
        // same bytes, which sameText recognises without reading them.
        append(rows, entry.baseId, entry.text);
        next.insert(key, std::move(entry));
    }
    memo = std::move(next);
    return rows;
}

} // namespace

struct SnapshotRowEncoder::Memo {
    KindMemo<ClubDevice> devices;
    KindMemo<League> leagues;
    KindMemo<Team> teams;
    KindMemo<Player> players;
    KindMemo<TeamMembership> memberships;
    KindMemo<LeagueMatchup> matchups;
    KindMemo<LeagueMatch> matches;
    std::optional<AppSnapshot> root;
    QByteArray rootText;
};

SnapshotRowEncoder::SnapshotRowEncoder() : m_memo(std::make_unique<Memo>())
{
}
// Defined here because unique_ptr needs the complete Memo type to delete it.
SnapshotRowEncoder::~SnapshotRowEncoder() = default;

void SnapshotRowEncoder::reset()
{
    std::lock_guard lock(m_mutex);
    m_memo = std::make_unique<Memo>();
}

SnapshotRows SnapshotRowEncoder::encode(const AppSnapshot& snapshot, RowAliases* aliases)
{
    std::lock_guard lock(m_mutex);
    Memo& memo = *m_memo;
    SnapshotRows rows;
    rows.reserve(8);
    const auto& kinds = snapshotEntityKinds();
    if (aliases)
        aliases->clear();
    // Creates an entry for each kind, even one without repeats. The pointer is used up before the
    // next kind is added, as a QHash insertion may move its values.
    auto kindAliases = [&](int k) { return aliases ? &(*aliases)[kinds[k]] : nullptr; };
    // Each index must name the kind of the map beside it, in the order of snapshotEntityKinds(): 0
    // is devices, 6 is matches.
    rows.emplace(kinds[0], encodeKind(snapshot.devices, memo.devices, kindAliases(0)));
    rows.emplace(kinds[1], encodeKind(snapshot.leagues, memo.leagues, kindAliases(1)));
    rows.emplace(kinds[2], encodeKind(snapshot.teams, memo.teams, kindAliases(2)));
    rows.emplace(kinds[3], encodeKind(snapshot.players, memo.players, kindAliases(3)));
    rows.emplace(kinds[4], encodeKind(snapshot.memberships, memo.memberships, kindAliases(4)));
    rows.emplace(kinds[5], encodeKind(snapshot.matchups, memo.matchups, kindAliases(5)));
    rows.emplace(kinds[6], encodeKind(snapshot.matches, memo.matches, kindAliases(6)));

    AppSnapshot root = snapshotRootPart(snapshot);
    // The root part is compared as a whole: one changed value in it renews the entire root text,
    // and an equal one reuses the shared bytes.
    if (!memo.root || !(*memo.root == root)) {
        memo.rootText = snapshotRootText(root);
        memo.root = std::move(root);
    }
    RowTexts rootRows;
    rootRows.emplace(rootRowId(), memo.rootText);
    rows.emplace(rootKind(), std::move(rootRows));
    return rows;
}

} // namespace velmora
