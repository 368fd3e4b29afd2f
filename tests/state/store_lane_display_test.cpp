// The store's lane display states over its own records and clock.
#include <gtest/gtest.h>

#include "state/match_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;

// With the clock at 21:00, finished matches that ended 5, 10 and 2 minutes ago still hold their
// lanes, while one ended 30 minutes ago and one a week ago do not. The three that stay carry three
// stamp forms: dashed local time, compact local time and UTC.
TEST(StoreLaneDisplay, LiveMatchesAndResultsStillHeldWhateverTheStampsForm)
{
    TestClock clock(DateTime::local(2026, 3, 3, 21, 0));
    MatchStore store(matchClubSnapshot(), clock);
    store.start(liveMatch(QStringLiteral("match-live"), 1));
    struct Held {
        const char* id;
        int pair;
        const char* completedAt;
    };
    // match-old ended at the same time of day as match-recent but seven days earlier, so the date
    // has to count as well as the time.
    const Held cases[] = {
        {"match-recent", 2, "2026-03-03T20:55:00.000"},
        {"match-compact", 3, "20260303T205000"},
        {"match-zoned", 4, ""},
        {"match-old", 5, "2026-02-24T20:55:00.000"},
        {"match-expired", 6, "2026-03-03T20:30:00.000"},
    };
    for (const Held& c : cases) {
        LeagueMatch m = liveMatch(QString::fromLatin1(c.id), 1, presentSlots(1), presentSlots(2), c.pair);
        m.status = MatchStatus::completed;
        m.completedAt = QString::fromLatin1(c.completedAt);
        if (m.completedAt->isEmpty()) // 20:58 here, written in UTC
            m.completedAt = DateTime::local(2026, 3, 3, 20, 58).toQDateTime().toUTC().toString(Qt::ISODate);
        store.put(m);
    }
    // A match can have more than one display state, so each id is kept once, in the order first
    // seen.
    QStringList shown;
    for (const LaneDisplayState& s : store->activeLaneDisplayStates())
        if (!shown.contains(s.matchId))
            shown.append(s.matchId);
    EXPECT_EQ(shown, (QStringList{"match-live", "match-recent", "match-compact", "match-zoned"}));
    // Lane 4 belongs to match-recent, which was put on pair 2.
    EXPECT_EQ(store->laneDisplayStateById(QStringLiteral("LANE_4"))->matchId, QStringLiteral("match-recent"));
    EXPECT_EQ(store->lineupSlotLabel(store.match(QStringLiteral("match-live")), kTeam1, 0), QStringLiteral("First11"));
}
