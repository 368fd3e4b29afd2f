// Change records as the store builds them: the wire contract of every pair,
// the attached entity, stamping of single-lane scorecards, and resends.
#include <gtest/gtest.h>

#include "state/change_record_contract.h"
#include "state/match_store_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::testing;
using Access = MatchWritesTestAccess;

namespace {

// An in-progress match with two bowlers a side and one untouched game. It carries no sync
// revisions, so the first stamp on a part of it is revision 1.
LeagueMatch storedMatch(ScorecardMode mode)
{
    LeagueMatch m;
    m.id = QStringLiteral("match-1");
    m.leagueId = kLeagueId;
    m.date = QStringLiteral("2026-03-03T19:00:00.000");
    m.team1Id = kTeam1;
    m.team2Id = kTeam2;
    m.team1LineupSlots = presentSlots(1, 2);
    m.team2LineupSlots = presentSlots(2, 2);
    // The lineup ids are read back from the match itself, so the team ids and slots have to be
    // filled in before this.
    m.team1LineupIds = m.lineupForTeam(kTeam1);
    m.team2LineupIds = m.lineupForTeam(kTeam2);
    m.lanePair = 1;
    m.status = MatchStatus::inProgress;
    m.scorecardModeAtStart = mode;
    // Only a single-lane scorecard names a scoring lane; a pair scorecard leaves it unset.
    m.scoringLaneNumber = mode == ScorecardMode::single ? std::optional<int>(1) : std::nullopt;
    m.gameSets = {MatchGame::initial(0, kTeam1, kTeam2)};
    return m;
}

// The match with one complete turn for the team's first bowler in frame 0.
LeagueMatch withTurn(LeagueMatch m, const QString& teamId, const QString& ball1, const QString& ball2)
{
    // The match is taken by value, so the caller's copy stays as it was and can serve as the
    // "before" state. A team id that is not in the game changes nothing.
    for (TeamGameScore& score : m.gameSets[0].teamScores)
        if (score.teamId == teamId) {
            // The attempts are replaced, not appended: a second call for the same team overwrites
            // its earlier turn. The frames are recalculated afterwards so that the totals follow
            // the new balls.
            score.frames[0].attempts = {attemptFromMarks(ball1, ball2, m.lineupForTeam(teamId).first())};
            score.frames = recalculateFrames(score.frames, 2);
        }
    return m;
}

Json placeholderPayload(const QStringList& keys)
{
    // Starting from an explicit object matters for rows without keys: they then give {} and not
    // null. The value 1 is arbitrary, as the contract check reads only keys.
    Json payload = Json::object();
    for (const QString& key : keys)
        payload[key.toStdString()] = 1;
    return payload;
}

} // namespace

TEST(ChangeRecordContract, CoversEveryPairOfTheVocabulary)
{
    const auto& rows = changeRecordContract();
    // Equal sizes, together with the lookup of each row below, cover the whole vocabulary as long
    // as no pair is listed twice.
    ASSERT_EQ(rows.size(), changeKinds().size());
    for (const ChangeRecordContract& row : rows) {
        const auto kind = findChangeKind(row.scope, row.action);
        // Has to be an ASSERT, because kind is dereferenced right after it.
        ASSERT_TRUE(kind) << changeScopeName(row.scope).toStdString() << " "
                          << changeActionName(row.action).toStdString();
        // The key the builder adds is the kind's attachment, or the removal mark.
        const bool removal =
            kind->derives == ChangeDerivation::deviceRemove || kind->derives == ChangeDerivation::matchRemove;
        const QString attached = kind->attaches == ChangeAttachment::none ? QString() : changeScopeName(row.scope);
        // A removal adds "deleted" whatever its kind attaches. Otherwise an attaching kind adds
        // its scope's name, such as "device" for the device scope, and the rest add nothing.
        EXPECT_EQ(row.added, removal ? QStringLiteral("deleted") : attached)
            << changeActionName(row.action).toStdString();
    }
}

TEST(ChangeRecords, EveryPairCarriesTheContractKeys)
{
    // The clock has a microsecond part because record ids are built from microseconds; a time in
    // whole seconds would not show a loss of precision.
    TestClock clock(DateTime::local(2026, 3, 5, 19, 30, 0, 123, 456));
    AppSnapshot snapshot = matchClubSnapshot();
    ClubDevice tablet;
    tablet.id = QStringLiteral("device-tablet");
    tablet.name = QStringLiteral("Lane 1 Tablet");
    tablet.mode = DeviceMode::scorekeeper;
    snapshot.devices.insert({tablet.id, tablet});
    snapshot.matches.insert({QStringLiteral("match-1"), storedMatch(ScorecardMode::pair)});
    MatchStore store(snapshot, clock);
    // Read once before the loop. Building records leaves the counter alone, so every record below
    // is expected to end in this same number.
    const qint64 counter = store->nextGeneratedId();

    for (const ChangeRecordContract& row : changeRecordContract()) {
        const std::string pair =
            (changeScopeName(row.scope) + QLatin1Char(' ') + changeActionName(row.action)).toStdString();
        // The builder needs a stored match or device to attach, so those rows use real ids.
        // Removal rows use ids the store does not hold, because a removal is recorded for an
        // entity that is already gone. Club and session rows attach the store's own state, so
        // "entity-1" will do.
        QString entityId = QStringLiteral("entity-1");
        if (row.scope == ChangeScope::match)
            entityId =
                row.added == QStringLiteral("deleted") ? QStringLiteral("match-gone") : QStringLiteral("match-1");
        if (row.scope == ChangeScope::device)
            entityId = row.added == QStringLiteral("deleted") ? QStringLiteral("device-gone") : tablet.id;
        // The settings row has only a marker in place of keys, so the store's real settings are
        // sent instead.
        const Json payload = row.action == ChangeAction::updateSettings ? store->settings().toJson()
                                                                        : placeholderPayload(row.payloadKeys);
        // A bulk import concerns no single player, so its record must carry no entity id; the
        // check on entityId below covers that too.
        const std::optional<QString> id =
            row.action == ChangeAction::bulkImport ? std::nullopt : std::optional<QString>(entityId);
        const SyncMutation m = Access::buildMutation(*store, row.action, row.scope, id, payload);

        EXPECT_EQ(m.scope, changeScopeName(row.scope)) << pair;
        EXPECT_EQ(m.action, changeActionName(row.action)) << pair;
        EXPECT_EQ(m.entityId, id) << pair;
        // The id is "sync-", the clock's microseconds since the epoch, "-" and the counter.
        EXPECT_EQ(m.id, QStringLiteral("sync-%1-%2").arg(clock.now().microsecondsSinceEpoch()).arg(counter)) << pair;
        EXPECT_EQ(m.createdAt, encodeDate(clock.now())) << pair;
        EXPECT_EQ(m.updatedAt, m.createdAt) << pair;
        EXPECT_EQ(m.attemptCount, 0) << pair;
        EXPECT_EQ(m.status, SyncMutationStatus::pending) << pair;
        if (row.action == ChangeAction::updateSettings) {
            EXPECT_EQ(m.payload, store->settings().toJson()) << pair;
            // Skips the contract check, which would look for a key literally called "*settings".
            continue;
        }
        expectMatchesContract(m);
        if (row.added == QStringLiteral("deleted")) {
            EXPECT_EQ(m.payload["deleted"], Json(true)) << pair;
        } else if (row.added == QStringLiteral("club")) {
            EXPECT_EQ(m.payload["club"], store->club().toJson());
        } else if (row.added == QStringLiteral("session")) {
            EXPECT_EQ(m.payload["session"], store->session().toJson());
        } else if (row.added == QStringLiteral("device")) {
            EXPECT_EQ(m.payload["device"], tablet.toJson()) << pair;
        } else if (row.added == QStringLiteral("match")) {
            // The stored match is read after the build, since building a record can write new
            // revisions into it.
            EXPECT_EQ(m.payload["match"], store.match(QStringLiteral("match-1")).toJson()) << pair;
        }
    }
    EXPECT_EQ(store->nextGeneratedId(), counter) << "building a record reads the counter without advancing it";

    // Only a removal of a vanished entity is marked deleted; other actions
    // for it carry nothing of their own.
    const SyncMutation vanishedMatch =
        Access::buildMutation(*store, ChangeAction::finalize, ChangeScope::match, QStringLiteral("match-gone"));
    // An empty object, with neither a "match" nor a "deleted" key.
    EXPECT_EQ(vanishedMatch.payload, Json::object());
    const SyncMutation vanishedDevice =
        Access::buildMutation(*store, ChangeAction::update, ChangeScope::device, QStringLiteral("device-gone"));
    // Devices follow the same rule: an update of an unknown device attaches nothing.
    EXPECT_EQ(vanishedDevice.payload, Json::object());
}

TEST(ChangeRecords, AdminStampsEveryChangedPartOfASingleScorecard)
{
    AppSnapshot snapshot = matchClubSnapshot(LaneAssignmentMode::singleLane);
    const LeagueMatch original = storedMatch(ScorecardMode::single);
    snapshot.matches.insert({original.id, original});
    MatchStore store(snapshot);

    // Both teams change in a single put, so one record has to stamp two parts.
    store.put(withTurn(withTurn(original, kTeam1, "9", "12"), kTeam2, "R12", "-"));
    // Building the record also stamps the stored match, which is why the match is read back only
    // on the next line.
    const SyncMutation m = Access::buildMutation(*store, ChangeAction::recordAttempt, ChangeScope::match, original.id);
    const LeagueMatch stamped = store.match(original.id);
    // Neither part had a revision before, so both start at 1 under this device's id.
    const MatchPartRevision mine{1, QStringLiteral("device-admin")};
    EXPECT_EQ(stamped.syncRevisions.at(QStringLiteral("game0:team-1")), mine);
    EXPECT_EQ(stamped.syncRevisions.at(QStringLiteral("game0:team-2")), mine);
    EXPECT_FALSE(stamped.syncRevisions.contains(QStringLiteral("match"))) << "unchanged parts keep their revision";
    EXPECT_EQ(m.payload["match"], stamped.toJson());
    // The stamped match becomes the baseline that later edits are compared with. If it stayed at
    // the old content, team 1's turn would count as changed again next time.
    EXPECT_EQ(Access::baselines(*store).at(original.id), stamped);

    // The next change is stamped against the new baseline.
    store.put(withTurn(stamped, kTeam2, "9", "9"));
    // Called for its stamping alone; the record is not needed. Only team 2 differs from the
    // baseline now, so its revision goes from 1 to 2 and team 1's stays at 1.
    Access::buildMutation(*store, ChangeAction::recordAttempt, ChangeScope::match, original.id);
    const LeagueMatch again = store.match(original.id);
    EXPECT_EQ(again.syncRevisions.at(QStringLiteral("game0:team-2")).rev, 2);
    EXPECT_EQ(again.syncRevisions.at(QStringLiteral("game0:team-1")).rev, 1);
}

TEST(ChangeRecords, TabletEditOfTheOtherLaneIsRevertedByStamping)
{
    // Lane 1 tablet of a single-lane club; team 2 bowls on lane 2.
    AppSnapshot snapshot = matchClubSnapshot(LaneAssignmentMode::singleLane, DeviceMode::scorekeeper,
                                             QStringLiteral("device-lane1"), {1}, {1});
    LeagueMatch original = storedMatch(ScorecardMode::single);
    original = withTurn(original, kTeam2, "9", "-");
    // Team 2's part arrives already stamped by the other lane's tablet, so the test can tell a
    // kept revision from a fresh one.
    original.syncRevisions.insert(
        {QStringLiteral("game0:team-2"), MatchPartRevision{3, QStringLiteral("device-lane2")}});
    snapshot.matches.insert({original.id, original});
    MatchStore store(snapshot);

    // The edit touches both teams: team 2's turn, which is not this tablet's to change, and team
    // 1's, which is.
    store.put(withTurn(withTurn(original, kTeam2, "R12", "12"), kTeam1, "9", "9"));
    const SyncMutation m = Access::buildMutation(*store, ChangeAction::recordAttempt, ChangeScope::match, original.id);
    const LeagueMatch stamped = store.match(original.id);

    // Returns a copy, and an empty score when the team is not in the game.
    const auto teamScore = [](const LeagueMatch& match, const QString& teamId) {
        for (const TeamGameScore& s : match.gameSets[0].teamScores)
            if (s.teamId == teamId)
                return s;
        return TeamGameScore{};
    };
    EXPECT_EQ(teamScore(stamped, kTeam2), teamScore(original, kTeam2)) << "the other lane's score is put back";
    // Putting the score back must not count as a change either: the revision stays at 3 and still
    // names the other tablet.
    EXPECT_EQ(stamped.syncRevisions.at(QStringLiteral("game0:team-2")),
              (MatchPartRevision{3, QStringLiteral("device-lane2")}));
    // Two balls of 9 make 18, so team 1's turn survived while team 2's was put back.
    EXPECT_EQ(teamScore(stamped, kTeam1).totalScore(), 18) << "its own lane's change stays";
    EXPECT_EQ(stamped.syncRevisions.at(QStringLiteral("game0:team-1")),
              (MatchPartRevision{1, QStringLiteral("device-lane1")}));
    EXPECT_EQ(m.payload["match"], stamped.toJson()) << "the record carries the baseline's content for that part";

    // The right to write follows the lane of the part: team 1 bowls on lane 1, which this tablet
    // has, and team 2 on lane 2, which it has not.
    EXPECT_TRUE(Access::canWriteMatchPart(*store, stamped, QStringLiteral("game0:team-1")));
    EXPECT_FALSE(Access::canWriteMatchPart(*store, stamped, QStringLiteral("game0:team-2")));
}

TEST(ChangeRecords, PairScorecardIsStampedWithoutLaneLimitsAndBecomesTheBaseline)
{
    // A lane 1 tablet of a single-lane club writing a pair scorecard: who
    // may write it is settled before, so both lanes' parts are stamped.
    AppSnapshot snapshot = matchClubSnapshot(LaneAssignmentMode::singleLane, DeviceMode::scorekeeper,
                                             QStringLiteral("device-lane1"), {1}, {1});
    // The tablet and its lanes are the same as in the test before; the scorecard's mode is what
    // lifts the lane limit here.
    const LeagueMatch original = storedMatch(ScorecardMode::pair);
    snapshot.matches.insert({original.id, original});
    MatchStore store(snapshot);

    const LeagueMatch changed = withTurn(withTurn(original, kTeam1, "9", "12"), kTeam2, "R12", "-");
    store.put(changed);
    const SyncMutation m = Access::buildMutation(*store, ChangeAction::recordAttempt, ChangeScope::match, original.id);
    const LeagueMatch stamped = store.match(original.id);
    const MatchPartRevision mine{1, QStringLiteral("device-lane1")};
    EXPECT_EQ(stamped.syncRevisions.at(QStringLiteral("game0:team-1")), mine);
    EXPECT_EQ(stamped.syncRevisions.at(QStringLiteral("game0:team-2")), mine);
    EXPECT_FALSE(stamped.syncRevisions.contains(QStringLiteral("match")));
    // Compared with the edited match, not the original: both turns must still be there after
    // stamping.
    EXPECT_EQ(stamped.gameSets, changed.gameSets) << "nothing is put back";
    EXPECT_EQ(Access::baselines(*store).at(original.id), stamped);
    EXPECT_EQ(m.payload["match"], stamped.toJson());
}

TEST(ChangeRecords, ResendSendsOneRecordPerMatchAtATime)
{
    auto transport = std::make_shared<HoldingClubTransport>();
    AppSnapshot snapshot = matchClubSnapshot(LaneAssignmentMode::singleLane);
    const LeagueMatch original = storedMatch(ScorecardMode::single);
    snapshot.matches.insert({original.id, original});
    MatchStore store(snapshot, transport);

    // A vanished match sends nothing, and may be asked for again.
    Access::resendMatchParts(*store, QStringLiteral("match-gone"));
    // Gives a started resend the chance to run, so that the empty list means nothing was sent and
    // not that nothing has run yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(transport->publishedMutations.isEmpty());
    EXPECT_FALSE(Access::isResending(*store, QStringLiteral("match-gone")));
    // The transport was not even asked, which an empty list of published records alone would not
    // prove.
    EXPECT_EQ(transport->mutationAttempts, 0);

    // Holding the transport keeps the first resend in flight while the second is asked for.
    // Without it the first could finish in between, and two records would be right.
    transport->hold();
    Access::resendMatchParts(*store, original.id);
    // Dropped, not queued, because the match is already being resent; the count of one below shows
    // it.
    Access::resendMatchParts(*store, original.id);
    EXPECT_TRUE(Access::isResending(*store, original.id));
    transport->release();
    // The transport is passed as an argument, not captured: a coroutine keeps its parameters in
    // its own frame, while captures die with the temporary lambda.
    runTask([](std::shared_ptr<HoldingClubTransport> t) -> QCoro::Task<> {
        while (t->publishedMutations.isEmpty())
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    }(transport));
    // The record is listed before the resend has wound up, so its remaining steps run here, before
    // isResending is checked.
    QCoreApplication::processEvents();
    // Guards the access to the first element below, and shows that the second request sent
    // nothing.
    ASSERT_EQ(transport->publishedMutations.size(), 1);
    const SyncMutation& sent = transport->publishedMutations[0];
    EXPECT_EQ(sent.action, QStringLiteral("resend-parts"));
    expectMatchesContract(sent);
    EXPECT_EQ(sent.payload["match"], store.match(original.id).toJson());
    EXPECT_FALSE(Access::isResending(*store, original.id));
    EXPECT_TRUE(store.fakes.repository->saves.isEmpty()) << "a resend saves nothing";

    // A failed resend is logged and frees the match for the next request.
    LogCapture log;
    // With the gate gone the next publish is not held back, so it meets the error set below at
    // once.
    transport->gate.reset();
    transport->publishMutationError = QStringLiteral("host gone");
    Access::resendMatchParts(*store, original.id);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.contains(QStringLiteral("AppStore.resendMatchParts failed: Bad state: host gone")));
    // If the mark outlived a failure, later requests for this match would be dropped as already
    // running.
    EXPECT_FALSE(Access::isResending(*store, original.id));
}
