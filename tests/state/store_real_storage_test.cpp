// The store over the real repository and an SQLite file: a club survives a
// restart, and a file that cannot be read is never written over.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "data/storage_club_fixture.h"
#include "state/file_store_fixture.h"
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
