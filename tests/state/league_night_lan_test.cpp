// The league night as a club runs it, with real parts: the admin device
// quick-starts tonight's matches (and so owns them), two scorer tablets paired
// with it over 127.0.0.1 score their own lane pairs, and every ball reaches
// the admin's store, its TV pages and the other tablet. Then the admin moves
// a tablet to another lane pair, and a write the admin refuses is taken back
// on the tablet; the club grows while devices stop and start again.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <tuple>
#include <vector>

#include "data/lan_logger.h"
#include "state/lan_road_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::live_road;
using velmora::testing::runTask;
using namespace velmora::lantest;

namespace {

const QString kNight = QStringLiteral("2026-03-03T00:00:00.000"); // a Tuesday
const DateTime kNightStart = DateTime::local(2026, 3, 3, 19, 0);
const QString kLeague = QStringLiteral("league-1");
const QString kTablet1 = QStringLiteral("device-tablet-1");
const QString kTablet2 = QStringLiteral("device-tablet-2");

QString teamOf(int n)
{
    return QStringLiteral("team-%1").arg(n);
}

// Four teams of six; tonight team 1 plays team 2 on pair 1 and team 3 plays
// team 4 on pair 2. No match exists before the admin starts the night.
AppSnapshot nightSnapshot(const QString& deviceId, const Ports& ports, const QString& adminName, int lanes)
{
    const bool admin = deviceId == kAdminId;
    AppSnapshot s = clubSnapshot(admin, ports);
    s.club.numberOfLanes = lanes;
    s.matches.clear();
    s.devices.clear();
    League& league = s.leagues[kLeague];
    league.startTime = QStringLiteral("19:00");
    for (int t = 3; t <= 4; ++t) {
        Team team;
        team.id = teamOf(t);
        team.name = QStringLiteral("Team %1").arg(t);
        team.leagueId = kLeague;
        team.teamNumber = t;
        team.createdAt = QStringLiteral("2026-03-01T12:00:00.000");
        for (int n = 1; n <= kLineupSize; ++n)
            addRosterBowler(s, team, t, n);
        s.teams.insert({team.id, team});
        league.teamIds.append(team.id);
    }
    league.weeklyLaneAssignments[kNight] = {LaneAssignment{kNight, 1, teamOf(1), teamOf(2), true},
                                            LaneAssignment{kNight, 2, teamOf(3), teamOf(4), true}};
    const QList<std::pair<QString, int>> devices{{kAdminId, 0}, {kTablet1, 1}, {kTablet2, 2}};
    for (const auto& [id, pair] : devices) {
        ClubDevice d;
        d.id = id;
        d.name = pair == 0 ? adminName : QStringLiteral("Lane Tablet %1").arg(pair);
        d.mode = pair == 0 ? DeviceMode::admin : DeviceMode::scorekeeper;
        d.assignedLanePairs = pair == 0 ? QList<int>{} : QList<int>{pair};
        d.assignedLanes = pair == 0 ? QList<int>{} : QList<int>{2 * pair - 1, 2 * pair};
        d.registeredAt = QStringLiteral("2026-03-01T12:00:00.000");
        s.devices.insert({id, d});
        if (id == deviceId) {
            s.deviceAccess.deviceId = id;
            s.deviceAccess.scorekeeperName = d.name;
            s.deviceAccess.assignedLanePairs = admin ? QList<int>{1} : d.assignedLanePairs;
            s.deviceAccess.assignedLanes = admin ? QList<int>{1, 2} : d.assignedLanes;
        }
    }
    return s;
}

// A device of the night over its own SQLite file and the real LAN transport;
// the admin also serves the TV pages. With the keys of an earlier start it
// starts again from its file.
QCoro::Task<Device> startNightDevice(QString deviceId, Ports ports, QString folder, QHash<QString, QString> secrets,
                                     QString adminName, int lanes, std::shared_ptr<RecordKeyStore> keys = nullptr)
{
    return startClubDevice(nightSnapshot(deviceId, ports, adminName, lanes), ports, std::move(folder),
                           deviceId + QStringLiteral(".db"), std::move(secrets), std::move(keys));
}

std::optional<LeagueMatch> matchOnPair(const AppStore& store, int pair)
{
    for (const auto& [id, match] : store.matchRecords())
        if (match.lanePair == pair && match.status == MatchStatus::inProgress)
            return match;
    return std::nullopt;
}

// "<ball1>|<ball2>" of every row of frame 0 of game 0 for a team of a match.
QStringList frameMarks(const AppStore& store, const QString& matchId, const QString& teamId)
{
    QStringList marks;
    const auto found = store.matchRecords().find(matchId);
    if (found == store.matchRecords().end())
        return marks;
    for (const TeamGameScore& score : found->second.gameSets[0].teamScores)
        if (score.teamId == teamId)
            for (const BowlerAttempt& a : score.frames[0].attempts)
                marks.append(a.ball1Result + QLatin1Char('|') + a.ball2Result);
    return marks;
}

struct Night {
    QTemporaryDir folder;
    Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    QHash<QString, QString> secrets{{kTablet1, DevicePairing::newSecret()}, {kTablet2, DevicePairing::newSecret()}};
    Device admin;
    Device tablet1;
    Device tablet2;
    QString adminName = QStringLiteral("Front desk");
    int lanes = 12;

    void start()
    {
        ASSERT_TRUE(folder.isValid());
        admin = runTask(startNightDevice(kAdminId, ports, folder.path(), secrets, adminName, lanes));
        ASSERT_TRUE(admin.transport->isHost());
        tablet1 = runTask(startNightDevice(kTablet1, ports, folder.path(), secrets, adminName, lanes));
        tablet2 = runTask(startNightDevice(kTablet2, ports, folder.path(), secrets, adminName, lanes));
        ASSERT_TRUE(waitUntil([&] { return admin.transport->authenticatedDeviceIds().size() == 2; }, kBusyWaitMs));
        ASSERT_TRUE(greeted(tablet1));
        ASSERT_TRUE(greeted(tablet2));
    }
    // The device's program ends; its file (and the keys to its rows) stay.
    void shutDown(Device& device)
    {
        ASSERT_TRUE(endDevice(device));
        device = Device{.keys = device.keys};
    }
    // It starts again from its file, and both tablets are linked again.
    void startAgain(Device& device, const QString& deviceId)
    {
        // Tablets that stayed up are greeted again by a restarted admin; a
        // restarted tablet's store has taken no setup in yet.
        std::optional<QString> earlier1, earlier2;
        if (tablet1.store)
            earlier1 = tablet1.store->lastSetupReceivedAt();
        if (tablet2.store)
            earlier2 = tablet2.store->lastSetupReceivedAt();
        device = runTask(startNightDevice(deviceId, ports, folder.path(), secrets, adminName, lanes, device.keys));
        ASSERT_TRUE(admin.store);
        ASSERT_TRUE(waitUntil([&] { return admin.transport->authenticatedDeviceIds().size() == 2; }, kBusyWaitMs));
        const bool adminStarted = &device == &admin;
        ASSERT_TRUE(greeted(tablet1, adminStarted ? earlier1 : std::nullopt));
        ASSERT_TRUE(greeted(tablet2, adminStarted ? earlier2 : std::nullopt));
    }
    // The admin starts tonight's matches; both tablets hold them afterwards.
    void startTonight()
    {
        const std::optional<League> league = admin.store->leagueById(kLeague);
        ASSERT_TRUE(league);
        ASSERT_EQ(runTask(admin.store->quickStartLeagueMatches(*league, kNightStart)), 2);
        for (AppStore* store : {tablet1.store.get(), tablet2.store.get()})
            ASSERT_TRUE(waitUntil([&] { return matchOnPair(*store, 1) && matchOnPair(*store, 2); }, kBusyWaitMs));
    }
    // The tablet's link goes (the admin is out of its reach) and comes back.
    void unlink(Device& tablet)
    {
        runTask(tablet.transport->close());
        ASSERT_TRUE(waitUntil([&] { return admin.transport->authenticatedDeviceIds().size() == 1; }, kBusyWaitMs));
    }
    void relink(Device& tablet)
    {
        // The store's own binding, handed back as the store hands it over.
        auto& binding = const_cast<ClubTransportBinding&>(*tablet.transport->binding());
        runTask(tablet.transport->restart(binding));
        ASSERT_TRUE(waitUntil([&] { return tablet.transport->hostProven(); }, kBusyWaitMs));
    }
    void stop()
    {
        for (Device* d : {&tablet1, &tablet2, &admin})
            EXPECT_TRUE(endDevice(*d));
    }
};

} // namespace

TEST(LeagueNightLan, TheAdminStartsTheNightAndEachTabletScoresItsOwnPair)
{
    LanLogCapture log;
    Night night;
    night.start();
    night.startTonight();
    // The quick start claims the night's matches for the admin.
    const LeagueMatch pair1 = *matchOnPair(*night.admin.store, 1);
    const LeagueMatch pair2 = *matchOnPair(*night.admin.store, 2);
    EXPECT_EQ(pair1.ownerDeviceId, kAdminId);
    // Without a session host the tablets score them as they stand.
    EXPECT_TRUE(night.tablet1.store->canEditMatch(pair1.id));
    EXPECT_TRUE(night.tablet2.store->canEditMatch(pair2.id));
    EXPECT_FALSE(night.tablet1.store->canEditMatch(pair2.id));

    // Each tablet bowls a whole first frame on both lanes of its pair.
    const QStringList first{"3", "5", "7", "8", "2", "4"};
    struct Lane {
        Device* tablet;
        QString matchId;
        QString teamId;
        int team; // bowls on the lane of its number
    };
    const QList<Lane> lanes{{&night.tablet1, pair1.id, teamOf(1), 1},
                            {&night.tablet1, pair1.id, teamOf(2), 2},
                            {&night.tablet2, pair2.id, teamOf(3), 3},
                            {&night.tablet2, pair2.id, teamOf(4), 4}};
    const ScoreOutcome one = *outcomeForMark(QStringLiteral("1"));
    for (int row = 0; row < kLineupSize; ++row)
        for (const Lane& lane : lanes) {
            const QString bowler = bowlerId(lane.team, row + 1);
            runTask(lane.tablet->store->recordAttempt(buildFirstBallAttempt(bowler, *outcomeForMark(first[row])), 0, 0,
                                                      row, lane.matchId, lane.teamId));
            runTask(lane.tablet->store->recordAttempt(buildSecondBallAttempt(bowler, one), 0, 0, row, lane.matchId,
                                                      lane.teamId));
        }
    // What the tablet bowled is what every device, the tablet itself
    // included, and the TV must show, whatever comes back meanwhile.
    QStringList want;
    for (const QString& mark : first)
        want.append(mark + QStringLiteral("|1"));
    for (const Lane& lane : lanes) {
        for (const Device* device : {&night.admin, &night.tablet1, &night.tablet2}) {
            const bool same =
                waitUntil([&] { return frameMarks(*device->store, lane.matchId, lane.teamId) == want; }, kBusyWaitMs);
            EXPECT_TRUE(same) << lane.teamId.toStdString() << " on "
                              << device->store->deviceAccess().deviceId.toStdString() << ": "
                              << frameMarks(*device->store, lane.matchId, lane.teamId).join(',').toStdString();
        }
        const int tvLaneNumber = lane.team;
        for (int row = 0; row < kLineupSize; ++row)
            EXPECT_TRUE(
                waitUntil([&] { return tvTurn(night.ports.tv, 0, row, tvLaneNumber) == want[row]; }, kBusyWaitMs))
                << "TV lane " << tvLaneNumber << " row " << row << ": "
                << tvTurn(night.ports.tv, 0, row, tvLaneNumber).toStdString();
    }
    EXPECT_FALSE(log.contains(QStringLiteral("Ignored"))) << log.lines().join('\n').toStdString();
    night.stop();
}

TEST(LeagueNightLan, ATabletMovedToAnotherPairStaysMoved)
{
    Night night;
    night.start();
    // Both tablets report themselves, as their pages and heartbeats do.
    runTask(night.tablet2.store->noteCurrentDeviceActivity(DeviceActivity::scorekeeperHome, std::nullopt));

    ClubDevice moved = night.admin.store->deviceRecords().at(kTablet2);
    moved.assignedLanePairs = {3};
    moved.assignedLanes = {5, 6};
    runTask(night.admin.store->updateManagedDevice(moved));

    // The tablet follows the admin's change: its own access, so its pages and
    // its reports of itself, now name pair 3.
    ASSERT_TRUE(
        waitUntil([&] { return night.tablet2.store->deviceAccess().assignedLanePairs == QList<int>{3}; }, kBusyWaitMs));
    EXPECT_EQ(night.tablet2.store->deviceAccess().assignedLanes, (QList<int>{5, 6}));
    EXPECT_TRUE(night.tablet2.store->canAccessLanePair(3));
    EXPECT_FALSE(night.tablet2.store->canAccessLanePair(2));

    // Reports the tablet sends after, and a stale one that names the old
    // pair, leave the admin's change as it is. The stale report bears a
    // version of its own (a field the tablet speaks for), so each device is
    // seen taking it, and with it every report sent before it on the link;
    // the lanes it then shows are kept, as a heartbeat may follow.
    const QString staleVersion = QStringLiteral("stale-report");
    std::map<QString, QList<int>> pairsWhenTaken;
    std::vector<QMetaObject::Connection> watches;
    for (const Device* device : {&night.admin, &night.tablet1}) {
        const AppStore* store = device->store.get();
        const QString id = store->deviceAccess().deviceId;
        watches.push_back(QObject::connect(store, &AppStore::changed, [&pairsWhenTaken, &staleVersion, store, id] {
            const auto record = store->deviceRecords().find(kTablet2);
            if (record != store->deviceRecords().end() && record->second.appVersion == staleVersion)
                pairsWhenTaken.emplace(id, record->second.assignedLanePairs);
        }));
    }
    for (DeviceActivity activity : {DeviceActivity::scoring, DeviceActivity::scorekeeperHome})
        runTask(night.tablet2.store->noteCurrentDeviceActivity(activity, std::nullopt));
    ClubDevice stale = night.tablet2.store->deviceRecords().at(kTablet2);
    stale.assignedLanePairs = {2};
    stale.assignedLanes = {3, 4};
    stale.lastSeenAt = encodeDate(night.tablet2.store->now());
    stale.appVersion = staleVersion;
    runTask(night.tablet2.transport->publishDevice(stale));
    EXPECT_TRUE(waitUntil([&] { return pairsWhenTaken.size() == 2; }, kBusyWaitMs)) << pairsWhenTaken.size();
    for (const QMetaObject::Connection& watch : watches)
        QObject::disconnect(watch);
    for (const auto& [id, pairs] : pairsWhenTaken)
        EXPECT_EQ(pairs, QList<int>{3}) << id.toStdString() << " on taking the stale report";
    for (const Device* device : {&night.admin, &night.tablet1, &night.tablet2})
        EXPECT_EQ(device->store->deviceRecords().at(kTablet2).assignedLanePairs, QList<int>{3})
            << device->store->deviceAccess().deviceId.toStdString();
    EXPECT_EQ(night.tablet2.store->deviceAccess().assignedLanePairs, QList<int>{3});
    night.stop();
}

TEST(LeagueNightLan, AWriteTheAdminRefusesIsTakenBackOnTheTablet)
{
    LanLogCapture log;
    Night night;
    night.start();
    night.startTonight();
    const QString matchId = matchOnPair(*night.admin.store, 1)->id;

    // The admin becomes the session host while the tablet is out of its
    // reach: its matches are its own to score, and the tablet, which has not
    // heard of that, enters a ball. It goes when the tablet links again.
    night.unlink(night.tablet1);
    runTask(night.admin.store->setSessionHost(kAdminId));
    const BowlerAttempt ball = buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("7")));
    runTask(night.tablet1.store->recordAttempt(ball, 0, 0, 0, matchId, teamOf(1)));
    ASSERT_EQ(frameMarks(*night.tablet1.store, matchId, teamOf(1)).value(0), QStringLiteral("7|"));
    night.relink(night.tablet1);

    // The admin refuses it and sends its copy back: the tablet shows the
    // club's match again, read-only, with the take-over offered.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("is owned by another device")); }, kBusyWaitMs))
        << log.lines().join('\n').toStdString();
    const QStringList held = frameMarks(*night.admin.store, matchId, teamOf(1));
    EXPECT_FALSE(held.value(0).startsWith(QLatin1Char('7')));
    EXPECT_TRUE(waitUntil([&] { return frameMarks(*night.tablet1.store, matchId, teamOf(1)) == held; }, kBusyWaitMs))
        << frameMarks(*night.tablet1.store, matchId, teamOf(1)).join(',').toStdString();
    EXPECT_FALSE(night.tablet1.store->canEditMatch(matchId));
    EXPECT_TRUE(night.tablet1.store->canTakeOverMatch(matchId));
    // The tablet keeps what was not taken and why, to be told.
    ASSERT_TRUE(waitUntil([&] { return night.tablet1.store->matchRefusal(matchId).has_value(); }, kBusyWaitMs));
    const std::optional<match_ownership::Refusal> refusal = night.tablet1.store->matchRefusal(matchId);
    EXPECT_EQ(refusal->what, match_ownership::Refusal::What::balls);
    EXPECT_EQ(refusal->balls, 1);
    EXPECT_EQ(refusal->why, match_refusals::Cause::owner);
    EXPECT_EQ(refusal->ownerName, QStringLiteral("Front desk"));
    EXPECT_EQ(refusal->lanePair, 1);
    // Taken to be told, it is told no more; its serial stays for the sheet.
    const QList<match_ownership::Refusal> taken = night.tablet1.store->takeMatchRefusals();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0].matchId, matchId);
    EXPECT_FALSE(night.tablet1.store->matchRefusal(matchId));
    EXPECT_EQ(night.tablet1.store->lastMatchRefusalSerial(matchId), taken[0].serial);

    // Taking it over makes the tablet's balls the club's again.
    runTask(night.tablet1.store->claimMatchOwnership(matchId));
    ASSERT_TRUE(night.tablet1.store->canEditMatch(matchId));
    runTask(night.tablet1.store->recordAttempt(ball, 0, 0, 0, matchId, teamOf(1)));
    EXPECT_TRUE(
        waitUntil([&] { return frameMarks(*night.admin.store, matchId, teamOf(1)).value(0) == "7|"; }, kBusyWaitMs))
        << frameMarks(*night.admin.store, matchId, teamOf(1)).join(',').toStdString();
    EXPECT_EQ(night.admin.store->matchRecords().at(matchId).ownerDeviceId, kTablet1);
    night.stop();
}

namespace {

std::optional<QString> ownerOn(const Device& device, const QString& matchId)
{
    const auto found = device.store->matchRecords().find(matchId);
    return found == device.store->matchRecords().end() ? std::nullopt : found->second.ownerDeviceId;
}

// Moves a tablet to a lane pair as the admin's device monitor does.
void moveTablet(Device& admin, const QString& tabletId, int pair)
{
    ClubDevice moved = admin.store->deviceRecords().at(tabletId);
    moved.assignedLanePairs = {pair};
    moved.assignedLanes = {2 * pair - 1, 2 * pair};
    runTask(admin.store->updateManagedDevice(moved));
}

// A text of a lane's TV state; "" when it is not there or not a text.
QString tvText(int tvPort, int lane, const char* key)
{
    const Json state = tvLane(tvPort, lane);
    if (!state.is_object() || !state.contains(key) || !state[key].is_string())
        return QString();
    return QString::fromStdString(state[key].get<std::string>());
}

QList<MatchLineupSlot> lineupOf(int team)
{
    QList<MatchLineupSlot> lineup;
    for (int n = 1; n <= kLineupSize; ++n)
        lineup.append(MatchLineupSlot::present(QStringLiteral("Bowler %1").arg(n), bowlerId(team, n), n - 1));
    return lineup;
}

} // namespace

TEST(LeagueNightLan, ATakeOverSentWhileTheOwnerBowlsEndsTheSameOnEveryDevice)
{
    Night night;
    night.start();
    night.startTonight();
    const QString matchId = matchOnPair(*night.admin.store, 1)->id;
    // Both tablets serve pair 1; the admin hosts the session and tablet 1
    // scores the match.
    moveTablet(night.admin, kTablet2, 1);
    ASSERT_TRUE(waitUntil([&] { return night.tablet2.store->canAccessLanePair(1); }, kBusyWaitMs));
    runTask(night.admin.store->setSessionHost(kAdminId));
    ASSERT_TRUE(waitUntil(
        [&] { return night.tablet2.store->hasSessionHost() && night.tablet1.store->hasSessionHost(); }, kBusyWaitMs));
    runTask(night.tablet1.store->claimMatchOwnership(matchId));
    for (const Device* d : {&night.admin, &night.tablet2})
        ASSERT_TRUE(waitUntil([&] { return ownerOn(*d, matchId) == kTablet1; }, kBusyWaitMs));

    // Tablet 2 takes the match over while tablet 1's ball is on its way.
    const BowlerAttempt ball = buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("7")));
    auto race = [&]() -> QCoro::Task<> {
        QCoro::Task<> bowling = night.tablet1.store->recordAttempt(ball, 0, 0, 0, matchId, teamOf(1));
        QCoro::Task<> takingOver = night.tablet2.store->claimMatchOwnership(matchId);
        co_await std::move(bowling);
        co_await std::move(takingOver);
    };
    runTask(race());

    // Every device names tablet 2 as the owner, tablet 2 scores it, and all
    // hold the same balls.
    for (const Device* d : {&night.admin, &night.tablet1, &night.tablet2})
        EXPECT_TRUE(waitUntil([&] { return ownerOn(*d, matchId) == kTablet2; }, kBusyWaitMs))
            << d->store->deviceAccess().deviceId.toStdString() << " says "
            << ownerOn(*d, matchId).value_or(QStringLiteral("none")).toStdString();
    spin(1000);
    for (const Device* d : {&night.admin, &night.tablet1, &night.tablet2})
        EXPECT_EQ(ownerOn(*d, matchId), kTablet2) << d->store->deviceAccess().deviceId.toStdString();
    EXPECT_TRUE(night.tablet2.store->canEditMatch(matchId));
    EXPECT_FALSE(night.tablet1.store->canEditMatch(matchId));
    const QStringList held = frameMarks(*night.admin.store, matchId, teamOf(1));
    for (const Device* d : {&night.tablet1, &night.tablet2})
        EXPECT_TRUE(waitUntil([&] { return frameMarks(*d->store, matchId, teamOf(1)) == held; }, kBusyWaitMs))
            << frameMarks(*d->store, matchId, teamOf(1)).join(',').toStdString() << " vs "
            << held.join(',').toStdString();
    night.stop();
}

TEST(LeagueNightLan, AWriteRefusedForItsLanesIsUndoneOnTheTabletAndNotSentAgain)
{
    LanLogCapture log;
    Night night;
    night.start();
    night.startTonight();
    const QString pair2 = matchOnPair(*night.admin.store, 2)->id;
    const QStringList before = frameMarks(*night.admin.store, pair2, teamOf(3));

    // Out of the admin's reach, tablet 2 still scores pair 2, which the
    // admin has meanwhile given to another pair's tablet.
    night.unlink(night.tablet2);
    moveTablet(night.admin, kTablet2, 3);
    const BowlerAttempt ball = buildFirstBallAttempt(bowlerId(3, 1), *outcomeForMark(QStringLiteral("8")));
    runTask(night.tablet2.store->recordAttempt(ball, 0, 0, 0, pair2, teamOf(3)));
    ASSERT_EQ(frameMarks(*night.tablet2.store, pair2, teamOf(3)).value(0), QStringLiteral("8|"));
    night.relink(night.tablet2);

    // The admin refuses the ball once and the tablet shows the admin's copy.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("is on a lane this tablet is not assigned to")); },
                          kBusyWaitMs))
        << log.lines().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return frameMarks(*night.tablet2.store, pair2, teamOf(3)) == before; }, kBusyWaitMs))
        << frameMarks(*night.tablet2.store, pair2, teamOf(3)).join(',').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("The host refused a change of match")));
    using What = match_ownership::Refusal::What;
    ASSERT_TRUE(waitUntil([&] { return night.tablet2.store->matchRefusal(pair2).has_value(); }, kBusyWaitMs));
    const std::optional<match_ownership::Refusal> refusedBall = night.tablet2.store->matchRefusal(pair2);
    EXPECT_EQ(std::tuple(refusedBall->what, refusedBall->balls, refusedBall->why, refusedBall->lanePair),
              std::tuple(What::balls, 1, match_refusals::Cause::lanes, 2));
    const auto refusals = [&] {
        return log.lines().filter(QStringLiteral("Ignored")).filter(lanQuoted(kTablet2)).size();
    };
    const qsizetype refused = refusals();
    spin(2500);
    EXPECT_EQ(refusals(), refused) << log.lines().join('\n').toStdString();
    EXPECT_EQ(frameMarks(*night.admin.store, pair2, teamOf(3)), before);

    // A match the tablet starts where the admin does not let it is not the
    // club's: it goes from the tablet as well.
    ASSERT_TRUE(waitUntil([&] { return night.tablet2.store->canAccessLanePair(3); }, kBusyWaitMs));
    const QString pair1 = matchOnPair(*night.admin.store, 1)->id;
    runTask(night.admin.store->finalizeMatch(pair1));
    ASSERT_TRUE(waitUntil([&] { return !matchOnPair(*night.tablet2.store, 1); }, kBusyWaitMs));
    night.unlink(night.tablet2);
    moveTablet(night.admin, kTablet2, 2);
    const std::optional<LeagueMatch> started = runTask(night.tablet2.store->createMatch(
        kNightStart, 3, std::nullopt, MatchType::open, teamOf(1), lineupOf(1), teamOf(2), lineupOf(2)));
    ASSERT_TRUE(started);
    night.relink(night.tablet2);
    EXPECT_TRUE(waitUntil([&] { return !night.tablet2.store->matchRecords().contains(started->id); }, kBusyWaitMs))
        << log.lines().join('\n').toStdString();
    EXPECT_FALSE(night.admin.store->matchRecords().contains(started->id));
    EXPECT_FALSE(night.tablet1.store->matchRecords().contains(started->id));
    const std::optional<match_ownership::Refusal> refusedMatch = night.tablet2.store->matchRefusal(started->id);
    ASSERT_TRUE(refusedMatch);
    EXPECT_EQ(std::tuple(refusedMatch->what, refusedMatch->why, refusedMatch->lanePair),
              std::tuple(What::newMatch, match_refusals::Cause::lanes, 3));
    night.stop();
}

TEST(LeagueNightLan, ATakeOverOnAPairTheTabletNoLongerHasIsRefusedForItsLanes)
{
    LanLogCapture log;
    Night night;
    night.start();
    night.startTonight();
    const QString pair2 = matchOnPair(*night.admin.store, 2)->id;
    runTask(night.admin.store->setSessionHost(kAdminId));
    ASSERT_TRUE(waitUntil([&] { return night.tablet2.store->hasSessionHost(); }, kBusyWaitMs));

    // Out of the admin's reach, tablet 2 takes over its pair's match, which
    // the admin has meanwhile given to another pair's tablet.
    night.unlink(night.tablet2);
    moveTablet(night.admin, kTablet2, 3);
    ASSERT_TRUE(night.tablet2.store->canTakeOverMatch(pair2));
    runTask(night.tablet2.store->claimMatchOwnership(pair2));
    ASSERT_EQ(ownerOn(night.tablet2, pair2), kTablet2);
    night.relink(night.tablet2);

    // The admin keeps its ownership, and the tablet knows why: its lanes,
    // not another device scoring the match.
    ASSERT_TRUE(waitUntil([&] { return night.tablet2.store->matchRefusal(pair2).has_value(); }, kBusyWaitMs))
        << log.lines().join('\n').toStdString();
    const match_ownership::Refusal refusal = *night.tablet2.store->matchRefusal(pair2);
    EXPECT_EQ(refusal.what, match_ownership::Refusal::What::takeOver);
    EXPECT_EQ(refusal.why, match_refusals::Cause::lanes);
    EXPECT_EQ(refusal.lanePair, 2);
    EXPECT_TRUE(waitUntil([&] { return ownerOn(night.tablet2, pair2) == kAdminId; }, kBusyWaitMs))
        << ownerOn(night.tablet2, pair2).value_or(QStringLiteral("none")).toStdString();
    EXPECT_EQ(ownerOn(night.admin, pair2), kAdminId);
    night.stop();
}

TEST(LeagueNightLan, ALaneChangeMadeOnATabletWhileTheAdminIsAwayStays)
{
    Night night;
    night.start();
    night.unlink(night.tablet2);
    DeviceAccessConfig access = night.tablet2.store->deviceAccess();
    access.assignedLanePairs = {3};
    access.assignedLanes = {5, 6};
    runTask(night.tablet2.store->saveDeviceAccess(access, std::nullopt));
    ASSERT_EQ(night.tablet2.store->deviceAccess().assignedLanePairs, QList<int>{3});
    night.relink(night.tablet2);

    ASSERT_TRUE(
        waitUntil([&] { return night.admin.store->deviceRecords().at(kTablet2).assignedLanePairs == QList<int>{3}; },
                  kBusyWaitMs));
    spin(1000);
    for (const Device* d : {&night.admin, &night.tablet1, &night.tablet2})
        EXPECT_TRUE(waitUntil([&] { return d->store->deviceRecords().at(kTablet2).assignedLanePairs == QList<int>{3}; },
                              kBusyWaitMs))
            << d->store->deviceAccess().deviceId.toStdString();
    EXPECT_EQ(night.tablet2.store->deviceAccess().assignedLanePairs, QList<int>{3});
    EXPECT_TRUE(night.tablet2.store->canAccessLanePair(3));
    night.stop();
}

TEST(LeagueNightLan, ATabletMovedOffAPairNoLongerOwnsItsLiveMatch)
{
    Night night;
    night.start();
    night.startTonight();
    const QString pair2 = matchOnPair(*night.admin.store, 2)->id;
    runTask(night.tablet2.store->claimMatchOwnership(pair2));
    ASSERT_TRUE(waitUntil([&] { return ownerOn(night.admin, pair2) == kTablet2; }, kBusyWaitMs));
    ASSERT_TRUE(waitUntil([&] { return tvText(night.ports.tv, 3, "ownerDeviceId") == kTablet2; }, kBusyWaitMs));

    moveTablet(night.admin, kTablet2, 3);
    for (const Device* d : {&night.admin, &night.tablet1, &night.tablet2})
        EXPECT_TRUE(waitUntil([&] { return !ownerOn(*d, pair2); }, kBusyWaitMs))
            << d->store->deviceAccess().deviceId.toStdString() << " says "
            << ownerOn(*d, pair2).value_or(QString()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return tvText(night.ports.tv, 3, "ownerDeviceName").isEmpty(); }, kBusyWaitMs))
        << tvLane(night.ports.tv, 3).dump();
    // The pair's new tablet scores it as it stands.
    moveTablet(night.admin, kTablet1, 2);
    ASSERT_TRUE(waitUntil([&] { return night.tablet1.store->canAccessLanePair(2); }, kBusyWaitMs));
    EXPECT_TRUE(night.tablet1.store->canEditMatch(pair2));
    night.stop();
}

TEST(LeagueNightLan, NoDeviceStartsAMatchOnABusyPairOrWithATeamAlreadyPlaying)
{
    LanLogCapture log;
    Night night;
    night.start();
    night.startTonight();
    using Reason = AppStore::MatchStartRefusal::Reason;
    AppStore& tablet = *night.tablet1.store;
    // Pair 1 is live, and team 3 plays on pair 2.
    EXPECT_EQ(tablet.matchStartRefusal(kNightStart, 1, std::nullopt, MatchType::open, teamOf(3), teamOf(4)),
              (AppStore::MatchStartRefusal{Reason::pairBusy, {}}));
    EXPECT_FALSE(runTask(tablet.createMatch(kNightStart, 1, std::nullopt, MatchType::open, teamOf(3), lineupOf(3),
                                            teamOf(4), lineupOf(4))));
    const auto liveIn = [](const AppStore& store) {
        int live = 0;
        for (const auto& [id, match] : store.matchRecords())
            live += match.status == MatchStatus::inProgress ? 1 : 0;
        return live;
    };
    runTask(night.admin.store->finalizeMatch(matchOnPair(*night.admin.store, 1)->id));
    ASSERT_TRUE(waitUntil([&] { return !matchOnPair(tablet, 1); }, kBusyWaitMs));
    EXPECT_EQ(tablet.matchStartRefusal(kNightStart, 1, std::nullopt, MatchType::open, teamOf(1), teamOf(3)),
              (AppStore::MatchStartRefusal{Reason::teamPlaying, teamOf(3)}));
    EXPECT_FALSE(runTask(tablet.createMatch(kNightStart, 1, std::nullopt, MatchType::open, teamOf(1), lineupOf(1),
                                            teamOf(3), lineupOf(3))));
    // The admin's quick start and its own matches go by the same rule.
    EXPECT_FALSE(runTask(night.admin.store->createMatch(kNightStart, 3, std::nullopt, MatchType::open, teamOf(4),
                                                        lineupOf(4), teamOf(1), lineupOf(1))));
    spin(500);
    EXPECT_EQ(liveIn(*night.admin.store), 1);
    EXPECT_EQ(liveIn(tablet), 1);
    // A free pair with free teams starts.
    EXPECT_TRUE(runTask(tablet.createMatch(kNightStart, 1, std::nullopt, MatchType::open, teamOf(1), lineupOf(1),
                                           teamOf(2), lineupOf(2))));
    EXPECT_TRUE(waitUntil([&] { return liveIn(*night.admin.store) == 2; }, kBusyWaitMs));
    night.stop();
}

TEST(LeagueNightLan, AnAdminDeviceUnderTheDefaultScorerNameIsShownAsTheAdminDevice)
{
    Night night;
    night.adminName = DeviceAccessConfig{}.scorekeeperName;
    night.start();
    night.startTonight();
    runTask(night.admin.store->setSessionHost(kAdminId));
    const LeagueMatch pair1 = *matchOnPair(*night.admin.store, 1);
    ASSERT_TRUE(waitUntil([&] { return night.tablet1.store->hasSessionHost(); }, kBusyWaitMs));

    // The stored name stays; every label of the owner names the admin device.
    EXPECT_EQ(night.tablet1.store->deviceRecords().at(kAdminId).name, QStringLiteral("Scorer Tablet"));
    EXPECT_FALSE(night.tablet1.store->canEditMatch(pair1.id));
    EXPECT_EQ(night.tablet1.store->matchOwnerLabel(pair1), QStringLiteral("Admin Device"));
    EXPECT_EQ(night.admin.store->matchOwnerLabel(pair1), QStringLiteral("Admin Device (This Device)"));
    EXPECT_TRUE(waitUntil([&] { return tvText(night.ports.tv, 1, "ownerDeviceName") == "Admin Device"; }, kBusyWaitMs))
        << tvLane(night.ports.tv, 1).dump();
    // The session host is the same device, named the same way.
    EXPECT_EQ(tvText(night.ports.tv, 1, "sessionHostDeviceName"), QStringLiteral("Admin Device"));
    EXPECT_EQ(night.tablet1.store->sessionHostLabel(), QStringLiteral("Admin Device"));
    // A name the club gave it is shown as it is.
    ClubDevice named = night.admin.store->deviceRecords().at(kAdminId);
    named.name = QStringLiteral("Front desk");
    runTask(night.admin.store->updateManagedDevice(named));
    ASSERT_TRUE(
        waitUntil([&] { return night.tablet1.store->deviceRecords().at(kAdminId).name == named.name; }, kBusyWaitMs));
    EXPECT_EQ(night.tablet1.store->matchOwnerLabel(pair1), QStringLiteral("Front desk"));
    EXPECT_EQ(night.tablet1.store->sessionHostLabel(), QStringLiteral("Front desk"));
    EXPECT_TRUE(
        waitUntil([&] { return tvText(night.ports.tv, 1, "sessionHostDeviceName") == "Front desk"; }, kBusyWaitMs))
        << tvLane(night.ports.tv, 1).dump();
    night.stop();
}

TEST(LeagueNightLan, AClubThatGrowsAndATabletMovedOntoItsNewLanesReachTheTablets)
{
    Night night;
    night.lanes = 4;
    night.start();
    // While the admin is down, tablet 1 moves itself to pair 2; the admin
    // takes the change when it is back.
    night.shutDown(night.admin);
    DeviceAccessConfig access = night.tablet1.store->deviceAccess();
    access.assignedLanePairs = {2};
    access.assignedLanes = {3, 4};
    runTask(night.tablet1.store->saveDeviceAccess(access, std::nullopt));
    night.startAgain(night.admin, kAdminId);
    ASSERT_TRUE(
        waitUntil([&] { return night.admin.store->deviceRecords().at(kTablet1).assignedLanePairs == QList<int>{2}; },
                  kBusyWaitMs));

    // The club gets two more lanes and tablet 1 the new pair.
    BowlingClub club = night.admin.store->club();
    club.numberOfLanes = 6;
    runTask(night.admin.store->saveClub(club));
    moveTablet(night.admin, kTablet1, 3);
    ASSERT_EQ(night.admin.store->deviceLaneScopeLabel(night.admin.store->deviceRecords().at(kTablet1)),
              QStringLiteral("Pair 3 (5-6)"));
    const auto holds = [](const Device& tablet, QList<int> pairs, QList<int> own) {
        return tablet.store->allLanePairs() == pairs && tablet.store->deviceAccess().assignedLanePairs == own;
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            return holds(night.tablet1, {1, 2, 3}, {3});
        },
        kBusyWaitMs))
        << night.tablet1.store->club().numberOfLanes << " lanes, own pairs "
        << night.tablet1.store->deviceAccess().assignedLanePairs.size();
    EXPECT_TRUE(waitUntil(
        [&] {
            return holds(night.tablet2, {1, 2, 3}, {2});
        },
        kBusyWaitMs))
        << night.tablet2.store->club().numberOfLanes << " lanes";
    EXPECT_EQ(night.tablet1.store->deviceAccess().assignedLanes, (QList<int>{5, 6}));
    EXPECT_TRUE(night.tablet1.store->canAccessLanePair(3));

    // Started again, the tablet is where the admin put it.
    night.shutDown(night.tablet1);
    night.startAgain(night.tablet1, kTablet1);
    spin(500);
    EXPECT_TRUE(holds(night.tablet1, {1, 2, 3}, {3})) << night.tablet1.store->club().numberOfLanes << " lanes";

    // A club change and a move made while a tablet is off reach it when it
    // starts again.
    night.shutDown(night.tablet2);
    club = night.admin.store->club();
    club.numberOfLanes = 8;
    runTask(night.admin.store->saveClub(club));
    moveTablet(night.admin, kTablet2, 4);
    night.startAgain(night.tablet2, kTablet2);
    EXPECT_TRUE(waitUntil(
        [&] {
            return holds(night.tablet2, {1, 2, 3, 4}, {4});
        },
        kBusyWaitMs))
        << night.tablet2.store->club().numberOfLanes << " lanes";
    EXPECT_TRUE(waitUntil([&] { return holds(night.tablet1, {1, 2, 3, 4}, {3}); }, kBusyWaitMs));
    night.stop();
}

TEST(LeagueNightLan, ATabletThatMovesItselfOffAPairLetsGoOfItsLiveMatch)
{
    Night night;
    night.start();
    night.startTonight();
    const QString pair1 = matchOnPair(*night.admin.store, 1)->id;
    const QString pair2 = matchOnPair(*night.admin.store, 2)->id;
    runTask(night.tablet1.store->claimMatchOwnership(pair1));
    runTask(night.tablet2.store->claimMatchOwnership(pair2));
    for (const Device* d : {&night.admin, &night.tablet1, &night.tablet2})
        ASSERT_TRUE(
            waitUntil([&] { return ownerOn(*d, pair1) == kTablet1 && ownerOn(*d, pair2) == kTablet2; }, kBusyWaitMs));
    const auto moveItself = [](Device& tablet, int pair) {
        DeviceAccessConfig access = tablet.store->deviceAccess();
        access.assignedLanePairs = {pair};
        access.assignedLanes = {2 * pair - 1, 2 * pair};
        runTask(tablet.store->saveDeviceAccess(access, std::nullopt));
    };

    // In its Device Settings, with the admin PIN.
    moveItself(night.tablet2, 3);
    for (const Device* d : {&night.admin, &night.tablet1, &night.tablet2})
        EXPECT_TRUE(waitUntil([&] { return !ownerOn(*d, pair2); }, kBusyWaitMs))
            << d->store->deviceAccess().deviceId.toStdString() << " says "
            << ownerOn(*d, pair2).value_or(QString()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return tvText(night.ports.tv, 3, "ownerDeviceName").isEmpty(); }, kBusyWaitMs))
        << tvLane(night.ports.tv, 3).dump();

    // Kept from while the admin was out of reach.
    night.unlink(night.tablet1);
    moveItself(night.tablet1, 4);
    EXPECT_FALSE(ownerOn(night.tablet1, pair1));
    night.relink(night.tablet1);
    for (const Device* d : {&night.admin, &night.tablet1, &night.tablet2})
        EXPECT_TRUE(waitUntil([&] { return !ownerOn(*d, pair1); }, kBusyWaitMs))
            << d->store->deviceAccess().deviceId.toStdString() << " says "
            << ownerOn(*d, pair1).value_or(QString()).toStdString();
    EXPECT_TRUE(
        waitUntil([&] { return night.admin.store->deviceRecords().at(kTablet1).assignedLanePairs == QList<int>{4}; },
                  kBusyWaitMs));
    spin(500);
    for (const Device* d : {&night.admin, &night.tablet1, &night.tablet2})
        EXPECT_FALSE(ownerOn(*d, pair1)) << d->store->deviceAccess().deviceId.toStdString();
    night.stop();
}
