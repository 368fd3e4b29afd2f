/*
 * Keeps the lane boards of each match between calls and builds again only those whose inputs
 * changed. Both queries, states() and heldMatchIds(), start with takeWrites(), which joins the
 * writes handed over by keepWrites() with those still in the records' logs, drops the builds they
 * make stale and brings the candidate set up to date. states() then prunes the candidates, sorts
 * live and held matches apart, gets their boards from built() and has lane_display::assignLanes()
 * place them. A save has to call keepWrites() before it clears the logs, or the cache goes on
 * showing the old records.
 */
#include "state/app_store_lane_states.h"

#include <algorithm>

#include "data/sync/match_write_access.h"
#include "models/record_support.h"
#include "state/lane_display_rules.h"

namespace velmora {

namespace {

// Filled by position, so the order here has to follow that of DisplayContext.
lane_display::DisplayContext displayContext(const LaneStateSources& s)
{
    return lane_display::DisplayContext{
        s.club,          s.settings, s.records.leagues, s.records.teams, s.records.players, s.records.devices,
        s.sessionHostId, s.now,      s.holdUntil};
}

// A completion stamp in the plain "yyyy-MM-dd..." form whose day lies before
// `cutoffDay` (same form): long out of any hold, so its time need not be
// parsed. Any other form is left to the full test.
bool completedBefore(const QString& completedAt, const QString& cutoffDay)
{
    // The length is tested first, so that positions 4 and 7 and the first ten characters exist.
    if (completedAt.size() < 10 || completedAt[4] != QLatin1Char('-') || completedAt[7] != QLatin1Char('-'))
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!completedAt[i].isDigit())
            return false;
    // Zero-padded days compare as text the way they do as dates: "2024-03-09" < "2024-03-10". The
    // cutoff day itself gives false and goes on to the full test.
    return QStringView(completedAt).left(10) < QStringView(cutoffDay);
}

bool changedAny(const auto& records)
{
    return records.allWritten() || !records.writtenIds().empty();
}

template<typename Record>
void collectIds(const TrackedRecords<Record>& records, bool& all, QSet<QString>& ids)
{
    // Once `all` is set the ids no longer matter: takeWrites() looks at the flag first and then
    // skips them.
    if (all)
        return;
    if (records.allWritten()) {
        all = true;
        ids.clear();
        return;
    }
    for (const QString& id : records.writtenIds())
        ids.insert(id);
}

} // namespace

LaneStateCache* LaneStateCache::find(const QObject& store)
{
    // Direct children only, so a cache that belongs to an object nested below the store is not
    // taken for the store's own.
    return store.findChild<LaneStateCache*>(QString(), Qt::FindDirectChildrenOnly);
}

LaneStateCache& LaneStateCache::of(const QObject& store)
{
    if (LaneStateCache* found = find(store))
        return *found;
    // The store is const to its readers only; the cache is its own.
    return *new LaneStateCache(const_cast<QObject*>(&store));
}

void LaneStateCache::collect(const LaneStateRecords& records, Writes& writes)
{
    collectIds(records.matches, writes.allMatches, writes.matchIds);
    collectIds(records.devices, writes.allDevices, writes.deviceIds);
    // One flag serves all three kinds, because a build does not record which names it read. It is
    // only ever raised here, as `writes` may already hold notes of earlier saves.
    writes.names =
        writes.names || changedAny(records.leagues) || changedAny(records.teams) || changedAny(records.players);
}

void LaneStateCache::keepWrites(const LaneStateRecords& records)
{
    // Adds to what is already noted, so several saves between two queries lose nothing.
    collect(records, m_saved);
}

QList<LaneDisplayState> LaneStateCache::states(const LaneStateSources& sources)
{
    takeWrites(sources);
    // The pointers lead into the match map, which is only read here, so they hold until the call
    // ends.
    struct Entry {
        const QString* id;
        const LeagueMatch* match;
        qsizetype position; // in the match map: ties keep its order
    };
    QList<Entry> live;
    QList<Entry> held;
    for (auto it = m_candidates.begin(); it != m_candidates.end();) {
        const auto found = sources.records.matches.find(*it);
        const bool isLive = found != sources.records.matches.end() && found->second.status != MatchStatus::completed;
        // The end test stands before isHeld(), which needs a record to look at.
        if (!isLive && (found == sources.records.matches.end() || !sources.isHeld(found->second, sources.now))) {
            // Gone, closed or out of its hold: only a write brings it back.
            m_built.remove(*it);
            it = m_candidates.erase(it);
            continue;
        }
        const qsizetype position = found - sources.records.matches.begin();
        (isLive ? live : held).append(Entry{&found->first, &found->second, position});
        ++it;
    }
    // Candidates come from a hash set and std::sort is not stable, so the position is what gives
    // matches of equal date the same order at every call.
    std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) {
        if (a.match->date != b.match->date)
            return a.match->date > b.match->date;
        return a.position < b.position;
    });
    // A finished match without a completion stamp compares as an empty text and so comes after the
    // stamped ones.
    std::sort(held.begin(), held.end(), [](const Entry& a, const Entry& b) {
        const QString ca = a.match->completedAt.value_or(QString());
        const QString cb = b.match->completedAt.value_or(QString());
        if (ca != cb)
            return ca > cb;
        if (a.match->date != b.match->date)
            return a.match->date > b.match->date;
        return a.position < b.position;
    });
    QList<QList<LaneDisplayState>> liveStates;
    liveStates.reserve(live.size());
    for (const Entry& entry : live)
        liveStates.append(built(sources, *entry.id, *entry.match));
    QList<QList<LaneDisplayState>> heldStates;
    heldStates.reserve(held.size());
    for (const Entry& entry : held)
        heldStates.append(built(sources, *entry.id, *entry.match));
    // Lanes are assigned over all matches together, so this last step runs at every call and is
    // not kept.
    return lane_display::assignLanes(displayContext(sources), liveStates, heldStates);
}

QList<QString> LaneStateCache::heldMatchIds(const LaneStateSources& sources, const DateTime& time)
{
    takeWrites(sources);
    QList<std::pair<qsizetype, const QString*>> held;
    // The candidates were admitted by the sources' now, which is why `time` must not lie before
    // it. None is erased here: a result no longer held at `time` may still be held now.
    for (const QString& id : std::as_const(m_candidates)) {
        const auto found = sources.records.matches.find(id);
        if (found != sources.records.matches.end() && found->second.status == MatchStatus::completed
            && sources.isHeld(found->second, time))
            held.append({found - sources.records.matches.begin(), &found->first});
    }
    // Positions are unique, so the pairs sort by them alone and the pointers never decide.
    std::sort(held.begin(), held.end());
    QList<QString> ids;
    ids.reserve(held.size());
    for (const auto& [position, id] : std::as_const(held))
        ids.append(*id);
    return ids;
}

void LaneStateCache::takeWrites(const LaneStateSources& sources)
{
    // Saved writes and those not saved yet; the latter are looked at again
    // until their save, which costs at most the boards of the lanes.
    Writes writes = std::move(m_saved);
    // Moving out of m_saved leaves its bool flags standing. Without this reset one allMatches
    // would force a reindex at every later call.
    m_saved = Writes{};
    collect(sources.records, writes);
    // Club, settings and session host are read by every board (and the
    // settings decide the holds): rare changes, everything again.
    const bool contextChanged = !m_indexed || !(*m_club == sources.club) || !(*m_settings == sources.settings)
                                || m_sessionHostId != sources.sessionHostId;
    // Only the builds go. The candidates depend on the match records and the holds, not on names
    // or devices.
    if (contextChanged || writes.names || writes.allDevices)
        m_built.clear();
    if (contextChanged) {
        m_club = sources.club;
        m_settings = sources.settings;
        m_sessionHostId = sources.sessionHostId;
    }
    if (contextChanged || writes.allMatches) {
        reindex(sources);
    } else {
        for (const QString& id : std::as_const(writes.matchIds))
            noteMatch(sources, id);
    }
    if (!writes.allDevices)
        for (const QString& id : std::as_const(writes.deviceIds))
            noteDevice(sources, id);
}

void LaneStateCache::reindex(const LaneStateSources& sources)
{
    m_indexed = true;
    m_candidates.clear();
    // The longest hold is 12 hours; two days more cover any zone offset.
    const QString cutoffDay = dateOnly(sources.now.addSeconds(-(12 + 48) * 3600)).left(10);
    for (const auto& [id, match] : sources.records.matches) {
        // A finished match without a stamp is not ruled out by the day test; isHeld() decides on
        // it.
        if (match.status != MatchStatus::completed
            || (!(match.completedAt && completedBefore(trimText(*match.completedAt), cutoffDay))
                && sources.isHeld(match, sources.now)))
            m_candidates.insert(id);
    }
}

void LaneStateCache::noteMatch(const LaneStateSources& sources, const QString& id)
{
    // A kept build whose match changed is found stale by built().
    const auto found = sources.records.matches.find(id);
    if (found != sources.records.matches.end()
        && (found->second.status != MatchStatus::completed || sources.isHeld(found->second, sources.now)))
        m_candidates.insert(id);
    else
        m_candidates.remove(id);
    // states() asks only for candidates, so the boards of any other match would just take up
    // memory.
    if (!m_candidates.contains(id))
        m_built.remove(id);
}

void LaneStateCache::noteDevice(const LaneStateSources& sources, const QString& id)
{
    const auto found = sources.records.devices.find(id);
    // None stands for a deleted device, and compares unequal to any record a build had read.
    const std::optional<ClubDevice> now =
        found == sources.records.devices.end() ? std::nullopt : std::optional<ClubDevice>(found->second);
    for (auto it = m_built.begin(); it != m_built.end();) {
        // A device the build read makes it stale only if its record differs now, also when it was
        // missing then and exists since. A write that left the record equal keeps the build.
        const auto read = it->devices.constFind(id);
        // A device that now scores this match is read by its boards too.
        const bool stale = read != it->devices.cend() ? *read != now : now && now->activeMatchId == it->match.id;
        if (stale)
            it = m_built.erase(it);
        else
            ++it;
    }
}

// The reference points into m_built and holds only until the next change to it; states() copies
// the list at once.
const QList<LaneDisplayState>& LaneStateCache::built(const LaneStateSources& sources, const QString& id,
                                                     const LeagueMatch& match)
{
    const auto found = m_built.constFind(id);
    // Only the match is compared. Changes to devices, names and context must already have been
    // dealt with by takeWrites().
    if (found != m_built.cend() && found->match == match)
        return found->states;
    Built entry;
    entry.match = match;
    entry.states = lane_display::buildLaneDisplayStates(displayContext(sources), match);
    const auto read = [&](const QString& deviceId) {
        const auto found = sources.records.devices.find(deviceId);
        entry.devices.insert(
            deviceId, found == sources.records.devices.end() ? std::nullopt : std::optional<ClubDevice>(found->second));
    };
    if (const std::optional<QString> owner = match_writes::ownerOf(match))
        read(*owner);
    if (sources.sessionHostId)
        read(*sources.sessionHostId);
    // This may meet the owner or host again; the insert then just puts the same record in place.
    for (const auto& [deviceId, device] : sources.records.devices)
        if (device.activeMatchId == match.id)
            entry.devices.insert(deviceId, device);
    return m_built.insert(id, std::move(entry))->states;
}

} // namespace velmora
