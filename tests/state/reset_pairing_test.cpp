// A reset that cannot save the empty club leaves the club as it was, its
// tablets paired included; only a reset that has saved the empty club
// forgets them. The admin device's store over one SQLite file, its paired
// tablets in the same file; only the failing save is injected.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/display/display_publisher.h"
#include "data/repositories/change_outbox.h"
#include "data/storage_test_support.h"
#include "models/provisioning_package.h"
#include "programs/live_road_setup.h"
#include "state/store_errors.h"

using namespace velmora;
using namespace velmora::live_road;
using velmora::testing::runTask;

namespace {

// The real repository, whose saves fail while `failing` is set.
class SavesThatCanFail : public AppRepository {
public:
    explicit SavesThatCanFail(std::shared_ptr<AppRepository> real) : m_real(std::move(real)) {}
    bool failing = false;

    QCoro::Task<AppSnapshot> loadSnapshot() override { return m_real->loadSnapshot(); }
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot) override
    {
        if (failing)
            throw StateError(QStringLiteral("disk full"));
        return m_real->saveSnapshot(std::move(snapshot));
    }
    QCoro::Task<> saveChanges(SnapshotChanges changes) override
    {
        if (failing)
            throw StateError(QStringLiteral("disk full"));
        return m_real->saveChanges(std::move(changes));
    }
    QCoro::Task<> close() override { return m_real->close(); }
    bool lastLoadSetAsideUnreadableData() const override { return m_real->lastLoadSetAsideUnreadableData(); }

private:
    std::shared_ptr<AppRepository> m_real;
};

} // namespace

TEST(ResetPairing, AResetWhoseSaveFailsKeepsTheTabletsPaired)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto database = std::make_shared<LocalDatabase>(folder.filePath(QStringLiteral("admin.db")),
                                                    std::make_shared<InMemoryRecordKeyStore>(QByteArray(32, '\x05')));
    runTask(database->saveSnapshot(clubSnapshot(true, Ports{})));
    auto repository = std::make_shared<SavesThatCanFail>(
        std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>()));
    auto paired = std::make_shared<SqlitePairedDeviceRepository>(database);
    AppPersistenceServices services{repository,
                                    std::make_shared<SqliteChangeOutbox>(database),
                                    std::make_shared<NoopDisplayPublisher>(),
                                    std::make_shared<NoopClubTransport>(),
                                    paired,
                                    std::make_shared<InMemoryProvisioningSecretStore>()};
    AppStoreOptions options;
    options.testRun = true;
    AppStore store(std::move(services), options);
    runTask(store.initialize());
    // The tablet is paired by its package.
    const QString package = runTask(store.buildProvisioningPackage(kTabletId));
    const std::optional<QString> secret = DeviceProvisioningPackage::decode(package).provisioningSecret;
    ASSERT_TRUE(secret.has_value());

    repository->failing = true;
    EXPECT_THROW(runTask(store.resetAll(false)), ReplacementNotSaved);
    EXPECT_TRUE(store.hasConfiguredClub()) << "the club is put back";
    const std::optional<PairedDeviceRecord> kept = runTask(paired->find(kTabletId));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->secret, *secret);
    const std::optional<AppSnapshot> saved = runTask(database->loadSnapshot());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->club.name, QStringLiteral("Lakeside Lanes"));

    // Once the empty club is saved, the tablets are forgotten.
    repository->failing = false;
    runTask(store.resetAll(false));
    EXPECT_FALSE(runTask(paired->find(kTabletId)).has_value());
    EXPECT_FALSE(store.hasConfiguredClub());

    store.dispose();
    runTask(database->close());
}
