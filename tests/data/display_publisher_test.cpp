// The display publishers against the in-memory cloud database.
#include <gtest/gtest.h>

#include "data/display/display_publisher.h"
#include "data/display/firebase_display_publisher.h"
#include "data/firebase/firebase_runtime.h"
#include "data/firebase/in_memory_cloud_database.h"
#include "firebase_test_support.h"

using namespace velmora;
using velmora::testing::drainEvents;
using velmora::testing::run;

namespace {

// What a watch delivered: "none", a state's lane id and club name, "error",
// and "end".
QStringList follow(LaneWatch& watch, std::function<void()> between = {})
{
    // The log is shared with the lambdas because the connections last as long as the watch, which
    // outlives this call. A delivery after the return still has a list to write to, but the caller
    // holds a copy and does not see it.
    auto log = std::make_shared<QStringList>();
    QObject::connect(&watch, &LaneWatch::delivered, [log](const std::optional<LaneDisplayState>& state) {
        log->append(state ? state->laneId + QLatin1Char('/') + state->clubName : QStringLiteral("none"));
    });
    QObject::connect(&watch, &LaneWatch::failed, [log](const QString&) { log->append(QStringLiteral("error")); });
    QObject::connect(&watch, &LaneWatch::finished, [log] { log->append(QStringLiteral("end")); });
    // Lets the watch's first deliveries arrive before `between` runs, so the state at the start
    // and the later changes are logged in order.
    drainEvents();
    if (between) {
        between();
        drainEvents();
    }
    return *log;
}

// The lane id is stored as given, blanks and capitals included, so the tests can see what the
// publisher makes of it.
LaneDisplayState laneState(const QString& clubId, const QString& laneId, const QString& clubName = "Club")
{
    LaneDisplayState s;
    s.clubId = clubId;
    s.laneId = laneId;
    s.laneNumber = 2;
    s.clubName = clubName;
    s.updatedAt = QStringLiteral("2026-03-04T19:30:00.000");
    return s;
}

// The runtime is declared before the publisher because the publisher is built from it. The client
// builder captures `this`, so a fixture has to stay where it was constructed. The database is made
// up front and can be inspected even when the runtime never asks for a client.
struct CloudFixture {
    std::shared_ptr<InMemoryCloudDatabase> db = std::make_shared<InMemoryCloudDatabase>();
    int clientsBuilt = 0;
    FirebaseRuntime runtime;
    FirebaseDisplayPublisher publisher{runtime};

    explicit CloudFixture(bool cloudEnabled)
        : runtime(cloudEnabled, [this] {
              ++clientsBuilt;
              return db;
          })
    {
    }
};

} // namespace

// A publisher with nowhere to send still completes its tasks, and its watch ends by itself, so a
// caller needs no special case for it.
TEST(DisplayPublisher, NoopPublishesNothingAndWatchEndsWithOneNone)
{
    NoopDisplayPublisher publisher;
    run(publisher.initialize());
    run(publisher.publishLaneState(laneState("club-1", "lane_1")));
    run(publisher.clearLane("club-1", "lane_1"));
    EXPECT_FALSE(publisher.isConfigured());
    auto watch = publisher.watchLane("club-1", "lane_1");
    EXPECT_EQ(follow(*watch), (QStringList{"none", "end"}));
    EXPECT_TRUE(watch->isFinished());
}

TEST(DisplayPublisher, CloudSwitchOffTouchesNothing)
{
    CloudFixture f(false);
    run(f.publisher.initialize());
    run(f.publisher.publishLaneState(laneState("club-1", "lane_1")));
    run(f.publisher.clearLane("club-1", "lane_1"));
    auto watch = f.publisher.watchLane("club-1", "lane_1");
    EXPECT_EQ(follow(*watch), (QStringList{"none", "end"}));
    // The switch is checked before the client is built: the builder never ran, and the database
    // saw no operation either.
    EXPECT_EQ(f.clientsBuilt, 0);
    EXPECT_EQ(f.db->operationCount(), 0);
    EXPECT_FALSE(f.publisher.isConfigured());
}

TEST(DisplayPublisher, CloudPublishesAndClearsLanesByTrimmedLowerCaseId)
{
    CloudFixture f(true);
    run(f.publisher.initialize());
    EXPECT_TRUE(f.publisher.isConfigured());
    EXPECT_EQ(FirebaseDisplayPublisher::lanePath("club-1", " Lane_2 "),
              QStringLiteral("clubs/club-1/display_lanes/lane_2"));

    const LaneDisplayState state = laneState("club-1", "Lane_2 ");
    run(f.publisher.publishLaneState(state));
    run(f.publisher.publishLaneState(laneState("club-1", "lane_3")));
    // The path uses the trimmed, lower-case id, while the body has to equal the state's own JSON.
    EXPECT_EQ(f.db->valueAt("clubs/club-1/display_lanes/lane_2"), state.toJson());

    // A blank club id publishes nothing; a blank lane id must not address
    // every lane of the club.
    run(f.publisher.publishLaneState(laneState(" ", "lane_4")));
    // A blank lane id would shorten the path to display_lanes itself, so this write would replace
    // the lanes stored above and the clear below would delete them.
    run(f.publisher.publishLaneState(laneState("club-1", " ")));
    run(f.publisher.clearLane("club-1", ""));
    run(f.publisher.clearLane("", "lane_3"));
    // lane_2 and lane_3 are still the two children, so the four calls with a blank id neither
    // added nor removed a lane.
    EXPECT_EQ(f.db->valueAt("clubs/club-1/display_lanes").size(), 2u);
    EXPECT_TRUE(f.db->valueAt("clubs/ ").is_null());

    // Clearing goes through the same trimming and lower-casing as publishing, so LANE_2 finds the
    // node written for "Lane_2 ".
    run(f.publisher.clearLane("club-1", "LANE_2"));
    EXPECT_TRUE(f.db->valueAt("clubs/club-1/display_lanes/lane_2").is_null());
    EXPECT_FALSE(f.db->valueAt("clubs/club-1/display_lanes/lane_3").is_null());
}

TEST(DisplayPublisher, CloudWatchFollowsTheLaneNode)
{
    CloudFixture f(true);
    // No initialize() comes first here: publishing and watching have to work without that call.
    run(f.publisher.publishLaneState(laneState("club-1", "lane_2", "First")));
    auto watch = f.publisher.watchLane("club-1", "LANE_2");
    const QStringList seen = follow(*watch, [&f] {
        run(f.publisher.publishLaneState(laneState("club-1", "lane_2", "Second")));
        // Written past the publisher to store what it would not produce itself. An object that
        // cannot be read as a state gives "error"; a plain string, on the next line, counts as no
        // state and gives "none".
        run(CloudReference(f.db.get(), "clubs/club-1/display_lanes/lane_2").set(Json{{"team", Json::array()}}));
        run(CloudReference(f.db.get(), "clubs/club-1/display_lanes/lane_2").set(Json("not a state")));
        run(f.publisher.publishLaneState(laneState("club-1", "lane_2", "Third")));
        run(f.publisher.clearLane("club-1", "lane_2"));
    });
    // First is the value found at the start, and the five changes give one delivery each. Neither
    // the unreadable object nor the cleared node ends the watch: Third still arrives.
    EXPECT_EQ(seen, (QStringList{"lane_2/First", "lane_2/Second", "error", "none", "lane_2/Third", "none"}));
    EXPECT_FALSE(watch->isFinished());

    // Blank ids end at once, as does a destroyed watch: nothing more arrives.
    auto blank = f.publisher.watchLane("club-1", " ");
    EXPECT_EQ(follow(*blank), (QStringList{"none", "end"}));
    // Destroying the watch is the way to unsubscribe. The publish that follows would reach a
    // listener left behind, and the empty listener list shows that neither watch kept one.
    watch.reset();
    run(f.publisher.publishLaneState(laneState("club-1", "lane_2", "Fourth")));
    drainEvents();
    EXPECT_TRUE(f.db->service()->listenerDescriptions().isEmpty());
}
