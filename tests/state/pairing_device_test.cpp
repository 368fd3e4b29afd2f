// Pairing secrets: club ids and secrets, the admin side's sealed records and
// a tablet's own secret.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "data/persistence/local_database.h"
#include "data/security/record_cipher.h"
#include "data/storage_test_support.h"
#include "state/device_pairing.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Checks how DevicePairing makes, keeps and finds secrets. On the admin side, pairing a device
// creates a secret that is later looked up by device and club; on the tablet side, a device stores
// and reads back its own. The SQLite tests also read the table directly, to see what is really on
// disk, and replace or lose key material to see which look-ups then fail.
TEST(PairingDevice, NewClubIdsAndSecrets)
{
    const QString id = DevicePairing::newClubId();
    EXPECT_TRUE(QRegularExpression("^club-[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_NE(id, DevicePairing::newClubId());

    const QString secret = DevicePairing::newSecret();
    // 32 bytes take 44 base64 characters: 43 that carry data and one "=" of padding.
    EXPECT_EQ(secret.size(), 44);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}=$").match(secret).hasMatch()) << secret.toStdString();
    // Decoding with the URL-safe alphabet must give back the full 32 bytes.
    EXPECT_EQ(QByteArray::fromBase64(secret.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
    EXPECT_NE(secret, DevicePairing::newSecret());
}

// Runs pairing on a real database file. Members are built in declaration order, so the folder and
// the key store must come before the database that uses them, and the database before the pairing.
class PairingSqlite : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("velmora.db"); }
    // The database is closed while the folder still exists, since the members are destroyed only
    // after TearDown.
    void TearDown() override { runTask(database->close()); }

    QTemporaryDir dir;
    // The test keeps its own handle on the key store so that it can drop the key later.
    std::shared_ptr<InMemoryRecordKeyStore> keys = std::make_shared<InMemoryRecordKeyStore>();
    std::shared_ptr<LocalDatabase> database = std::make_shared<LocalDatabase>(path(), keys);
    DevicePairing pairing{std::make_shared<SqlitePairedDeviceRepository>(database),
                          std::make_shared<InMemoryProvisioningSecretStore>()};
};

TEST_F(PairingSqlite, PairedSecretsAnswerOnlyForTheirClub)
{
    const QString first = runTask(pairing.pairDevice("c1", "d1"));
    EXPECT_EQ(runTask(pairing.secretForDevice("d1", "c1")), std::optional<QString>(first));
    // Blanks around the club id are ignored in the look-up.
    EXPECT_EQ(runTask(pairing.secretForDevice("d1", " c1 ")), std::optional<QString>(first));
    EXPECT_FALSE(runTask(pairing.secretForDevice("d1", "c2")).has_value());
    EXPECT_FALSE(runTask(pairing.secretForDevice("d2", "c1")).has_value());

    // Pairing the same device again makes a new secret that replaces the first, so the table below
    // still has one row.
    const QString second = runTask(pairing.pairDevice("c1", "d1"));
    EXPECT_NE(second, first);
    EXPECT_EQ(runTask(pairing.secretForDevice("d1", "c1")), std::optional<QString>(second));
    {
        RawDb raw(path());
        const auto rows = raw.rows("SELECT device_id, club_id, secret FROM paired_devices");
        ASSERT_EQ(rows.size(), 1u);
        // Finding the prefix at position 0 shows that the column holds a sealed record; the next
        // check makes sure the secret is not readable inside it.
        EXPECT_EQ(rows[0][2].rfind("R1.", 0), 0u);
        EXPECT_EQ(rows[0][2].find(second.toStdString()), std::string::npos);
    }
    runTask(pairing.forgetAllPairedDevices());
    EXPECT_FALSE(runTask(pairing.secretForDevice("d1", "c1")).has_value());
}

TEST_F(PairingSqlite, ForgettingOneDeviceLeavesTheOthersPaired)
{
    runTask(pairing.pairDevice("c1", "d1"));
    const QString kept = runTask(pairing.pairDevice("c1", "d2"));
    runTask(pairing.forgetPairedDevice("d1"));
    // Forgetting an id that was never paired must pass without an error and leave d2 alone.
    runTask(pairing.forgetPairedDevice("d-unknown"));
    EXPECT_FALSE(runTask(pairing.secretForDevice("d1", "c1")).has_value());
    EXPECT_EQ(runTask(pairing.secretForDevice("d2", "c1")), std::optional<QString>(kept));
    RawDb raw(path());
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM paired_devices WHERE device_id = 'd1'"), "0");
}

TEST_F(PairingSqlite, SecretThatDoesNotOpenCountsAsNotPaired)
{
    runTask(pairing.pairDevice("c1", "d1"));
    runTask(pairing.pairDevice("c1", "d2"));
    {
        // d1's sealed secret copied onto d2's row is bound to d1: it does not open there.
        RawDb raw(path());
        raw.exec("UPDATE paired_devices SET secret = (SELECT secret FROM paired_devices WHERE device_id = 'd1') "
                 "WHERE device_id = 'd2'");
    }
    // d1 still opens, so the key is intact and d2 fails only because of the copied record.
    EXPECT_TRUE(runTask(pairing.secretForDevice("d1", "c1")).has_value());
    EXPECT_FALSE(runTask(pairing.secretForDevice("d2", "c1")).has_value());
}

TEST_F(PairingSqlite, LostKeyRefusesPairingAndLookUps)
{
    runTask(pairing.pairDevice("c1", "d1"));
    // The old database is closed before its key goes, and a new one is opened on the same file, so
    // no key already loaded can be used.
    runTask(database->close());
    keys->forget();
    database = std::make_shared<LocalDatabase>(path(), keys);
    // The pairing must be rebuilt too, as its repository still points to the closed database.
    pairing = DevicePairing(std::make_shared<SqlitePairedDeviceRepository>(database),
                            std::make_shared<InMemoryProvisioningSecretStore>());
    // A look-up reports the device as not paired, while a new pairing throws instead of sealing
    // under another key.
    EXPECT_FALSE(runTask(pairing.secretForDevice("d1", "c1")).has_value());
    EXPECT_THROW(runTask(pairing.pairDevice("c1", "d2")), RecordKeyLost);
    RawDb raw(path());
    // The count stays at 1: d1's unreadable row is kept and d2 was not added.
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM paired_devices"), "1");
}

TEST(PairingDevice, OwnSecretUsesTheSameTrimmedIdsToStoreAndFind)
{
    auto storage = std::make_shared<InMemorySecureStorage>();
    DevicePairing pairing(std::make_shared<InMemoryPairedDeviceRepository>(),
                          std::make_shared<SecureProvisioningSecretStore>(storage));
    // An id that is empty or only blanks finds nothing.
    EXPECT_FALSE(runTask(pairing.ownSecret("", "d1")).has_value());
    EXPECT_FALSE(runTask(pairing.ownSecret("c1", "  ")).has_value());
    EXPECT_FALSE(runTask(pairing.ownSecret("c1", "d1")).has_value());

    runTask(pairing.storeOwnSecret(" c1 ", "d1\t", "s-1"));
    EXPECT_EQ(runTask(pairing.ownSecret("c1", "d1")), std::optional<QString>("s-1"));
    EXPECT_EQ(runTask(pairing.ownSecret(" c1", "d1 ")), std::optional<QString>("s-1"));
    // The entry's name is built from the trimmed ids, so " c1 " and "d1\t" are filed under c1.d1.
    EXPECT_EQ(storage->entries().value("velmora.provisioning_secret.c1.d1"), "s-1");

    // Storing again for the same ids overwrites the earlier secret.
    runTask(pairing.storeOwnSecret("c1", "d1", "s-2"));
    EXPECT_EQ(runTask(pairing.ownSecret("c1", "d1")), std::optional<QString>("s-2"));
}

TEST(PairingDevice, InMemoryStoresKeepRecordsApart)
{
    DevicePairing pairing(std::make_shared<InMemoryPairedDeviceRepository>(),
                          std::make_shared<InMemoryProvisioningSecretStore>());
    const QString secret = runTask(pairing.pairDevice("c1", "d1"));
    EXPECT_EQ(runTask(pairing.secretForDevice("d1", "c1")), std::optional<QString>(secret));
    runTask(pairing.storeOwnSecret("c1", "d9", "own"));
    EXPECT_EQ(runTask(pairing.ownSecret("c1", "d9")), std::optional<QString>("own"));
    // An own secret is filed by club as well as device, so c2 does not see the one stored for c1.
    EXPECT_FALSE(runTask(pairing.ownSecret("c2", "d9")).has_value());
    runTask(pairing.forgetAllPairedDevices());
    EXPECT_FALSE(runTask(pairing.secretForDevice("d1", "c1")).has_value());
}

} // namespace
