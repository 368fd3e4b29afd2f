// The keys of a match's parts: what each text names, read once for merging
// and for the write rule.
#include <gtest/gtest.h>

#include <climits>

#include "match_fixtures.h"
#include "utils/match_merge.h"
#include "utils/match_part_keys.h"

using namespace velmora;
using namespace velmora::testing;
using match_parts::PartKey;
using match_parts::PartKind;

TEST(MatchPartKeys, EachTextNamesOnePartOrNone)
{
    const auto lineup = [](const char* team) { return PartKey{PartKind::lineup, QString::fromUtf8(team), 0}; };
    const auto game = [](int g, const char* team) { return PartKey{PartKind::game, QString::fromUtf8(team), g}; };
    const struct {
        const char* key;
        std::optional<PartKey> part;
    } cases[] = {
        {"match", PartKey{}},
        {"lineup:A", lineup("A")},
        {"lineup:t:x", lineup("t:x")},
        {"lineup:", lineup("")},
        {"game0:A", game(0, "A")},
        {"game12:t:x", game(12, "t:x")},
        {"game2147483647:A", game(INT_MAX, "A")},
        // Only the form a writer makes names a game.
        {"game2147483648:A", std::nullopt},
        {"game99999999999999999999:A", std::nullopt},
        {"game01:A", std::nullopt},
        {"game00:A", std::nullopt},
        {"game+1:A", std::nullopt},
        {"game-1:A", std::nullopt},
        {"game\xef\xbc\x91:A", std::nullopt}, // a full-width digit
        {"game0:", std::nullopt},
        {"game:A", std::nullopt},
        {"game1", std::nullopt},
        {"game1A", std::nullopt},
        {"Match", std::nullopt},
        {"match ", std::nullopt},
        {"lineup", std::nullopt},
        {"zz:other", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [key, part] : cases) {
        const QString text = QString::fromUtf8(key);
        EXPECT_EQ(match_parts::parsePartKey(text), part) << key;
        if (part) {
            EXPECT_EQ(match_parts::keyText(*part), text) << key;
        }
    }

    // Every part a match is cut into reads back as that part.
    const LeagueMatch match = twoTeamMatch(3);
    for (const auto& [key, text] : matchPartsJson(match)) {
        const std::optional<PartKey> part = match_parts::parsePartKey(key);
        ASSERT_TRUE(part) << key.toStdString();
        EXPECT_EQ(match_parts::keyText(*part), key);
    }
}
