// A snapshot line read record by record gives what the whole decoded
// envelope gives, or leaves the line to the whole decoding.
#include <gtest/gtest.h>

#include "data/transport/lan_framing.h"
#include "data/transport/lan_snapshot_reader.h"
#include "models/errors.h"

using namespace velmora;

namespace {

struct Read {
    Json club, session, branding, presentation;
    std::optional<QList<Json>> devices, matches; // none: not a list
};

Read readAll(LanSnapshotReader& reader)
{
    Read out;
    out.club = reader.object("club");
    out.session = reader.object("session");
    out.branding = reader.object("clubBrandingSettings");
    out.presentation = reader.object("presentationSettings");
    for (auto [key, list] : {std::pair{"devices", &out.devices}, std::pair{"matches", &out.matches}}) {
        try {
            const qsizetype n = reader.listSize(key);
            *list = QList<Json>();
            for (qsizetype i = 0; i < n; ++i)
                (*list)->append(reader.takeElement(key, i));
        } catch (const JsonTypeError&) {
            list->reset();
        }
    }
    return out;
}

void expectSame(const Read& a, const Read& b, const char* line)
{
    EXPECT_EQ(a.club, b.club) << line;
    EXPECT_EQ(a.session, b.session) << line;
    EXPECT_EQ(a.branding, b.branding) << line;
    EXPECT_EQ(a.presentation, b.presentation) << line;
    EXPECT_EQ(a.devices, b.devices) << line;
    EXPECT_EQ(a.matches, b.matches) << line;
}

} // namespace

TEST(LanSnapshotReader, ReadsWhatTheWholeEnvelopeHoldsOrLeavesTheLine)
{
    struct Case {
        const char* line;
        bool reads; // read record by record; otherwise left to decodeEnvelope
    };
    const Case cases[] = {
        {R"({"type":"snapshot","snapshot":{"club":{"numberOfLanes":6},"session":{"hostDeviceId":"a"},)"
         R"("devices":[{"id":"d1"},3,null],)"
         R"("matches":[{"id":"m1","n":[1,2.5,-3]},{"id":"m\u00e9 \"x\""}],"clubBrandingSettings":{"c":1},)"
         R"("presentationSettings":{"p":true},"other":[{"deep":{}}]}})",
         true},
        // A repeated key's last value counts, at every level; keys are unescaped.
        {R"({"snapshot":{"matches":[{"id":"old"}]},"type":"snapshot","snaps\u0068ot":{"matches":[{"id":"a"}],)"
         R"("matches":[{"id":"b"}],"session":[],"session":{"s":1}}})",
         true},
        {R"({"type":"snapshot","snapshot":{"devices":"nope","matches":null}})", true},
        {R"({"type":"snapshot","snapshot":{}} )", true},
        // The two parsers may read "-0" apart: the one JSON reader decides.
        {R"({"type":"snapshot","snapshot":{"matches":[{"id":"z","v":-0,"w":-0.0}]}})", true},
        {R"({"type":"snapshot","type":"setup","snapshot":{}})", false},
        {R"({"type":"republish","snapshot":{}})", false},
        {R"({"type":"snapshot","snapshot":{},"snapshot":[]})", false},
        {R"({"type":"snapshot","snapshot":[]})", false},
        {R"({"type":"snapshot"})", false},
        {R"(["type","snapshot"])", false},
        // Broken anywhere, also where nothing is read: the line is not an envelope.
        {R"({"type":"snapshot","snapshot":{"matches":[{"id":"a",}]}})", false},
        {R"({"type":"snapshot","snapshot":{"x":{"a" 1}}})", false},
        {R"({"type":"snapshot","bad":[1,],"snapshot":{}})", false},
        {R"({"type":"snapshot","snapshot":{"devices":["d{":"d"},2]}})", false},
        {R"({"type":"snapshot","snapshot":{"session":1 2}})", false},
        {R"({"type":"snapshot","snapshot":{}} x)", false},
        {R"({"type":"snapshot","snapshot":{"matches":[{"id":"\ud800"}]}})", false},
        {"{\"type\":\"snapshot\",\"snapshot\":{\"matches\":[{\"id\":\"\xff\"}]}}", false},
        // Numbers simdjson leaves to the other parser go the whole way.
        {R"({"type":"snapshot","snapshot":{"matches":[{"n":123456789012345678901234567890}]}})", false},
    };
    for (const Case& c : cases) {
        QByteArray line(c.line);
        std::optional<LanSnapshotReader> reader = LanSnapshotReader::fromLine(line, "snapshot");
        ASSERT_EQ(reader.has_value(), c.reads) << c.line;
        EXPECT_EQ(line.isEmpty(), c.reads) << c.line; // taken only when read
        if (!reader)
            continue;
        const std::optional<Json> envelope = decodeEnvelope(QByteArray(c.line));
        ASSERT_TRUE(envelope && envelopeObject(*envelope, "snapshot")) << c.line;
        LanSnapshotReader tree(*envelopeObject(*envelope, "snapshot"));
        expectSame(readAll(*reader), readAll(tree), c.line);
    }

    // Each element is built once.
    QByteArray line(R"({"type":"snapshot","snapshot":{"matches":[{"id":"a"}]}})");
    LanSnapshotReader reader = *LanSnapshotReader::fromLine(line, "snapshot");
    EXPECT_EQ(reader.takeElement("matches", 0), Json::parse(R"({"id":"a"})"));
    EXPECT_EQ(reader.takeElement("matches", 0), Json());
    EXPECT_EQ(reader.takeElement("matches", 1), Json());
}
