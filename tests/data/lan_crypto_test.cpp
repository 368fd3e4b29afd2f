// Line cipher, link keys, MACs and the comparison, with fixed vectors.
#include <gtest/gtest.h>

#include <QList>

#include "data/security/lan_crypto.h"
#include "models/errors.h"

using namespace velmora;

namespace {
// Repeats one character 32 times, the key length AES-256 takes. Ciphers built from the same
// character share a key and can open each other's lines.
QByteArray key(char fill)
{
    return QByteArray(32, fill);
}

// Well-formed "E1." line whose bytes were never sealed, for checks that come before decryption.
QString lineOfBytes(int n)
{
    return QStringLiteral("E1.") + base64UrlEncode(QByteArray(n, '\x07'));
}

// Turns the outcome of an open into text that can be compared. The cipher is taken by reference,
// so the caller sees what the attempt did to its counter. Other exception types are not caught
// here and fail the test.
QString cryptoMessage(LanLineCipher& cipher, const QString& line)
{
    try {
        cipher.open(line);
    } catch (const LanCryptoException& e) {
        return e.message();
    }
    return QStringLiteral("<opened>");
}
} // namespace

TEST(LanLineCipher, SealsWithCounterNoncesAndOpensInOrderOnly)
{
    LanLineCipher sender(key('k'));
    const QString first = sender.seal(QStringLiteral("abc"));
    const QString second = sender.seal(QStringLiteral("abc"));
    // Key and text are the same, so the lines differ only because the nonce counter went from 0 to
    // 1 between the two seals.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(QLatin1String("E1.")));
    // 3 bytes of text + 16 of tag = 19 bytes, 28 base64url characters.
    EXPECT_EQ(first.size(), 3 + 28);

    LanLineCipher inOrder(key('k'));
    EXPECT_EQ(inOrder.open(first), QStringLiteral("abc"));
    EXPECT_EQ(inOrder.open(second), QStringLiteral("abc"));

    LanLineCipher outOfOrder(key('k'));
    // A new receiver expects counter 0, but this line was sealed with counter 1, so its tag does
    // not match.
    EXPECT_EQ(cryptoMessage(outOfOrder, second), QStringLiteral("encrypted line failed authentication"));
    // The failed open used counter 0: the first line no longer opens either.
    EXPECT_EQ(outOfOrder.counter(), 1u);
    EXPECT_EQ(cryptoMessage(outOfOrder, first), QStringLiteral("encrypted line failed authentication"));
}

TEST(LanLineCipher, FixedVectorMatchesAesGcmWithCounterNonce)
{
    // AES-256-GCM, key 32 x 0x00, nonce 12 x 0x00, empty plaintext: the tag is
    // the published test vector 530f8afbc74536b9a963b4f1c4cb738b.
    LanLineCipher cipher(QByteArray(32, '\0'));
    const QString line = cipher.seal(QString());
    QByteArray raw;
    // mid(3) drops the "E1." prefix, which is not part of the base64url text.
    ASSERT_TRUE(base64UrlDecodeStrict(line.mid(3), raw));
    EXPECT_EQ(raw.toHex(), QByteArray("530f8afbc74536b9a963b4f1c4cb738b"));

    LanLineCipher receiver(QByteArray(32, '\0'));
    EXPECT_EQ(receiver.open(line), QString());
}

TEST(LanLineCipher, RejectsBadLinesWithTheirMessages)
{
    LanLineCipher sealer(key('z'));
    QString sealed = sealer.seal(QStringLiteral("{\"type\":\"ping\"}"));
    QByteArray raw;
    ASSERT_TRUE(base64UrlDecodeStrict(sealed.mid(3), raw));
    // One flipped bit keeps the length and the encoding valid, so the line passes the earlier
    // checks and is refused by its tag.
    raw[2] = char(raw[2] ^ 0x01);
    const QString flipped = QStringLiteral("E1.") + base64UrlEncode(raw);

    struct Case {
        QString line;
        QString message;
    };
    // The cases run from the outside in: prefix, encoding, length, tag. Each line is good up to
    // the check it has to fail, which is what pins its message.
    const QList<Case> cases{
        {QStringLiteral("{\"type\":\"ping\"}"), QStringLiteral("expected an encrypted line")},
        {QStringLiteral("E1.abc"), QStringLiteral("malformed encrypted line")},  // not a multiple of 4
        {QStringLiteral("E1.ab+/"), QStringLiteral("malformed encrypted line")}, // standard alphabet
        {QStringLiteral("E1.a=bc"), QStringLiteral("malformed encrypted line")}, // padding inside
        {lineOfBytes(15), QStringLiteral("encrypted line too short")},
        {flipped, QStringLiteral("encrypted line failed authentication")},
    };
    for (const Case& c : cases) {
        // A new cipher for each case starts at counter 0, the counter the flipped line was sealed
        // with. That line therefore fails for its changed bit and not for a wrong nonce.
        LanLineCipher cipher(key('z'));
        EXPECT_EQ(cryptoMessage(cipher, c.line), c.message) << c.line.toStdString();
    }
    // Too short never reaches decryption, so the counter stays put.
    LanLineCipher cipher(key('z'));
    cryptoMessage(cipher, lineOfBytes(15));
    EXPECT_EQ(cipher.counter(), 0u);
}

// The lower bound of the length check: 16 bytes, a tag with no text, are accepted, while 15 are
// too short in the test above.
TEST(LanLineCipher, ExactlyATagIsTheEmptyMessage)
{
    LanLineCipher sender(key('e'));
    const QString line = sender.seal(QString());
    EXPECT_EQ(line.size(), 3 + 24); // 16 bytes -> 24 characters
    LanLineCipher receiver(key('e'));
    EXPECT_EQ(receiver.open(line), QString());
}

// The byte 0xff occurs nowhere in UTF-8. Sealing does not look at the text, so the line
// authenticates and the receiver refuses it only after decryption, with a different exception
// type.
TEST(LanLineCipher, NonUtf8PlaintextIsAFormatErrorNotACryptoError)
{
    LanLineCipher sender(key('u'));
    const QString line = QString::fromLatin1(sender.sealUtf8(QByteArray("ok\xff")));
    LanLineCipher receiver(key('u'));
    EXPECT_THROW(receiver.open(line), FormatException);
}

// Each direction keeps its cipher context from line to line: lines of every
// size open in order, a failed line does not spoil the next, and one object
// may both seal and open.
TEST(LanLineCipher, OneContextServesEveryLineOfADirection)
{
    LanLineCipher sender(key('c'));
    LanLineCipher receiver(key('c'));
    // Sender and receiver live through the whole loop, so a size opens only if both counters moved
    // by one for each line before it, the empty one included.
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(47), qsizetype(300), qsizetype(200000)}) {
        QByteArray plain(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            plain[i] = char('a' + i % 26);
        const QByteArray opened = receiver.openInPlace(sender.sealUtf8(plain));
        EXPECT_EQ(opened, plain) << size;
        // Room left for a parser that reads a little past the end.
        if (size >= 300) {
            EXPECT_GE(opened.capacity() - opened.size(), 64) << size;
        }
    }

    QByteArray tampered = sender.sealUtf8("{}");
    // Index 5 is the third character after the prefix. It is swapped for another letter of the
    // alphabet, so the line still decodes and the tag has to catch the change.
    tampered[5] = tampered[5] == 'A' ? 'B' : 'A';
    EXPECT_THROW(receiver.openInPlace(tampered), LanCryptoException);
    // The five sizes used counters 0 to 4 and the tampered line used 5 on both sides, so this line
    // is sealed and opened with 6.
    EXPECT_EQ(receiver.openUtf8(sender.sealUtf8("next")), QByteArray("next"));
    // Not UTF-8: refused by openUtf8, left to the caller by openInPlace.
    EXPECT_EQ(receiver.openInPlace(sender.sealUtf8("ok\xff")), QByteArray("ok\xff"));

    LanLineCipher both(key('c'));
    const QByteArray mine = both.sealUtf8("first");
    LanLineCipher other(key('c'));
    other.sealUtf8("skipped");
    // Sealing and opening share one counter in an object: sealing "first" moved it to 1. The other
    // cipher spent counter 0 on "skipped", so "second" is sealed with the 1 expected here.
    EXPECT_EQ(both.openUtf8(other.sealUtf8("second")), QByteArray("second"));
    LanLineCipher reader(key('c'));
    EXPECT_EQ(reader.openUtf8(mine), QByteArray("first"));
}

TEST(LanSessionKeys, DirectionsDifferAndBothSidesAgree)
{
    const auto a = LanSessionKeys::derive("cn", "club", "dev", "hn", "secret");
    const auto b = LanSessionKeys::derive("cn", "club", "dev", "hn", "secret");
    EXPECT_EQ(a.hostToClient, b.hostToClient);
    EXPECT_EQ(a.clientToHost, b.clientToHost);
    // Both directions count their nonces from 0, so a shared key would use the same nonce twice,
    // which AES-GCM does not allow.
    EXPECT_NE(a.hostToClient, a.clientToHost);
    EXPECT_EQ(a.hostToClient.size(), 32);
    EXPECT_NE(LanSessionKeys::derive("cn", "club", "dev", "hn2", "secret").hostToClient, a.hostToClient);
    EXPECT_NE(LanSessionKeys::derive("cn", "club", "dev", "hn", "secret2").clientToHost, a.clientToHost);
}

TEST(LanMacs, HmacMatchesRfc4231AndMacsCoverEveryInput)
{
    // RFC 4231 test case 2.
    EXPECT_EQ(lanHmac("Jefe", "what do ya want for nothing?").toHex(),
              QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));

    const QString base = computeHelloMac("club", "dev", "nonce", "secret", 1700000000, 2, "aesgcm1");
    // A MAC of 32 bytes is 44 characters of padded base64.
    EXPECT_EQ(base.size(), 44);
    EXPECT_EQ(base, computeHelloMac("club", "dev", "nonce", "secret", 1700000000, 2, "aesgcm1"));
    // Each comparison from here changes one argument of the base call, so an input left out of the
    // MAC would show up as an equal result.
    EXPECT_NE(base, computeHelloMac("club", "dev", "nonce", "secret", 1700000001, 2, "aesgcm1"));
    EXPECT_NE(base, computeHelloMac("club", "dev", "nonce", "secret", 1700000000, 2, ""));
    EXPECT_NE(base, computeHelloMac("club", "dev", "nonce", "secret", 1700000000, 1, "aesgcm1"));
    EXPECT_NE(base, computeHelloMac("club", "dev2", "nonce", "secret", 1700000000, 2, "aesgcm1"));

    const QString ack = computeHostAckMac("aesgcm1", "cn", "club", "dev", "hn", "aesgcm1", "secret");
    // The same encryption name is passed twice, first and sixth; each is changed alone to show
    // that both count.
    EXPECT_NE(ack, computeHostAckMac("", "cn", "club", "dev", "hn", "aesgcm1", "secret"));
    EXPECT_NE(ack, computeHostAckMac("aesgcm1", "cn", "club", "dev", "hn", "", "secret"));
}

TEST(LanMacs, TokensAndConstantTimeComparison)
{
    const QString a = randomToken();
    EXPECT_EQ(a.size(), 24);
    EXPECT_NE(a, randomToken());
    // The argument counts bytes, not characters: 32 bytes encode to 44 characters.
    EXPECT_EQ(randomToken(32).size(), 44);

    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    // The shorter text is a prefix of the longer one, so the lengths must count too.
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
    EXPECT_TRUE(constantTimeEquals("", ""));
}

// A line sealed in pieces is the line sealed whole, wherever it is cut.
TEST(LanLineCipher, PiecesJoinToTheWholeLine)
{
    QByteArray plain(3 * 49152 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = char('a' + i % 26);
    // Base64 works in groups of three bytes, so cuts at 1, 2 and 3 leave one, two and no bytes
    // over. Likewise 49151 leaves two over and 49152 none.
    const QList<QList<qsizetype>> cutsOf = {{}, {1}, {2}, {3}, {49151}, {49152, 49153}, {100, 101, 102, 50000}};
    // All three ciphers handle each line once, so their counters stay in step over the 28 lines (4
    // sizes by 7 cut lists).
    LanLineCipher whole(key('p')), pieces(key('p')), opener(key('p'));
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(5), plain.size()}) {
        for (const QList<qsizetype>& cuts : cutsOf) {
            const QByteArray text = plain.left(size);
            // The pieces are written through a bare pointer, so the buffer must be large enough
            // beforehand; it is trimmed to the written length after endSeal.
            QByteArray line(3 + pieces.sealPieceRoom(size) + 3 * 64, Qt::Uninitialized);
            char* end = pieces.beginSeal(line.data());
            qsizetype from = 0;
            for (qsizetype cut : cuts) {
                // Cuts beyond the text shrink to its end: with 5 bytes, the cuts 100, 101, 102 and
                // 50000 give one piece of 5 and then empty ones, which must add nothing to the
                // line.
                cut = std::min(cut, size);
                end = pieces.sealPiece(text.constData() + from, cut - from, end);
                from = cut;
            }
            end = pieces.sealPiece(text.constData() + from, size - from, end);
            end = pieces.endSeal(end);
            line.resize(end - line.constData());
            EXPECT_EQ(line, whole.sealUtf8(text)) << size << " bytes";
            EXPECT_EQ(opener.openUtf8(line), text);
        }
    }
}
