#pragma once
// The formats of the files the user takes away: the backup of the whole club
// state and the scorecard PDF of a match. Writing, picking and printing them
// is data/files/exports.
#include <QByteArray>
#include <QHash>
#include <QString>

#include "models/date_time.h"
#include "models/json.h"
#include "models/match_models.h"

namespace velmora {

// --- Backup file -------------------------------------------------------------------

// The snapshot JSON indented by two spaces, keys in the snapshot's order.
QString buildBackupJson(const Json& snapshot);
// "Pre Restore!" gives "pre_restore"; a label without letters or digits
// gives "backup".
QString backupLabelSlug(const QString& label);
// Local time as "yyyyMMdd_HHmmss".
QString exportTimestamp(const DateTime& time);
// "velmora_" + slug + "_" + time stamp + ".json".
QString backupFileName(const QString& label, const DateTime& time);
// Whether text begins as a backup does: an object whose first member is one
// a backup holds. A backup cut off in the copy (a full stick, a download
// stopped half way) or damaged inside still does.
bool beginsAsBackup(const QString& text);
// The format error's message for a backup that begins as one but does not read.
QString damagedBackupMessage();

// --- Scorecard PDF -------------------------------------------------------------------

using BowlerNames = QHash<QString, QString>;

// How a stored ball mark is shown on the scorecard ("S9" as "9s").
QString scorecardDisplayMark(const QString& mark);
// "velmora_scorecard_" + time stamp + ".pdf".
QString scorecardFileName(const DateTime& time);

// One landscape US Letter page per game. StateError when a game lacks a
// team's score or its six frames.
QByteArray renderScorecardPdf(const QString& leagueName, const LeagueMatch& match, const BowlerNames& bowlerNames,
                              const QString& team1Name, const QString& team2Name);

} // namespace velmora
