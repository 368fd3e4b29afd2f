// Closing the store writes what memory holds and the file does not yet:
// remote changes waiting for their coalesced save (the scoring tablet may
// never send them again), and a save that failed. The closing tells how it
// ended, for the window that waits for it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <qcoro/qcorofuture.h>

#include "data/lan_test_support.h"
#include "data/persistence/local_database.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/change_outbox.h"
#include "data/security/record_key_store.h"
#include "data/storage_test_support.h"
#include "state/match_store_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::testing;
using velmora::lantest::waitUntil;

// Names of its own: a unity batch shares one translation unit.
namespace store_close_test {

const QByteArray kKey(32, '\x0b');
const QString kTabletId = QStringLiteral("device-tablet");

QCoro::Task<std::optional<QString>> closingOf(AppStore& store)
{
    QFuture<std::optional<QString>> closing = store.closed();
    co_return co_await closing;
}

// The admin's store over a real SQLite file; its transport stands for the
// LAN, through which the test hands it a tablet's changes.
struct AdminOnFile {
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<SqliteAppRepository> repository;
    std::shared_ptr<FakeClubTransport> transport = std::make_shared<FakeClubTransport>();
    std::unique_ptr<AppStore> store;

    AdminOnFile(const QString& path, const AppSnapshot& seed)
    {
        database = std::make_shared<LocalDatabase>(path, std::make_shared<InMemoryRecordKeyStore>(kKey));
        runTask(database->saveSnapshot(seed));
        repository = std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>());
        AppPersistenceServices services{repository,
                                        std::make_shared<SqliteChangeOutbox>(database),
                                        std::make_shared<NoopDisplayPublisher>(),
                                        transport,
                                        std::make_shared<InMemoryPairedDeviceRepository>(),
                                        std::make_shared<InMemoryProvisioningSecretStore>()};
        AppStoreOptions options;
        options.testRun = true;
        store = std::make_unique<AppStore>(std::move(services), options);
        runTask(store->initialize());
    }
    ClubTransportBinding& lan() { return *transport->binding; }
};

// What the file holds once every connection to it is gone.
AppSnapshot storedIn(const QString& path)
{
    LocalDatabase reopened(path, std::make_shared<InMemoryRecordKeyStore>(kKey));
    const std::optional<AppSnapshot> stored = runTask(reopened.loadSnapshot());
    runTask(reopened.close());
    return stored.value_or(AppSnapshot::empty());
}

// The tablet's ball: its copy of the match with the first ball of the
// first bowler of team 1.
LeagueMatch withBall(LeagueMatch match, const QString& mark)
{
    match.gameSets[0].teamScores[0].frames[0].attempts = {buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(mark))};
    return match;
}

QString firstBall(const AppSnapshot& snapshot, const QString& matchId)
{
    const auto found = snapshot.matches.find(matchId);
    if (found == snapshot.matches.end())
        return QStringLiteral("<no match>");
    const QList<BowlerAttempt>& attempts = found->second.gameSets[0].teamScores[0].frames[0].attempts;
    return attempts.isEmpty() ? QString() : attempts[0].ball1Result;
}

TEST(StoreClose, RemoteChangesStillWaitingForTheirSaveAreWrittenBeforeTheFileCloses)
{
    enum class When { rightAfterTheChange, insideAnOpenBatch, whileTheFirstPassSaves };
    const QList<std::pair<const char*, When>> cases{
        {"disposed right after the change", When::rightAfterTheChange},
        {"disposed inside an open batch", When::insideAnOpenBatch},
        {"a second change while the first pass saves", When::whileTheFirstPassSaves}};
    for (const auto& [name, when] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velmora.db"));
        AppSnapshot seed = withDevices(matchClubSnapshot(), {kTabletId});
        const LeagueMatch match = liveMatch(QStringLiteral("match-1"), 1);
        seed.matches.insert({match.id, match});
        AdminOnFile admin(path, seed);

        QString last = QStringLiteral("7");
        if (when == When::insideAnOpenBatch)
            admin.lan().beginRemoteBatch();
        runTask(admin.lan().applyMatchUpsert(withBall(match, last)));
        if (when == When::whileTheFirstPassSaves) {
            // The pass hands its save to the repository, and the tablet's
            // next ball comes before that save is written.
            const qint64 before = admin.repository->requestedVersion();
            ASSERT_TRUE(waitUntil([&] { return admin.repository->requestedVersion() > before; }));
            last = QStringLiteral("8");
            runTask(admin.lan().applyMatchUpsert(withBall(match, last)));
        }
        ASSERT_EQ(firstBall(AppSnapshot::fromJson(admin.store->snapshot()), match.id), last);

        admin.store->dispose();
        EXPECT_EQ(runTask(closingOf(*admin.store)), std::nullopt);
        admin.store.reset();
        EXPECT_EQ(firstBall(storedIn(path), match.id), last);
    }
}

TEST(StoreClose, ASaveThatFailsAtCloseIsToldAndAStoreNeverStartedWritesNothing)
{
    MatchStore admin(withDevices(matchClubSnapshot(), {kTabletId}));
    const LeagueMatch match = liveMatch(QStringLiteral("match-1"), 1);
    runTask(admin.fakes.transport->binding->applyMatchUpsert(match));
    admin.fakes.repository->saveError = QStringLiteral("disk I/O error");
    admin->dispose();
    const std::optional<QString> failure = runTask(closingOf(*admin));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QStringLiteral("disk I/O error"))) << failure->toStdString();
    EXPECT_EQ(admin.fakes.repository->closes, 1);

    // Nothing was loaded, so nothing may be written over the stored club.
    StoreFakes fakes;
    fakes.repository->stored = matchClubSnapshot();
    auto unstarted = fakes.makeStore();
    unstarted->dispose();
    EXPECT_EQ(runTask(closingOf(*unstarted)), std::nullopt);
    EXPECT_TRUE(fakes.repository->saves.isEmpty());
    EXPECT_EQ(fakes.repository->closes, 1);
}

TEST(StoreClose, SavingBeforeACloseKeepsTheStoreOpenWhenItFailsAndWritesEverythingOnceItWorks)
{
    MatchStore admin(withDevices(matchClubSnapshot(), {kTabletId}));
    const LeagueMatch match = liveMatch(QStringLiteral("match-1"), 1);
    runTask(admin.fakes.transport->binding->applyMatchUpsert(withBall(match, QStringLiteral("7"))));
    admin.fakes.repository->saveError = QStringLiteral("disk I/O error");
    try {
        runTask(admin->saveBeforeClose());
        ADD_FAILURE() << "the failed save is not told";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("disk I/O error"));
    }
    EXPECT_FALSE(admin->isDisposed());
    EXPECT_EQ(admin.fakes.repository->closes, 0) << "nothing closed: the window may stay open";

    // Fixed meanwhile: the next try writes what the failed one could not.
    admin.fakes.repository->saveError.reset();
    runTask(admin->saveBeforeClose());
    ASSERT_FALSE(admin.fakes.repository->saves.isEmpty());
    EXPECT_EQ(firstBall(admin.fakes.repository->saves.last(), match.id), QStringLiteral("7"));

    // Everything written: neither another try nor the close writes again.
    const qsizetype saves = admin.fakes.repository->saves.size();
    runTask(admin->saveBeforeClose());
    admin->dispose();
    EXPECT_EQ(runTask(closingOf(*admin)), std::nullopt);
    EXPECT_EQ(admin.fakes.repository->saves.size(), saves);
}

} // namespace store_close_test
