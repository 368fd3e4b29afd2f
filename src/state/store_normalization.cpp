/*
 * Brings club records into a consistent form: each function takes a record by value or const
 * reference and returns the corrected result, so the caller has to store it. Settings win over the
 * copies of the display port and admin PIN held in other records, and a league's id lists are
 * rebuilt from what the caller passes in. Matches and sessions are checked against the device map,
 * so that map must be complete before they are normalized. For a backup from another device,
 * isForeignBackup() decides and reownForeignBackup() then rewrites the ids.
 */
#include "state/store_normalization.h"

#include <algorithm>
#include <limits>

#include "data/sync/match_write_access.h"
#include "models/record_support.h"
#include "utils/input_formatters.h"

namespace velmora::normalization {

BowlingClub normalizeClub(BowlingClub club, const ApplicationSettings& settings)
{
    club.phone = formatUsPhoneNumber(club.phone);
    club.tvDisplayPort = settings.tvDisplayPort;
    return club;
}

DeviceAccessConfig normalizeAccessSettings(DeviceAccessConfig access, const ApplicationSettings& settings)
{
    access.adminPin = settings.adminPin;
    access.tvDisplayPort = settings.tvDisplayPort;
    return access;
}

Player normalizePlayer(Player player)
{
    player.firstName = normalizePersonName(player.firstName);
    player.lastName = normalizePersonName(player.lastName);
    player.phone = formatUsPhoneNumber(player.phone);
    player.email = normalizeEmailAddress(player.email);
    return player;
}

// Digits are joined wherever they stand in the id, so "A1B2" gives 12, and leading zeros add
// nothing.
qint64 playerSequenceFromId(const QString& playerId)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    bool any = false;
    for (QChar c : playerId) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        any = true;
        const int digit = c.unicode() - '0';
        // Tested before multiplying, because signed overflow is undefined: value * 10 + digit fits
        // exactly when value is at most (max - digit) / 10.
        if (value > (max - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return any ? value : 0;
}

QList<int> normalizeAbsenteeScores(AbsenteeScoreMode mode, const QList<int>& scores)
{
    // Must come first, as the static branch reads scores.first().
    if (scores.isEmpty())
        return {0};
    if (mode == AbsenteeScoreMode::staticScore)
        return {std::clamp(scores.first(), 0, 12)};
    QList<int> out;
    for (int i = 0; i < scores.size() && i < 6; ++i)
        out.append(std::clamp(scores[i], 0, 12));
    return out;
}

League normalizeLeague(League league, const QList<Team>& teamsOfLeague, const QStringList& gameIds)
{
    QList<Team> teams = teamsOfLeague;
    // Stable, so teams sharing a number keep the order in which they were passed in.
    std::stable_sort(teams.begin(), teams.end(),
                     [](const Team& a, const Team& b) { return a.teamNumber < b.teamNumber; });
    QStringList teamIds;
    int highestNumber = 0;
    for (const Team& team : teams) {
        teamIds.append(team.id);
        highestNumber = std::max(highestNumber, team.teamNumber);
    }
    league.teamIds = teamIds;
    league.gameIds = gameIds;
    // Highest number 7 gives 8; a league without teams gives 1.
    league.teamNumberSequence = std::max(highestNumber + 1, 1);
    // The upper bound is raised to at least 1 because std::clamp needs low <= high; with
    // totalWeeks 0 the week becomes 1.
    league.currentWeek = std::clamp(league.currentWeek, 1, std::max(league.totalWeeks, 1));
    league.gamesPerNight = std::clamp(league.gamesPerNight, 1, 3);
    league.requiredLineupSize = 6;
    league.absenteeScores = normalizeAbsenteeScores(league.absenteeScoreMode, league.absenteeScores);
    return league;
}

std::optional<QString> trimmedId(const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    const QString trimmed = trimText(*id);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

LeagueMatch normalizeMatch(LeagueMatch match, const RecordMap<ClubDevice>& devices, const RecordMap<Team>& teams)
{
    const std::optional<QString> owner = match_writes::ownerOf(match);
    // The claim time goes together with the owner, so no claim time outlives a dropped owner.
    if (owner && !devices.contains(*owner)) {
        match.ownerDeviceId.reset();
        match.ownerClaimedAt.reset();
    }
    // Old files carry league matches without a league id; an open match has
    // none on purpose and must not become its teams' league match.
    if (!match.leagueId && match.gameType == MatchType::league) {
        const auto team1 = teams.find(match.team1Id);
        const auto team2 = teams.find(match.team2Id);
        if (team1 != teams.end() && team2 != teams.end() && team1->second.leagueId == team2->second.leagueId)
            match.leagueId = team1->second.leagueId;
    }
    return match;
}

ClubSession normalizeSession(const ClubSession& session, const RecordMap<ClubDevice>& devices)
{
    const std::optional<QString> host = trimmedId(session.hostDeviceId);
    // An unknown host discards the whole session, not just the host id; a session with no host or
    // a blank one passes through unchanged.
    if (host && !devices.contains(*host))
        return ClubSession{};
    return session;
}

bool isForeignBackup(const AppSnapshot& snapshot, const QString& currentDeviceId)
{
    const QString current = trimText(currentDeviceId);
    const QString incoming = trimText(snapshot.deviceAccess.deviceId);
    return !current.isEmpty() && !incoming.isEmpty() && current != incoming;
}

// Call only when isForeignBackup() is true: with equal ids the erase would drop this device's own
// record. No record is added for the current id, and normalizeMatch() and normalizeSession() drop
// ids that have none, so it must be in `devices` before they run.
AppSnapshot reownForeignBackup(AppSnapshot snapshot, const QString& currentDeviceId)
{
    const QString current = trimText(currentDeviceId);
    const QString incoming = trimText(snapshot.deviceAccess.deviceId);
    snapshot.devices.erase(incoming);
    if (trimmedId(snapshot.session.hostDeviceId) == incoming)
        snapshot.session.hostDeviceId = current;
    for (auto it = snapshot.matches.begin(); it != snapshot.matches.end(); ++it) {
        if (match_writes::ownerOf(it->second) == incoming)
            it.value().ownerDeviceId = current;
    }
    snapshot.deviceAccess.deviceId = current;
    return snapshot;
}

} // namespace velmora::normalization
