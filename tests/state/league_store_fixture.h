/*
 * Builder functions make league, team, player and membership records with fixed dates, and a test
 * fixture runs a store on them. A test puts its records into `snapshot` first and then calls
 * `start`, which hands the snapshot to the fake repository and runs the store's initialization to
 * its end. Until then `store` is null. Afterwards the test sends commands through `store` and
 * reads their effect from the fakes, as a number of saves or as the last published mutation.
 */
#pragma once
// A club for the league, roster and schedule tests: a snapshot put together
// by the test, loaded into a store over the fakes under a fixed clock, and
// helpers that read the change records the commands sent.
#include <gtest/gtest.h>

#include "data/storage_test_support.h"
#include "models/record_support.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

namespace velmora::testing {

inline League leagueRecord(const QString& id, const QString& name,
                           const QString& startDate = QStringLiteral("2025-01-06T00:00:00.000"))
{
    League league;
    league.id = id;
    league.name = name;
    league.season = QStringLiteral("2025");
    league.startDate = startDate;
    league.totalWeeks = 12;
    return league;
}

inline Team teamRecord(const QString& id, const QString& leagueId, int number, const QString& name = {})
{
    Team team;
    team.id = id;
    team.leagueId = leagueId;
    team.teamNumber = number;
    // Without a name the number supplies one, so number 4 gives "Team 4".
    team.name = name.isEmpty() ? QStringLiteral("Team %1").arg(number) : name;
    team.createdAt = QStringLiteral("2025-01-01T10:00:00.000");
    return team;
}

inline Player playerRecord(const QString& id, const QString& first, const QString& last)
{
    Player player;
    player.id = id;
    player.firstName = first;
    player.lastName = last;
    player.createdAt = QStringLiteral("2025-01-01T10:00:00.000");
    player.signupDate = QStringLiteral("2025-01-01T00:00:00.000");
    return player;
}

// Team and league id both come from `team`, so they cannot disagree. An inactive membership also
// gets an end date, one day after its creation.
inline TeamMembership membershipRecord(const QString& id, const QString& playerId, const Team& team, bool active = true)
{
    TeamMembership m;
    m.id = id;
    m.playerId = playerId;
    m.teamId = team.id;
    m.leagueId = team.leagueId;
    m.isActive = active;
    m.createdAt = QStringLiteral("2025-01-01T10:00:00.000");
    if (!active)
        m.endedAt = QStringLiteral("2025-01-02T10:00:00.000");
    return m;
}

class LeagueStoreTest : public ::testing::Test {
protected:
    // Loads `snapshot` (with a 12-lane admin club) and forgets the load's saves.
    void start()
    {
        // The club name, welcome flag, device id and device mode are overwritten here, whatever
        // the test put there before.
        snapshot.club.name = QStringLiteral("Lakeside Lanes");
        snapshot.hasCompletedWelcome = true;
        snapshot.deviceAccess.deviceId = QStringLiteral("device-admin");
        snapshot.deviceAccess.mode = DeviceMode::admin;
        // The snapshot and the clock have to be in the fakes before the store is made and
        // initialized from them.
        fakes.repository->stored = snapshot;
        fakes.clock = clock;
        store = fakes.makeStore();
        runTask(store->initialize());
        fakes.repository->saves.clear();
        fakes.transport->publishedMutations.clear();
    }

    template<typename T>
    static void put(RecordMap<T>& map, const T& record)
    {
        // A second record with the same id replaces the first.
        map.insert_or_assign(record.id, record);
    }

    int commits() const { return int(fakes.repository->saves.size()); }
    // Needs at least one mutation published since `start`, because last() must not be called on an
    // empty list.
    const SyncMutation& lastChange() const { return fakes.transport->publishedMutations.last(); }

    TestClock clock{DateTime::local(2025, 1, 6, 18, 0)};
    AppSnapshot snapshot = AppSnapshot::empty();
    StoreFakes fakes;
    std::unique_ptr<AppStore> store;
};

} // namespace velmora::testing
