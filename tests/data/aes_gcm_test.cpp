// The AES-256-GCM helper against published known answers (NIST's CAVS
// gcmEncryptExtIV256 set and the AES-256 cases of the GCM paper by McGrew and
// Viega), and the secure random source.
#include <gtest/gtest.h>

#include <QSet>

#include "data/security/aes_gcm.h"
#include "data/security/secure_random.h"
#include "models/errors.h"

using namespace velmora;

namespace {

// The fields are hex text. The tag stands apart from the ciphertext because the sources print it
// so, while aesGcmSeal returns both in one array, ciphertext first, so the tests join the two
// before comparing or opening.
struct GcmKnownAnswer {
    const char* name;
    const char* key;
    const char* nonce;
    const char* aad;
    const char* plaintext;
    const char* ciphertext;
    const char* tag;
};

// Order matters: the keyed context test takes entry 5, case 16, by index. It also relies on that
// entry's 20 bytes of AAD and 60 bytes of plaintext, which it cuts at 7 and 17, so put new entries
// at the end.
const GcmKnownAnswer gcmKnownAnswers[] = {
    {"cavs256 PTlen=0 AADlen=0 Count=0", "b52c505a37d78eda5dd34f20c22540ea1b58963cf8e5bf8ffa85f9f2492505b4",
     "516c33929df5a3284ff463d7", "", "", "", "bdc1ac884d332457a1d2664f168c76f0"},
    {"cavs256 PTlen=128 AADlen=0 Count=0", "31bdadd96698c204aa9ce1448ea94ae1fb4a9a0b3c9d773b51bb1822666b8f22",
     "0d18e06c7c725ac9e362e1ce", "", "2db5168e932556f8089a0622981d017d", "fa4362189661d163fcd6a56d8bf0405a",
     "d636ac1bbedd5cc3ee727dc2ab4a9489"},
    {"gcm paper case 13", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"gcm paper case 14", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18",
     "d0d1c8a799996bf0265b98b5d48ab919"},
    {"gcm paper case 15", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888", "",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"gcm paper case 16", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
};

// QByteArray::fromHex skips characters that are not hex digits, so a typing slip in the table
// shows up as a wrong or short value and not as an error here.
QByteArray gcmHex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The array comes in by value, so the caller's copy keeps its bytes and can be used again for the
// next check. XOR with 1 turns exactly one bit, so the result differs whatever the byte was; `at`
// must lie inside the array.
QByteArray gcmFlipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

} // namespace

TEST(AesGcm, SealsAndOpensThePublishedKnownAnswers)
{
    for (const GcmKnownAnswer& v : gcmKnownAnswers) {
        SCOPED_TRACE(v.name);
        const QByteArray sealed = aesGcmSeal(gcmHex(v.key), gcmHex(v.nonce), gcmHex(v.aad), gcmHex(v.plaintext));
        // Both sides are compared as hex so that a mismatch prints readably.
        EXPECT_EQ(sealed.toHex(), QByteArray(v.ciphertext) + v.tag);
        // Opening starts from the published bytes and not from `sealed`, so a mistake shared by
        // both directions cannot cancel itself out.
        const std::optional<QByteArray> opened =
            aesGcmOpen(gcmHex(v.key), gcmHex(v.nonce), gcmHex(v.aad), gcmHex(v.ciphertext) + gcmHex(v.tag));
        // A fatal check, because reading through an empty optional below is undefined. It ends the
        // whole test, so later entries are not tried after such a failure.
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(opened->toHex(), QByteArray(v.plaintext));
    }
}

TEST(AesGcm, RefusesAnyAlteredTagTextAadNonceOrKey)
{
    for (const GcmKnownAnswer& v : gcmKnownAnswers) {
        SCOPED_TRACE(v.name);
        const QByteArray key = gcmHex(v.key), nonce = gcmHex(v.nonce), aad = gcmHex(v.aad);
        const QByteArray sealed = gcmHex(v.ciphertext) + gcmHex(v.tag);
        // The last byte of the sealed array belongs to the tag.
        EXPECT_FALSE(aesGcmOpen(key, nonce, aad, gcmFlipped(sealed, sealed.size() - 1)));
        // Byte 0 is the first ciphertext byte, or the first tag byte for an entry that has no
        // ciphertext.
        EXPECT_FALSE(aesGcmOpen(key, nonce, aad, gcmFlipped(sealed, 0)));
        // A byte is appended rather than flipped, which also works for an entry without AAD.
        EXPECT_FALSE(aesGcmOpen(key, nonce, aad + "x", sealed));
        // Index 11 is the last byte of the 12-byte nonce; 31 on the next line is the last byte of
        // the 32-byte key.
        EXPECT_FALSE(aesGcmOpen(key, gcmFlipped(nonce, 11), aad, sealed));
        EXPECT_FALSE(aesGcmOpen(gcmFlipped(key, 31), nonce, aad, sealed));
        // A tag cut short is no tag.
        EXPECT_FALSE(aesGcmOpen(key, nonce, aad, sealed.left(AesGcm::tagLength - 1)));
    }
}

TEST(AesGcm, KeyedContextMatchesOneShotAcrossMessagesPiecesAndDirections)
{
    // A reused context keys once and changes only the nonce; pieces of any
    // size give the same message as one update, in place too.
    const GcmKnownAnswer& v = gcmKnownAnswers[5];
    const QByteArray key = gcmHex(v.key), plain = gcmHex(v.plaintext), aad = gcmHex(v.aad);
    AesGcm gcm;
    for (int round = 0; round < 3; ++round) {
        // The middle round switches to another nonce and the last one switches back, so counter or
        // hash state left over from an earlier message would spoil a later round.
        const QByteArray nonce = round == 1 ? QByteArray(12, '\x5a') : gcmHex(v.nonce);
        QByteArray out(plain.size() + AesGcm::tagLength, '\0');
        gcm.begin(AesGcm::Direction::seal, key.constData(), nonce.constData());
        // AAD goes in before any text. The pieces of 7 and 13 bytes both miss the 16-byte block
        // size, so the context has to carry a part-filled block from one call to the next.
        gcm.addAad(aad.constData(), 7);
        gcm.addAad(aad.constData() + 7, std::size_t(aad.size() - 7));
        // Seventeen bytes are one block and one byte more. The second call, with the other 43
        // bytes, must therefore go on from the second keystream byte of block two.
        gcm.update(plain.constData(), 17, out.data());
        gcm.update(plain.constData() + 17, std::size_t(plain.size() - 17), out.data() + 17);
        // The tag is written straight after the 60 bytes of text, which is why `out` has tagLength
        // bytes to spare.
        gcm.finishSeal(out.data() + plain.size());
        EXPECT_EQ(out, aesGcmSeal(key, nonce, aad, plain)) << round;

        QByteArray text = out.left(plain.size());
        gcm.begin(AesGcm::Direction::open, key.constData(), nonce.constData());
        gcm.addAad(aad.constData(), std::size_t(aad.size()));
        // Source and target are the same buffer. `text` is a copy of the front of `out`, so
        // decrypting over it leaves the tag in `out` intact for the next call.
        gcm.update(text.constData(), std::size_t(text.size()), text.data());
        // update has already written the text by the time the tag is judged, so a caller must not
        // use that text until finishOpen returns true.
        EXPECT_TRUE(gcm.finishOpen(out.constData() + plain.size())) << round;
        EXPECT_EQ(text, plain) << round;
    }
    // After a refused tag the same context still opens a good message.
    const QByteArray nonce = gcmHex(v.nonce);
    const QByteArray badTag(AesGcm::tagLength, '\0');
    QByteArray scratch(plain.size(), '\0');
    // This message is refused for its tag and also lacks its AAD. The begin that follows has to
    // clear both the hash state and the refusal.
    gcm.begin(AesGcm::Direction::open, key.constData(), nonce.constData());
    gcm.update(gcmHex(v.ciphertext).constData(), std::size_t(plain.size()), scratch.data());
    EXPECT_FALSE(gcm.finishOpen(badTag.constData()));
    gcm.begin(AesGcm::Direction::open, key.constData(), nonce.constData());
    gcm.addAad(aad.constData(), std::size_t(aad.size()));
    gcm.update(gcmHex(v.ciphertext).constData(), std::size_t(plain.size()), scratch.data());
    EXPECT_TRUE(gcm.finishOpen(gcmHex(v.tag).constData()));
    EXPECT_EQ(scratch, plain);
}

TEST(AesGcm, WrongKeyOrNonceSizeIsAnArgumentError)
{
    // Sizes one off for the key and a 16-byte nonce: GCM itself allows other nonce lengths, but
    // this helper takes 12 bytes only.
    EXPECT_THROW(aesGcmSeal(QByteArray(31, 'k'), QByteArray(12, 'n'), {}, "x"), ArgumentError);
    EXPECT_THROW(aesGcmSeal(QByteArray(32, 'k'), QByteArray(16, 'n'), {}, "x"), ArgumentError);
    // Twenty bytes leave room for a tag, so only the key size can be at fault. A wrong size
    // throws, while a failed authentication gives an empty optional; callers can tell a misuse
    // from altered data.
    EXPECT_THROW(aesGcmOpen(QByteArray(33, 'k'), QByteArray(12, 'n'), {}, QByteArray(20, 's')), ArgumentError);
}

TEST(SecureRandom, GivesTheAskedNumberOfFreshBytes)
{
    EXPECT_TRUE(secureRandomBytes(0).isEmpty());
    // A negative count is treated like zero and gives an empty array, not an error.
    EXPECT_TRUE(secureRandomBytes(-3).isEmpty());
    QSet<QByteArray> seen;
    for (int i = 0; i < 16; ++i) {
        const QByteArray bytes = secureRandomBytes(16);
        EXPECT_EQ(bytes.size(), 16);
        seen.insert(bytes);
    }
    // Sixteen draws make 120 pairs of 128-bit values, so a chance repeat is out of the question
    // and a smaller set means the source repeats itself.
    EXPECT_EQ(seen.size(), 16);
}
