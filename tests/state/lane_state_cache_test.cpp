// The store keeps the lane display states between changes; after any mix of
// local commits, remote changes, renames, settings, restores and time going
// by they must equal the states built again from every record.
#include <gtest/gtest.h>

#include <random>

#include "state/lane_display_rules.h"
#include "state/match_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The held results, every match looked at: most recently completed first.
QList<LeagueMatch> heldInFull(const AppStore& store, const DateTime& time)
{
    QList<LeagueMatch> held;
    // Which results are held is asked of the store itself, so the comparison tests which matches
    // the kept index finds and their order, not the hold rule.
    for (const auto& [id, match] : store.matchRecords())
        if (store.isMatchFinalResultOnTvs(match, time))
            held.append(match);
    // The timestamps compare as text, later ones first. A missing completedAt counts as an empty
    // text and goes last; equal ones fall back to the later date, and after that the stable sort
    // keeps the order of the records.
    std::stable_sort(held.begin(), held.end(), [](const LeagueMatch& a, const LeagueMatch& b) {
        const QString ca = a.completedAt.value_or(QString());
        const QString cb = b.completedAt.value_or(QString());
        return ca != cb ? ca > cb : a.date > b.date;
    });
    return held;
}

QStringList laneStateCacheIdsOf(const QList<LeagueMatch>& matches)
{
    QStringList ids;
    for (const LeagueMatch& match : matches)
        ids.append(match.id);
    return ids;
}

// Every match looked at, nothing kept.
QList<LaneDisplayState> fullRebuild(const AppStore& store)
{
    // Read once, so every match and the display context are judged at the same moment.
    const DateTime time = store.now();
    QList<LeagueMatch> live;
    for (const auto& [id, match] : store.matchRecords())
        if (match.status != MatchStatus::completed)
            live.append(match);
    // Newest start first. Matches with the same start keep the record order, which the kept states
    // must reproduce too.
    std::stable_sort(live.begin(), live.end(),
                     [](const LeagueMatch& a, const LeagueMatch& b) { return a.date > b.date; });
    const QList<LeagueMatch> held = heldInFull(store, time);
    // A host id that is missing or only blanks counts as no host; any other is trimmed before use.
    std::optional<QString> host;
    if (store.session().hostDeviceId && !store.session().hostDeviceId->trimmed().isEmpty())
        host = store.session().hostDeviceId->trimmed();
    const lane_display::DisplayContext ctx{store.club(),
                                           store.settings(),
                                           store.leagueRecords(),
                                           store.teamRecords(),
                                           store.playerRecords(),
                                           store.deviceRecords(),
                                           host,
                                           time,
                                           [&](const LeagueMatch& m) { return store.finalResultHoldUntil(m); }};
    return lane_display::activeLaneDisplayStates(ctx, live, held);
}

// One readable line per lane for the failure output. It shows only the lane, the match and the
// active bowler, so equal lines don't prove equal states.
QStringList describe(const QList<LaneDisplayState>& states)
{
    QStringList lines;
    for (const LaneDisplayState& s : states)
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(s.laneId, s.matchId, s.team ? s.team->activeBowlerLabel.value_or(QString()) : QString()));
    return lines;
}

struct ClubShape {
    const char* name;
    int finishedMatches; // long finished, never on the lanes
    int liveMatches;
    bool idleLanes;
};

// GoogleTest finds this by the argument's type and prints the shape's name instead of its raw
// bytes.
void PrintTo(const ClubShape& shape, std::ostream* out)
{
    *out << shape.name;
}

class LaneStateCacheTest : public ::testing::TestWithParam<ClubShape> {};

const QStringList kDevices = {QStringLiteral("tablet-1"), QStringLiteral("tablet-2"), QStringLiteral("tablet-3")};

AppSnapshot clubOf(const ClubShape& shape)
{
    AppSnapshot s = withDevices(matchClubSnapshot(), kDevices);
    s.applicationSettings.showIdleLaneDisplayStates = shape.idleLanes;
    for (int m = 0; m < shape.finishedMatches; ++m) {
        LeagueMatch match = liveMatch(QStringLiteral("old-%1").arg(m), 1, presentSlots(1), presentSlots(2), 1 + m % 6);
        match.status = MatchStatus::completed;
        // Days run from 01 to 28 and then repeat: old-0 and old-28 both fall on 2025-10-01. The
        // zero padding keeps text order equal to date order, and the repeats give ties to break.
        match.date = QStringLiteral("2025-10-%1T19:00:00.000").arg(1 + m % 28, 2, 10, QLatin1Char('0'));
        match.completedAt = QStringLiteral("2025-10-%1T22:00:00.000").arg(1 + m % 28, 2, 10, QLatin1Char('0'));
        s.matches.insert({match.id, match});
    }
    // Live matches share their start time, so only the map's order breaks
    // their ties; several share a lane pair.
    for (int m = 0; m < shape.liveMatches; ++m) {
        // Pairs 1 to 4 are dealt in turn, so live-0, live-4 and live-8 all want pair 1.
        LeagueMatch match = liveMatch(QStringLiteral("live-%1").arg(m), 2, presentSlots(1), presentSlots(2), 1 + m % 4);
        // Catches live-1, live-4 and live-7. Without a name of their own, a later team rename has
        // to reach their kept states.
        if (m % 3 == 1)
            match.team1NameSnapshot.clear(); // named after the team record
        s.matches.insert({match.id, match});
    }
    return s;
}

} // namespace

TEST_P(LaneStateCacheTest, KeptStatesEqualAFullRebuildAfterEveryChange)
{
    TestClock clock(DateTime::local(2026, 3, 3, 21, 0));
    MatchStore store(clubOf(GetParam()), clock);
    ClubTransportBinding& binding = *store.fakes.transport->binding;
    // The fixed seed repeats the same steps on every run, so a failure can be replayed. The plain
    // remainder is used because the results of the standard distributions differ between
    // libraries.
    std::mt19937 random(20260303);
    // Gives 0 to n - 1. n must be above zero, which is why anyMatchId looks for an empty club
    // first.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto anyMatchId = [&]() -> QString {
        const auto& records = store->matchRecords();
        // In an empty club this id names no record, so steps that read the match first check that
        // it exists, while removals and selections also run with an unknown id.
        if (records.empty())
            return QStringLiteral("live-new");
        auto it = records.begin();
        std::advance(it, pick(int(records.size())));
        return it->first;
    };
    // Works on its own copy and returns it, so nothing changes until a step stores or sends it.
    // The ball goes to either team in one of the first three frames, and a "7" raises that frame's
    // score by 7. A match without games comes back unchanged.
    const auto withBall = [&](LeagueMatch m) {
        if (m.gameSets.isEmpty())
            return m;
        TeamGameScore& score = m.gameSets[0].teamScores[pick(2)];
        ScoreFrame& frame = score.frames[pick(3)];
        frame.attempts.append(BowlerAttempt{});
        frame.attempts.last().ball1Result = QString::number(pick(10));
        frame.frameScore += frame.attempts.last().ball1Result.toInt();
        return m;
    };

    // The steps capture the locals of this test by reference, so they may run only while it does.
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const QList<Step> steps = {
        {"local ball",
         [&] {
             const QString id = anyMatchId();
             if (!store->matchRecords().contains(id))
                 return;
             // Written straight into the records. The commit is given just the store, not which
             // match changed, so the kept states must pick that up without a hint.
             AppStoreTestAccess::matches(*store)[id] = withBall(store.match(id));
             runTask(AppStoreTestAccess::commit(*store));
         }},
        {"remote ball",
         [&] {
             const QString id = anyMatchId();
             if (store->matchRecords().contains(id))
                 runTask(binding.applyMatchUpsert(withBall(store.match(id))));
         }},
        {"remote new match",
         [&] {
             LeagueMatch m = liveMatch(QStringLiteral("remote-%1").arg(random()), 1 + pick(2), presentSlots(1),
                                       presentSlots(2), 1 + pick(6));
             // About half keep the fixture's start time; the others start between 20:10 and 20:49,
             // which moves them within the newest-first order.
             m.date = pick(2) ? m.date : QStringLiteral("2026-03-03T20:%1:00.000").arg(10 + pick(40));
             runTask(binding.applyMatchUpsert(m));
         }},
        {"remote finish",
         [&] {
             const QString id = anyMatchId();
             if (!store->matchRecords().contains(id))
                 return;
             LeagueMatch m = store.match(id);
             m.status = MatchStatus::completed;
             // Finished 0 to 29 minutes ago, while the settings step picks a hold of 5 to 34
             // minutes, so a result can arrive with much or little of its hold left, or none.
             m.completedAt = encodeDate(clock.now().addSeconds(-60 * pick(30)));
             runTask(binding.applyMatchUpsert(m));
         }},
        {"remote remove", [&] { runTask(binding.applyMatchRemove(anyMatchId())); }},
        {"local delete",
         [&] {
             const QString id = anyMatchId();
             // Erasing an id without a record does nothing, so in an empty club this is a commit
             // without a change.
             AppStoreTestAccess::matches(*store).erase(id);
             runTask(AppStoreTestAccess::commit(*store));
         }},
        {"tablet selects a bowler",
         [&] {
             const QString id = kDevices[pick(3)];
             // A record from the fixture stands in when the store has none, so a tablet that left
             // can come back. A known tablet keeps its other fields.
             ClubDevice d = withDevices(AppSnapshot{}, {id}).devices.at(id);
             if (store->deviceRecords().contains(id))
                 d = store->deviceRecords().at(id);
             // May name a live match, a finished one or none at all; the states must agree for a
             // selection that leads nowhere too.
             d.activeMatchId = anyMatchId();
             d.selectedTeamId = pick(2) ? kTeam1 : kTeam2;
             d.selectedRowIndex = pick(7);
             // Up to 99 seconds ahead of the clock, so the latest report to arrive need not bear
             // the latest activity.
             d.lastActivityAt = encodeDate(clock.now().addSeconds(pick(100)));
             d.name = QStringLiteral("Tablet %1").arg(pick(9));
             runTask(binding.applyDeviceUpsert(d));
         }},
        {"tablet leaves", [&] { runTask(binding.applyDeviceRemove(kDevices[pick(3)])); }},
        {"session host",
         [&] {
             runTask(binding.applySession(
                 ClubSession{kDevices[pick(3)], encodeDate(clock.now()), encodeDate(clock.now())}));
         }},
        {"team renamed",
         [&] {
             const QString name = QStringLiteral("Team %1").arg(pick(100));
             runTask(store->saveTeam(kLeagueId, name, pick(2) ? kTeam1 : kTeam2));
         }},
        {"bowler renamed",
         [&] {
             // The id, team, last name and signup date are passed on as they are, so only the
             // first name and the nickname vary. The nickname is set about one time in three and
             // otherwise cleared.
             const Player p = store->playerRecords().at(bowlerId(1 + pick(2), 1 + pick(6)));
             AppStore::PlayerFields fields;
             fields.firstName = pick(2) ? QStringLiteral("First11") : QStringLiteral("Name%1").arg(pick(5));
             fields.lastName = p.lastName;
             fields.nickname = pick(3) ? QString() : QStringLiteral("Nick");
             fields.signupDate = p.signupDate;
             fields.playerId = p.id;
             fields.teamId = p.teamId;
             fields.adminOverride = true;
             runTask(store->savePlayer(fields));
         }},
        {"settings",
         [&] {
             ApplicationSettings s = store->settings();
             s.showIdleLaneDisplayStates = pick(2);
             s.autoCloseFinalResults = pick(2);
             s.finalResultHoldMinutes = 5 + pick(30);
             runTask(store->saveApplicationSettings(s));
         }},
        {"club renamed",
         [&] {
             BowlingClub club = store->club();
             club.name = QStringLiteral("Club %1").arg(pick(9));
             runTask(store->saveClub(club));
         }},
        {"result closed on the TVs", [&] { runTask(store->closeMatchOnTvs(anyMatchId())); }},
        {"time goes by", [&] { clock.advanceSeconds(60 * pick(20)); }},
        {"backup restored",
         [&] {
             // The snapshot is the present state plus one new match, so the whole club is
             // installed anew although nearly all of it is equal to what was there.
             AppSnapshot s = AppStoreTestAccess::buildSnapshot(*store);
             LeagueMatch m = liveMatch(QStringLiteral("restored-%1").arg(random()), 1, presentSlots(1), presentSlots(2),
                                       1 + pick(6));
             s.matches.insert({m.id, m});
             runTask(AppStoreTestAccess::installSnapshot(*store, s, true));
         }},
    };

    // Compared once before any step, so a wrong first build isn't blamed on a change. It also
    // means the states have been asked for before the first change comes.
    ASSERT_EQ(describe(store->activeLaneDisplayStates()), describe(fullRebuild(*store)));
    // A step that returns early or is refused still counts as one of the 150 and is compared like
    // the others.
    for (int i = 0; i < 150; ++i) {
        const Step& step = steps[pick(int(steps.size()))];
        try {
            step.run();
        } catch (...) {
            // A refused command changes nothing; the states must still agree.
        }
        // Asked for after every step, so each change meets states that were in use just before it.
        const QList<LaneDisplayState> kept = store->activeLaneDisplayStates();
        const QList<LaneDisplayState> rebuilt = fullRebuild(*store);
        // The lines are compared first because they print a readable difference; the full
        // comparison after them catches the fields they leave out. ASSERT stops at the first
        // disagreement, so the step named is the one that caused it.
        ASSERT_EQ(describe(kept), describe(rebuilt)) << "after step " << i << ": " << step.name;
        ASSERT_TRUE(kept == rebuilt) << "after step " << i << ": " << step.name;
        // The held results the timer and the dashboard ask for come from the
        // same kept index.
        ASSERT_EQ(laneStateCacheIdsOf(AppStoreTestAccess::matchesWithFinalResultOnTvs(*store, clock.now())),
                  laneStateCacheIdsOf(heldInFull(*store, clock.now())))
            << "after step " << i << ": " << step.name;
    }
}

// The shape names become part of the test names, so they hold only letters, unlike the step names.
// "Empty" starts without a match and fills up through the remote and restore steps.
INSTANTIATE_TEST_SUITE_P(Clubs, LaneStateCacheTest,
                         ::testing::Values(ClubShape{"Empty", 0, 0, true}, ClubShape{"Small", 3, 4, true},
                                           ClubShape{"BusyNoIdleBoards", 60, 9, false},
                                           ClubShape{"LargeArchive", 400, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });
