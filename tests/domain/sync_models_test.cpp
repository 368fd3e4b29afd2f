/*
 * Checks how a sync mutation is built, written to JSON and read back. One fixed clock serves both
 * the factory and the reader, so stamps they generate can be compared with a constant. The cases
 * cover the payload's independence, the exact written text, the fallbacks for missing or
 * unexpected fields, and the payload kinds that are refused.
 */
#include <gtest/gtest.h>

#include "data/sync/sync_models.h"
#include "models/date_time.h"
#include "models/errors.h"

using namespace velmora;

namespace {
WallClock syncStampClock()
{
    // The last two arguments are 120 milliseconds and 5 microseconds, which kStamp shows as the
    // fraction .120005.
    return WallClock([] { return DateTime::local(2026, 3, 5, 19, 4, 9, 120, 5); });
}
constexpr const char* kStamp = "2026-03-05T19:04:09.120005";
} // namespace

TEST(SyncModels, PendingCopiesThePayload)
{
    Json payload = {{"match", {{"id", "m-1"}}}, {"gameIndex", 0}};
    const SyncMutation m =
        SyncMutation::pending("sync-1", "match", "create", QStringLiteral("m-1"), payload, syncStampClock());
    // The mutation must hold its own copy: changing the caller's tree afterwards still leaves
    // "m-1" in m.
    payload["match"]["id"] = "changed";
    EXPECT_EQ(m.payload["match"]["id"], "m-1");
    EXPECT_EQ(m.createdAt, kStamp);
    EXPECT_EQ(m.updatedAt, kStamp);
    EXPECT_EQ(m.attemptCount, 0);
    EXPECT_EQ(m.status, SyncMutationStatus::pending);

    Json out = m.toJson();
    out["payload"]["match"]["id"] = "changed";
    EXPECT_EQ(m.payload["match"]["id"], "m-1");

    const Json first = m.toJson();
    EXPECT_EQ(SyncMutation::fromJson(first).toJson().dump(), first.dump());
    // Comparing text fixes the member order as well as the values.
    EXPECT_EQ(first.dump(),
              R"({"id":"sync-1","scope":"match","action":"create","entityId":"m-1",)"
              R"("payload":{"match":{"id":"m-1"},"gameIndex":0},"createdAt":"2026-03-05T19:04:09.120005",)"
              R"("updatedAt":"2026-03-05T19:04:09.120005","attemptCount":0,"status":"pending"})");
}

TEST(SyncModels, ReadingDefaultsAndFallbacks)
{
    const SyncMutation empty = SyncMutation::fromJson(Json::object(), syncStampClock());
    EXPECT_EQ(empty.id, QString());
    EXPECT_EQ(empty.entityId, std::nullopt);
    EXPECT_EQ(empty.payload, Json::object());
    EXPECT_EQ(empty.createdAt, kStamp);
    EXPECT_EQ(empty.updatedAt, kStamp);
    EXPECT_EQ(empty.status, SyncMutationStatus::pending);

    // A missing updatedAt follows the record's own createdAt; the clock is the fallback when both
    // are missing.
    EXPECT_EQ(SyncMutation::fromJson({{"createdAt", "2025-01-01T10:00:00.000"}}).updatedAt,
              QStringLiteral("2025-01-01T10:00:00.000"));

    // Fractions are cut off, so 2.9 gives 2. Strings and booleans count as 0, and a negative
    // number is kept.
    const std::pair<Json, qint64> attempts[] = {{"3", 3}, {2.9, 2}, {"2.9", 0}, {true, 0}, {-1, -1}};
    for (const auto& [value, expected] : attempts)
        EXPECT_EQ(SyncMutation::fromJson({{"attemptCount", value}}).attemptCount, expected) << value.dump();

    // Status names match case-sensitively, and an unknown one reads as pending.
    const std::pair<Json, SyncMutationStatus> statuses[] = {{"synced", SyncMutationStatus::synced},
                                                            {"failed", SyncMutationStatus::failed},
                                                            {"SYNCED", SyncMutationStatus::pending},
                                                            {"lost", SyncMutationStatus::pending}};
    for (const auto& [value, expected] : statuses)
        EXPECT_EQ(SyncMutation::fromJson({{"status", value}}).status, expected) << value.dump();
}

TEST(SyncModels, PayloadOfTheWrongKindFails)
{
    // A missing payload reads as an empty object, but one of another kind throws.
    for (const Json& bad : {Json::array(), Json(3), Json("x")})
        EXPECT_THROW(SyncMutation::fromJson({{"payload", bad}}), JsonTypeError) << bad.dump();
    EXPECT_THROW(SyncMutation::fromJson(Json::array()), JsonTypeError);
}
