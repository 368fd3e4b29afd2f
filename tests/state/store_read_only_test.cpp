// A store whose saved club could not be loaded is read-only: every command
// is refused (or, for the pages' own reports, does nothing) before it changes
// anything, so the screens never show a change that was not saved.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "data/storage_test_support.h"
#include "state/league_store_fixture.h"
#include "state/match_store_fixture.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// What a user could see of the store, beyond its saved state.
struct Visible {
    // The saved part of the store as one JSON value, so that a change to any field the snapshot
    // carries makes two readings differ.
    Json state;
    DeviceActivity activity;
    // Empty while no match is active; a command that picks one, even without saving it, makes the
    // readings unequal.
    std::optional<QString> activeMatchId;
    bool kioskUnlocked;
    // Only the number of waiting mutations is kept: one queued by a refused command turns 0 into 1
    // and fails the comparison.
    qsizetype unsent;
    // Compares member by member, so a field added to this struct is checked without further work,
    // provided visibleOf fills it.
    bool operator==(const Visible&) const = default;
};

// Takes a reading by value: the result holds no reference into the store and stays as it was while
// a command runs, which lets the reading before be compared with the one after.
Visible visibleOf(const AppStore& store)
{
    // The values are matched to the fields of Visible by position, so the order here must follow
    // the order of declaration there.
    return {store.snapshot(), store.currentActivity(), store.activeMatchId(), store.isKioskUnlocked(),
            store.unsentMutations().size()};
}

using Command = std::function<QCoro::Task<>(AppStore&)>;

// Turns a task with a result into one without, so that commands returning a value fit the Command
// signature. The task is taken by value and so lives in this coroutine's frame: with a reference
// it would be gone once the lambda that made it returned. An exception of the inner task passes
// through the co_await to whoever runs the outer one.
template<typename T>
QCoro::Task<> dropping(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace

// Runs each listed command on a store of its own whose load has failed, and compares what can be
// seen, saved and sent with the state before. The list is kept by hand: a new command is covered
// only once it has an entry here. The lambdas capture the records below by reference, which holds
// because both live until the end of the test.
TEST(StoreReadOnly, EveryCommandAfterAFailedLoadChangesNothing)
{
    const DateTime day = DateTime::local(2026, 3, 5);
    const League league = leagueRecord(QStringLiteral("league-1"), QStringLiteral("Monday Nine-Pin"));
    DeviceAccessConfig access;
    access.deviceId = QStringLiteral("device-9");
    access.mode = DeviceMode::scorekeeper;
    access.adminPin = QStringLiteral("1234");
    access.assignedLanePairs = {1};
    // The same id, device-2, is used below for the session host, the two device updates and the
    // removal.
    ClubDevice device;
    device.id = QStringLiteral("device-2");
    device.name = QStringLiteral("Lane 3 tablet");
    BowlingClub club;
    club.name = QStringLiteral("Lakeside Lanes");
    BowlerImportDraft draft;
    draft.rowNumber = 1;
    draft.firstName = QStringLiteral("Ada");
    draft.lastName = QStringLiteral("Kegel");

    // Every command of the store, except those that replace the whole state
    // (restore, reset, demonstration club, provisioning package): they are
    // the way out of this state.
    const std::vector<std::pair<const char*, Command>> commands = {
        {"saveClub", [&](AppStore& s) { return s.saveClub(club); }},
        {"saveApplicationSettings", [&](AppStore& s) { return s.saveApplicationSettings(ApplicationSettings{}); }},
        {"saveClubBrandingSettings", [&](AppStore& s) { return s.saveClubBrandingSettings(ClubBrandingSettings{}); }},
        {"saveTvAdSettings", [&](AppStore& s) { return s.saveTvAdSettings(TvAdSettings{}); }},
        {"noteCurrentDeviceActivity",
         [&](AppStore& s) { return s.noteCurrentDeviceActivity(DeviceActivity::scoring, QStringLiteral("m-1")); }},
        {"noteCurrentSelectedBowler",
         [&](AppStore& s) { return s.noteCurrentSelectedBowler(QStringLiteral("m-1"), 2, QStringLiteral("t-1")); }},
        {"setSessionHost", [&](AppStore& s) { return s.setSessionHost(QStringLiteral("device-2")); }},
        {"clearSessionHost", [&](AppStore& s) { return s.clearSessionHost(); }},
        {"createMatch",
         [&](AppStore& s) {
             // Wrapped because createMatch yields a value; commands whose task has no result are
             // returned as they are.
             return dropping(s.createMatch(day, 1, std::nullopt, MatchType::open, QStringLiteral("t-1"),
                                           presentSlots(1), QStringLiteral("t-2"), presentSlots(2)));
         }},
        {"markLineupSlotAbsent",
         [&](AppStore& s) { return s.markLineupSlotAbsent(0, QStringLiteral("m-1"), 0, QStringLiteral("t-1")); }},
        {"replaceAbsentSlot",
         [&](AppStore& s) {
             return s.replaceAbsentSlot(0, QStringLiteral("m-1"), QStringLiteral("p-1"), 0, QStringLiteral("t-1"));
         }},
        {"reorderLineupSlots",
         [&](AppStore& s) {
             return s.reorderLineupSlots(QStringLiteral("m-1"), presentSlots(1), QStringLiteral("t-1"));
         }},
        {"ensureAutoAbsentProgress", [&](AppStore& s) { return s.ensureAutoAbsentProgress(0, QStringLiteral("m-1")); }},
        {"recordAttempt",
         [&](AppStore& s) {
             return s.recordAttempt(BowlerAttempt{}, 0, 0, 0, QStringLiteral("m-1"), QStringLiteral("t-1"));
         }},
        {"clearAttemptBall",
         [&](AppStore& s) { return s.clearAttemptBall(1, 0, 0, 0, QStringLiteral("m-1"), QStringLiteral("t-1")); }},
        {"endFrame", [&](AppStore& s) { return s.endFrame(0, QStringLiteral("m-1"), QStringLiteral("t-1")); }},
        {"finalizeMatch", [&](AppStore& s) { return s.finalizeMatch(QStringLiteral("m-1")); }},
        {"addGameToMatch", [&](AppStore& s) { return s.addGameToMatch(QStringLiteral("m-1")); }},
        {"claimMatchOwnership", [&](AppStore& s) { return s.claimMatchOwnership(QStringLiteral("m-1")); }},
        {"releaseMatchOwnership", [&](AppStore& s) { return s.releaseMatchOwnership(QStringLiteral("m-1")); }},
        {"deleteMatch", [&](AppStore& s) { return s.deleteMatch(QStringLiteral("m-1")); }},
        {"closeMatchOnTvs", [&](AppStore& s) { return s.closeMatchOnTvs(QStringLiteral("m-1")); }},
        {"closeAllMatchesOnTvs", [&](AppStore& s) { return s.closeAllMatchesOnTvs(); }},
        {"saveLeague", [&](AppStore& s) { return dropping(s.saveLeague(league, true)); }},
        {"cloneLeagueSeason",
         [&](AppStore& s) { return dropping(s.cloneLeagueSeason(league, QStringLiteral("league-0"))); }},
        {"deleteLeague", [&](AppStore& s) { return s.deleteLeague(QStringLiteral("league-1")); }},
        {"saveTeam",
         [&](AppStore& s) { return s.saveTeam(QStringLiteral("league-1"), QStringLiteral("Pin Pals"), std::nullopt); }},
        {"setCaptain", [&](AppStore& s) { return s.setCaptain(QStringLiteral("t-1"), QStringLiteral("p-1")); }},
        {"addExistingPlayerToTeam",
         [&](AppStore& s) { return s.addExistingPlayerToTeam(QStringLiteral("p-1"), QStringLiteral("t-1"), true); }},
        {"removePlayerFromTeam",
         [&](AppStore& s) { return s.removePlayerFromTeam(QStringLiteral("p-1"), QStringLiteral("t-1"), true); }},
        {"savePlayer",
         [&](AppStore& s) {
             // The fields not named here keep their default values.
             return s.savePlayer({.firstName = QStringLiteral("Ada"), .lastName = QStringLiteral("Kegel")});
         }},
        {"deactivatePlayer", [&](AppStore& s) { return s.deactivatePlayer(QStringLiteral("p-1")); }},
        {"reactivatePlayer", [&](AppStore& s) { return s.reactivatePlayer(QStringLiteral("p-1")); }},
        {"importPlayers", [&](AppStore& s) { return dropping(s.importPlayers({draft}, std::nullopt)); }},
        {"saveLaneAssignments",
         [&](AppStore& s) { return s.saveLaneAssignments({}, day, QStringLiteral("league-1")); }},
        {"toggleHoliday", [&](AppStore& s) { return s.toggleHoliday(QStringLiteral("league-1"), day); }},
        {"advanceWeek", [&](AppStore& s) { return s.advanceWeek(QStringLiteral("league-1")); }},
        {"quickStartLeagueMatches", [&](AppStore& s) { return dropping(s.quickStartLeagueMatches(league, day)); }},
        {"addPlannedDevice",
         [&](AppStore& s) {
             return dropping(
                 s.addPlannedDevice({1}, {}, DeviceMode::scorekeeper, QStringLiteral("Lane 1 tablet"), QString()));
         }},
        {"updatePlannedDevice", [&](AppStore& s) { return s.updatePlannedDevice(device); }},
        {"updateManagedDevice", [&](AppStore& s) { return s.updateManagedDevice(device); }},
        {"removePlannedDevice", [&](AppStore& s) { return s.removePlannedDevice(QStringLiteral("device-2")); }},
        {"saveDeviceAccess", [&](AppStore& s) { return s.saveDeviceAccess(access, QStringLiteral("front desk")); }},
    };

    // Fresh fakes and a fresh store for each command: what one leaves behind can neither fail the
    // next nor hide its change.
    for (const auto& [name, command] : commands) {
        StoreFakes fakes;
        // Must be set before initialize, which is where the snapshot is loaded.
        fakes.repository->loadError = QStringLiteral("disk on fire");
        auto store = fakes.makeStore();
        runTask(store->initialize());
        // Stops the whole test, not just this round: on a store that loaded normally the checks
        // below would say nothing about read-only behaviour.
        ASSERT_TRUE(store->isLoadFailed());
        // Read after initialize, so that what the start-up itself sets counts as the starting
        // point and not as the command's doing.
        const Visible before = visibleOf(*store);
        // Compared on its own, so a changed PIN is noticed whether or not the snapshot's JSON
        // carries it.
        const QString pinBefore = store->settings().adminPin;
        // Attached after initialize too: notices sent during the start-up are not counted.
        QSignalSpy changed(store.get(), &AppStore::changed);

        // Both outcomes are accepted, a refusal by StateError and a quiet return. The call that
        // creates the task is inside the block as well, so a command may throw at once or when its
        // task is run. An exception of another type leaves the test body and fails the test.
        try {
            runTask(command(*store));
        } catch (const StateError&) {
            // Refused: the message says why.
        }
        // The name is added to each message because the loop runs the same checks for every
        // command and a bare failure would not tell which one it was.
        EXPECT_EQ(visibleOf(*store), before) << name;
        EXPECT_EQ(store->settings().adminPin, pinBefore) << name;
        // Even a notice without a change would fail here.
        EXPECT_EQ(changed.count(), 0) << name;
        // The fakes record from their creation and nothing is reset after initialize, so this also
        // requires that the start-up after the failed load saved nothing.
        EXPECT_TRUE(fakes.repository->saves.isEmpty()) << name;
        EXPECT_TRUE(fakes.transport->publishedMutations.isEmpty()) << name;
        EXPECT_TRUE(fakes.transport->publishedDevices.isEmpty()) << name;
        // The outbox must not be emptied either, since that would drop changes still waiting to be
        // sent.
        EXPECT_EQ(fakes.outbox->clears, 0) << name;
    }
}
