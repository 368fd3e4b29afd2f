// Disk errors at every write: a VFS fails the nth write, sync or truncate of
// the store's database (an I/O error on that call alone, or a full disk from
// it on) while a ball is saved, a backup restored, the demonstration club
// loaded, the device reset, a provisioning package installed and a new club
// saved for the first time, for every n the operation reaches. Each time the
// store tells the failed save once, keeps the change in memory and the change
// records that wait (a replaced club that cannot be saved is put back, and
// the command says so), the file keeps what was saved before and stays
// whole, and the next save writes everything.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "child_folder.h"
#include "data/failing_vfs.h"
#include "data/lan_test_support.h"
#include "data/repositories/change_outbox.h"
#include "data/storage_test_support.h"
#include "programs/live_road_setup.h"
#include "state/file_store_fixture.h"
#include "state/road_tablet_process.h"
#include "state/save_watch.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using velmora::testing::FailingVfs;
using velmora::testing::FakeClubTransport;
using velmora::testing::RawDb;
using velmora::testing::runTask;
using velmora::testing::TestClock;

namespace {

const QByteArray kDiskKey(32, '\x09');

// The clock of the sweep: every case starts at the same moment, and each
// command a second later (change records of one moment would share an id).
TestClock* sweepClock = nullptr;
void tick()
{
    if (sweepClock)
        sweepClock->advanceSeconds(1);
}

struct FaultMode {
    const char* name;
    int code;
    bool persist;
};
constexpr FaultMode kFaultModes[] = {{"I/O error", SQLITE_IOERR, false}, {"full disk", SQLITE_FULL, true}};

// A store over an SQLite file whose change records wait in the outbox (its
// transport refuses them all), counting the failed-save notices it starts.
struct DiskStore {
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<FakeClubTransport> transport = std::make_shared<FakeClubTransport>();
    std::unique_ptr<AppStore> store;
    int notices = 0;

    DiskStore(const QString& path, const QString& exportFolder)
    {
        const WallClock clock = sweepClock ? WallClock(*sweepClock) : WallClock();
        database = std::make_shared<LocalDatabase>(path, std::make_shared<InMemoryRecordKeyStore>(kDiskKey),
                                                   DatabaseLockWarning{}, clock);
        transport->publishMutationError = QStringLiteral("no link");
        AppPersistenceServices services = fileStoreServices(database, transport);
        AppStoreOptions options;
        options.testRun = true;
        options.exports.documentsFolder = exportFolder;
        options.clock = clock;
        store = createWatchedStore(std::move(services), std::move(options));
        SaveWatch* watch = SaveWatch::of(*store);
        QObject::connect(watch, &SaveWatch::failureChanged, [this, watch] {
            if (watch->failure())
                ++notices;
        });
    }
    ~DiskStore()
    {
        store->dispose();
        runTask(database->close());
    }
    DiskStore(const DiskStore&) = delete;
    DiskStore& operator=(const DiskStore&) = delete;

    bool failing() const { return SaveWatch::of(*store)->failure().has_value(); }
    QStringList unsentIds() const
    {
        QStringList ids;
        for (const SyncMutation& record : store->unsentMutations())
            ids.append(record.id);
        return ids;
    }
};

// What the operations change: the club's name, this device, the turns of every match.
QString digest(const AppSnapshot& snapshot)
{
    Json out = Json::object();
    out["club"] = snapshot.club.name.toStdString();
    out["device"] = snapshot.deviceAccess.deviceId.toStdString();
    Json matches = Json::object();
    for (const auto& [id, match] : snapshot.matches) {
        Json games = Json::array();
        for (const MatchGame& game : match.gameSets)
            games.push_back(game.toJson());
        matches[id.toStdString()] = games;
    }
    out["matches"] = matches;
    return QString::fromStdString(out.dump());
}

QString digestOf(const AppStore& store)
{
    return digest(AppStoreTestAccess::buildSnapshot(store));
}

// The file as a second reader finds it beside the running store.
struct OnDisk {
    QString digest;
    QStringList outbox;
    std::string integrity;
};

OnDisk readDisk(const QString& path)
{
    OnDisk disk;
    {
        LocalDatabase reader(path, std::make_shared<InMemoryRecordKeyStore>(kDiskKey));
        const std::optional<AppSnapshot> stored = runTask(reader.loadSnapshot());
        disk.digest = stored ? digest(*stored) : QStringLiteral("none");
        for (const SyncMutation& record : runTask(reader.keptSyncChanges()))
            disk.outbox.append(record.id);
        runTask(reader.close());
    }
    disk.integrity = RawDb(path).scalar("PRAGMA integrity_check");
    return disk;
}

void recordTurn(AppStore& store, int frame, int row, const QString& ball1, const QString& ball2)
{
    tick();
    const BowlerAttempt turn = attemptFromMarks(ball1, ball2, live_road::bowlerId(1, row + 1));
    runTask(store.recordAttempt(turn, frame, 0, row, live_road::kMatchId, live_road::kTeam1));
}

// One operation swept over every write it makes.
struct Sweep {
    // Prepares the club every case starts from, in a store on a new file.
    std::function<void(DiskStore&)> prepare;
    // The operation, in steps that each save: the file may hold the state
    // after any of them. Runs with the fault armed; a failed step ends it.
    std::vector<std::function<void(DiskStore&)>> steps;
    // The first save after the fault is lifted.
    std::function<void(DiskStore&)> nextSave = [](DiskStore& s) { runTask(AppStoreTestAccess::commit(*s.store)); };
    // Starts the case's store before the fault is armed.
    std::function<void(DiskStore&)> start = [](DiskStore& s) { runTask(s.store->initialize()); };
    // Whether the case's store starts on the prepared file (else on a new one).
    bool fromPrepared = true;
    // The operation replaces the whole state: the change records of the
    // state it replaces are dropped, never sent.
    bool replaces = false;
    // Every how many counted calls a case fails: a large club makes hundreds.
    int stride = 1;
};

// A folder in memory where there is one: a sync costs nothing there, and
// the sweep runs hundreds of them.
QString sweepFolderTemplate()
{
    return QDir(QStringLiteral("/dev/shm")).exists()
               ? QStringLiteral("/dev/shm/velmora-disk-faults-XXXXXX")
               : QDir::temp().filePath(QStringLiteral("velmora-disk-faults-XXXXXX"));
}

class StoreDiskFaults : public ::testing::Test {
protected:
    StoreDiskFaults() { sweepClock = &clock; }
    ~StoreDiskFaults() override { sweepClock = nullptr; }

    QString casePath(const QString& name)
    {
        const QString folder = root.filePath(name);
        QDir().mkpath(folder);
        return QDir(folder).filePath(QStringLiteral("velmora.db"));
    }

    // Runs the operation once without a fault, then once for every n with
    // the nth counted call failing, in each fault mode, until a run meets no
    // fault. Answers the cases in which the fault was met.
    int run(const Sweep& sweep)
    {
        const QString prepared = casePath(QStringLiteral("prepared"));
        {
            DiskStore setup(prepared, root.path());
            runTask(setup.store->initialize());
            if (sweep.prepare)
                sweep.prepare(setup);
        }
        // The clean run gives what memory holds after the operation, and
        // what the file may hold: the state before it or after any step.
        const QString cleanPath = startCase(sweep, prepared, QStringLiteral("clean"));
        const OnDisk before = readDisk(cleanPath);
        QSet<QString> onDisk{before.digest};
        QString expected;
        {
            DiskStore clean(cleanPath, QFileInfo(cleanPath).absolutePath());
            sweep.start(clean);
            for (const auto& step : sweep.steps) {
                step(clean);
                onDisk.insert(readDisk(cleanPath).digest);
            }
            expected = digestOf(*clean.store);
        }
        EXPECT_EQ(readDisk(cleanPath).digest, expected);

        int cases = 0;
        for (const FaultMode& mode : kFaultModes) {
            for (int n = 1;; n += sweep.stride) {
                SCOPED_TRACE(std::string(mode.name) + " at counted call " + std::to_string(n));
                const bool met = runCase(sweep, prepared, mode, n, expected, before, onDisk);
                if (::testing::Test::HasFailure() || !met || n > 500)
                    break;
                ++cases;
            }
        }
        return cases;
    }

    QString startCase(const Sweep& sweep, const QString& prepared, const QString& name)
    {
        const QString path = casePath(name);
        clock.set(DateTime::local(2026, 3, 3, 20, 30));
        if (sweep.fromPrepared) {
            EXPECT_TRUE(QFile::copy(prepared, path));
            if (QFile::exists(prepared + QStringLiteral("-wal"))) {
                EXPECT_TRUE(QFile::copy(prepared + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
            }
        }
        vfs.watch(QFileInfo(path).absolutePath().toStdString() + "/");
        return path;
    }

    bool runCase(const Sweep& sweep, const QString& prepared, const FaultMode& mode, int n, const QString& expected,
                 const OnDisk& before, const QSet<QString>& onDisk)
    {
        const QString path = startCase(sweep, prepared, QStringLiteral("%1-%2").arg(mode.code).arg(n));
        QString lastSaved;
        QStringList unsent;
        bool met = false;
        {
            DiskStore s(path, QFileInfo(path).absolutePath());
            sweep.start(s);
            const QStringList waiting = s.unsentIds();
            vfs.arm(n, mode.code, mode.persist);
            bool threw = false;
            try {
                for (const auto& step : sweep.steps)
                    step(s);
            } catch (const std::exception&) {
                threw = true;
            }
            met = vfs.failures() > 0;
            vfs.lift();

            // Memory holds the change, and every change record that waited.
            // A replacement happens whole or not at all: one that failed put
            // the club back as it was, in memory as on disk, records too.
            const bool putBack = sweep.replaces && threw;
            EXPECT_EQ(digestOf(*s.store), putBack ? before.digest : expected);
            const QStringList waitingNow = s.unsentIds();
            if (!sweep.replaces || putBack) {
                for (const QString& id : waiting)
                    EXPECT_TRUE(waitingNow.contains(id)) << id.toStdString();
            }
            // One notice at most, whatever failed.
            EXPECT_LE(s.notices, 1);
            // The file holds a state the operation passes through, whole;
            // where the change is not there, the user was told.
            const OnDisk now = readDisk(path);
            EXPECT_EQ(now.integrity, "ok");
            EXPECT_TRUE(onDisk.contains(now.digest)) << now.digest.toStdString();
            if (now.digest != expected) {
                EXPECT_TRUE(threw || s.failing()) << "a change not saved and nobody told";
            }
            if (putBack) {
                EXPECT_EQ(now.digest, before.digest);
                EXPECT_FALSE(s.failing()) << "nothing is left unsaved: the command tells its failure";
            }
            // The records that wait and were kept before are kept still. (A
            // replacement put back on a full disk may have emptied the outbox
            // before its save failed: the records wait in memory, and the
            // restart below finds them kept by the next save.)
            if (!(putBack && mode.persist))
                for (const QString& id : before.outbox)
                    if (waitingNow.contains(id)) {
                        EXPECT_TRUE(now.outbox.contains(id)) << id.toStdString();
                    }

            // The next save, the fault lifted, writes everything.
            EXPECT_NO_THROW(sweep.nextSave(s));
            EXPECT_FALSE(s.failing());
            EXPECT_LE(s.notices, 1);
            lastSaved = digestOf(*s.store);
            unsent = s.unsentIds();
        }
        // A restart reads back what the last save wrote, and the change
        // records that wait, no others.
        {
            DiskStore restarted(path, QFileInfo(path).absolutePath());
            runTask(restarted.store->initialize());
            EXPECT_FALSE(restarted.store->isLoadFailed());
            EXPECT_EQ(digestOf(*restarted.store), lastSaved);
            EXPECT_EQ(restarted.unsentIds().join(QLatin1Char(' ')).toStdString(),
                      unsent.join(QLatin1Char(' ')).toStdString());
        }
        EXPECT_EQ(RawDb(path).scalar("PRAGMA integrity_check"), "ok");
        // Each case leaves its folder: hundreds of them add up in memory.
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        return met;
    }

    TestClock clock{DateTime::local(2026, 3, 3, 19, 30)};
    FailingVfs vfs;
    QTemporaryDir root{sweepFolderTemplate()};
};

// The club of the live road as the admin holds it, two turns scored whose
// change records wait in the outbox.
void prepareLiveClub(DiskStore& s)
{
    runTask(AppStoreTestAccess::installSnapshot(*s.store, live_road::clubSnapshot(true, live_road::Ports{}), false));
    recordTurn(*s.store, 0, 0, QStringLiteral("7"), QStringLiteral("2"));
    recordTurn(*s.store, 0, 1, QStringLiteral("12"), QStringLiteral(""));
    ASSERT_EQ(s.unsentIds().size(), 2);
}

TEST_F(StoreDiskFaults, TheSaveThatFollowsABall)
{
    Sweep sweep;
    sweep.prepare = prepareLiveClub;
    sweep.steps = {[](DiskStore& s) { recordTurn(*s.store, 0, 2, QStringLiteral("9"), QStringLiteral("0")); }};
    sweep.nextSave = [](DiskStore& s) { recordTurn(*s.store, 0, 3, QStringLiteral("5"), QStringLiteral("4")); };
    const int cases = run(sweep);
    std::printf("%d cases of a failed write in the save of a ball\n", cases);
    EXPECT_GT(cases, 2);
}

TEST_F(StoreDiskFaults, ABackupRestore)
{
    AppSnapshot backup = live_road::clubSnapshot(true, live_road::Ports{});
    backup.club.name = QStringLiteral("Riverside Lanes");
    LeagueMatch& match = backup.matches.at(live_road::kMatchId);
    match.gameSets[0].teamScores[0].frames[0].attempts.append(
        attemptFromMarks(QStringLiteral("8"), QStringLiteral("1"), live_road::bowlerId(1, 1)));
    const QString text = QString::fromStdString(backup.toJson().dump());

    Sweep sweep;
    sweep.prepare = prepareLiveClub;
    sweep.steps = {[text](DiskStore& s) { runTask(s.store->restoreBackupJson(text)); }};
    sweep.replaces = true;
    sweep.nextSave = [](DiskStore& s) { recordTurn(*s.store, 0, 1, QStringLiteral("6"), QStringLiteral("3")); };
    const int cases = run(sweep);
    std::printf("%d cases of a failed write in a backup restore\n", cases);
    EXPECT_GT(cases, 2);
}

TEST_F(StoreDiskFaults, LoadingTheDemonstrationClub)
{
    Sweep sweep;
    sweep.prepare = prepareLiveClub;
    sweep.steps = {[](DiskStore& s) { runTask(s.store->loadDemoData()); }};
    sweep.replaces = true;
    sweep.stride = 11;
    const int cases = run(sweep);
    std::printf("%d cases of a failed write in loading the demonstration club\n", cases);
    EXPECT_GT(cases, 2);
}

TEST_F(StoreDiskFaults, AReset)
{
    Sweep sweep;
    sweep.prepare = prepareLiveClub;
    sweep.steps = {[](DiskStore& s) { runTask(s.store->resetAll()); }};
    sweep.replaces = true;
    const int cases = run(sweep);
    std::printf("%d cases of a failed write in a reset\n", cases);
    EXPECT_GT(cases, 2);
}

TEST_F(StoreDiskFaults, AProvisioningInstall)
{
    // The package of a planned tablet, made by an admin store of the live club.
    velmora::testing::StoreFakes adminFakes;
    adminFakes.repository->stored = live_road::clubSnapshot(true, live_road::Ports{});
    std::unique_ptr<AppStore> admin = adminFakes.makeStore();
    runTask(admin->initialize());
    const QString tabletId =
        runTask(admin->addPlannedDevice({2}, {3, 4}, DeviceMode::scorekeeper, QStringLiteral("Lanes 3-4"), QString()));
    const QString package = runTask(admin->buildProvisioningPackage(tabletId));
    admin->dispose();

    Sweep sweep;
    // A tablet that was set up before, its own club saved.
    sweep.prepare = [](DiskStore& s) {
        BowlingClub club = s.store->club();
        club.name = QStringLiteral("Tablet's first club");
        runTask(s.store->saveClub(club));
    };
    sweep.steps = {
        [package](DiskStore& s) { runTask(s.store->importProvisioningPackage(package, QStringLiteral("127.0.0.1"))); }};
    sweep.replaces = true;
    const int cases = run(sweep);
    std::printf("%d cases of a failed write in a provisioning install\n", cases);
    EXPECT_GT(cases, 2);
}

TEST_F(StoreDiskFaults, TheFirstSaveOfANewClub)
{
    Sweep sweep;
    sweep.fromPrepared = false;
    // The file made and opened; the start's save and the welcome's club.
    sweep.start = [](DiskStore& s) { runTask(s.database->open()); };
    sweep.steps = {[](DiskStore& s) { runTask(s.store->initialize()); },
                   [](DiskStore& s) {
                       BowlingClub club = s.store->club();
                       club.name = QStringLiteral("Lakeside Lanes");
                       runTask(s.store->saveClub(club));
                   }};
    const int cases = run(sweep);
    std::printf("%d cases of a failed write in the first save of a new club\n", cases);
    EXPECT_GT(cases, 2);
}

using RoadTablet = velmora::testing::RoadTabletProcess;

} // namespace

// The admin's disk fills while a tablet scores: every ball still reaches the
// admin's store and TV page, the failed save is told once, and once there is
// room again the next save writes every ball.
TEST(StoreDiskFaultsRelay, AFullDiskWhileATabletRelays)
{
    FailingVfs vfs;
    velmora::testing::ChildFolder folder;
    ASSERT_TRUE(folder.isValid());
    const live_road::Ports ports{lantest::freeTcpPort(), lantest::freeUdpPort(), lantest::freeTcpPort()};
    const QString secret = DevicePairing::newSecret();
    const QString adminPath = QDir(folder.path()).filePath(QStringLiteral("admin.db"));
    vfs.watch(adminPath.toStdString());

    auto database = std::make_shared<LocalDatabase>(adminPath, std::make_shared<InMemoryRecordKeyStore>(kDiskKey));
    auto repository = std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>());
    auto paired = std::make_shared<InMemoryPairedDeviceRepository>();
    PairedDeviceRecord record{live_road::kTabletId, live_road::kClubId, secret, QStringLiteral("2026-03-01T12:00:00")};
    runTask(paired->upsert(std::move(record)));
    runTask(repository->saveSnapshot(live_road::clubSnapshot(true, ports)));
    AppPersistenceServices services{repository,
                                    std::make_shared<SqliteChangeOutbox>(database),
                                    std::make_shared<NoopDisplayPublisher>(),
                                    std::make_shared<LanClubTransport>(live_road::transportConfig(true, ports)),
                                    paired,
                                    std::make_shared<InMemoryProvisioningSecretStore>()};
    AppStoreOptions options;
    options.tvServerOptions.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.tvServerOptions.localAddresses = []() -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("192.168.77.10")};
    };
    options.tvAdDefaultFolder = QDir(folder.path()).filePath(QStringLiteral("tv-ads"));
    std::unique_ptr<AppStore> admin = createWatchedStore(std::move(services), std::move(options));
    runTask(admin->initialize());
    SaveWatch* watch = SaveWatch::of(*admin);
    int notices = 0;
    QObject::connect(watch, &SaveWatch::failureChanged, [&] {
        if (watch->failure())
            ++notices;
    });

    RoadTablet tablet;
    tablet.start(ports, folder, secret);
    ASSERT_TRUE(lantest::waitUntil([&] { return tablet.lines.contains(QStringLiteral("started")); }, 20000));
    ASSERT_TRUE(
        lantest::waitUntil([&] { return tablet.ask(QStringLiteral("linked")) == QLatin1String("linked yes"); }, 20000));
    // First balls of rows 0-4 of frame 1, each seen on the admin's TV page.
    const QStringList marks{QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("9"),
                            QStringLiteral("3")};
    auto score = [&](int row) {
        EXPECT_EQ(tablet.ask(QStringLiteral("ball 0 0 %1 %2 1").arg(row).arg(marks[row])), QStringLiteral("done"));
        EXPECT_TRUE(lantest::waitUntil(
            [&] { return live_road::tvTurn(ports.tv, 0, row) == marks[row] + QLatin1Char('|'); }, 10000))
            << "row " << row;
    };
    score(0);
    runTask(AppStoreTestAccess::remoteSavesDone(*admin));
    EXPECT_EQ(notices, 0);

    vfs.arm(1, SQLITE_FULL, true);
    score(1);
    score(2);
    EXPECT_TRUE(lantest::waitUntil([&] { return watch->failure().has_value(); }, 10000));
    score(3);
    runTask(AppStoreTestAccess::remoteSavesDone(*admin));
    EXPECT_GT(vfs.failures(), 0);
    EXPECT_EQ(notices, 1) << "one notice for the whole spell";

    vfs.lift();
    score(4);
    EXPECT_TRUE(lantest::waitUntil([&] { return !watch->failure().has_value(); }, 10000));
    runTask(AppStoreTestAccess::remoteSavesDone(*admin));
    EXPECT_EQ(notices, 1);
    for (int row = 0; row < marks.size(); ++row)
        EXPECT_EQ(tablet.ask(QStringLiteral("show 0 1 0 %1").arg(row)),
                  QStringLiteral("attempt %1||1").arg(marks[row]));

    admin->dispose();
    lantest::spin(500); // the transport's close and the last remote save end first
    runTask(database->close());
    tablet.finish();

    // A restart reads every ball.
    LocalDatabase reader(adminPath, std::make_shared<InMemoryRecordKeyStore>(kDiskKey));
    const std::optional<AppSnapshot> stored = runTask(reader.loadSnapshot());
    runTask(reader.close());
    ASSERT_TRUE(stored);
    const LeagueMatch& match = stored->matches.at(live_road::kMatchId);
    const ScoreFrame& frame = match.gameSets[0].teamScores[0].frames[0];
    ASSERT_GE(frame.attempts.size(), marks.size());
    for (int row = 0; row < marks.size(); ++row)
        EXPECT_EQ(frame.attempts[row].ball1Result, marks[row]) << "row " << row;
    EXPECT_EQ(RawDb(adminPath).scalar("PRAGMA integrity_check"), "ok");
}
