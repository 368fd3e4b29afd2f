#pragma once
// Files the user takes away: the backup of the whole club state, and the
// scorecard PDF of a match (printed, or saved when printing is unavailable).
#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QString>
#include <optional>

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

// Writes the backup to the documents folder; completes with the full path.
QFuture<QString> exportBackupFile(const Json& snapshot, const QString& label = QStringLiteral("backup"));

struct PickedBackupFile {
    QString content;
    QString name; // without folder
    bool operator==(const PickedBackupFile&) const = default;
};

// Lets the user choose one .json file and reads it; none when the user chose
// nothing. FormatException when no content came or it is not UTF-8.
QFuture<std::optional<PickedBackupFile>> pickBackupFile();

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
// The same, built off the calling thread.
QFuture<QByteArray> buildScorecardPdfBytes(const QString& leagueName, const LeagueMatch& match,
                                           const BowlerNames& bowlerNames, const QString& team1Name,
                                           const QString& team2Name);

// Opens the print dialog for the scorecard, or saves it to the documents
// folder when printing is unavailable; completes with the user's message.
QFuture<QString> printScorecardPdf(const QString& leagueName, const LeagueMatch& match,
                                   const BowlerNames& bowlerNames, const QString& team1Name,
                                   const QString& team2Name);

} // namespace velmora
