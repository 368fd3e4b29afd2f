// Stored rows: each row opened (sealed or in the clear) and the whole set
// decoded into a snapshot, as at start-up, both row by row and through the
// whole-snapshot reader, which must agree. The input is a list of rows, one a
// line, each "kind|id|value".
#include "data/models/app_snapshot.h"
#include "data/persistence/snapshot_row_decoder.h"
#include "data/persistence/snapshot_rows.h"
#include "data/security/record_cipher.h"
#include "fuzz_support.h"
#include "models/date_time.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Records read leniently take the clock's time for a missing date: one
    // fixed time lets the two readers be compared.
    static const WallClock clock([] { return DateTime::local(2026, 3, 5, 19, 4, 9, 120); });
    const QByteArray key(32, '\x33');
    const RecordCipher cipher(key);
    SnapshotRows rows;
    SnapshotRows stored;
    for (const QByteArray& line : fuzz::bytesOf(data, size).split('\n')) {
        const QList<QByteArray> parts = line.split('|');
        if (parts.size() < 3)
            continue;
        const QString kind = QString::fromUtf8(parts[0]);
        const QString id = QString::fromUtf8(parts[1]);
        const QByteArray value = line.mid(parts[0].size() + parts[1].size() + 2);
        fuzz::refusalsAllowed([&] {
            // Values in the clear are sealed first, as the load re-seals them,
            // so both the cipher and the decoder see the fuzzer's bytes.
            const QByteArray sealed =
                RecordCipher::isEncrypted(value) ? value : cipher.seal(value, rowBinding(kind, id));
            rows[kind].emplace(id, cipher.open(sealed, rowBinding(kind, id)));
            stored[kind].emplace(id, sealed);
        });
    }
    std::optional<AppSnapshot> whole;
    fuzz::refusalsAllowed([&] {
        const AppSnapshot snapshot = decodeSnapshotRows(rows, clock);
        const SnapshotRows again = encodeSnapshotRows(snapshot);
        fuzz::require(decodeSnapshotRows(again, clock) == snapshot, "rows round trip");
        whole = snapshot;
    });
    fuzz::refusalsAllowed([&] {
        const DecodedSnapshotRows decoded = openAndDecodeRows(stored, key, RowReading::records, clock);
        fuzz::require(decoded.failed.empty(), "every sealed row opens");
        if (whole && decoded.snapshot)
            fuzz::require(*decoded.snapshot == *whole, "row by row reads as the whole snapshot");
    });
    return 0;
}
