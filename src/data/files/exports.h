#pragma once
// Files the user takes away: the backup of the whole club state, and the
// scorecard PDF of a match (printed, or saved when printing is unavailable).
// The formats are utils/export_utils; this writes, picks and prints them.
#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/files/file_export_target_io.h"
#include "models/json.h"
#include "models/match_models.h"
#include "utils/export_utils.h"

namespace velmora {

// Writes the backup to the documents folder under a name of `label` and
// the time `at`; completes with the full path.
QCoro::Task<QString> exportBackupFile(ExportTargets targets, Json snapshot, DateTime at,
                                      QString label = QStringLiteral("backup"));

struct PickedBackupFile {
    QString content;
    QString name; // without folder
    bool operator==(const PickedBackupFile&) const = default;
};

// The largest backup file a restore reads: a club of eleven years of matches fits
// well within it, and a file chosen by mistake cannot exhaust the memory.
inline constexpr qint64 maxBackupFileBytes = qint64(1024) * 1024 * 1024;

// Lets the user choose one .json file and reads it; none when the user chose
// nothing. FormatException when no content came, the file is larger than
// maxBackupFileBytes or it is not UTF-8; StateError when the device has no
// file picker.
QCoro::Task<std::optional<PickedBackupFile>> pickBackupFile(ExportTargets targets);

// The scorecard PDF, built off the calling thread.
QCoro::Task<QByteArray> buildScorecardPdfBytes(QString leagueName, LeagueMatch match, BowlerNames bowlerNames,
                                               QString team1Name, QString team2Name);

// Opens the print dialog for the scorecard, or saves it to the documents
// folder (named by the time `at`) when printing is unavailable; completes
// with the user's message.
QCoro::Task<QString> printScorecardPdf(ExportTargets targets, QString leagueName, LeagueMatch match,
                                       BowlerNames bowlerNames, QString team1Name, QString team2Name, DateTime at);

} // namespace velmora
