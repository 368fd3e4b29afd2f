#pragma once
// The clean-up rules the store applies to its records after every load or
// installation, and the re-owning of a backup made on another device. Pure
// functions over records; the store walks its maps and stores the results.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/models/app_snapshot.h"

namespace velmora::normalization {

// Phone in the US layout; TV display port from the settings.
BowlingClub normalizeClub(BowlingClub club, const ApplicationSettings& settings);
// Admin PIN and TV display port follow the settings.
DeviceAccessConfig normalizeAccessSettings(DeviceAccessConfig access, const ApplicationSettings& settings);
// Names trimmed, inner white space collapsed and capitalised word by word;
// phone in the US layout; e-mail trimmed and lower-cased.
Player normalizePlayer(Player player);
// The digits of a bowler id as a number: "P0042" -> 42; 0 when there are
// none or they do not fit 64 bits.
qint64 playerSequenceFromId(const QString& playerId);
// Absentee scores: [0] when empty; static mode one score in 0..12; otherwise
// the first six, each in 0..12.
QList<int> normalizeAbsenteeScores(AbsenteeScoreMode mode, const QList<int>& scores);
// A league with its derived fields: team ids (by team number) and game ids
// are the given ones, the team number sequence follows the highest number,
// week, games per night, lineup size and absentee scores within range.
League normalizeLeague(League league, const QList<Team>& teamsOfLeague, const QStringList& gameIds);
// Owner dropped when no device record has it; a league match (a match read
// without a type is one) without any league id takes the league of its two
// teams when both exist and share one. An open match stays without a league.
LeagueMatch normalizeMatch(LeagueMatch match, const RecordMap<ClubDevice>& devices, const RecordMap<Team>& teams);
// The session without a host that names no device.
ClubSession normalizeSession(const ClubSession& session, const RecordMap<ClubDevice>& devices);

// Trimmed id, none when absent or blank.
std::optional<QString> trimmedId(const std::optional<QString>& id);

// A backup made on another device: both ids non-empty (trimmed) and
// different.
bool isForeignBackup(const AppSnapshot& snapshot, const QString& currentDeviceId);
// The backup re-owned by this device: the backup device's own record is
// dropped, its session host role and its matches pass to this device, and
// the access configuration keeps everything but takes this device's id.
AppSnapshot reownForeignBackup(AppSnapshot snapshot, const QString& currentDeviceId);

} // namespace velmora::normalization
