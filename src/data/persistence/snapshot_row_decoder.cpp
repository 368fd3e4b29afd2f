#include "data/persistence/snapshot_row_decoder.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <cmath>
#include <deque>
#include <string>
#include <variant>

#include "data/async/background_pool.h"
#include "data/persistence/fast_json.h"
#include "data/persistence/snapshot_changes.h"
#include "data/security/record_cipher.h"
#include "models/errors.h"

namespace velmora {

namespace {

constexpr int rootIndex = 7;
constexpr int notReadIndex = 8;

using RowRecord = std::variant<std::monostate, ClubDevice, League, Team, Player, TeamMembership, LeagueMatchup,
                               LeagueMatch, AppSnapshot>;

struct RowJob {
    int kindIndex = notReadIndex;
    QString kind;
    QString id;
    // Dropped once opened, so rows read as they are decoded do not pile up.
    QByteArray stored;
    QByteArray plain;
    RowRecord record;
    bool opened = false;
    bool unsealed = false;
    // Its text is not what a save writes for the record it holds.
    bool stale = false;
    QString cryptoFailure;
    std::exception_ptr error;
};

int kindIndexOf(const QString& kind, const QString& id)
{
    const auto& kinds = snapshotEntityKinds();
    for (int i = 0; i < int(kinds.size()); ++i)
        if (kind == kinds[std::size_t(i)])
            return i;
    // Other rows of other kinds are kept as they are but not read.
    return kind == rootKind() && id == rootRowId() ? rootIndex : notReadIndex;
}

// Whether a row must be written again; a record that cannot be written
// back as it was read is, and never fails the load.
template<typename Check>
bool isStale(Check differs)
{
    try {
        return differs();
    } catch (...) {
        return true;
    }
}

template<typename Record>
void buildEntity(RowJob& job, const Json& json, const WallClock& clock)
{
    if (!json.is_object())
        throw JsonTypeError(QStringLiteral("'%1' must hold objects").arg(job.kind));
    const Record& record = job.record.emplace<Record>(Record::fromJson(json, clock));
    // Written again here, on the worker, so the first save after the load
    // need not encode the whole club to find the rows it must rewrite.
    job.stale = isStale([&] { return !writtenAs(record, job.id, job.plain); });
}

void buildRecord(RowJob& job, Json& json, const WallClock& clock)
{
    switch (job.kindIndex) {
    case 0: buildEntity<ClubDevice>(job, json, clock); break;
    case 1: buildEntity<League>(job, json, clock); break;
    case 2: buildEntity<Team>(job, json, clock); break;
    case 3: buildEntity<Player>(job, json, clock); break;
    case 4: buildEntity<TeamMembership>(job, json, clock); break;
    case 5: buildEntity<LeagueMatchup>(job, json, clock); break;
    case 6: buildEntity<LeagueMatch>(job, json, clock); break;
    case rootIndex: {
        if (!json.is_object())
            throw JsonTypeError(QStringLiteral("the snapshot's root row must be a JSON object"));
        // The entity lists come from their own rows, whatever the root says.
        for (const QString& kind : snapshotEntityKinds())
            json.erase(kind.toStdString());
        const AppSnapshot& root = job.record.emplace<AppSnapshot>(AppSnapshot::fromJson(json, clock));
        job.stale = isStale([&] { return !sameText(snapshotRootText(root), job.plain); });
        break;
    }
    default: break;
    }
}

// Parses one row's text. simdjson does the work (and checks the UTF-8 of the
// whole text); anything it refuses goes to the one JSON reader, whose verdict
// and words stand (FormatException, also for nesting past the limit).
Json parseRowText(const QByteArray& text, bool* invalidUtf8)
{
    if (std::optional<Json> json = parseJsonFast(text, maxJsonDepth, invalidUtf8))
        return std::move(*json);
    return parseJsonText(text);
}

void decodeRow(RowJob& job, const RecordCipher& cipher, const WallClock& clock)
{
    try {
        job.unsealed = !RecordCipher::isEncrypted(job.stored);
        const bool read = job.kindIndex != notReadIndex;
        const QByteArray binding = rowBinding(job.kind, job.id);
        try {
            // A row we parse is checked for UTF-8 by the parser itself.
            job.plain = read ? cipher.openUnvalidated(job.stored, binding) : cipher.open(job.stored, binding);
            job.stored = QByteArray();
        } catch (const RecordCryptoException& e) {
            job.stored = QByteArray();
            job.cryptoFailure = e.message();
            return;
        }
        job.opened = true;
        if (!read) {
            // Not parsed here, but a row in the clear must still read as JSON.
            if (job.unsealed
                && (!jsonDepthWithin(job.plain) || !Json::accept(job.plain.constBegin(), job.plain.constEnd()))) {
                job.opened = false;
                job.plain.clear();
                job.cryptoFailure = QStringLiteral("value is neither sealed nor JSON");
            }
            return;
        }
        Json json;
        bool invalidUtf8 = false;
        try {
            json = parseRowText(job.plain, &invalidUtf8);
        } catch (const FormatException&) {
            // A sealed value whose bytes are not UTF-8 is malformed, and a
            // row in the clear (or one whose prefix was damaged) that is not
            // JSON is unreadable: both are set aside like a row that does not
            // authenticate. A sealed value that opens but is not JSON is a bad
            // record.
            QString unreadable;
            if (job.unsealed)
                unreadable = QStringLiteral("value is neither sealed nor JSON");
            else if (invalidUtf8 || !isValidUtf8(job.plain))
                unreadable = QStringLiteral("value is malformed: Invalid UTF-8 bytes");
            if (!unreadable.isEmpty()) {
                job.opened = false;
                job.plain.clear();
                job.cryptoFailure = unreadable;
                return;
            }
            throw;
        }
        buildRecord(job, json, clock);
    } catch (...) {
        job.error = std::current_exception();
    }
}

std::vector<RowJob> makeJobs(const SnapshotRows& stored, RowReading reading)
{
    std::vector<RowJob> jobs;
    jobs.reserve(std::size_t(snapshotRowCount(stored)));
    for (const auto& [kind, rows] : stored)
        for (const auto& [id, value] : rows) {
            RowJob& job = jobs.emplace_back();
            job.kindIndex = reading == RowReading::records ? kindIndexOf(kind, id) : notReadIndex;
            job.kind = kind;
            job.id = id;
            job.stored = value;
        }
    return jobs;
}

template<typename Record>
void addEntity(RecordMap<Record>& map, Record&& record, const RowJob& job, DecodedSnapshotRows& out)
{
    QString id = record.id;
    // A record read from another row than its own is written under its id,
    // and its other rows go.
    if (id != job.id) {
        out.aliases[job.kind].insert(id, job.id);
        out.stale.records[job.kind].insert(id);
    } else if (job.stale) {
        out.stale.records[job.kind].insert(id);
    }
    map.insert_or_assign(std::move(id), std::move(record));
}

DecodedSnapshotRows assemble(std::vector<RowJob>& jobs, RowReading reading)
{
    for (const RowJob& job : jobs)
        if (job.error)
            std::rethrow_exception(job.error);

    DecodedSnapshotRows out;
    bool anyOpened = false;
    std::optional<AppSnapshot> root;
    for (RowJob& job : jobs) {
        out.hadUnsealed = out.hadUnsealed || job.unsealed;
        if (job.opened && reading == RowReading::records) {
            if (job.kindIndex == notReadIndex)
                out.hasUnreadRows = true;
            else if (job.kindIndex == rootIndex)
                out.stale.root = out.stale.root || job.stale;
        }
        if (!job.opened) {
            if (out.failed.empty())
                out.firstFailure = job.cryptoFailure;
            out.failed.push_back(StoredRowRef{job.kind, job.id});
            continue;
        }
        anyOpened = true;
        out.plain[job.kind].emplace(job.id, std::move(job.plain));
        if (auto* r = std::get_if<AppSnapshot>(&job.record))
            root = std::move(*r);
    }
    if (!anyOpened || reading == RowReading::openOnly)
        return out;

    // Without a root row of its own the club's root is written at the first save.
    if (!root)
        out.stale.root = true;
    AppSnapshot snapshot = root ? std::move(*root) : AppSnapshot::fromJson(Json::object());
    for (RowJob& job : jobs) {
        if (!job.opened)
            continue;
        std::visit(
            [&](auto&& record) {
                using R = std::decay_t<decltype(record)>;
                if constexpr (std::is_same_v<R, ClubDevice>)
                    addEntity(snapshot.devices, std::move(record), job, out);
                else if constexpr (std::is_same_v<R, League>)
                    addEntity(snapshot.leagues, std::move(record), job, out);
                else if constexpr (std::is_same_v<R, Team>)
                    addEntity(snapshot.teams, std::move(record), job, out);
                else if constexpr (std::is_same_v<R, Player>)
                    addEntity(snapshot.players, std::move(record), job, out);
                else if constexpr (std::is_same_v<R, TeamMembership>)
                    addEntity(snapshot.memberships, std::move(record), job, out);
                else if constexpr (std::is_same_v<R, LeagueMatchup>)
                    addEntity(snapshot.matchups, std::move(record), job, out);
                else if constexpr (std::is_same_v<R, LeagueMatch>)
                    addEntity(snapshot.matches, std::move(record), job, out);
            },
            std::move(job.record));
    }
    out.snapshot = std::move(snapshot);
    return out;
}

} // namespace

DecodedSnapshotRows openAndDecodeRows(const SnapshotRows& stored, const QByteArray& key, RowReading reading,
                                      const WallClock& clock)
{
    const RecordCipher cipher(key);
    std::vector<RowJob> jobs = makeJobs(stored, reading);
    for (RowJob& job : jobs)
        decodeRow(job, cipher, clock);
    return assemble(jobs, reading);
}

DecodedSnapshotRows decodeRowsAsRead(const StoredRowSource& next, const QByteArray& key, RowReading reading,
                                     const WallClock& clock)
{
    // Rows go to the workers in batches of about this many stored bytes, and
    // reading waits while this many batches are still being decoded.
    constexpr qsizetype batchBytes = 1 << 20;
    const int maxPending = 2 * std::max(1, backgroundThreadPool()->maxThreadCount());

    const auto cipher = std::make_shared<const RecordCipher>(key);
    std::vector<std::unique_ptr<std::vector<RowJob>>> batches;
    std::deque<QFuture<void>> pending;
    auto launch = [&](std::vector<RowJob>& batch) {
        if (int(pending.size()) >= maxPending) {
            pending.front().waitForFinished();
            pending.pop_front();
        }
        auto decodeOne = [cipher, clock](RowJob& job) { decodeRow(job, *cipher, clock); };
        pending.push_back(QtConcurrent::map(backgroundThreadPool(), batch, std::move(decodeOne)));
    };

    auto batch = std::make_unique<std::vector<RowJob>>();
    qsizetype bytes = 0;
    RowJob job;
    while (next(job.kind, job.id, job.stored)) {
        job.kindIndex = reading == RowReading::records ? kindIndexOf(job.kind, job.id) : notReadIndex;
        bytes += job.stored.size();
        batch->push_back(std::move(job));
        job = RowJob();
        if (bytes >= batchBytes) {
            launch(*batch);
            batches.push_back(std::move(batch));
            batch = std::make_unique<std::vector<RowJob>>();
            bytes = 0;
        }
    }
    // A small club, or the tail of a large one, is decoded right here.
    for (RowJob& last : *batch)
        decodeRow(last, *cipher, clock);
    for (QFuture<void>& future : pending)
        future.waitForFinished();
    batches.push_back(std::move(batch));

    std::vector<RowJob> jobs;
    std::size_t count = 0;
    for (const auto& b : batches)
        count += b->size();
    jobs.reserve(count);
    for (const auto& b : batches)
        std::move(b->begin(), b->end(), std::back_inserter(jobs));
    batches.clear();
    return assemble(jobs, reading);
}

} // namespace velmora
