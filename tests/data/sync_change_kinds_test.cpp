// The vocabulary of change records: wire names and what each pair means.
#include <gtest/gtest.h>

#include "data/sync/sync_change_kinds.h"
#include "data/sync/sync_models.h"

using namespace velmora;

// Each loop stops at a named last enumerator, so one added after updateSettings or app would go
// unchecked until the bound is moved. The cast to int relies on the enumerators having consecutive
// values.
TEST(ChangeKinds, NamesRoundTripAndEveryPairIsListedOnce)
{
    for (int i = 0; i <= int(ChangeAction::updateSettings); ++i) {
        const auto action = ChangeAction(i);
        EXPECT_EQ(changeActionFromName(changeActionName(action)), action) << i;
    }
    for (int i = 0; i <= int(ChangeScope::app); ++i)
        EXPECT_EQ(changeScopeFromName(changeScopeName(ChangeScope(i))), ChangeScope(i)) << i;
    EXPECT_EQ(changeActionName(ChangeAction::deleteEntity), "delete");
    EXPECT_EQ(changeActionName(ChangeAction::registerDevice), "register");
    EXPECT_EQ(changeActionName(ChangeAction::saveLaneAssignments), "save-lane-assignments");
    // Lookup by name is exact: a capital letter or a leading space yields no value, since neither
    // case nor blanks are normalised.
    EXPECT_EQ(changeActionFromName("Delete"), std::nullopt);
    EXPECT_EQ(changeScopeFromName(" match"), std::nullopt);

    // The set drops duplicates, so a size equal to the list's proves that no scope and action pair
    // is listed twice. The fixed 42 makes this test fail when a pair is added or taken away.
    QSet<QString> pairs;
    for (const ChangeKind& kind : changeKinds())
        pairs.insert(changeScopeName(kind.scope) + '/' + changeActionName(kind.action));
    EXPECT_EQ(pairs.size(), changeKinds().size());
    EXPECT_EQ(pairs.size(), 42);
}

TEST(ChangeKinds, WhatEachPairMeans)
{
    using D = ChangeDerivation;
    using R = ChangeTabletRule;
    struct Case {
        const char* scope;
        const char* action;
        D derives;
        R rule;
        // Rows that leave this out still assert something: that the pair has no store effect.
        ChangeStoreEffect effect = ChangeStoreEffect::none;
    };
    // Match and device use opposite words for a removal: "delete" removes a match but upserts a
    // device, while "remove" does the reverse. The made-up "something-new" still resolves, so an
    // unfamiliar match action is handled as an upsert under the matchWrite rule.
    const QList<Case> cases{
        {"league", "delete", D::none, R::adminOnly, ChangeStoreEffect::deleteLeague},
        {"league", "advance-week", D::none, R::adminOnly},
        {"team", "set-captain", D::none, R::adminOnly},
        {"player", "bulk-import", D::none, R::adminOnly},
        {"match", "record-attempt", D::matchUpsert, R::matchWrite},
        {"match", "resend-parts", D::matchUpsert, R::matchWrite},
        {"match", "delete", D::matchRemove, R::matchDelete},
        {"match", "remove", D::matchUpsert, R::matchWrite}, // not a removal of a match
        {"match", "something-new", D::matchUpsert, R::matchWrite},
        {"device", "update-access", D::deviceUpsert, R::ownDeviceRecord},
        {"device", "remove", D::deviceRemove, R::adminOnly},
        {"device", "delete", D::deviceUpsert, R::ownDeviceRecord},
        {"session", "clear-host", D::session, R::adminOnly},
        {"club", "upsert", D::none, R::adminOnly, ChangeStoreEffect::clubRecord},
        {"app", "update-settings", D::none, R::adminOnly, ChangeStoreEffect::presentationSettings},
    };
    for (const Case& c : cases) {
        const auto kind = changeKindOf(c.scope, c.action);
        // Stops the test here on a missing pair, because the lines below dereference kind.
        ASSERT_TRUE(kind.has_value()) << c.scope << "/" << c.action;
        EXPECT_EQ(kind->derives, c.derives) << c.scope << "/" << c.action;
        EXPECT_EQ(kind->tabletRule, c.rule) << c.scope << "/" << c.action;
        EXPECT_EQ(kind->storeEffect, c.effect) << c.scope << "/" << c.action;
    }
    // An unknown scope has no fallback and gives no kind at all.
    EXPECT_EQ(changeKindOf("tournament", "create"), std::nullopt);
}

TEST(ChangeKinds, DerivedStateNeedsAnEntityExceptForTheSession)
{
    // One payload carries both a match and a session, so the record found below has to be picked
    // by the mutation's scope.
    Json payload = Json::object();
    payload["match"] = Json{{"id", "m1"}};
    payload["session"] = Json{{"hostDeviceId", "d1"}};
    // The record points into the mutation: keep it while the result is used.
    const SyncMutation frame = SyncMutation::pending("s1", "match", "end-frame", QStringLiteral(" m1 "), payload);
    const DerivedChange match = deriveChange(frame);
    EXPECT_EQ(match.kind, ChangeDerivation::matchUpsert);
    // The id was given as " m1 " and comes out trimmed.
    EXPECT_EQ(match.entityId, "m1");
    ASSERT_NE(match.record, nullptr);
    EXPECT_EQ(*match.record, payload["match"]);
    // Two spaces trim to nothing and count as no entity, so nothing is derived although the
    // payload holds a match. The mutation is a temporary here, which is fine because the kind is a
    // plain value and the record is not read.
    EXPECT_EQ(deriveChange(SyncMutation::pending("s2", "match", "end-frame", QStringLiteral("  "), payload)).kind,
              ChangeDerivation::none);
    EXPECT_EQ(deriveChange(SyncMutation::pending("s3", "device", "remove", std::nullopt, payload)).kind,
              ChangeDerivation::none);
    const SyncMutation host = SyncMutation::pending("s4", "session", "set-host", std::nullopt, payload);
    const DerivedChange session = deriveChange(host);
    EXPECT_EQ(session.kind, ChangeDerivation::session);
    EXPECT_EQ(*session.record, payload["session"]);
    // With an empty payload the kind is still deviceUpsert, and record points to a JSON null
    // instead of being a null pointer. Code that uses the record has to test for both.
    const SyncMutation empty = SyncMutation::pending("s5", "device", "update", QStringLiteral("d1"), {});
    const DerivedChange hollow = deriveChange(empty);
    EXPECT_EQ(hollow.kind, ChangeDerivation::deviceUpsert);
    EXPECT_TRUE(hollow.record->is_null());
    EXPECT_EQ(deriveChange(SyncMutation::pending("s6", "league", "delete", QStringLiteral("l1"), {})).kind,
              ChangeDerivation::none);
}
