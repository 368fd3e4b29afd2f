#pragma once
// A small club for the match command tests: one league with two teams of six
// bowlers, this device's access, and the store's private match steps.
#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "data/storage_test_support.h"
#include "models/record_support.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

namespace velmora {

// The store's private match steps, for tests.
class MatchWritesTestAccess {
public:
    static SyncMutation buildMutation(AppStore& store, ChangeAction action, ChangeScope scope,
                                      const std::optional<QString>& entityId, const Json& payload = Json::object())
    {
        return store.d->buildMutation(action, scope, entityId, payload);
    }
    static bool canWriteMatchPart(const AppStore& store, const LeagueMatch& match, const QString& key)
    {
        return store.d->canWriteMatchPart(match, key);
    }
    static void resendMatchParts(AppStore& store, const QString& matchId) { store.d->resendMatchParts(matchId); }
    static bool isResending(const AppStore& store, const QString& matchId)
    {
        return store.d->m_resendingMatchIds.contains(matchId);
    }
    static std::optional<LeagueMatch> prepareMatchForWrite(AppStore& store, const QString& matchId)
    {
        return store.d->prepareMatchForWrite(matchId);
    }
    // What the store hands its transport: the admin's LAN host reads it.
    static ClubTransportBinding& binding(AppStore& store) { return store.d->buildTransportBinding(); }
    static TrackedRecords<LeagueMatch>& matches(AppStore& store) { return store.d->m_matches; }
    static RecordMap<LeagueMatch>& baselines(AppStore& store) { return store.d->m_matchBaselines; }
    static ClubSession& session(AppStore& store) { return store.d->m_session; }
    static DeviceAccessConfig& access(AppStore& store) { return store.d->m_deviceAccess; }
    static BowlingClub& club(AppStore& store) { return store.d->m_club; }
    static bool& installing(AppStore& store) { return store.d->m_installingSnapshot; }
    static const QHash<QString, bool>& presence(const AppStore& store) { return store.d->m_presenceByDeviceId; }
};

} // namespace velmora

namespace velmora::testing {

inline const QString kLeagueId = QStringLiteral("league-1");
inline const QString kTeam1 = QStringLiteral("team-1");
inline const QString kTeam2 = QStringLiteral("team-2");

// Bowler ids of a team: "P0101" .. "P0106" for team 1, "P0201" .. for team 2.
inline QString bowlerId(int team, int n)
{
    return QStringLiteral("P%1%2").arg(team, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
}

inline QList<MatchLineupSlot> presentSlots(int team, int count = 6)
{
    QList<MatchLineupSlot> lineup;
    for (int i = 0; i < count; ++i)
        lineup.append(MatchLineupSlot::present(QStringLiteral("Bowler %1").arg(i + 1), bowlerId(team, i + 1), i));
    return lineup;
}

// A match in play between team-1 and team-2 on the lane pair, no owner.
inline LeagueMatch liveMatch(const QString& id, int games, QList<MatchLineupSlot> team1 = presentSlots(1),
                             QList<MatchLineupSlot> team2 = presentSlots(2), int lanePair = 1,
                             ScorecardMode mode = ScorecardMode::pair)
{
    LeagueMatch m;
    m.id = id;
    m.leagueId = kLeagueId;
    // The id the schedule files the night's pair under, so loading leaves
    // the match as it is.
    m.matchupId = QStringLiteral("matchup-%1-2026-03-03-%2").arg(kLeagueId).arg(lanePair);
    m.date = QStringLiteral("2026-03-03T19:00:00.000");
    m.team1Id = kTeam1;
    m.team2Id = kTeam2;
    m.team1LineupSlots = team1;
    m.team2LineupSlots = team2;
    m.team1LineupIds = m.lineupForTeam(kTeam1);
    m.team2LineupIds = m.lineupForTeam(kTeam2);
    m.lanePair = lanePair;
    m.status = MatchStatus::inProgress;
    m.scorecardModeAtStart = mode;
    for (int g = 0; g < games; ++g)
        m.gameSets.append(MatchGame::initial(g, kTeam1, kTeam2));
    m.team1NameSnapshot = QStringLiteral("Pin Pals");
    m.team2NameSnapshot = QStringLiteral("Alley Cats");
    return m;
}

// A club of `lanes` lanes in the given mode; this device is `deviceId` in
// `mode` with the given lanes; league "league-1" (3 games a night, static
// absentee score 120) with teams team-1 and team-2 of six bowlers each.
inline AppSnapshot matchClubSnapshot(LaneAssignmentMode laneMode = LaneAssignmentMode::lanePair,
                                     DeviceMode mode = DeviceMode::admin,
                                     const QString& deviceId = QStringLiteral("device-admin"),
                                     QList<int> lanePairs = {1}, QList<int> lanes = {1, 2})
{
    AppSnapshot s;
    s.club.name = QStringLiteral("Lakeside Lanes");
    s.club.numberOfLanes = 12;
    s.club.laneAssignmentMode = laneMode;
    s.hasCompletedWelcome = true;
    s.deviceAccess.deviceId = deviceId;
    s.deviceAccess.mode = mode;
    s.deviceAccess.assignedLanePairs = lanePairs;
    s.deviceAccess.assignedLanes = lanes;
    s.nextGeneratedId = 10;

    League league;
    league.id = kLeagueId;
    league.name = QStringLiteral("Tuesday Night");
    league.season = QStringLiteral("2026");
    league.clubId = s.club.id;
    league.teamIds = {kTeam1, kTeam2};
    league.gamesPerNight = 3;
    league.absenteeScores = {120};
    league.startDate = QStringLiteral("2026-03-03T00:00:00.000");
    s.leagues.insert({league.id, league});

    for (int t = 1; t <= 2; ++t) {
        Team team;
        team.id = t == 1 ? kTeam1 : kTeam2;
        team.name = t == 1 ? QStringLiteral("Pin Pals") : QStringLiteral("Alley Cats");
        team.leagueId = kLeagueId;
        team.teamNumber = t;
        team.createdAt = QStringLiteral("2026-01-01T00:00:00.000");
        for (int n = 1; n <= 7; ++n) {
            Player p;
            p.id = bowlerId(t, n);
            p.firstName = QStringLiteral("First%1%2").arg(t).arg(n);
            p.lastName = QStringLiteral("Last%1%2").arg(t).arg(n);
            p.teamId = team.id;
            p.createdAt = team.createdAt;
            p.signupDate = QStringLiteral("2026-01-01T00:00:00.000");
            team.playerIds.append(p.id);
            s.players.insert({p.id, p});
            TeamMembership m;
            m.id = QStringLiteral("membership-%1").arg(p.id);
            m.playerId = p.id;
            m.teamId = team.id;
            m.leagueId = kLeagueId;
            m.createdAt = team.createdAt;
            s.memberships.insert({m.id, m});
        }
        s.teams.insert({team.id, team});
    }
    return s;
}

// Club device records for the ids (the store forgets owners and hosts it
// does not know).
inline AppSnapshot withDevices(AppSnapshot s, const QStringList& ids)
{
    for (const QString& id : ids) {
        ClubDevice d;
        d.id = id;
        d.name = id;
        d.mode = DeviceMode::scorekeeper;
        d.registeredAt = QStringLiteral("2026-01-01T00:00:00.000");
        s.devices.insert({id, d});
    }
    return s;
}

// A store started on the snapshot, with fakes; saves and publishes of the
// start-up forgotten.
struct MatchStore {
    StoreFakes fakes;
    std::unique_ptr<AppStore> store;

    explicit MatchStore(const AppSnapshot& snapshot, std::shared_ptr<FakeClubTransport> transport = nullptr,
                        ExportTargets exports = {}, WallClock clock = {})
    {
        fakes.clock = std::move(clock);
        if (transport)
            fakes.transport = std::move(transport);
        fakes.exports = std::move(exports);
        fakes.repository->stored = snapshot;
        store = fakes.makeStore();
        runTask(store->initialize());
        forget();
    }
    MatchStore(const AppSnapshot& snapshot, WallClock clock) : MatchStore(snapshot, nullptr, {}, std::move(clock)) {}
    void forget()
    {
        fakes.repository->saves.clear();
        fakes.transport->publishedMutations.clear();
        fakes.transport->publishedDevices.clear();
    }
    AppStore& operator*() { return *store; }
    AppStore* operator->() { return store.get(); }
    LeagueMatch match(const QString& id) { return MatchWritesTestAccess::matches(*store).at(id); }
    // Puts a match straight into the store's state, as if loaded.
    void put(const LeagueMatch& match) { MatchWritesTestAccess::matches(*store).insert_or_assign(match.id, match); }
    QString start(const LeagueMatch& match)
    {
        put(match);
        return match.id;
    }
};

// A transport whose mutation publishes wait until released.
class HoldingClubTransport : public FakeClubTransport {
public:
    std::shared_ptr<QPromise<void>> gate;

    void hold()
    {
        gate = std::make_shared<QPromise<void>>();
        gate->start();
    }
    void release()
    {
        if (gate)
            gate->finish();
    }
    QCoro::Task<> publishMutation(SyncMutation mutation) override
    {
        if (gate) {
            QFuture<void> waiting = gate->future();
            co_await waiting;
        }
        co_await FakeClubTransport::publishMutation(std::move(mutation));
    }
};

} // namespace velmora::testing
