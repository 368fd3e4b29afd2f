#pragma once
// Clubs for the league pages: the two-team league of the match fixture,
// leagues of any number of placeholder teams, and pictures under
// test-screenshots/leagues/.
#include <QDir>
#include <QScrollArea>

#include "ui/admin/admin_fixture.h"

namespace velmora::testing {

// A league "<name>" of `teams` teams "Team 1".. (ids "<id>-team-N"), weekly
// on Tuesdays from 3 March 2026.
inline League addLeague(AppSnapshot& s, const QString& id, const QString& name, int teams, const QString& season = {})
{
    League league;
    league.id = id;
    league.name = name;
    league.season = season;
    league.clubId = s.club.id;
    league.bowlingDay = 2;
    league.startDate = QStringLiteral("2026-03-03T00:00:00.000");
    for (int n = 1; n <= teams; ++n) {
        Team team;
        team.id = QStringLiteral("%1-team-%2").arg(id).arg(n);
        team.name = QStringLiteral("Team %1").arg(n);
        team.leagueId = id;
        team.teamNumber = n;
        team.createdAt = QStringLiteral("2026-01-01T00:00:00.000");
        s.teams.insert({team.id, team});
        league.teamIds.append(team.id);
    }
    league.teamNumberSequence = teams + 1;
    s.leagues.insert({league.id, league});
    return league;
}

inline AppSnapshot leagueClub(int lanes = 12)
{
    AppSnapshot s = matchClubSnapshot();
    s.club.numberOfLanes = lanes;
    s.applicationSettings.adminPin = QStringLiteral("2468");
    return s;
}

inline QString leaguesFolder()
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/leagues");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/');
}

inline void leagueShot(const AdminRoot& root, const QString& name)
{
    QTest::qWait(60);
    EXPECT_TRUE(root.window->grab().save(leaguesFolder() + name));
}

// The whole scrolling page of `screen`, below the fold too.
inline void pageShot(QWidget* screen, const QString& name)
{
    QTest::qWait(60);
    QScrollArea* scroll = screen ? screen->findChild<QScrollArea*>() : nullptr;
    ASSERT_TRUE(scroll && scroll->widget());
    EXPECT_TRUE(scroll->widget()->grab().save(leaguesFolder() + name));
}

} // namespace velmora::testing
