// The final-result hold, closing results on the TVs, TV ads for a lane and
// the TV display server reading the store over HTTP on 127.0.0.1.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "models/record_support.h"
#include "state/match_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Checks how long a finished match keeps its result on the TVs, who may close it early, and which
// ads a lane gets instead. The hold tests put completed matches into a MatchStore, move a
// TestClock around the end of the hold and read back the store's held set, its sent mutations and
// the cleared lanes. The ad tests share AdsFixture, which builds a store over a folder with one
// image and asks for a lane's playlist. The last test reaches the same playlist through the HTTP
// server. Settings are changed through references into the running store, so the next call sees
// them.
const QString kCompletedAt = QStringLiteral("2026-03-03T20:00:00.000");

// The match starts as a live one and is then turned into a completed one. Passing nullopt gives a
// completed match without a completion time. Matches meant to count as different games need
// different pairs, since records of one game on one pair are taken as copies.
LeagueMatch finished(const QString& id, const std::optional<QString>& completedAt = kCompletedAt, int pair = 1)
{
    LeagueMatch m = liveMatch(id, 1, presentSlots(1), presentSlots(2), pair);
    m.status = MatchStatus::completed;
    m.completedAt = completedAt;
    return m;
}

// The club assigns lanes by pair. The mode decides whether the store may close results: admin by
// default, scorekeeper for the refusal test.
AppSnapshot clubWith(const QList<LeagueMatch>& matches, DeviceMode mode = DeviceMode::admin)
{
    AppSnapshot s = matchClubSnapshot(LaneAssignmentMode::lanePair, mode);
    for (const LeagueMatch& m : matches)
        s.matches.insert({m.id, m});
    return s;
}

} // namespace

// The match is not put into the store: the hold is worked out from the record passed in, the
// settings and the time given. Completed at 20:00 with the default settings, it is held until
// 20:15. That end is exclusive, so 20:14:59 still shows the result and 20:15:00 does not.
TEST(FinalResultHold, HoldEndFollowsTheSettings)
{
    TestClock clock(DateTime::local(2026, 3, 3, 20, 5));
    MatchStore store(clubWith({}), clock);
    ApplicationSettings& settings = AppStoreTestAccess::settings(*store);
    const LeagueMatch match = finished(QStringLiteral("m1"));

    EXPECT_EQ(store->finalResultHoldUntil(match), DateTime::local(2026, 3, 3, 20, 15));
    EXPECT_TRUE(store->isMatchFinalResultOnTvs(match, DateTime::local(2026, 3, 3, 20, 14, 59)));
    EXPECT_FALSE(store->isMatchFinalResultOnTvs(match, DateTime::local(2026, 3, 3, 20, 15)));

    // With automatic closing off the hold still ends, at 08:00 the next day, twelve hours after
    // this completion time.
    settings.autoCloseFinalResults = false;
    EXPECT_EQ(store->finalResultHoldUntil(match), DateTime::local(2026, 3, 4, 8, 0));

    // Never held: no completion time, one that is no time, closed, not completed.
    EXPECT_FALSE(store->finalResultHoldUntil(finished(QStringLiteral("m2"), std::nullopt)).has_value());
    // Text that does not parse as a time gives no hold end, the same as a missing time.
    EXPECT_FALSE(store->finalResultHoldUntil(finished(QStringLiteral("m3"), QStringLiteral("  soon "))).has_value());
    // Asked at 20:05, well inside the hold, so the closing time alone takes the result off.
    LeagueMatch closed = match;
    closed.displayClosedAt = QStringLiteral("2026-03-03T20:01:00.000");
    EXPECT_FALSE(store->isMatchFinalResultOnTvs(closed, DateTime::local(2026, 3, 3, 20, 5)));
    // The completion time stays on this copy, which shows that the status is checked too.
    LeagueMatch live = match;
    live.status = MatchStatus::inProgress;
    EXPECT_FALSE(store->isMatchFinalResultOnTvs(live, DateTime::local(2026, 3, 3, 20, 5)));
}

// The tick compares the held set with the one before it and notifies on a difference, not on each
// run. The same clock drives the store throughout, so moving it and ticking by hand replaces
// waiting.
TEST(FinalResultHold, TheTimerNotifiesOnceWhenTheHeldSetChanges)
{
    TestClock clock(DateTime::local(2026, 3, 3, 20, 5));
    MatchStore store(clubWith({finished(QStringLiteral("m1"))}), clock);
    ASSERT_EQ(store->matchesShowingFinalResult().size(), 1);
    // The spy is attached after start-up, so signals sent while the store loads are not counted.
    QSignalSpy changed(store.store.get(), &AppStore::changed);

    // Ten minutes into a fifteen-minute hold the set is unchanged, so listeners hear nothing.
    clock.set(DateTime::local(2026, 3, 3, 20, 10));
    AppStoreTestAccess::finalResultTimerTick(*store);
    EXPECT_EQ(changed.count(), 0);

    ASSERT_EQ(store->activeLaneDisplayStates().size(), 2); // the result on lanes 1 and 2
    // Ten seconds past the end at 20:15. The first tick drops the match and notifies; the second
    // finds the set already empty and must stay silent.
    clock.set(DateTime::local(2026, 3, 3, 20, 15, 10));
    AppStoreTestAccess::finalResultTimerTick(*store);
    AppStoreTestAccess::finalResultTimerTick(*store);
    EXPECT_EQ(changed.count(), 1);
    // Both lanes were published at start-up; each is cleared once.
    EXPECT_EQ(store.fakes.publisher->cleared,
              (QStringList{QStringLiteral("club-1/lane_1"), QStringLiteral("club-1/lane_2")}));
    EXPECT_TRUE(store->activeLaneDisplayStates().isEmpty());
    EXPECT_TRUE(store->matchesShowingFinalResult().isEmpty());
}

// Closing all works on the held set, not on all completed matches. The match completed at 19:00
// ran out at 19:15, so at 20:05 it gets no closing time and no mutation. The other three, on pairs
// 1, 2 and 3, each give one save and one mutation.
TEST(FinalResultHold, ClosingAllCommitsOneRecordPerMatchWithOneTime)
{
    TestClock clock(DateTime::local(2026, 3, 3, 20, 5));
    MatchStore store(clubWith({finished(QStringLiteral("a")), finished(QStringLiteral("b"), kCompletedAt, 2),
                               finished(QStringLiteral("c"), kCompletedAt, 3),
                               finished(QStringLiteral("old"), QStringLiteral("2026-03-03T19:00:00.000"))}),
                     clock);
    ASSERT_TRUE(store->canCloseMatchesOnTvs());

    runTask(store->closeAllMatchesOnTvs());

    const auto& sent = store.fakes.transport->publishedMutations;
    ASSERT_EQ(sent.size(), 3);
    QStringList closedIds;
    for (const SyncMutation& m : sent) {
        EXPECT_EQ(m.action, QStringLiteral("close-display"));
        closedIds.append(*m.entityId);
        // The clock stands still at 20:05, and each record must carry exactly that time in its
        // encoded form.
        EXPECT_EQ(store.match(*m.entityId).displayClosedAt, encodeDate(DateTime::local(2026, 3, 3, 20, 5)));
    }
    // Sorted because the order in which the matches are sent is not part of this check.
    closedIds.sort();
    EXPECT_EQ(closedIds, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(store.fakes.repository->saves.size(), 3);
    EXPECT_FALSE(store.match(QStringLiteral("old")).displayClosedAt.has_value());
    EXPECT_TRUE(store->matchesShowingFinalResult().isEmpty());
}

// Two devices can each hold a record of the same game under different ids. Closing one must close
// both, or the copy would keep the result on the TV, while a match on another pair stays up.
TEST(FinalResultHold, ClosingOneMatchClosesItsCopiesOnly)
{
    TestClock clock(DateTime::local(2026, 3, 3, 20, 5));
    // Completed five seconds after the first record, so copies are matched without needing equal
    // completion times.
    LeagueMatch copy = finished(QStringLiteral("a-copy"), QStringLiteral("2026-03-03T20:00:05.000"));
    std::swap(copy.team1Id, copy.team2Id); // the other device listed the teams the other way round
    MatchStore store(clubWith({finished(QStringLiteral("a")), copy, finished(QStringLiteral("b"), kCompletedAt, 2)}),
                     clock);
    // Three records are held, but the two copies count as one shown result.
    ASSERT_EQ(store->matchesShowingFinalResult().size(), 2);

    runTask(store->closeMatchOnTvs(QStringLiteral("a")));
    // An unknown id is accepted quietly and adds no mutation to the list below.
    runTask(store->closeMatchOnTvs(QStringLiteral("no-such-match")));

    QStringList closed;
    for (const SyncMutation& m : store.fakes.transport->publishedMutations)
        closed.append(*m.entityId);
    // Not sorted, so the order is checked as well: the copy goes out before the record that was
    // named.
    EXPECT_EQ(closed, (QStringList{QStringLiteral("a-copy"), QStringLiteral("a")}));
    const QList<LeagueMatch> shown = store->matchesShowingFinalResult();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].id, QStringLiteral("b"));
}

// The close is called even though the query already said no, which proves that the action itself
// refuses in scorekeeper mode: nothing is sent and the record is unchanged.
TEST(FinalResultHold, AScorerTabletClosesNothing)
{
    TestClock clock(DateTime::local(2026, 3, 3, 20, 5));
    MatchStore store(clubWith({finished(QStringLiteral("a"))}, DeviceMode::scorekeeper), clock);
    EXPECT_FALSE(store->canCloseMatchesOnTvs());
    runTask(store->closeAllMatchesOnTvs());
    EXPECT_TRUE(store.fakes.transport->publishedMutations.isEmpty());
    EXPECT_FALSE(store.match(QStringLiteral("a")).displayClosedAt.has_value());
}

namespace {

// A store of a 12-lane club with ads on and one image in a folder of its own.
struct AdsFixture {
    // Declared before the store, so it is destroyed after it and the image outlives the store that
    // lists it.
    QTemporaryDir folder;
    QTemporaryDir emptyFolder;
    std::unique_ptr<MatchStore> store;

    // The image is written and closed before the store exists, so its bytes are on disk when the
    // playlist is read. Three letters are enough, as no test decodes the picture.
    AdsFixture()
    {
        QFile image(folder.filePath(QStringLiteral("promo.png")));
        image.open(QIODevice::WriteOnly);
        image.write("png");
        image.close();
        store = std::make_unique<MatchStore>(clubWith({}));
        TvAdSettings& ads = AppStoreTestAccess::tvAdSettings(**store);
        ads.enabled = true;
        ads.folderPath = folder.path();
    }
    // Runs the store's task to its end and returns its answer. A nullopt state stands for a lane
    // with nothing on it; a nullopt answer means no ads.
    std::optional<Json> ads(std::optional<LaneDisplayState> state, const QString& laneId)
    {
        return runTask((*store)->tvAdsForLane(std::move(state), laneId));
    }
};

LaneDisplayState laneWithMatch(int lane, MatchStatus status)
{
    LaneDisplayState s;
    s.laneId = QStringLiteral("lane_%1").arg(lane);
    s.laneNumber = lane;
    s.matchStatus = status;
    s.team = LaneDisplayTeamState{};
    return s;
}

} // namespace

// The offset is the lane number less one, so lane 3 gets 2. It is not wrapped to the playlist
// length: there is one item here and the offset is still 2.
TEST(TvAds, IdleLaneThreeGetsThePlaylistWithOffsetTwo)
{
    AdsFixture f;
    const std::optional<Json> answer = f.ads(std::nullopt, QStringLiteral("lane_3"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["play"], true);
    EXPECT_EQ((*answer)["offset"], 2);
    EXPECT_EQ((*answer)["laneNumber"], 3);
    EXPECT_EQ((*answer)["showLaneNumber"], true);
    ASSERT_EQ((*answer)["items"].size(), 1u);
    const std::string id = (*answer)["items"][0]["id"];
    EXPECT_EQ((*answer)["items"][0]["url"], "/ads/" + id);
    EXPECT_EQ((*answer)["items"][0]["seconds"], 10);
    std::vector<std::string> keys;
    for (const auto& [key, value] : answer->items())
        keys.push_back(key);
    // The order of the keys is checked too, and it is not alphabetical.
    EXPECT_EQ(keys, (std::vector<std::string>{"play", "items", "offset", "showLaneNumber", "laneNumber"}));

    // Before a match starts ads play; the setting turns that off.
    EXPECT_TRUE(f.ads(laneWithMatch(4, MatchStatus::planned), QStringLiteral("lane_4")).has_value());
    AppStoreTestAccess::tvAdSettings(**f.store).playBeforeMatchStarts = false;
    EXPECT_FALSE(f.ads(laneWithMatch(4, MatchStatus::planned), QStringLiteral("lane_4")).has_value());
}

// A live or completed match keeps its lane free of ads. Lane 13 lies beyond the 12 lanes, "lane_"
// has no number, and twenty nines overflow a 64-bit integer; each must give no answer instead of a
// wrong lane.
TEST(TvAds, NoAdsWhereTheyMustNotPlay)
{
    AdsFixture f;
    EXPECT_FALSE(f.ads(laneWithMatch(3, MatchStatus::inProgress), QStringLiteral("lane_3")).has_value());
    EXPECT_FALSE(f.ads(laneWithMatch(3, MatchStatus::completed), QStringLiteral("lane_3")).has_value());
    EXPECT_FALSE(f.ads(std::nullopt, QStringLiteral("lane_13")).has_value());
    EXPECT_FALSE(f.ads(std::nullopt, QStringLiteral("lane_")).has_value());
    EXPECT_FALSE(f.ads(std::nullopt, QStringLiteral("lane_99999999999999999999")).has_value());

    TvAdSettings& settings = AppStoreTestAccess::tvAdSettings(**f.store);
    settings.playOnIdleLanes = false;
    EXPECT_FALSE(f.ads(std::nullopt, QStringLiteral("lane_3")).has_value());
    // Each setting is put back before the next is changed, so every refusal has one cause.
    settings.playOnIdleLanes = true;
    settings.folderPath = f.emptyFolder.path();
    EXPECT_FALSE(f.ads(std::nullopt, QStringLiteral("lane_3")).has_value());
    settings.folderPath = f.folder.path();
    settings.enabled = false;
    EXPECT_FALSE(f.ads(std::nullopt, QStringLiteral("lane_3")).has_value());
}

TEST(TvDisplayServerFromStore, AnswersLaneThreeWithTheStoresAdsOverHttp)
{
    AdsFixture f;
    std::shared_ptr<TvDisplayServer> server = runTask(AppStoreTestAccess::startTvServerOnFreePort(**f.store));
    ASSERT_TRUE(server->isListening());
    EXPECT_TRUE((*f.store)->isTvDisplayServerAvailable());
    // The lane id is trimmed and lower-cased before it goes into the address.
    const std::optional<QString> url = (*f.store)->tvDisplayUrlForLane(QStringLiteral(" LANE_3 "));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(*url, QStringLiteral("http://127.0.0.1:%1/tv/lane_3").arg(server->port()));

    QNetworkAccessManager http;
    QNetworkReply* reply =
        http.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/lane/lane_3").arg(server->port()))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the loop after ten seconds if no reply comes; the check on isFinished then fails the
    // test instead of letting it hang.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    const Json answer = Json::parse(reply->readAll().toStdString());
    reply->deleteLater();
    EXPECT_EQ(answer["laneId"], "lane_3");
    ASSERT_TRUE(answer.contains("ads"));
    EXPECT_EQ(answer["ads"]["offset"], 2);
    EXPECT_EQ(answer["ads"]["items"].size(), 1u);
    runTask(server->close());
}
