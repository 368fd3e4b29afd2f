/*
 * Writes the text keys of match parts and takes them apart again. The three writers put a prefix
 * before a team id, and keyText picks the writer from the kind. parsePartKey accepts a game key
 * only in the form gameKey writes, so two different texts cannot name one game part.
 */
#include "utils/match_part_keys.h"

#include <climits>

namespace velmora::match_parts {

namespace {

const QString kMatchPartKey = QStringLiteral("match");
const QString kLineupKeyPrefix = QStringLiteral("lineup:");
const QString kGameKeyPrefix = QStringLiteral("game");

bool isKeyDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString matchKey()
{
    return kMatchPartKey;
}

QString lineupKey(const QString& teamId)
{
    return kLineupKeyPrefix + teamId;
}

QString gameKey(int game, const QString& teamId)
{
    return kGameKeyPrefix + QString::number(game) + QLatin1Char(':') + teamId;
}

QString keyText(const PartKey& key)
{
    switch (key.kind) {
    case PartKind::match: return matchKey();
    case PartKind::lineup: return lineupKey(key.teamId);
    case PartKind::game: return gameKey(key.game, key.teamId);
    }
    return matchKey();
}

std::optional<PartKey> parsePartKey(const QString& key)
{
    // A default PartKey already has the kind match, so it needs no fields.
    if (key == kMatchPartKey)
        return PartKey{};
    if (key.startsWith(kLineupKeyPrefix))
        return PartKey{PartKind::lineup, key.mid(kLineupKeyPrefix.size()), 0};
    if (!key.startsWith(kGameKeyPrefix))
        return std::nullopt;
    const qsizetype first = kGameKeyPrefix.size();
    qsizetype i = first;
    while (i < key.size() && isKeyDigit(key[i]))
        ++i;
    // Only the form a writer makes names a game: digits without a leading
    // zero, a number a game position can be, and a team after the colon.
    if (i == first || (key[first] == QLatin1Char('0') && i > first + 1))
        return std::nullopt;
    // Stopping at the last character also rejects an empty team: "game3:" gives none, "game12:t7"
    // gives game 12 of team t7.
    if (i >= key.size() - 1 || key[i] != QLatin1Char(':'))
        return std::nullopt;
    bool ok = false;
    const qlonglong game = QStringView(key).mid(first, i - first).toLongLong(&ok);
    // The range check must come before the narrowing to int below.
    if (!ok || game > INT_MAX)
        return std::nullopt;
    return PartKey{PartKind::game, key.mid(i + 1), int(game)};
}

} // namespace velmora::match_parts
