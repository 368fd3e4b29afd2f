#pragma once
// The lane display states kept between changes. Each match that can be on a
// lane (live, or finished with its result still held) keeps the states built
// for it while its record and the devices and names they show stay the
// same; which records were written comes from the records' write logs, which
// the store's save hands over before it forgets them. A ball so rebuilds one
// match's boards and sorts the few matches on the lanes, whatever the size
// of the club.
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "data/models/app_snapshot.h"
#include "models/date_time.h"
#include "models/lane_display_models.h"
#include "state/tracked_records.h"

namespace velmora {

// The records the states are built from.
struct LaneStateRecords {
    const TrackedRecords<LeagueMatch>& matches;
    const TrackedRecords<League>& leagues;
    const TrackedRecords<Team>& teams;
    const TrackedRecords<Player>& players;
    const TrackedRecords<ClubDevice>& devices;
};

// Everything the states are built from. References: they live for one call.
struct LaneStateSources {
    LaneStateRecords records;
    const BowlingClub& club;
    const ApplicationSettings& settings;
    // The trimmed session host id; none without a session host.
    std::optional<QString> sessionHostId;
    DateTime now;
    // The end of a finished match's hold; whether its result is on the TVs.
    std::function<std::optional<DateTime>(const LeagueMatch&)> holdUntil;
    std::function<bool(const LeagueMatch&, const DateTime&)> isHeld;
};

// Lives as a child of the store, found by type.
class LaneStateCache : public QObject {
    Q_OBJECT
public:
    // The store's cache; none before its lane states were first asked for.
    static LaneStateCache* find(const QObject& store);
    static LaneStateCache& of(const QObject& store);

    // Every lane in use, as lane_display::activeLaneDisplayStates gives it
    // for all live matches (newest first) and all held results (most
    // recently completed first).
    QList<LaneDisplayState> states(const LaneStateSources& sources);
    // The ids of the finished matches whose result is on the TVs at `time`
    // (not before the sources' now), in the order of the match map.
    QList<QString> heldMatchIds(const LaneStateSources& sources, const DateTime& time);
    // Takes note of the writes a save is about to forget.
    void keepWrites(const LaneStateRecords& records);

private:
    using QObject::QObject;

    struct Built {
        LeagueMatch match; // the record they were built from
        QList<LaneDisplayState> states;
        // The devices the states read (owner, session host, and those whose
        // active match this is) and their records then, none for a device
        // that did not exist.
        QHash<QString, std::optional<ClubDevice>> devices;
    };
    struct Writes {
        bool allMatches = false;
        QSet<QString> matchIds;
        bool allDevices = false;
        QSet<QString> deviceIds;
        bool names = false; // leagues, teams, bowlers
    };

    static void collect(const LaneStateRecords& records, Writes& writes);
    void takeWrites(const LaneStateSources& sources);
    void reindex(const LaneStateSources& sources);
    void noteMatch(const LaneStateSources& sources, const QString& id);
    void noteDevice(const LaneStateSources& sources, const QString& id);
    const QList<LaneDisplayState>& built(const LaneStateSources& sources, const QString& id, const LeagueMatch& match);

    bool m_indexed = false;
    // Live matches and finished ones whose result may still be held; the
    // ones found no longer held are dropped when the states are asked for.
    QSet<QString> m_candidates;
    QHash<QString, Built> m_built;
    // Writes handed over by saves since the states were last asked for.
    Writes m_saved;
    // What the states were built with.
    std::optional<BowlingClub> m_club;
    std::optional<ApplicationSettings> m_settings;
    std::optional<QString> m_sessionHostId;
};

} // namespace velmora
