// The clean-up rules applied after every load or installation, without a
// store, and the re-owning of a foreign backup.
#include <gtest/gtest.h>

#include "state/store_normalization.h"

using namespace velmora;
using namespace velmora::normalization;

namespace {

TEST(StoreNormalization, BowlerTextsAndSequence)
{
    Player p;
    p.id = QStringLiteral("P0042");
    p.firstName = QStringLiteral("  mary   ann ");
    p.lastName = QStringLiteral("o'neil-smith jones");
    p.phone = QStringLiteral("555.123.45678");
    p.email = QStringLiteral("  Mary.Ann@Example.COM ");
    const Player out = normalizePlayer(p);
    EXPECT_EQ(out.firstName, QStringLiteral("Mary Ann"));
    EXPECT_EQ(out.lastName, QStringLiteral("O'Neil-Smith Jones"));
    EXPECT_EQ(out.phone, QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(out.email, QStringLiteral("mary.ann@example.com"));

    EXPECT_EQ(playerSequenceFromId(QStringLiteral("P0042")), 42);
    EXPECT_EQ(playerSequenceFromId(QStringLiteral("P12345")), 12345);
    EXPECT_EQ(playerSequenceFromId(QStringLiteral("player")), 0);
    EXPECT_EQ(playerSequenceFromId(QStringLiteral("P99999999999999999999")), 0);
}

TEST(StoreNormalization, AbsenteeScores)
{
    struct Case {
        AbsenteeScoreMode mode;
        QList<int> in, out;
    };
    const Case cases[] = {
        {AbsenteeScoreMode::staticScore, {15, 3}, {12}},
        {AbsenteeScoreMode::staticScore, {}, {0}},
        {AbsenteeScoreMode::decliningScore, {-1, 5, 7, 9, 11, 13, 2}, {0, 5, 7, 9, 11, 12}},
        {AbsenteeScoreMode::decliningScore, {}, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeAbsenteeScores(c.mode, c.in), c.out);
}

TEST(StoreNormalization, LeagueDerivedFieldsAndRanges)
{
    Team a{.id = QStringLiteral("team-a"), .leagueId = QStringLiteral("L"), .teamNumber = 5};
    Team b{.id = QStringLiteral("team-b"), .leagueId = QStringLiteral("L"), .teamNumber = 2};
    struct Case {
        int currentWeek, totalWeeks, wantWeek;
    };
    for (const Case& c : {Case{0, 12, 1}, Case{30, 26, 26}, Case{5, 0, 1}}) {
        League league;
        league.id = QStringLiteral("L");
        league.currentWeek = c.currentWeek;
        league.totalWeeks = c.totalWeeks;
        league.gamesPerNight = 9;
        league.requiredLineupSize = 4;
        const League out = normalizeLeague(league, {a, b}, {QStringLiteral("m1")});
        EXPECT_EQ(out.currentWeek, c.wantWeek);
        EXPECT_EQ(out.totalWeeks, c.totalWeeks) << "the total itself stays";
        EXPECT_EQ(out.teamIds, (QStringList{QStringLiteral("team-b"), QStringLiteral("team-a")}));
        EXPECT_EQ(out.gameIds, QStringList{QStringLiteral("m1")});
        EXPECT_EQ(out.teamNumberSequence, 6);
        EXPECT_EQ(out.gamesPerNight, 3);
        EXPECT_EQ(out.requiredLineupSize, 6);
    }
    EXPECT_EQ(normalizeLeague(League{}, {}, {}).teamNumberSequence, 1);
}

TEST(StoreNormalization, MatchOwnerAndLeague)
{
    RecordMap<ClubDevice> devices;
    devices.insert({QStringLiteral("dev-1"), ClubDevice{.id = QStringLiteral("dev-1")}});
    RecordMap<Team> teams;
    teams.insert({QStringLiteral("t1"), Team{.id = QStringLiteral("t1"), .leagueId = QStringLiteral("L")}});
    teams.insert({QStringLiteral("t2"), Team{.id = QStringLiteral("t2"), .leagueId = QStringLiteral("L")}});

    LeagueMatch m;
    m.team1Id = QStringLiteral("t1");
    m.team2Id = QStringLiteral("t2");
    m.ownerDeviceId = QStringLiteral(" gone ");
    m.ownerClaimedAt = QStringLiteral("2026-03-05T19:00:00.000");
    LeagueMatch out = normalizeMatch(m, devices, teams);
    EXPECT_FALSE(out.ownerDeviceId);
    EXPECT_FALSE(out.ownerClaimedAt);
    EXPECT_EQ(out.leagueId, std::optional<QString>(QStringLiteral("L")));

    m.ownerDeviceId = QStringLiteral(" dev-1 ");
    m.leagueId = QString();
    out = normalizeMatch(m, devices, teams);
    EXPECT_EQ(out.ownerDeviceId, m.ownerDeviceId) << "a known owner stays as written";
    EXPECT_EQ(out.leagueId, std::optional<QString>(QString())) << "a blank league id is not filled in";

    ClubSession session{.hostDeviceId = QStringLiteral("gone"), .hostClaimedAt = QStringLiteral("x")};
    EXPECT_EQ(normalizeSession(session, devices), ClubSession{});
    session.hostDeviceId = QStringLiteral("dev-1");
    EXPECT_EQ(normalizeSession(session, devices), session);
}

TEST(StoreNormalization, ForeignBackupIsReOwned)
{
    AppSnapshot backup;
    backup.deviceAccess.deviceId = QStringLiteral("device-other");
    backup.deviceAccess.mode = DeviceMode::scorekeeper;
    backup.deviceAccess.scorekeeperName = QStringLiteral("Lane 3 tablet");
    backup.devices.insert({QStringLiteral("device-other"), ClubDevice{.id = QStringLiteral("device-other")}});
    backup.devices.insert({QStringLiteral("device-third"), ClubDevice{.id = QStringLiteral("device-third")}});
    backup.session.hostDeviceId = QStringLiteral(" device-other ");
    backup.session.hostClaimedAt = QStringLiteral("2026-03-05T18:00:00.000");
    for (const char* id : {"m1", "m2", "m3"}) {
        LeagueMatch m;
        m.id = QString::fromLatin1(id);
        m.ownerDeviceId = QStringLiteral("device-other");
        m.ownerClaimedAt = QStringLiteral("2026-03-05T18:30:00.000");
        backup.matches.insert({m.id, m});
    }
    backup.matches[QStringLiteral("m2")].ownerDeviceId = QStringLiteral("device-third");

    EXPECT_TRUE(isForeignBackup(backup, QStringLiteral("device-me")));
    EXPECT_FALSE(isForeignBackup(backup, QStringLiteral(" device-other ")));
    EXPECT_FALSE(isForeignBackup(backup, QString()));

    const AppSnapshot out = reownForeignBackup(backup, QStringLiteral("device-me"));
    EXPECT_FALSE(out.devices.contains(QStringLiteral("device-other")));
    EXPECT_TRUE(out.devices.contains(QStringLiteral("device-third")));
    EXPECT_EQ(out.session.hostDeviceId, std::optional<QString>(QStringLiteral("device-me")));
    EXPECT_EQ(out.session.hostClaimedAt, backup.session.hostClaimedAt);
    QStringList owners, order;
    for (const auto& [id, m] : out.matches) {
        order << id;
        owners << m.ownerDeviceId.value_or(QString());
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")}));
    EXPECT_EQ(owners,
              (QStringList{QStringLiteral("device-me"), QStringLiteral("device-third"), QStringLiteral("device-me")}));
    EXPECT_EQ(out.matches.at(QStringLiteral("m1")).ownerClaimedAt, QStringLiteral("2026-03-05T18:30:00.000"));
    EXPECT_EQ(out.deviceAccess.deviceId, QStringLiteral("device-me"));
    EXPECT_EQ(out.deviceAccess.mode, DeviceMode::scorekeeper);
    EXPECT_EQ(out.deviceAccess.scorekeeperName, QStringLiteral("Lane 3 tablet"));
}

} // namespace
