/*
 * Builds the snapshots that bowler tests load into an AdminRoot, and also reads their paste texts
 * and saves their pictures. bowlersClub() lays two more leagues, their teams, an extra membership
 * and two unattached players over matchClubSnapshot(), while bareClub() empties that same base.
 * Every call returns a new snapshot by value, so a test can change its own without touching
 * another's. A team must be in the snapshot before addMembership() names it.
 */
#pragma once
// A club for the teams and bowler directory pages: league-1 "Tuesday Night"
// (2026) with Pin Pals and Alley Cats of seven bowlers each, "Fall" (2024)
// with "Team 1" .. "Team 8" and "Spring" with its own "Team 1". P0101 is
// on Pin Pals and on Fall's Team 1 too; P0107 is deactivated; P0301 and
// P0302 are free agents. Pictures go under test-screenshots/bowlers/.
#include <QDir>
#include <QFile>

#include "ui/admin/admin_fixture.h"

namespace velmora::testing {

inline const QString kFall = QStringLiteral("league-fall");
inline const QString kSpring = QStringLiteral("league-spring");
// bowlersClub() makes teams for n from 1 to 8, so fallTeam(1) is "fall-1"; other numbers name no
// team there.
inline QString fallTeam(int n)
{
    return QStringLiteral("fall-%1").arg(n);
}
inline const QString kSpringTeam = QStringLiteral("spring-1");

// Writes both sides of the link: the membership row and the team's own player list. P0101 on
// fall-1 gets the id "membership-P0101-fall-1". A second call for the same pair would append the
// player to the team's list again.
inline void addMembership(AppSnapshot& s, const QString& playerId, const QString& teamId, const QString& leagueId)
{
    TeamMembership m;
    m.id = QStringLiteral("membership-%1-%2").arg(playerId, teamId);
    m.playerId = playerId;
    m.teamId = teamId;
    m.leagueId = leagueId;
    m.createdAt = QStringLiteral("2026-01-02T00:00:00.000");
    s.memberships.insert({m.id, m});
    s.teams.at(teamId).playerIds.append(playerId);
}

inline Team plainTeam(const QString& id, const QString& name, const QString& leagueId, int number)
{
    Team team;
    team.id = id;
    team.name = name;
    team.leagueId = leagueId;
    team.teamNumber = number;
    team.createdAt = QStringLiteral("2026-01-01T00:00:00.000");
    return team;
}

inline Player freeAgent(const QString& id, const QString& first, const QString& last, const QString& email = {})
{
    Player p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.email = email;
    p.createdAt = QStringLiteral("2026-01-01T00:00:00.000");
    p.signupDate = QStringLiteral("2026-01-01T00:00:00.000");
    return p;
}

inline AppSnapshot bowlersClub()
{
    AppSnapshot s = matchClubSnapshot();
    League fall;
    fall.id = kFall;
    fall.name = QStringLiteral("Fall");
    fall.season = QStringLiteral("2024");
    // Spring gets no season, so the import dialog's scope list shows plain "Spring" beside "Fall
    // (2024)".
    League spring;
    spring.id = kSpring;
    spring.name = QStringLiteral("Spring");
    fall.startDate = QStringLiteral("2024-09-05T00:00:00.000");
    spring.startDate = QStringLiteral("2026-04-02T00:00:00.000");
    for (int n = 1; n <= 8; ++n) {
        s.teams.insert({fallTeam(n), plainTeam(fallTeam(n), QStringLiteral("Team %1").arg(n), kFall, n)});
        fall.teamIds << fallTeam(n);
    }
    // One past the highest team number: teams 1 to 8 give 9, and Spring's single team gives 2.
    fall.teamNumberSequence = 9;
    s.teams.insert({kSpringTeam, plainTeam(kSpringTeam, QStringLiteral("Team 1"), kSpring, 1)});
    spring.teamIds << kSpringTeam;
    spring.teamNumberSequence = 2;
    // The leagues go in last because the snapshot takes copies; a team id added to fall or spring
    // after this would not reach it.
    s.leagues.insert({fall.id, fall});
    s.leagues.insert({spring.id, spring});
    addMembership(s, bowlerId(1, 1), fallTeam(1), kFall);
    s.players.at(bowlerId(1, 1)).email = QStringLiteral("first11@example.com");
    s.players.at(bowlerId(1, 7)).isActive = false;
    s.players.insert(
        {QStringLiteral("P0301"), freeAgent(QStringLiteral("P0301"), QStringLiteral("Zed"), QStringLiteral("Agent"))});
    s.players.insert({QStringLiteral("P0302"), freeAgent(QStringLiteral("P0302"), QStringLiteral("Amy"),
                                                         QStringLiteral("Loose"), QStringLiteral("amy@example.com"))});
    return s;
}

// A club with no league, team or bowler.
inline AppSnapshot bareClub()
{
    // Whatever else matchClubSnapshot() sets stays; just these four collections are emptied.
    AppSnapshot s = matchClubSnapshot();
    s.leagues.clear();
    s.teams.clear();
    s.players.clear();
    s.memberships.clear();
    return s;
}

inline QString bowlersShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/bowlers");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

inline void snap(const AdminRoot& root, const QString& name)
{
    QTest::qWait(60);
    EXPECT_TRUE(root.window->grab().save(bowlersShot(name)));
}

// A paste fixture of tests/ui/fixtures/.
inline QString pasteFixture(const QString& name)
{
    // A file that can't be opened gives a marker text with its name, which the caller then gets as
    // if it were the paste.
    QFile file(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/ui/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing fixture %1>").arg(name);
    // The file is opened without QIODevice::Text, so its line ends reach the parser unchanged.
    return QString::fromUtf8(file.readAll());
}

} // namespace velmora::testing
