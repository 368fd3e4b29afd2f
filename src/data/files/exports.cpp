/*
 * Turns club data into files and reads a backup back in. Backups and PDFs are written by the save
 * helpers of file_export_target_io, which pick a free name and return the path really used.
 * Picking a backup checks size, presence of data and UTF-8 in that order, but does not parse the
 * JSON. Printing renders the PDF once, then hands the same bytes to the print service or to a
 * saved file.
 */
#include "data/files/exports.h"

#include <QStringDecoder>

#include "data/async/background.h"
#include "models/date_time.h"

namespace velmora {

namespace {

QString unavailableMessage(const QString& path)
{
    return QStringLiteral("Print dialog unavailable in this session. Scorecard saved to ") + path
           + QStringLiteral(". Stop and rerun the app to enable printing.");
}

QString platformErrorMessage(const QString& path)
{
    return QStringLiteral("Printing is unavailable on this device right now. Scorecard saved to ") + path
           + QStringLiteral(".");
}

} // namespace

// The JSON is built on the calling thread, before the task is returned; only the write runs in the
// background. The final true gives the file owner-only permissions.
QCoro::Task<QString> exportBackupFile(ExportTargets targets, Json snapshot, DateTime at, QString label)
{
    // A backup holds the admin PIN and the paired devices' records.
    return saveTextExport(std::move(targets), backupFileName(label, at), buildBackupJson(snapshot), true);
}

QCoro::Task<std::optional<PickedBackupFile>> pickBackupFile(ExportTargets targets)
{
    if (!targets.filePicker)
        throw StateError(QStringLiteral("No file picker is available on this device."));
    QStringList extensions{QStringLiteral("json")};
    const std::optional<PickedFile> picked =
        co_await targets.filePicker->pickSingleFileUpTo(std::move(extensions), maxBackupFileBytes);
    if (!picked)
        co_return std::nullopt;
    // Must come before the test for missing bytes: pickSingleFileUpTo drops the bytes of an
    // oversized file, which would otherwise be reported as no data received.
    if (picked->tooLarge)
        throw FormatException(QStringLiteral("Backup file must be under 1 GB."));
    if (!picked->bytes)
        throw FormatException(QStringLiteral("No backup file data was received."));
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString content = decoder.decode(*picked->bytes);
    if (decoder.hasError()) {
        // A backup cut off inside a letter of several bytes, or damaged in
        // one, still begins as a backup.
        constexpr qsizetype kStartBytes = 64 * 1024;
        // The cut at 65536 bytes may split a letter, but fromUtf8 puts replacement characters
        // there instead of failing, so the start stays readable.
        if (beginsAsBackup(QString::fromUtf8(picked->bytes->left(kStartBytes))))
            throw FormatException(damagedBackupMessage());
        throw FormatException(QStringLiteral("%1 is not a Velmora backup: it is not a text file.").arg(picked->name));
    }
    co_return PickedBackupFile{std::move(content), picked->name};
}

QCoro::Task<QByteArray> buildScorecardPdfBytes(QString leagueName, LeagueMatch match, BowlerNames bowlerNames,
                                               QString team1Name, QString team2Name)
{
    // Not a coroutine itself: the worker owns its copies of the records.
    auto render = [leagueName = std::move(leagueName), match = std::move(match), bowlerNames = std::move(bowlerNames),
                   team1Name = std::move(team1Name), team2Name = std::move(team2Name)] {
        return renderScorecardPdf(leagueName, match, bowlerNames, team1Name, team2Name);
    };
    return runInBackground(std::move(render));
}

QCoro::Task<QString> printScorecardPdf(ExportTargets targets, QString leagueName, LeagueMatch match,
                                       BowlerNames bowlerNames, QString team1Name, QString team2Name, DateTime at)
{
    const QString name = scorecardFileName(at);
    const QByteArray bytes = co_await buildScorecardPdfBytes(
        std::move(leagueName), std::move(match), std::move(bowlerNames), std::move(team1Name), std::move(team2Name));
    // Stands when there is no print service; replaced below only after a platform error.
    QString (*message)(const QString&) = unavailableMessage;
    if (targets.printService) {
        // A platform error from the print service saves the document instead;
        // any other failure is the caller's.
        bool platformError = false;
        try {
            co_await targets.printService->printPdf(bytes, name);
        } catch (const PrintPlatformError&) {
            // C++ forbids co_await inside a catch handler, so the flag carries the failure out to
            // the save below.
            platformError = true;
        }
        if (!platformError)
            co_return QStringLiteral("Print dialog opened for the scorecard.");
        message = platformErrorMessage;
    }
    // The message needs this returned path, since a taken name gets _2, _3 and so on before its
    // extension.
    const QString path = co_await saveBinaryExport(targets, name, bytes);
    co_return message(path);
}

} // namespace velmora
