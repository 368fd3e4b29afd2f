#pragma once
// Opening stored rows and building the snapshot from them: each row is
// opened, parsed and turned into its record on its own, never through one
// whole-club JSON tree, and the rows of a large club are spread over the
// worker threads.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "data/models/app_snapshot.h"
#include "data/persistence/snapshot_rows.h"

namespace velmora {

struct StoredRowRef {
    QString kind;
    QString id;
};

struct DecodedSnapshotRows {
    // None when no row opened at all (or there were none).
    std::optional<AppSnapshot> snapshot;
    // The plaintext of every row that opened, in stored order.
    SnapshotRows plain;
    RowAliases aliases;
    // Some stored value was still in the clear.
    bool hadUnsealed = false;
    // Records whose rows a save would write differently (read as records only).
    StaleRows stale;
    // Rows kept but not read as records (other kinds): a save of the whole
    // club drops them, a save of changes does not.
    bool hasUnreadRows = false;
    // Rows that do not open with the key (authentication, malformed value).
    std::vector<StoredRowRef> failed;
    QString firstFailure;
};

enum class RowReading {
    // Open the rows and build the snapshot from them.
    records,
    // Only open them (the plaintext rows); no snapshot.
    openOnly,
};

// Opens every stored row with the key and builds the snapshot from the rows
// that open, as decodeSnapshotRows does (a record missing a date takes the
// clock's time). Rows that do not open are listed,
// not fatal; a row that opens but does not read (bad JSON, a value of the
// wrong kind) fails the whole call with that error.
DecodedSnapshotRows openAndDecodeRows(const SnapshotRows& stored, const QByteArray& key,
                                      RowReading reading = RowReading::records, const WallClock& clock = {});
// The next stored row (kind, row id, stored value), or false at the end.
using StoredRowSource = std::function<bool(QString& kind, QString& id, QByteArray& value)>;
// Pulls the rows from `next` on the calling thread while the worker threads
// decode the rows already read; a row's stored bytes are dropped once it is
// opened, so a large club never holds all its sealed text at once. Blocks the
// calling thread until the last row is decoded; answers as openAndDecodeRows.
DecodedSnapshotRows decodeRowsAsRead(const StoredRowSource& next, const QByteArray& key,
                                     RowReading reading = RowReading::records, const WallClock& clock = {});

} // namespace velmora
