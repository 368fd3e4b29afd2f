/*
 * Gathers what one save changes: for each kind a map of written records and a set of removed ids,
 * plus an optional root and a list of outbox records. Upserts, removals and merges keep an id on
 * one side only, so the last call for it decides. The set is then played onto a snapshot in memory
 * by applyTo or turned into row texts by encode; neither touches the outbox records, which are
 * fetched separately. The row decoder compares stored root rows with the root text built here, so
 * changing that text makes them count as stale.
 */
#include "data/persistence/snapshot_changes.h"

namespace velmora {

namespace {

template<typename Record>
void upsertInto(RecordMap<Record>& upserted, QSet<QString>& removed, const Record& record)
{
    // Without this, an id removed and then added again would be encoded both as a written row and
    // as a removal.
    removed.remove(record.id);
    upserted.insert_or_assign(record.id, record);
}

} // namespace

void SnapshotChanges::upsert(const ClubDevice& r)
{
    upsertInto(kind<ClubDevice>().upserted, kind<ClubDevice>().removed, r);
}
void SnapshotChanges::upsert(const League& r)
{
    upsertInto(kind<League>().upserted, kind<League>().removed, r);
}
void SnapshotChanges::upsert(const Team& r)
{
    upsertInto(kind<Team>().upserted, kind<Team>().removed, r);
}
void SnapshotChanges::upsert(const Player& r)
{
    upsertInto(kind<Player>().upserted, kind<Player>().removed, r);
}
void SnapshotChanges::upsert(const TeamMembership& r)
{
    upsertInto(kind<TeamMembership>().upserted, kind<TeamMembership>().removed, r);
}
void SnapshotChanges::upsert(const LeagueMatchup& r)
{
    upsertInto(kind<LeagueMatchup>().upserted, kind<LeagueMatchup>().removed, r);
}
void SnapshotChanges::upsert(const LeagueMatch& r)
{
    upsertInto(kind<LeagueMatch>().upserted, kind<LeagueMatch>().removed, r);
}

template<typename Record>
void SnapshotChanges::remove(const QString& id)
{
    kind<Record>().upserted.erase(id);
    // Recorded even if the id was only added in this same set, because nothing here tells whether
    // a row for it is already stored.
    kind<Record>().removed.insert(id);
}
// The template's body is only in this file, so other files can link just the kinds instantiated
// here; a new kind needs its own line.
template void SnapshotChanges::remove<ClubDevice>(const QString&);
template void SnapshotChanges::remove<League>(const QString&);
template void SnapshotChanges::remove<Team>(const QString&);
template void SnapshotChanges::remove<Player>(const QString&);
template void SnapshotChanges::remove<TeamMembership>(const QString&);
template void SnapshotChanges::remove<LeagueMatchup>(const QString&);
template void SnapshotChanges::remove<LeagueMatch>(const QString&);

void SnapshotChanges::setRoot(const AppSnapshot& snapshot)
{
    m_root = snapshotRootPart(snapshot);
}

void SnapshotChanges::merge(SnapshotChanges later)
{
    // If this set writes A and the later one removes A, A ends up only in removed; the reverse
    // leaves it only in upserted.
    auto fold = [](auto& mine, auto& theirs) {
        for (const QString& id : theirs.removed) {
            mine.upserted.erase(id);
            mine.removed.insert(id);
        }
        for (auto& [id, record] : theirs.upserted) {
            mine.removed.remove(id);
            mine.upserted.insert_or_assign(id, std::move(record));
        }
    };
    // Pairs the two tuples by position, so each kind folds into its own counterpart.
    std::apply([&](auto&... mine) { std::apply([&](auto&... theirs) { (fold(mine, theirs), ...); }, later.m_kinds); },
               m_kinds);
    // An unset later root means it did not change, so the earlier one stays.
    if (later.m_root)
        m_root = std::move(later.m_root);
    for (SyncMutation& record : later.m_outbox)
        keepInOutbox(std::move(record));
}

void SnapshotChanges::keepInOutbox(SyncMutation record)
{
    // Unlike upsert, the first record with an id wins and a repeat is dropped.
    for (const SyncMutation& kept : std::as_const(m_outbox))
        if (kept.id == record.id)
            return;
    m_outbox.append(std::move(record));
}

bool SnapshotChanges::isEmpty() const
{
    const bool kindsEmpty =
        std::apply([](const auto&... k) { return ((k.upserted.empty() && k.removed.isEmpty()) && ...); }, m_kinds);
    // Outbox records alone make the set non-empty.
    return kindsEmpty && !m_root && m_outbox.isEmpty();
}

void SnapshotChanges::applyTo(AppSnapshot& snapshot) const
{
    auto apply = [](const auto& changes, auto& records) {
        for (const QString& id : changes.removed)
            records.erase(id);
        for (const auto& [id, record] : changes.upserted)
            records.insert_or_assign(id, record);
    };
    // Bound by position, so the names must follow the tuple's order in the header.
    const auto& [devices, leagues, teams, players, memberships, matchups, matches] = m_kinds;
    apply(devices, snapshot.devices);
    apply(leagues, snapshot.leagues);
    apply(teams, snapshot.teams);
    apply(players, snapshot.players);
    apply(memberships, snapshot.memberships);
    apply(matchups, snapshot.matchups);
    apply(matches, snapshot.matches);
    if (m_root) {
        // The stored root carries no entity lists, so the lists just updated move into it before
        // it replaces the snapshot; one left out here would be lost.
        AppSnapshot next = *m_root;
        next.devices = std::move(snapshot.devices);
        next.leagues = std::move(snapshot.leagues);
        next.teams = std::move(snapshot.teams);
        next.players = std::move(snapshot.players);
        next.memberships = std::move(snapshot.memberships);
        next.matchups = std::move(snapshot.matchups);
        next.matches = std::move(snapshot.matches);
        snapshot = std::move(next);
    }
}

SnapshotRowChanges SnapshotChanges::encode() const
{
    SnapshotRowChanges out;
    const auto& kinds = snapshotEntityKinds();
    std::size_t index = 0;
    std::apply(
        [&](const auto&... k) {
            auto one = [&](const auto& kindChanges) {
                // The names must be in the tuple's order: the comma fold runs left to right, so
                // Team, third in the tuple, takes kinds[2].
                const QString& name = kinds[index++];
                if (!kindChanges.upserted.empty()) {
                    RowTexts& rows = out.upserted[name];
                    rows.reserve(kindChanges.upserted.size());
                    for (const auto& [id, record] : kindChanges.upserted) {
                        RecordRowText row = recordRowText(record);
                        rows.insert_or_assign(std::move(row.baseId), std::move(row.text));
                    }
                }
                if (!kindChanges.removed.isEmpty())
                    out.removed.insert(name, QStringList(kindChanges.removed.cbegin(), kindChanges.removed.cend()));
            };
            (one(k), ...);
        },
        m_kinds);
    if (m_root) {
        RowTexts root;
        root.emplace(rootRowId(), snapshotRootText(*m_root));
        out.upserted.emplace(rootKind(), std::move(root));
    }
    return out;
}

AppSnapshot snapshotRootPart(const AppSnapshot& snapshot)
{
    // Only fields copied below reach the root row; one missed here keeps its empty() value, and
    // applyTo would then reset it.
    AppSnapshot root = AppSnapshot::empty();
    root.schemaVersion = snapshot.schemaVersion;
    root.nextGeneratedId = snapshot.nextGeneratedId;
    root.nextPlayerSequence = snapshot.nextPlayerSequence;
    root.hasCompletedWelcome = snapshot.hasCompletedWelcome;
    root.applicationSettings = snapshot.applicationSettings;
    root.clubBrandingSettings = snapshot.clubBrandingSettings;
    root.deviceAccess = snapshot.deviceAccess;
    root.session = snapshot.session;
    root.club = snapshot.club;
    root.tvAdSettings = snapshot.tvAdSettings;
    return root;
}

QByteArray snapshotRootText(const AppSnapshot& snapshot)
{
    Json json = snapshotRootPart(snapshot).toJson();
    // Erased by key so that not even an empty list stays in the root text.
    for (const QString& kind : snapshotEntityKinds())
        json.erase(kind.toStdString());
    return compactText(json);
}

} // namespace velmora
