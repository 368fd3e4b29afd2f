// Line splitting across reads and envelope decoding.
#include <gtest/gtest.h>

#include "data/transport/lan_framing.h"
#include "models/errors.h"

using namespace velmora;

TEST(LanLineSplitter, SplitsMixedLineEndsAcrossReads)
{
    LanLineSplitter splitter(1024);
    QList<QByteArray> lines;
    // "\r" at the end of one read and "\n" at the start of the next are one end.
    for (const char* chunk : {"one\r", "\ntwo\r\nthr", "ee\rfour\n", "\n", "five"})
        lines += splitter.feed(QByteArray(chunk));
    // The last entry is empty because the lone "\n" follows the "\n" of "four", not a "\r", and so
    // ends a line of its own.
    EXPECT_EQ(lines, (QList<QByteArray>{"one", "two", "three", "four", ""}));
    // "five" has no line end yet and stays in the splitter.
    EXPECT_EQ(splitter.pendingBytes(), 4);
}

TEST(LanLineSplitter, KeepsACharacterCutAcrossReadsWhole)
{
    LanLineSplitter splitter(1024);
    const QByteArray text = QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x8e\xb3\n").toUtf8();
    QList<QByteArray> lines;
    // Feeding single bytes cuts the two-byte and the four-byte character at each possible place,
    // so a UTF-8 check on each read alone would refuse good text.
    for (qsizetype i = 0; i < text.size(); ++i)
        lines += splitter.feed(text.mid(i, 1));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(QString::fromUtf8(lines.first()), QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x8e\xb3"));
}

TEST(LanLineSplitter, FailsOnInvalidUtf8AndOverlongLines)
{
    LanLineSplitter bad(1024);
    EXPECT_THROW(bad.feed(QByteArray("ok\xff\n")), FormatException);
    LanLineSplitter overlong(8);
    EXPECT_NO_THROW(overlong.feed(QByteArray("12345678\n")));
    // The ninth byte fails at once, without waiting for a line end.
    EXPECT_THROW(overlong.feed(QByteArray("123456789")), FormatException);
    LanLineSplitter overlongAcrossReads(8);
    overlongAcrossReads.feed("12345");
    // Neither read exceeds 8 bytes, but the 5 held back and these 4 make a line of 9.
    EXPECT_THROW(overlongAcrossReads.feed("6789\n"), FormatException);
}

TEST(LanEnvelope, DecodesOnlyObjects)
{
    EXPECT_TRUE(decodeEnvelope("{\"type\":\"ping\"}").has_value());
    for (const char* text : {"[1,2]", "42", "\"x\"", "not json", "{\"a\":", "", "{\"a\":\"\xff\"}"})
        EXPECT_FALSE(decodeEnvelope(QByteArray(text)).has_value()) << text;
    // Deep nesting must give an empty result like other bad input and not exhaust the stack.
    EXPECT_FALSE(decodeEnvelope(QByteArray(100000, '[') + QByteArray(100000, ']')).has_value());
}

TEST(LanEnvelope, ReadsTextAndObjectMembers)
{
    const Json env = *decodeEnvelope("{\"type\":\"device\",\"n\":3,\"z\":null,\"device\":{\"id\":\"d\"},\"s\":[1]}");
    EXPECT_EQ(envelopeText(env, "type"), "device");
    // Numbers are read as their text, while null and a missing member both give an empty string.
    EXPECT_EQ(envelopeText(env, "n"), "3");
    EXPECT_EQ(envelopeText(env, "z"), "");
    EXPECT_EQ(envelopeText(env, "missing"), "");
    ASSERT_NE(envelopeObject(env, "device"), nullptr);
    // A member of another type gives the same null pointer as a missing one, so callers must check
    // before use.
    EXPECT_EQ(envelopeObject(env, "s"), nullptr);
    EXPECT_EQ(envelopeObject(env, "missing"), nullptr);
}
