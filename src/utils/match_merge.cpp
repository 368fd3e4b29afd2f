/*
 * Splits a match into parts that carry their own revision stamps, so that copies edited on
 * different devices can be joined part by part. The parts are the match header, each team's lineup
 * and each team's score in a game. Stamping compares the JSON text of the parts in two copies,
 * then raises the revision of a changed part or puts the earlier content back. Merging compares
 * only the stamps and takes each part from the newer copy. Both finish by working out game
 * completion again and sorting the stamps by key.
 */
#include "utils/match_merge.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "models/record_support.h"
#include "utils/match_part_keys.h"

namespace velmora {
namespace {

using match_parts::PartKind;

// A part without a stamp counts as a default revision, so callers can compare without checking for
// the key.
MatchPartRevision revisionOf(const LeagueMatch& copy, const QString& key)
{
    const auto it = copy.syncRevisions.find(key);
    return it == copy.syncRevisions.end() ? MatchPartRevision{} : it->second;
}

// The pointer leads into the given copy and is valid only while that copy lives unchanged. It is
// null when the game or the team is not there.
const TeamGameScore* teamScore(const LeagueMatch& copy, qsizetype g, const QString& teamId)
{
    if (g < 0 || g >= copy.gameSets.size())
        return nullptr;
    for (const TeamGameScore& score : copy.gameSets[g].teamScores)
        if (score.teamId == teamId)
            return &score;
    return nullptr;
}

bool allFramesComplete(const MatchGame& game)
{
    for (const TeamGameScore& score : game.teamScores)
        for (const ScoreFrame& frame : score.frames)
            if (!frame.isComplete)
                return false;
    return true;
}

// The flag is derived from the frames because scores may come from two copies, and then neither
// copy's own flag need fit the result.
LeagueMatch withDerivedGameCompletion(LeagueMatch match)
{
    for (MatchGame& game : match.gameSets)
        game.isComplete = allFramesComplete(game);
    return match;
}

MatchRevisionMap sortedRevisions(const MatchRevisionMap& revisions)
{
    // Sorting by key makes the insertion order independent of which copy a stamp came from.
    std::vector<std::pair<QString, MatchPartRevision>> entries(revisions.begin(), revisions.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    MatchRevisionMap out;
    out.reserve(entries.size());
    for (auto& [key, revision] : entries)
        out.insert({std::move(key), std::move(revision)});
    return out;
}

// The target with the part named by `key` taken from the source.
LeagueMatch copyPart(const LeagueMatch& source, const LeagueMatch& target, const QString& key)
{
    const std::optional<match_parts::PartKey> part = match_parts::parsePartKey(key);
    if (!part)
        return target;
    LeagueMatch out = target;
    switch (part->kind) {
    case PartKind::match:
        // The header has no field list of its own: everything comes from the source, then the
        // parts with their own keys and the stamps are put back from the target. A new match field
        // therefore travels with the header unless it is restored here too.
        out = source;
        out.team1LineupIds = target.team1LineupIds;
        out.team2LineupIds = target.team2LineupIds;
        out.team1LineupSlots = target.team1LineupSlots;
        out.team2LineupSlots = target.team2LineupSlots;
        out.gameSets = target.gameSets;
        out.syncRevisions = target.syncRevisions;
        break;
    case PartKind::lineup:
        // The ids and the slots share one key and must move together. A team that plays on neither
        // side of the target changes nothing.
        if (part->teamId == target.team1Id) {
            out.team1LineupIds = source.team1LineupIds;
            out.team1LineupSlots = source.team1LineupSlots;
        } else if (part->teamId == target.team2Id) {
            out.team2LineupIds = source.team2LineupIds;
            out.team2LineupSlots = source.team2LineupSlots;
        }
        break;
    case PartKind::game:
        // Only existing entries are replaced; a game or team missing from the target is not added.
        // teamScore also turns down a negative game number, which keeps the index below in range.
        if (const TeamGameScore* score = teamScore(source, part->game, part->teamId);
            score && part->game < target.gameSets.size())
            for (TeamGameScore& s : out.gameSets[part->game].teamScores)
                if (s.teamId == part->teamId)
                    s = *score;
        break;
    }
    return out;
}

void putText(MatchPartTexts& texts, const QString& key, std::string text)
{
    // A repeated key keeps its first place and takes the later text.
    texts[key] = std::move(text);
}

} // namespace

MatchPartTexts matchPartsJson(const LeagueMatch& match)
{
    MatchPartTexts texts;

    // Scores and stamps are emptied so that a change in them does not count as a change of the
    // header.
    LeagueMatch head = match;
    head.gameSets.clear();
    head.syncRevisions.clear();
    Json headJson = head.toJson();
    for (const char* key : {"team1LineupIds", "team2LineupIds", "team1LineupSlots", "team2LineupSlots"})
        headJson.erase(key);
    // The header keeps just the game indexes, so adding, removing or reordering games changes it,
    // while entering a score does not. A game's completion flag is in no part text, since it is
    // derived.
    Json indexes = Json::array();
    for (const MatchGame& game : match.gameSets)
        indexes.push_back(game.index);
    headJson["gameSets"] = std::move(indexes);
    putText(texts, match_parts::matchKey(), headJson.dump());

    for (const QString& teamId : {match.team1Id, match.team2Id}) {
        Json lineup = Json::object();
        lineup["ids"] = stringListJson(match.lineupForTeam(teamId));
        lineup["slots"] = recordListJson(match.lineupSlotsForTeam(teamId));
        putText(texts, match_parts::lineupKey(teamId), lineup.dump());
    }

    for (qsizetype g = 0; g < match.gameSets.size(); ++g) {
        for (const TeamGameScore& score : match.gameSets[g].teamScores) {
            Json part = Json::object();
            part["teamId"] = score.teamId;
            part["frames"] = recordListJson(score.frames);
            // The key uses the game's position in the list, not its index field, and teamScore
            // looks it up by position as well.
            putText(texts, match_parts::gameKey(int(g), score.teamId), part.dump());
        }
    }
    return texts;
}

LeagueMatch stampMatchRevisions(const LeagueMatch* previous, const MatchPartWriteRule& mayWrite,
                                const LeagueMatch& next, const QString& deviceId)
{
    const MatchPartTexts nextTexts = matchPartsJson(next);
    // Without a previous copy this map is empty, so each part of the next copy counts as changed.
    const MatchPartTexts previousTexts = previous ? matchPartsJson(*previous) : MatchPartTexts{};
    MatchRevisionMap revisions = next.syncRevisions;
    LeagueMatch result = next;

    for (const auto& [key, text] : nextTexts) {
        const auto before = previousTexts.find(key);
        if (before != previousTexts.end() && before->second == text)
            continue;
        // An empty rule permits nothing, so changed parts then take the path below.
        if (mayWrite && mayWrite(key)) {
            // The new number must exceed what either copy knows: with 3 in next and 5 in previous
            // it becomes 6. Counting in 64 bits keeps the step past INT_MAX from overflowing
            // before the cap applies.
            qint64 known = revisionOf(next, key).rev;
            if (previous)
                known = std::max<qint64>(known, revisionOf(*previous, key).rev);
            revisions.insert_or_assign(key, MatchPartRevision{int(std::min<qint64>(known + 1, INT_MAX)), deviceId});
            continue;
        }
        // With no earlier content to return to, the part stays as it is in next and gets no new
        // stamp.
        if (!previous || before == previousTexts.end())
            continue;
        // A part this device may not write goes back to the last copy it
        // sent or accepted.
        result = copyPart(*previous, result, key);
        // The stamp goes back together with the content. Otherwise a stamp from next would
        // describe content that has just been replaced.
        const auto stamp = previous->syncRevisions.find(key);
        if (stamp != previous->syncRevisions.end())
            revisions.insert_or_assign(key, stamp->second);
        else
            revisions.erase(key);
    }

    // This must follow the loop, because restored scores can change whether a game is complete.
    result = withDerivedGameCompletion(std::move(result));
    result.syncRevisions = sortedRevisions(revisions);
    return result;
}

LeagueMatch mergeMatchParts(const LeagueMatch& local, const LeagueMatch& remote)
{
    // A copy without stamps cannot be compared part by part, so the remote copy is taken whole.
    if (local.syncRevisions.empty() || remote.syncRevisions.empty())
        return remote;

    // The remote copy wins unless the local stamp is newer. The result is a reference to one of
    // the two arguments, which the address comparison below relies on.
    const auto pick = [&](const QString& key) -> const LeagueMatch& {
        return revisionOf(local, key).isNewerThan(revisionOf(remote, key)) ? local : remote;
    };

    const LeagueMatch& base = pick(match_parts::matchKey());
    const LeagueMatch& other = &base == &local ? remote : local;
    LeagueMatch merged = base;

    for (const QString& teamId : {base.team1Id, base.team2Id}) {
        const QString key = match_parts::lineupKey(teamId);
        merged = copyPart(pick(key), merged, key);
    }

    // The base decides which games and teams exist; only the scores are chosen one by one. If the
    // base has three games and the other copy four, the result has three.
    QList<MatchGame> games;
    games.reserve(base.gameSets.size());
    for (qsizetype g = 0; g < base.gameSets.size(); ++g) {
        const MatchGame& baseGame = base.gameSets[g];
        MatchGame game;
        game.index = baseGame.index;
        game.isComplete = baseGame.isComplete;
        game.teamScores.reserve(baseGame.teamScores.size());
        for (const TeamGameScore& baseScore : baseGame.teamScores) {
            // The copy with the winning stamp may lack this game or team; the score already in the
            // base then stays.
            const TeamGameScore* score =
                teamScore(pick(match_parts::gameKey(int(g), baseScore.teamId)), g, baseScore.teamId);
            if (!score)
                score = teamScore(other, g, baseScore.teamId);
            game.teamScores.append(score ? *score : baseScore);
        }
        games.append(std::move(game));
    }
    merged.gameSets = std::move(games);

    MatchRevisionMap revisions;
    // This follows the same tie rule as pick, so the stamps and the chosen parts agree on the
    // winner.
    const auto newer = [&](const QString& key) {
        const MatchPartRevision mine = revisionOf(local, key);
        const MatchPartRevision theirs = revisionOf(remote, key);
        return mine.isNewerThan(theirs) ? mine : theirs;
    };
    for (const auto& entry : local.syncRevisions)
        revisions.insert_or_assign(entry.first, newer(entry.first));
    // Keys found in the local copy were already compared with both sides above; only those known
    // to the remote alone are left.
    for (const auto& entry : remote.syncRevisions)
        if (!revisions.contains(entry.first))
            revisions.insert({entry.first, newer(entry.first)});

    merged = withDerivedGameCompletion(std::move(merged));
    merged.syncRevisions = sortedRevisions(revisions);
    return merged;
}

bool hasNewerOwnParts(const QString& deviceId, const LeagueMatch& reference, const LeagueMatch& candidate)
{
    if (candidate.syncRevisions.empty() || reference.syncRevisions.empty())
        return false;
    // Only stamps set by this device count, so newer work from another device in the candidate
    // does not make the answer true.
    for (const auto& [key, stamp] : candidate.syncRevisions)
        if (stamp.by == deviceId && stamp.isNewerThan(revisionOf(reference, key)))
            return true;
    return false;
}

} // namespace velmora
