// The store over the real repository and an SQLite file: a club survives a
// restart, and a file that cannot be read is never written over.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "data/security/record_cipher.h"
#include "data/storage_club_fixture.h"
#include "models/record_support.h"
#include "state/file_store_fixture.h"
#include "state/save_watch.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(StoreRealStorage, ClubSurvivesARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    const QByteArray key = QByteArray(32, '\x07');
    QString deviceId;
    {
        FileStore first(path, std::nullopt, key);
        deviceId = first.store->deviceAccess().deviceId;
        AppSnapshot named = AppStoreTestAccess::buildSnapshot(*first.store);
        named.club.name = QStringLiteral("Lakeside Lanes");
        AppStoreTestAccess::applySnapshot(*first.store, named);
        runTask(AppStoreTestAccess::commit(*first.store));
    }
    FileStore second(path, std::nullopt, key);
    EXPECT_FALSE(second.store->isLoadFailed());
    EXPECT_EQ(second.store->club().name, QStringLiteral("Lakeside Lanes"));
    EXPECT_EQ(second.store->deviceAccess().deviceId, deviceId);
    EXPECT_TRUE(second.store->deviceRecords().contains(deviceId));
}

TEST(StoreRealStorage, AStoreGoneWhileAnActivityReportSavesIsNotTouchedAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    FileStore file(path);
    // Left running as a view leaves it; the save is on the database thread.
    QCoro::Task<> report = file.store->noteCurrentDeviceActivity(DeviceActivity::history, std::nullopt);
    file.store->dispose();
    file.store.reset();
    runTask(std::move(report));
}

// A command's save, send and outbox writes come back after their store was
// closed (a role switch, a window closed mid-ball): none may touch it.
TEST(StoreRealStorage, AStoreGoneWhileACommandSavesAndSendsIsNotTouchedAgain)
{
    for (const bool sendFails : {false, true}) {
        SCOPED_TRACE(sendFails ? "the send fails" : "the send goes");
        QTemporaryDir dir;
        auto transport = std::make_shared<FakeClubTransport>();
        if (sendFails)
            transport->publishMutationError = QStringLiteral("link down");
        FileStore file(dir.filePath(QStringLiteral("velmora.db")), std::nullopt, QByteArray(32, '\x05'), transport);
        Json payload = Json::object();
        payload["note"] = "a ball";
        QCoro::Task<> command = AppStoreTestAccess::commit(
            *file.store, SyncMutation::pending(QStringLiteral("change-1"), QStringLiteral("club"),
                                               QStringLiteral("upsert"), QStringLiteral("club-1"), payload));
        file.store->dispose();
        file.store.reset();
        // It may end in an error (the database closes under it); it may not
        // reach the store.
        try {
            runTask(std::move(command));
        } catch (const std::exception&) {
        }
    }
}

// A settings save comes back after its store was closed (the window shut
// while a switch was saving): it may neither go on with the store nor put
// the old values back into it.
TEST(StoreRealStorage, AStoreGoneWhileASettingsSaveIsUnderWayIsNotTouchedAgain)
{
    const struct {
        const char* name;
        std::function<QCoro::Task<>(AppStore&)> save;
    } saves[] = {
        {"club",
         [](AppStore& store) {
             BowlingClub club = store.club();
             club.name = QStringLiteral("Lakeside Lanes");
             return store.saveClub(club);
         }},
        {"application settings",
         [](AppStore& store) {
             ApplicationSettings settings = store.settings();
             settings.showIdleLaneDisplayStates = !settings.showIdleLaneDisplayStates;
             return store.saveApplicationSettings(settings);
         }},
        {"branding", [](AppStore& store) { return store.saveClubBrandingSettings(store.branding()); }},
        {"advertising", [](AppStore& store) { return store.saveTvAdSettings(store.tvAdSettings()); }},
    };
    for (const auto& each : saves) {
        SCOPED_TRACE(each.name);
        QTemporaryDir dir;
        FileStore file(dir.filePath(QStringLiteral("velmora.db")));
        QCoro::Task<> save = each.save(*file.store);
        file.store->dispose();
        file.store.reset();
        // It may end in an error (the database closes under it); it may not
        // reach the store.
        try {
            runTask(std::move(save));
        } catch (const std::exception&) {
        }
    }
}

// A tablet moved off its pair while it scores a match there: the move's save
// comes back after the store was closed, and its releases of that match may
// not be queued into the freed store.
TEST(StoreRealStorage, AStoreGoneWhileATabletMoveSavesIsNotTouchedAgain)
{
    AppSnapshot club = makeClub(1, 3);
    club.deviceAccess.deviceId = QStringLiteral("device-admin");
    club.deviceAccess.mode = DeviceMode::admin;
    ClubDevice tablet;
    tablet.id = QStringLiteral("device-tablet");
    tablet.name = QStringLiteral("Tablet A");
    tablet.assignedLanePairs = {1};
    tablet.assignedLanes = {1, 2};
    club.devices.emplace(tablet.id, tablet);
    LeagueMatch live = club.matches.begin()->second;
    live.status = MatchStatus::inProgress;
    live.completedAt.reset();
    live.lanePair = 1;
    live.ownerDeviceId = tablet.id;
    const QString matchId = live.id;
    club.matches.insert_or_assign(matchId, live);
    ClubDevice moved = tablet;
    moved.assignedLanePairs = {2};
    moved.assignedLanes = {3, 4};

    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed while it saves" : "left open");
        QTemporaryDir dir;
        FileStore file(dir.filePath(QStringLiteral("velmora.db")), club);
        ASSERT_EQ(file.store->matchRecords().at(matchId).ownerDeviceId, tablet.id);
        QCoro::Task<> move = file.store->updatePlannedDevice(moved);
        if (!closed) {
            runTask(std::move(move));
            EXPECT_FALSE(file.store->matchRecords().at(matchId).ownerDeviceId) << "the move releases the match";
            continue;
        }
        file.store->dispose();
        file.store.reset();
        // It may end in an error (the database closes under it); it may not
        // reach the store.
        try {
            runTask(std::move(move));
        } catch (const std::exception&) {
        }
    }
}

TEST(StoreRealStorage, ChangesSavedOneByOneSurviveARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    const QByteArray key = QByteArray(32, '\x07');
    RecordMap<LeagueMatch> expected;
    {
        FileStore first(path, std::nullopt, key);
        auto& matches = AppStoreTestAccess::matches(*first.store);
        for (int m = 0; m < 5; ++m) {
            // With their matchup named: a start-up gives a match without one its matchup.
            LeagueMatch match = makeFinishedMatch(m, 2, 1);
            match.matchupId = numbered("matchup-", m);
            matches.insert_or_assign(match.id, match);
        }
        runTask(AppStoreTestAccess::commit(*first.store));
        matches[QStringLiteral("match-3")].gameSets[0].teamScores[0].frames[0].attempts[0].ball2Result =
            QStringLiteral("9");
        runTask(AppStoreTestAccess::commit(*first.store));
        matches.erase(QStringLiteral("match-1"));
        runTask(AppStoreTestAccess::commit(*first.store));
        AppSnapshot named = AppStoreTestAccess::buildSnapshot(*first.store);
        named.club.name = QStringLiteral("Lakeside Lanes");
        AppStoreTestAccess::applySnapshot(*first.store, named);
        runTask(AppStoreTestAccess::commit(*first.store));
        EXPECT_GE(first.database->snapshotWriteCount(), 4);
        expected = first.store->matchRecords();
    }
    FileStore second(path, std::nullopt, key);
    EXPECT_EQ(second.store->club().name, QStringLiteral("Lakeside Lanes"));
    EXPECT_EQ(second.store->matchRecords(), expected);
    EXPECT_FALSE(second.store->matchRecords().contains(QStringLiteral("match-1")));
}

// The real repository, telling what the store hands it: "whole" for the
// whole club, else the rows a change set names ("-" for removed ones) and
// "outbox" for each change record written with them.
class HandedRepository final : public AppRepository {
public:
    explicit HandedRepository(std::shared_ptr<AppRepository> inner) : m_inner(std::move(inner)) {}
    QCoro::Task<AppSnapshot> loadSnapshot() override { return m_inner->loadSnapshot(); }
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot) override
    {
        handed.push_back("whole");
        return m_inner->saveSnapshot(std::move(snapshot));
    }
    QCoro::Task<> saveChanges(SnapshotChanges changes) override
    {
        for (qsizetype i = 0; i < changes.outboxRecords().size(); ++i)
            handed.push_back("outbox");
        const SnapshotRowChanges rows = changes.encode();
        for (const auto& [kind, kindRows] : rows.upserted)
            for (const auto& [id, text] : kindRows)
                handed.push_back((kind + QLatin1Char('|') + id).toStdString());
        for (auto it = rows.removed.constBegin(); it != rows.removed.constEnd(); ++it)
            for (const QString& id : it.value())
                handed.push_back(("-" + it.key() + QLatin1Char('|') + id).toStdString());
        return m_inner->saveChanges(std::move(changes));
    }
    QCoro::Task<> close() override { return m_inner->close(); }
    bool lastLoadSetAsideUnreadableData() const override { return m_inner->lastLoadSetAsideUnreadableData(); }
    std::optional<StaleRows> lastLoadStaleRows() const override { return m_inner->lastLoadStaleRows(); }
    const LocalDatabase* database() const override { return m_inner->database(); }

    std::vector<std::string> handed;

private:
    std::shared_ptr<AppRepository> m_inner;
};

// One start of the store on the file, as the program builds it (its saves
// watched), that keeps what it handed its repository.
std::vector<std::string> startOnce(const QString& path, const WallClock& clock,
                                   const std::function<void(AppStore&)>& check = {})
{
    auto database = std::make_shared<LocalDatabase>(
        path, std::make_shared<InMemoryRecordKeyStore>(QByteArray(32, '\x05')), DatabaseLockWarning{}, clock);
    auto repository = std::make_shared<HandedRepository>(
        std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>()));
    AppPersistenceServices services{repository,
                                    std::make_shared<SqliteChangeOutbox>(database),
                                    std::make_shared<NoopDisplayPublisher>(),
                                    std::make_shared<NoopClubTransport>(),
                                    std::make_shared<InMemoryPairedDeviceRepository>(),
                                    std::make_shared<InMemoryProvisioningSecretStore>()};
    AppStoreOptions options;
    options.testRun = true;
    options.clock = clock;
    const std::unique_ptr<AppStore> store = createWatchedStore(std::move(services), options);
    runTask(store->initialize());
    EXPECT_TRUE(store->startupFailures().isEmpty());
    if (check)
        check(*store);
    store->dispose();
    runTask(database->close());
    std::sort(repository->handed.begin(), repository->handed.end());
    return repository->handed;
}

// A start-up saves what the start-up changes and the rows the load read in
// an older form, never the whole club again.
TEST(StoreRealStorage, AStartUpWritesOnlyTheRowsItChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    const QByteArray key(32, '\x05');
    TestClock clock(DateTime::local(2026, 3, 5, 19, 0));
    AppSnapshot club = makeClub(4, 6);
    club.deviceAccess.deviceId = QStringLiteral("device-admin");
    club.deviceAccess.mode = DeviceMode::admin;
    club.hasCompletedWelcome = true;
    // Read without its date below, this match gets the same one back.
    club.matches[QStringLiteral("match-2")].date = encodeDate(clock.now());
    {
        FileStore first(path, club, clock);
        ASSERT_TRUE(first.store->startupFailures().isEmpty());
    }
    {
        RawDb raw(path);
        raw.exec("CREATE TABLE row_writes (row TEXT)");
        raw.exec("CREATE TRIGGER count_insert AFTER INSERT ON app_entity BEGIN "
                 "INSERT INTO row_writes VALUES ('+' || NEW.kind || '|' || NEW.id); END");
        raw.exec("CREATE TRIGGER count_update AFTER UPDATE ON app_entity BEGIN "
                 "INSERT INTO row_writes VALUES (NEW.kind || '|' || NEW.id); END");
        raw.exec("CREATE TRIGGER count_delete AFTER DELETE ON app_entity BEGIN "
                 "INSERT INTO row_writes VALUES ('-' || OLD.kind || '|' || OLD.id); END");
    }
    auto takeWrites = [&] {
        RawDb raw(path);
        std::vector<std::string> rows;
        for (const auto& row : raw.rows("SELECT row FROM row_writes ORDER BY row"))
            rows.push_back(row[0]);
        raw.exec("DELETE FROM row_writes");
        return rows;
    };

    EXPECT_EQ(startOnce(path, clock), std::vector<std::string>()) << "an unchanged club";
    EXPECT_EQ(takeWrites(), std::vector<std::string>());

    // A match row of an older version without its date (the load gives it
    // the clock's time) and an e-mail address the start-up normalises.
    {
        const RecordCipher cipher(key);
        RawDb raw(path);
        auto reseal = [&](const std::string& kind, const std::string& id, const std::function<void(Json&)>& change) {
            const std::string stored =
                raw.scalar("SELECT payload FROM app_entity WHERE kind = ? AND id = ?", {kind, id});
            const QByteArray binding = QByteArray::fromStdString(kind + "|" + id);
            Json json = parseJsonText(cipher.open(QByteArray::fromStdString(stored), binding));
            change(json);
            raw.rows("UPDATE app_entity SET payload = ? WHERE kind = ? AND id = ?",
                     {cipher.seal(QByteArray::fromStdString(json.dump()), binding).toStdString(), kind, id});
        };
        reseal("matches", "match-2", [](Json& json) { json.erase("date"); });
        reseal("players", "player-3", [](Json& json) { json["email"] = " Anna.Berg@Example.COM "; });
        takeWrites();
    }
    QString loadedDate;
    const std::vector<std::string> both{"matches|match-2", "players|player-3"};
    EXPECT_EQ(startOnce(path, clock,
                        [&](AppStore& store) { loadedDate = store.matchRecords().at(QStringLiteral("match-2")).date; }),
              both);
    EXPECT_EQ(takeWrites(), both);

    // Written as read: a later start reads the same, and writes only this
    // device's last sighting.
    clock.advanceSeconds(3600);
    const std::vector<std::string> sighting{"devices|device-admin"};
    EXPECT_EQ(startOnce(path, clock,
                        [&](AppStore& store) {
                            EXPECT_EQ(store.matchRecords().at(QStringLiteral("match-2")).date, loadedDate);
                            EXPECT_EQ(store.playerRecords().at(QStringLiteral("player-3")).email,
                                      QStringLiteral("anna.berg@example.com"));
                        }),
              sighting);
    EXPECT_EQ(takeWrites(), sighting);
}

// A record the start-up removes has its row deleted also when the load read
// that row in an older form: the row must not stay to be read and dropped
// again at every start.
TEST(StoreRealStorage, ARecordTheStartUpRemovesLeavesTheFileInEitherForm)
{
    const struct {
        const char* name;
        bool olderForm;
    } forms[] = {{"older form", true}, {"current form", false}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velmora.db"));
        const QByteArray key(32, '\x05');
        TestClock clock(DateTime::local(2026, 3, 5, 19, 0));
        AppSnapshot club = makeClub(2, 3);
        club.deviceAccess.deviceId = QStringLiteral("device-admin");
        club.deviceAccess.mode = DeviceMode::admin;
        club.hasCompletedWelcome = true;
        {
            FileStore first(path, club, clock);
            ASSERT_TRUE(first.store->startupFailures().isEmpty());
        }
        // A membership of a bowler who is gone: the start-up drops it.
        TeamMembership orphan = club.memberships.at(QStringLiteral("membership-1"));
        orphan.id = QStringLiteral("membership-orphan");
        orphan.playerId = QStringLiteral("player-gone");
        Json json = orphan.toJson();
        if (form.olderForm)
            json.erase("createdAt"); // an older version wrote none
        const auto rowCount = [&] {
            RawDb raw(path);
            return raw.scalar("SELECT count(*) FROM app_entity WHERE kind = 'memberships' AND id = ?",
                              {"membership-orphan"});
        };
        {
            const RecordCipher cipher(key);
            const QByteArray binding("memberships|membership-orphan");
            RawDb raw(path);
            raw.rows("INSERT INTO app_entity (kind, id, payload) VALUES ('memberships', 'membership-orphan', ?)",
                     {cipher.seal(compactText(json), binding).toStdString()});
        }
        ASSERT_EQ(rowCount(), "1");

        const std::vector<std::string> removal{"-memberships|membership-orphan"};
        EXPECT_EQ(startOnce(path, clock,
                            [](AppStore& store) {
                                EXPECT_FALSE(store.membershipRecords().contains(QStringLiteral("membership-orphan")));
                            }),
                  removal);
        EXPECT_EQ(rowCount(), "0");
        EXPECT_EQ(startOnce(path, clock), std::vector<std::string>()) << "nothing left to drop";
    }
}

// The store as the program builds it keeps a command's change record for
// the peers in the same write as its rows: a crash between the two cannot
// lose the record.
TEST(StoreRealStorage, AChangeRecordIsWrittenWithItsRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    TestClock clock(DateTime::local(2026, 3, 5, 19, 0));
    AppSnapshot club = makeClub(2, 3);
    club.deviceAccess.deviceId = QStringLiteral("device-admin");
    club.deviceAccess.mode = DeviceMode::admin;
    club.hasCompletedWelcome = true;
    {
        FileStore first(path, club, clock);
        ASSERT_TRUE(first.store->startupFailures().isEmpty());
    }
    const std::vector<std::string> handed = startOnce(path, clock, [](AppStore& store) {
        runTask(store.savePlayer({.firstName = QStringLiteral("Ada"), .lastName = QStringLiteral("Kegel")}));
    });
    EXPECT_EQ(std::count(handed.begin(), handed.end(), "outbox"), 1);
}

TEST(StoreRealStorage, UnreadableFileIsLeftAsItWas)
{
    LogCapture log;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("this is not a database, but it is somebody's club").repeated(200));
    }
    const QByteArray before = fileBytes(path);

    FileStore store(path, std::nullopt, QByteArray(32, '\x07'));
    EXPECT_TRUE(store.store->isInitialized());
    EXPECT_TRUE(store.store->isLoadFailed());
    EXPECT_TRUE(log.contains(QStringLiteral("AppStore.initialize loadSnapshot failed: ")));
    EXPECT_THROW(runTask(AppStoreTestAccess::commit(*store.store)), StateError);
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
