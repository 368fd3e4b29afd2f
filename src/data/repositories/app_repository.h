#pragma once
// The only way the application store saves and restores the club state.
// Saves are coalesced: at most one write runs at a time and a burst of saves
// writes only the newest state.
//
// Two ways to save, freely mixed, written in the order they were called:
// - saveSnapshot(snapshot): the whole club. Every record is encoded and
//   compared with the rows last written, so its cost grows with the club.
// - saveChanges(changes): only what changed, named by the caller (records
//   added or changed, ids removed, the rest of the snapshot when it changed).
//   Its cost follows the change, not the club: the save after one ball of a
//   club with years of matches costs what it costs for a new club. The
//   caller must name every change since its previous save; records are keyed
//   by their id.
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/async/background.h"
#include "data/models/app_snapshot.h"
#include "data/persistence/snapshot_changes.h"
#include "data/repositories/legacy_preferences.h"

namespace velmora {

class LocalDatabase;

class AppRepository {
public:
    virtual ~AppRepository() = default;
    virtual QCoro::Task<AppSnapshot> loadSnapshot() = 0;
    virtual QCoro::Task<> saveSnapshot(AppSnapshot snapshot) = 0;
    virtual QCoro::Task<> saveChanges(SnapshotChanges changes) = 0;
    virtual QCoro::Task<> close() = 0;
    // The last load moved unreadable rows aside.
    virtual bool lastLoadSetAsideUnreadableData() const = 0;
    // The records of the last load's snapshot that are stored in another
    // form than a save writes them; the rest are stored as saved. None when
    // the repository cannot tell: the first save must then be a whole one.
    virtual std::optional<StaleRows> lastLoadStaleRows() const { return std::nullopt; }
    // The database a change set's outbox records are written to with its
    // rows; none when they are not written.
    virtual const LocalDatabase* database() const { return nullptr; }
};

class SqliteAppRepository : public AppRepository {
public:
    static constexpr const char* legacyPreferenceKey = "velmora.app_state";

    // Without preferences: in memory under the test-run flag, else the
    // platform's user preferences.
    explicit SqliteAppRepository(std::shared_ptr<LocalDatabase> database,
                                 std::shared_ptr<LegacyPreferences> preferences);

    // Completes when this snapshot, or a newer state handed in later, is written.
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot) override;
    // Completes when these changes (and any handed in before) are written.
    // Change sets handed in while a write runs are merged into the next write.
    QCoro::Task<> saveChanges(SnapshotChanges changes) override;
    // The stored snapshot, else the legacy preference's (moved into the
    // database), else the empty snapshot.
    QCoro::Task<AppSnapshot> loadSnapshot() override;
    // Waits for pending saves, then closes the database.
    QCoro::Task<> close() override;
    bool lastLoadSetAsideUnreadableData() const override;
    std::optional<StaleRows> lastLoadStaleRows() const override;
    const LocalDatabase* database() const override { return m_database.get(); }

    LocalDatabase& database() { return *m_database; }
    qint64 requestedVersion() const { return m_requestedVersion; }
    qint64 flushedVersion() const { return m_flushedVersion; }

private:
    QCoro::Task<> enqueueSave(qint64 version);
    QCoro::Task<> drainSnapshotSaves();

    std::shared_ptr<LocalDatabase> m_database;
    std::shared_ptr<LegacyPreferences> m_preferences;
    TurnQueue m_saveChain;
    // Not yet written: the newest whole snapshot, then the changes after it.
    std::shared_ptr<const AppSnapshot> m_pendingSnapshot;
    SnapshotChanges m_pendingChanges;
    qint64 m_requestedVersion = 0;
    qint64 m_flushedVersion = 0;
};

} // namespace velmora
