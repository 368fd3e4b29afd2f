#pragma once
// The snapshots a crash child saves one after another: each version is a whole
// state derived from its number alone, touching the root row and rows of
// several kinds (updates, an insert and a delete), so a load that mixed two
// versions would match neither.
#include "storage_club_fixture.h"

namespace velmora::testing {

inline AppSnapshot crashVersion(const AppSnapshot& base, int v)
{
    AppSnapshot s = base;
    s.nextGeneratedId = v;
    const QString mark = QStringLiteral("v%1").arg(v);
    const int count = int(s.matches.size());
    for (int m : {v % count, (v + 7) % count}) {
        LeagueMatch& match = s.matches[numbered("match-", m)];
        match.team1NameSnapshot = mark;
        match.gameSets[1].teamScores[1].frames[2].attempts[0].ball1Result = QString::number(v % 10);
    }
    s.matches.erase(numbered("match-", (v + 3) % count));
    s.players[numbered("player-", v % int(s.players.size()))].nickname = mark;
    Player extra = s.players.begin()->second;
    extra.id = QStringLiteral("player-extra-%1").arg(v % 5);
    extra.nickname = mark;
    s.players.emplace(extra.id, extra);
    return s;
}

// Small matches keep a save short, so kills land inside saves often.
inline AppSnapshot crashBase()
{
    AppSnapshot s = makeClub(0, 30);
    for (int m = 0; m < 16; ++m) {
        LeagueMatch match = makeFinishedMatch(m, 2, 2);
        s.matches.emplace(match.id, match);
    }
    return s;
}

} // namespace velmora::testing
