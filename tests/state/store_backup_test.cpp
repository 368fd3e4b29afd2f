// Backups through the store with the documents folder in a temporary folder:
// whole clubs round-trip, every refusal leaves the state and the folder as
// they were, each replacing operation leaves exactly one safety backup.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "data/repositories/paired_device_repository.h"
#include "data/security/provisioning_secret_store.h"
#include "models/errors.h"
#include "models/record_support.h"
#include "state/match_store_fixture.h"
#include "state/store_errors.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Fixed moment for the clock that the stores in this fixture are given. It shows up in file names:
// 21:15:30 on 3 March 2026 becomes 20260303_211530, which the first test compares literally, so a
// changed constant needs a changed name there.
const DateTime kNow = DateTime::local(2026, 3, 3, 21, 15, 30);
const QString kOwnId = QStringLiteral("device-admin");

// A transport whose restart fails: the network step after the save.
class RestartFailingTransport : public FakeClubTransport {
public:
    QCoro::Task<> restart(ClubTransportBinding&) override
    {
        ++restarts;
        // The exception stays inside the task and comes out where the store awaits it, as with a
        // real network error. That needs the co_return after it: without that keyword this would
        // be an ordinary function throwing at the call itself.
        throw StateError(QStringLiteral("port in use"));
        co_return;
    }
};

AppSnapshot clubWithMatch()
{
    AppSnapshot s = matchClubSnapshot();
    LeagueMatch m = liveMatch(QStringLiteral("match-1"), 2);
    // The owner is the id blankDevice() uses by default. A restore onto such a device then has no
    // match owner to rewrite, and the first test can compare whole snapshots.
    m.ownerDeviceId = kOwnId;
    s.matches.insert({m.id, m});
    return s;
}

// This device with nothing set up yet.
AppSnapshot blankDevice(const QString& deviceId = kOwnId)
{
    AppSnapshot s;
    s.deviceAccess.deviceId = deviceId;
    return s;
}

QString readText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Googletest builds a new fixture for each test, so each starts with an empty folder and the file
// counts below are absolute. QTemporaryDir deletes the folder with the fixture.
class StoreBackups : public ::testing::Test {
protected:
    QTemporaryDir documents;
    TestClock clock{kNow};

    ExportTargets inDocuments() const { return ExportTargets{documents.path(), nullptr, nullptr}; }

    QStringList files() const { return QDir(documents.path()).entryList(QDir::Files, QDir::Name); }
    QStringList filesStartingWith(const QString& prefix) const
    {
        // The prefix goes into the pattern unescaped, which is fine for the letters and
        // underscores used here; a dot in it would match any character. The caret is needed
        // because filter() also accepts matches in the middle of a name.
        return files().filter(QRegularExpression(QLatin1Char('^') + prefix));
    }
};

} // namespace

TEST_F(StoreBackups, AWholeClubRoundTripsThroughABackupFile)
{
    MatchStore source(clubWithMatch(), nullptr, inDocuments(), clock);
    const QString path = runTask(source->exportBackup());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("velmora_backup_20260303_211530.json"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(documents.path()).absolutePath());

    MatchStore target(blankDevice(), nullptr, inDocuments(), clock);
    // Source and target share one folder, so the restore puts its safety backup beside the
    // exported file. That makes the two files counted at the end: one velmora_backup_ and one
    // velmora_pre_restore_.
    runTask(target->restoreBackupJson(readText(path)));

    EXPECT_EQ(target->snapshot(), source->snapshot());
    EXPECT_TRUE(target->hasConfiguredClub());
    // Checks what the repository was given to keep, since a restore that only changed memory would
    // pass the comparison above.
    EXPECT_EQ(target.fakes.repository->stored->toJson(), source->snapshot());
    EXPECT_EQ(filesStartingWith(QStringLiteral("velmora_pre_restore_")).size(), 1);
    EXPECT_EQ(files().size(), 2);
}

TEST_F(StoreBackups, TheDemonstrationClubKeepsThisDeviceAndRoundTrips)
{
    AppSnapshot own = blankDevice();
    own.deviceAccess.mode = DeviceMode::scorekeeper;
    own.deviceAccess.assignedLanes = {3};
    own.deviceAccess.assignedLanePairs = {2};
    // The PIN is set in the settings only, yet the checks after the load expect it in the device
    // access as well. Mode and lanes are given values a blank device lacks, so losing them to the
    // demonstration data would show.
    own.applicationSettings.adminPin = QStringLiteral("2468");
    MatchStore store(own, nullptr, inDocuments(), clock);

    runTask(store->loadDemoData());

    EXPECT_EQ(filesStartingWith(QStringLiteral("velmora_pre_demo_")).size(), 1);
    EXPECT_EQ(files().size(), 1);
    EXPECT_TRUE(store->hasConfiguredClub());
    EXPECT_TRUE(store->hasCompletedWelcome());
    EXPECT_FALSE(store->matchRecords().empty());
    EXPECT_EQ(store->deviceAccess().deviceId, kOwnId);
    EXPECT_EQ(store->deviceAccess().mode, DeviceMode::scorekeeper);
    EXPECT_EQ(store->deviceAccess().assignedLanes, QList<int>{3});
    EXPECT_EQ(store->deviceAccess().adminPin, QStringLiteral("2468"));
    EXPECT_EQ(store->settings().adminPin, QStringLiteral("2468"));

    const QString path = runTask(store->exportBackup(QStringLiteral("Demo copy")));
    MatchStore target(blankDevice(), nullptr, inDocuments(), clock);
    runTask(target->restoreBackupJson(readText(path)));
    // The target began without mode, lanes or PIN, so equality means the restore takes these from
    // the file. The device id matches because both stores use kOwnId.
    EXPECT_EQ(target->snapshot(), store->snapshot());
}

TEST_F(StoreBackups, EveryRefusalLeavesTheStateAndTheFolderAlone)
{
    static const char* const kCutOff = "FormatException: This backup file is damaged or cut off. Nothing was changed.";
    // The error field selects how strict the check is: a text must match the whole message, an
    // empty one only asks for the FormatException prefix, and nullptr accepts any VelmoraError. In
    // each case the state must still be unchanged.
    struct Case {
        const char* text;
        const char* error; // the whole text form; "" for the decoder's own words
    };
    // 100000 nested arrays against a limit of 256 levels; a recursive reader without a limit could
    // run out of stack here. The club object comes first so that depth is the only thing wrong.
    // The string must outlive the table, which keeps just its c_str() pointer.
    const std::string deep = R"({"club": {}, "leagues": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Broken JSON has two messages: text in which schemaVersion or club can be seen is called
    // damaged, while broken text with only leagues is called no backup at all. On versions, 14 is
    // one above the 13 that the next test restores, and "99" shows that a number written as a
    // string is compared too.
    const Case cases[] = {
        {"this is not json", "FormatException: This file is not a Velmora backup: it is not JSON."},
        {"\x89PNG\r\n", "FormatException: This file is not a Velmora backup: it is not JSON."},
        {"{\"leagues\": [", "FormatException: This file is not a Velmora backup: it is not JSON."},
        {"{\n  \"schemaVersion\": 13,\n  \"nextGeneratedId\": 4", kCutOff},
        {"\xEF\xBB\xBF{\"club\": {\"name\": \"Pinewood\"", kCutOff},
        {"{\"schemaVersion\": 13, \"club\": {} \"leagues\": {}}", kCutOff},
        {deep.c_str(), "FormatException: JSON nested deeper than 256 levels"},
        {"[1, 2]", "FormatException: Backup file must contain a JSON object."},
        {"{}", "FormatException: This file is not a Velmora backup (no club data found)."},
        {R"({"club": "Lakeside"})", "FormatException: This file is not a Velmora backup (no club data found)."},
        {R"({"club": {}, "schemaVersion": 14})",
         "FormatException: This backup was made by a newer version of Velmora. Update the app on this device, then "
         "restore again."},
        {R"({"club": {}, "schemaVersion": "99"})",
         "FormatException: This backup was made by a newer version of Velmora. Update the app on this device, then "
         "restore again."},
        {R"({"club": {}, "leagues": [{"id": "l1"}, 7]})", nullptr},
    };
    // One store goes through all the cases, so anything a refusal left behind would also spoil the
    // comparisons that follow it.
    MatchStore store(clubWithMatch(), nullptr, inDocuments(), clock);
    const Json before = store->snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            runTask(store->restoreBackupJson(QString::fromUtf8(c.text)));
            // ADD_FAILURE records the failure without leaving the loop, so the remaining texts are
            // still tried.
            ADD_FAILURE() << "restored";
        } catch (const VelmoraError& e) {
            if (c.error && *c.error) {
                EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.error));
            } else if (c.error) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("FormatException: ")));
            }
        }
        EXPECT_EQ(store->snapshot(), before);
    }
    // The refusal has to come before the safety backup is written: a single velmora_pre_restore_
    // file from one of the cases would fail this check.
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(store.fakes.repository->saves.isEmpty());
}

TEST_F(StoreBackups, CurrentAndUnversionedBackupsAreRead)
{
    // The fragment fills %1, giving {"schemaVersion": 13, "club": ...} in the first pass and
    // {"club": ...} in the second. The clock does not move between the passes, so the two safety
    // backups counted at the end need different names.
    for (const char* version : {R"("schemaVersion": 13, )", ""}) {
        MatchStore store(blankDevice(), nullptr, inDocuments(), clock);
        const QString text =
            QStringLiteral(R"({%1"club": {"id": "club-7", "name": "Pinewood"}})").arg(QLatin1String(version));
        runTask(store->restoreBackupJson(text));
        EXPECT_EQ(store->club().name, QStringLiteral("Pinewood"));
    }
    EXPECT_EQ(filesStartingWith(QStringLiteral("velmora_pre_restore_")).size(), 2);
}

TEST_F(StoreBackups, ASafetyBackupThatCannotBeWrittenStopsEverything)
{
    MatchStore writer(clubWithMatch(), nullptr, inDocuments(), clock);
    const QString backup = runTask(writer->exportBackup());
    // The documents "folder" is a file: nothing can be written there.
    MatchStore store(clubWithMatch(), nullptr, ExportTargets{backup, nullptr, nullptr}, clock);
    const Json before = store->snapshot();

    // Each says so: nothing was replaced.
    EXPECT_THROW(runTask(store->restoreBackupJson(readText(backup))), ReplacementNotSaved);
    EXPECT_THROW(runTask(store->resetAll()), ReplacementNotSaved);
    EXPECT_THROW(runTask(store->loadDemoData()), ReplacementNotSaved);

    EXPECT_EQ(store->snapshot(), before);
    EXPECT_TRUE(store.fakes.repository->saves.isEmpty());
    // The one file is the writer's own export, still there although its path was used as a folder.
    EXPECT_EQ(files().size(), 1);
}

TEST_F(StoreBackups, AForeignBackupIsReownedByThisDevice)
{
    const QString tablet = QStringLiteral("tablet-x");
    AppSnapshot foreign =
        withDevices(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper, tablet, {3}, {5, 6}),
                    {tablet, QStringLiteral("tablet-y")});
    foreign.session =
        ClubSession{tablet, QStringLiteral("2026-03-03T18:00:00.000"), QStringLiteral("2026-03-03T18:00:00.000")};
    LeagueMatch mine = liveMatch(QStringLiteral("m-x"), 1);
    mine.ownerDeviceId = tablet;
    LeagueMatch theirs = liveMatch(QStringLiteral("m-y"), 1);
    // A second tablet's match is the counterexample: only records of the device that made the
    // backup move to this one. Rewriting each owner would pass the check for m-x but fail the one
    // for m-y.
    theirs.ownerDeviceId = QStringLiteral("tablet-y");
    foreign.matches.insert({mine.id, mine});
    foreign.matches.insert({theirs.id, theirs});

    MatchStore store(blankDevice(), nullptr, inDocuments(), clock);
    runTask(store->restoreBackupJson(jsonQString(foreign.toJson())));

    EXPECT_EQ(store->deviceAccess().deviceId, kOwnId);
    EXPECT_EQ(store->deviceAccess().mode, DeviceMode::scorekeeper);
    EXPECT_EQ(store->deviceAccess().assignedLanePairs, QList<int>{3});
    // The tablet's old record has to go along with its id, or this device would be listed a second
    // time under the name it no longer uses.
    EXPECT_FALSE(store->deviceRecords().contains(tablet));
    EXPECT_EQ(store->session().hostDeviceId, kOwnId);
    EXPECT_EQ(store.match(QStringLiteral("m-x")).ownerDeviceId, kOwnId);
    EXPECT_EQ(store.match(QStringLiteral("m-y")).ownerDeviceId, QStringLiteral("tablet-y"));
}

TEST_F(StoreBackups, ANetworkRestartFailureAfterTheSaveIsNoFailedRestore)
{
    LogCapture log;
    MatchStore source(clubWithMatch(), nullptr, inDocuments(), clock);
    const QString path = runTask(source->exportBackup());

    MatchStore store(blankDevice(), std::make_shared<RestartFailingTransport>(), inDocuments(), clock);
    // Not throwing is part of the test, since runTask would pass on an exception from the restore.
    // By the time the restart fails the club is already stored, so the failure is only logged.
    runTask(store->restoreBackupJson(readText(path)));

    EXPECT_EQ(store.fakes.transport->restarts, 1);
    EXPECT_EQ(store->club().name, QStringLiteral("Lakeside Lanes"));
    EXPECT_EQ(store.fakes.repository->stored->club.name, QStringLiteral("Lakeside Lanes"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("AppStore.restoreBackupJson after install failed: Bad state: port in use")));
}

TEST_F(StoreBackups, AFailedSaveFailsTheRestore)
{
    MatchStore source(clubWithMatch(), nullptr, inDocuments(), clock);
    const QString path = runTask(source->exportBackup());
    MatchStore store(blankDevice(), nullptr, inDocuments(), clock);
    const QString before = store->club().name;
    // Set after the store has started, so that the restore's save is what fails and not one made
    // while starting.
    store.fakes.repository->saveError = QStringLiteral("disk full");
    EXPECT_THROW(runTask(store->restoreBackupJson(readText(path))), ReplacementNotSaved);
    // Nothing was changed: the club that was there is back.
    EXPECT_EQ(store->club().name, before);
    // Guards the check above: if the starting name equalled the restored one, finding it again
    // would prove nothing.
    EXPECT_NE(before, QStringLiteral("Lakeside Lanes"));
}

TEST_F(StoreBackups, ResetKeepsSettingsAndThisDeviceButForgetsPairings)
{
    StoreFakes fakes;
    // The store is put together by hand here because the test needs to hold the pairing repository
    // itself, to add a pairing and look for it after the reset.
    auto paired = std::make_shared<InMemoryPairedDeviceRepository>();
    AppSnapshot club = clubWithMatch();
    club.applicationSettings.adminPin = QStringLiteral("1357");
    club.deviceAccess.adminScoresMatches = true;
    club.deviceAccess.hostProofSeen = true;
    fakes.repository->stored = club;
    AppPersistenceServices services = fakes.services();
    services.pairedDeviceRepository = paired;
    AppStoreOptions options;
    options.testRun = true;
    options.exports = inDocuments();
    options.clock = clock;
    AppStore store(services, options);
    runTask(store.initialize());
    runTask(paired->upsert(
        PairedDeviceRecord{QStringLiteral("tablet-1"), club.club.id, QStringLiteral("s"), encodeDate(kNow)}));

    runTask(store.resetAll());

    EXPECT_EQ(filesStartingWith(QStringLiteral("velmora_pre_reset_")).size(), 1);
    EXPECT_FALSE(runTask(paired->find(QStringLiteral("tablet-1"))).has_value());
    EXPECT_FALSE(store.hasConfiguredClub());
    EXPECT_FALSE(store.hasCompletedWelcome());
    EXPECT_EQ(store.currentActivity(), DeviceActivity::welcome);
    EXPECT_EQ(store.club().id, QStringLiteral("club-1"));
    EXPECT_TRUE(store.matchRecords().empty());
    EXPECT_TRUE(store.leagueRecords().empty());
    EXPECT_EQ(store.settings().adminPin, QStringLiteral("1357"));
    EXPECT_EQ(store.deviceAccess().deviceId, kOwnId);
    EXPECT_FALSE(store.deviceAccess().adminScoresMatches);
    EXPECT_FALSE(store.deviceAccess().hostProofSeen);

    // Passing false skips the safety backup, so the count stays at the one file left by the first
    // reset.
    runTask(store.resetAll(false));
    EXPECT_EQ(files().size(), 1);
}
