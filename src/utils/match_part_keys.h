#pragma once
// The keys of a match's parts, as its revision stamps name them: "match",
// "lineup:<team id>" and "game<g>:<team id>" (g the zero-based position in
// the match's games, written without leading zeros; a game part names a
// team). Merging and the write rule both read keys here, so a key names the
// same part, or none, for both. Pure.
#include <QString>
#include <optional>

namespace velmora::match_parts {

enum class PartKind { match, lineup, game };

struct PartKey {
    PartKind kind = PartKind::match;
    QString teamId; // lineup and game
    int game = 0;   // game
    bool operator==(const PartKey&) const = default;
};

QString matchKey();
QString lineupKey(const QString& teamId);
QString gameKey(int game, const QString& teamId);
QString keyText(const PartKey& key);

// The part a key names; none for any other text (it names no part).
std::optional<PartKey> parsePartKey(const QString& key);

} // namespace velmora::match_parts
