#pragma once
// What one save changes, handed to the repository instead of the whole club:
// copies of the records added or changed, the ids of records removed, and the
// rest of the snapshot (settings, club, session, branding, TV ads, counters)
// when that changed. A save of a change set costs what changed, not the size
// of the club.
#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>
#include <tuple>

#include "data/models/app_snapshot.h"
#include "data/persistence/snapshot_rows.h"
#include "data/sync/sync_models.h"

namespace velmora {

// A change set in row form: plain data for a background worker.
struct SnapshotRowChanges {
    // kind -> record id -> compact JSON text; "_root" -> "root" for the rest.
    SnapshotRows upserted;
    // kind -> ids of the records removed.
    QHash<QString, QStringList> removed;
};

class SnapshotChanges {
public:
    // A record added or changed; records are keyed by their id. A later call
    // for the same id wins, also over a removal.
    void upsert(const ClubDevice& record);
    void upsert(const League& record);
    void upsert(const Team& record);
    void upsert(const Player& record);
    void upsert(const TeamMembership& record);
    void upsert(const LeagueMatchup& record);
    void upsert(const LeagueMatch& record);
    // The record of that kind and id is gone (e.g. remove<LeagueMatch>(id)).
    template<typename Record>
    void remove(const QString& id);
    // Everything of `snapshot` outside its seven entity lists changed; the
    // lists themselves are not read.
    void setRoot(const AppSnapshot& snapshot);

    // A change record for peers that goes into the outbox in the same
    // transaction as the rows, so a crash right after the save cannot keep
    // the change and lose the record that carries it.
    void keepInOutbox(SyncMutation record);
    const QList<SyncMutation>& outboxRecords() const { return m_outbox; }
    void dropOutboxRecords() { m_outbox.clear(); }

    // Folds a later change set into this one; the later entries win.
    void merge(SnapshotChanges later);
    bool isEmpty() const;
    // The snapshot with these changes made: records replaced in place or
    // appended, removed ones dropped, the rest taken over when it changed.
    void applyTo(AppSnapshot& snapshot) const;

    // The rows the change set writes, exactly as encodeSnapshotRows writes
    // them. Pure: runs on any thread.
    SnapshotRowChanges encode() const;

private:
    template<typename Record>
    struct Kind {
        RecordMap<Record> upserted;
        QSet<QString> removed;
    };
    template<typename Record>
    Kind<Record>& kind()
    {
        return std::get<Kind<Record>>(m_kinds);
    }

    std::tuple<Kind<ClubDevice>, Kind<League>, Kind<Team>, Kind<Player>, Kind<TeamMembership>, Kind<LeagueMatchup>,
               Kind<LeagueMatch>>
        m_kinds;
    std::optional<AppSnapshot> m_root;
    QList<SyncMutation> m_outbox;
};

// The snapshot without its seven entity lists: what the "_root" row holds.
AppSnapshot snapshotRootPart(const AppSnapshot& snapshot);
// The "_root" row's text of a snapshot.
QByteArray snapshotRootText(const AppSnapshot& snapshot);

} // namespace velmora
