// The club's set-up (teams, bowlers, the session host...) as the admin
// device changes it reaches its scorer tablets without anyone pressing Sync
// Now: a linked tablet shortly after the change, a tablet that is off when
// it links again. Real stores on SQLite files over the LAN on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "state/lan_road_fixture.h"

using namespace velmora;
using namespace velmora::live_road;
using velmora::testing::runTask;
using namespace velmora::lantest;

namespace {

const QString kSetupLeague = QStringLiteral("league-1");

// An admin device and the tablet of lane pair 1, each over its own file.
struct SetupClub {
    QTemporaryDir folder;
    Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    QString secret = DevicePairing::newSecret();
    Device admin;
    Device tablet;

    void startAdmin() { admin = runTask(startDevice(true, ports, folder.path(), secret)); }
    // From its file when it ran before.
    void startTablet()
    {
        tablet = runTask(startClubDevice(clubSnapshot(false, ports), ports, folder.path(), QStringLiteral("tablet.db"),
                                         {{kTabletId, secret}}, tablet.keys));
        ASSERT_TRUE(greeted(tablet));
        ASSERT_TRUE(waitUntil([&] { return admin.transport->authenticatedDeviceIds() == QStringList{kTabletId}; },
                              kBusyWaitMs));
    }
    void stopTablet()
    {
        ASSERT_TRUE(endDevice(tablet));
        ASSERT_TRUE(waitUntil([&] { return admin.transport->authenticatedDeviceIds().isEmpty(); }, kBusyWaitMs));
        tablet = Device{.keys = tablet.keys};
    }
    void stop()
    {
        EXPECT_TRUE(endDevice(tablet));
        EXPECT_TRUE(endDevice(admin));
    }
};

std::optional<Team> teamNamed(const AppStore& store, const QString& name)
{
    for (const Team& team : store.teamsForLeague(kSetupLeague))
        if (team.name == name)
            return team;
    return std::nullopt;
}

// "First Last" of the bowlers on a team's roster, as the store names them.
QStringList rosterOf(const AppStore& store, const QString& teamName)
{
    QStringList names;
    const std::optional<Team> team = teamNamed(store, teamName);
    if (!team)
        return names;
    for (const TeamMembership& membership : store.membershipsForTeam(team->id))
        names.append(store.playerName(membership.playerId));
    names.sort();
    return names;
}

// A team and two bowlers on it, entered on the admin as its pages do.
void addTeam(AppStore& admin, const QString& teamName, const QStringList& lastNames)
{
    runTask(admin.saveTeam(kSetupLeague, teamName, std::nullopt));
    const std::optional<Team> team = teamNamed(admin, teamName);
    ASSERT_TRUE(team);
    for (const QString& lastName : lastNames) {
        AppStore::PlayerFields fields;
        fields.firstName = QStringLiteral("Otto");
        fields.lastName = lastName;
        fields.signupDate = QStringLiteral("2026-03-01T00:00:00.000");
        fields.teamId = team->id;
        runTask(admin.savePlayer(fields));
    }
}

} // namespace

TEST(SetupSyncLan, TeamsAndBowlersAddedOnTheAdminReachALinkedTablet)
{
    SetupClub club;
    ASSERT_TRUE(club.folder.isValid());
    club.startAdmin();
    club.startTablet();

    addTeam(*club.admin.store, QStringLiteral("Team 5"), {QStringLiteral("Ott"), QStringLiteral("Berg")});
    addTeam(*club.admin.store, QStringLiteral("Team 6"), {QStringLiteral("Lind"), QStringLiteral("Moor")});
    const QStringList team5 = rosterOf(*club.admin.store, QStringLiteral("Team 5"));
    ASSERT_EQ(team5.size(), 2);
    EXPECT_TRUE(waitUntil(
        [&] {
            return rosterOf(*club.tablet.store, QStringLiteral("Team 5")) == team5
                   && rosterOf(*club.tablet.store, QStringLiteral("Team 6")).size() == 2;
        },
        kBusyWaitMs))
        << rosterOf(*club.tablet.store, QStringLiteral("Team 5")).join(',').toStdString();
    // The bowlers are the admin's own records, named alike on both.
    for (const Player& player : club.admin.store->players())
        EXPECT_EQ(club.tablet.store->playerName(player.id), club.admin.store->playerName(player.id));
    club.stop();
}

TEST(SetupSyncLan, ATabletThatLinksAfterTheChangeGetsItOnLinking)
{
    SetupClub club;
    ASSERT_TRUE(club.folder.isValid());
    club.startAdmin();
    club.startTablet();
    club.stopTablet();

    // Made while the tablet is off; it starts again from its file.
    addTeam(*club.admin.store, QStringLiteral("Team 5"), {QStringLiteral("Ott")});
    const QStringList team5 = rosterOf(*club.admin.store, QStringLiteral("Team 5"));
    club.startTablet();
    EXPECT_TRUE(waitUntil([&] { return rosterOf(*club.tablet.store, QStringLiteral("Team 5")) == team5; }, kBusyWaitMs))
        << rosterOf(*club.tablet.store, QStringLiteral("Team 5")).join(',').toStdString();
    club.stop();
}

TEST(SetupSyncLan, ALinkedTabletsSheetNamesAnUnownedMatchUnclaimed)
{
    SetupClub club;
    ASSERT_TRUE(club.folder.isValid());
    club.startAdmin();
    club.startTablet();
    // No session host: the match is no device's, and it is the club's, not
    // the tablet's alone.
    const LeagueMatch match = club.tablet.store->matchRecords().at(kMatchId);
    ASSERT_FALSE(match.ownerDeviceId);
    ASSERT_FALSE(club.tablet.store->hasSessionHost());
    EXPECT_EQ(club.tablet.store->matchOwnerLabel(match), QStringLiteral("Unclaimed"));
    EXPECT_EQ(club.admin.store->matchOwnerLabel(match), QStringLiteral("Unclaimed"));

    // The admin's session host reaches the tablet when it links, also one
    // chosen while it was off.
    runTask(club.admin.store->setSessionHost(kAdminId));
    EXPECT_TRUE(waitUntil([&] { return club.tablet.store->hasSessionHost(); }, kBusyWaitMs));
    club.stopTablet();
    runTask(club.admin.store->clearSessionHost());
    runTask(club.admin.store->setSessionHost(kTabletId));
    club.startTablet();
    EXPECT_TRUE(waitUntil([&] { return club.tablet.store->isCurrentDeviceSessionHost(); }, kBusyWaitMs))
        << club.tablet.store->sessionHostLabel().toStdString();
    EXPECT_EQ(club.tablet.store->matchOwnerLabel(match), QStringLiteral("Unclaimed"));
    club.stop();
}
