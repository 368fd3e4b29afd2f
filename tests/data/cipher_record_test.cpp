// Sealing and opening stored values, and where the record key is kept.
#include <gtest/gtest.h>

#include "data/security/record_cipher.h"
#include "data/security/record_key_store.h"
#include "storage_test_support.h"

#include <QElapsedTimer>

using namespace velmora;
using velmora::testing::runTask;

namespace {

// Gives a key of the required 32 bytes that is the same on each call, so two ciphers can be made
// with equal or different keys at will.
QByteArray keyOf(char fill)
{
    return QByteArray(32, fill);
}

// Turns a refusal into its message so that a test can compare it in one line. The marker at the
// end cannot be mistaken for a message, and exceptions of another type pass through and fail the
// test.
QString openError(const RecordCipher& cipher, const QByteArray& stored, const QByteArray& binding)
{
    try {
        cipher.open(stored, binding);
    } catch (const RecordCryptoException& e) {
        return e.message();
    }
    return QStringLiteral("<opened>");
}

TEST(CipherRecord, SealsFreshNoncesThatOpenUnderTheirBinding)
{
    const RecordCipher cipher(RecordCipher::newKey());
    const QByteArray empty = cipher.seal(QByteArray(), "teams|t1");
    EXPECT_TRUE(empty.startsWith("R1."));
    // Three characters of prefix, then base64: 28 bytes make ten groups of three, the last one
    // padded, and each group takes four characters, hence 40.
    EXPECT_EQ(empty.size(), 3 + 40); // 12 + 0 + 16 bytes

    const QString text = QStringLiteral("{\"name\":\"Kegelbrüder ⚡ Ost\"}");
    const QString first = cipher.seal(text, QStringLiteral("teams|t1"));
    const QString second = cipher.seal(text, QStringLiteral("teams|t1"));
    // Equal text under an equal binding still gives different values, because each call to seal
    // draws a new nonce. Stored values therefore cannot be compared to find out whether a row has
    // changed.
    EXPECT_NE(first, second);
    EXPECT_EQ(cipher.open(first, QStringLiteral("teams|t1")), text);
    EXPECT_EQ(cipher.open(second, QStringLiteral("teams|t1")), text);
    EXPECT_EQ(cipher.open(empty, "teams|t1"), QByteArray());
}

TEST(CipherRecord, RefusesAnotherBindingKeyOrAlteredBytes)
{
    const RecordCipher cipher(keyOf('a'));
    const QByteArray sealed = cipher.seal(QByteArray("secret row"), QByteArray("teams|t1"));
    // The binding is authenticated with the value, so a sealed row copied to another row's place
    // does not open there.
    EXPECT_EQ(openError(cipher, sealed, "teams|t2"), "value failed authentication");
    EXPECT_EQ(openError(RecordCipher(keyOf('b')), sealed, "teams|t1"), "value failed authentication");

    QByteArray body = QByteArray::fromBase64(sealed.mid(3));
    // After the three-character prefix is cut off, the first 12 bytes are the nonce. Index 14 is
    // thus the third byte of the encrypted text, and turning one bit there must be enough for a
    // refusal.
    body[14] = char(body[14] ^ 0x01);
    EXPECT_EQ(openError(cipher, "R1." + body.toBase64(), "teams|t1"), "value failed authentication");

    try {
        cipher.open(sealed, "teams|t2");
        FAIL();
    } catch (const RecordCryptoException& e) {
        // what() puts the type name in front, while message(), used by the checks above, holds the
        // bare reason.
        EXPECT_STREQ(e.what(), "RecordCryptoException: value failed authentication");
    }
}

TEST(CipherRecord, MalformedValuesAndLegacyText)
{
    const RecordCipher cipher(keyOf('a'));
    EXPECT_EQ(openError(cipher, "R1.", "k|1"), "value is malformed: Less than minimum length (12 + 16)");
    // One byte short of the 28 that a nonce and a tag need, so this pins the exact limit where the
    // empty body above does not.
    EXPECT_EQ(openError(cipher, "R1." + QByteArray(27, 'x').toBase64(), "k|1"),
              "value is malformed: Less than minimum length (12 + 16)");
    // Only the start of the message is compared, which leaves the wording of the decoder's own
    // reason open.
    EXPECT_TRUE(openError(cipher, "R1.*not base64*", "k|1").startsWith("value is malformed: "));

    // A sealed value whose plaintext is not UTF-8 still authenticates but is malformed.
    const QByteArray notUtf8 = cipher.seal(QByteArray("\xff\xfe", 2), "k|1");
    // The bytes FF and FE never occur in UTF-8. The array overload is called here, so the text
    // check applies even when the caller asks for raw bytes.
    EXPECT_TRUE(openError(cipher, notUtf8, "k|1").startsWith("value is malformed: "));

    // Text without the prefix is a legacy clear value.
    EXPECT_EQ(cipher.open(QByteArray("{\"id\":\"p1\"}"), "players|p1"), "{\"id\":\"p1\"}");
    EXPECT_FALSE(RecordCipher::isEncrypted(QByteArray("{\"id\":\"p1\"}")));
}

TEST(CipherRecord, KeyMustBe32Bytes)
{
    try {
        // Sixteen bytes would be a proper AES-128 key, so this shows that the size is checked
        // against 32 and not merely against what AES accepts.
        RecordCipher cipher(QByteArray(16, 'k'));
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.message(), "must be 32 bytes");
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf("(key)"), -1);
    }
    EXPECT_EQ(RecordCipher::newKey().size(), 32);
    EXPECT_NE(RecordCipher::newKey(), RecordCipher::newKey());
}

TEST(CipherRecord, SecureKeyStoreKeepsBase64AndChecksWhatItReads)
{
    // The test and the store share this object, so entries can be planted behind the store's back
    // and what it wrote can be inspected.
    auto storage = std::make_shared<InMemorySecureStorage>();
    SecureRecordKeyStore store(storage);
    EXPECT_FALSE(runTask(store.read()).has_value());

    storage->entries().insert("velmora.record_key.v1", "");
    EXPECT_FALSE(runTask(store.read()).has_value());

    const QByteArray key = RecordCipher::newKey();
    runTask(store.write(key));
    // The storage holds strings, so the raw key bytes are kept as base64.
    EXPECT_EQ(storage->entries().value("velmora.record_key.v1"), QString::fromLatin1(key.toBase64()));
    EXPECT_EQ(runTask(store.read()), std::optional<QByteArray>(key));

    // Valid base64, but only 16 bytes once decoded. A damaged key raises an error instead of
    // reading as absent, so a caller cannot take it for a first start and replace a key that
    // existing rows still need.
    storage->entries().insert("velmora.record_key.v1", QString::fromLatin1(QByteArray(16, 'k').toBase64()));
    EXPECT_THROW(runTask(store.read()), RecordCryptoException);

    // Text that does not decode at all is a different failure, with an exception type of its own.
    storage->entries().insert("velmora.record_key.v1", "%%% not base64 %%%");
    EXPECT_THROW(runTask(store.read()), FormatException);
}

TEST(CipherRecord, KeyringWithoutSecretServiceFailsClearly)
{
    // No session bus at all: the keyring must answer with an error, not hang.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The variable holds for the whole process, so the old value is saved above and put back at
    // the end. The socket path does not exist, so connecting fails at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus");
    SecureRecordKeyStore store(
        std::make_shared<KeychainSecureStorage>(QStringLiteral("VelmoraTest"), std::chrono::seconds(20)));
    QElapsedTimer timer;
    timer.start();
    try {
        runTask(store.read());
        ADD_FAILURE() << "read succeeded without a keyring";
    } catch (const SecureStorageError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("SecureStorageException: ")) << e.what();
    }
    // The store's own time limit is 20 seconds. Finishing sooner shows that the error came from
    // the failed connection and not from waiting the limit out.
    EXPECT_LT(timer.elapsed(), 20000);
    // qgetenv gives a null array for a variable that was not set, which differs from one set to
    // nothing, so each case is restored as it was.
    if (saved.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

} // namespace
