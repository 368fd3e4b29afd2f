#include "data/files/file_export_target_io.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include "data/async/background.h"

#include <cerrno>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

using FsStep = FileSystemError::Step;
using FsCause = FileSystemError::Cause;

// Why writing in `folder` failed: what the system's error code `code` (0
// when unknown) says that the folder cannot show, else what the folder, or
// the nearest part of its path that exists, shows now.
std::pair<FsCause, QString> diagnoseFolder(const QString& folder, int code)
{
    const QString shown = QDir::toNativeSeparators(folder);
#ifdef EDQUOT
    if (code == EDQUOT)
        return {FsCause::diskFull, shown};
#endif
    if (code == ENOSPC)
        return {FsCause::diskFull, shown};
    if (code == EROFS)
        return {FsCause::readOnlyDisk, shown};
    QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (true) {
        const QFileInfo info(at);
        // A link to a folder that is gone (a drive taken away) is a folder
        // that does not exist.
        if (info.isSymLink() && !info.exists())
            return {FsCause::folderMissing, QDir::toNativeSeparators(at)};
        if (info.exists()) {
            if (!info.isDir())
                return {FsCause::notAFolder, QDir::toNativeSeparators(at)};
            if (!info.isWritable() || code == EACCES || code == EPERM)
                return {FsCause::notPermitted, QDir::toNativeSeparators(at)};
            // The folder itself is there: only the code can tell.
            return {at == QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) ? FsCause::unknown
                                                                                : FsCause::folderMissing,
                    shown};
        }
        const QString up = QFileInfo(at).path();
        if (up == at)
            return {FsCause::folderMissing, shown};
        at = up;
    }
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".")
           && name != QLatin1String("..") && !name.contains(QChar(0));
}

// "name_2.ext" for the second try, and so on.
QString numberedName(const QString& fileName, int n)
{
    if (n <= 1)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0)
        return fileName + QStringLiteral("_%1").arg(n);
    return fileName.left(dot) + QStringLiteral("_%1").arg(n) + fileName.mid(dot);
}

// Writes the bytes to a hidden file beside the target and syncs them, so a
// crash or a full disk never leaves a partial file under an export's name.
QString writeTemporary(const QString& folder, const QString& fileName, const QByteArray& bytes,
                       QFile::Permissions permissions)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            QDir(folder).filePath(QStringLiteral(".%1.%2.partial")
                                      .arg(fileName, QString::number(QRandomGenerator::global()->generate(), 36)));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)) {
            const int code = errno;
            if (QFileInfo::exists(path))
                continue;
            const QString target = QDir(folder).filePath(fileName);
            throw FileSystemError(QStringLiteral("Cannot create file, path = '%1' (%2)")
                                      .arg(QDir::toNativeSeparators(target), file.errorString()),
                                  fileSystemFailureDetails(FsStep::saveFile, target, folder, code, file.errorString()));
        }
        bool written = file.write(bytes) == bytes.size() && file.flush();
#ifdef Q_OS_UNIX
        written = written && ::fsync(file.handle()) == 0;
#endif
        if (!written) {
            const int code = errno;
            const QString error = file.errorString();
            file.close();
            file.remove();
            const QString target = QDir(folder).filePath(fileName);
            throw FileSystemError(
                QStringLiteral("Cannot write file, path = '%1' (%2)").arg(QDir::toNativeSeparators(target), error),
                fileSystemFailureDetails(FsStep::saveFile, target, folder, code, error));
        }
        file.close();
        return path;
    }
    throw FileSystemError(QStringLiteral("No free temporary name for '%1'").arg(fileName),
                          {FsStep::nameFile,
                           QDir::toNativeSeparators(QDir(folder).filePath(fileName)),
                           FsCause::unknown,
                           QDir::toNativeSeparators(folder),
                           {}});
}

// Removes the hidden files writeTemporary leaves when the program dies
// between write and rename. Only old ones: another export may be writing
// its own right now.
void removeStalePartials(const QString& folder)
{
    static const QRegularExpression ours(QStringLiteral("^\\..+\\.[0-9a-z]{1,13}\\.partial$"));
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QDirIterator it(folder, {QStringLiteral(".*.partial")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (ours.match(info.fileName()).hasMatch() && info.lastModified().toUTC() < staleBefore)
            QFile::remove(info.filePath());
    }
}

enum class Moved { done, taken, failed };

// Moves `from` to `to` only if nothing is there: one step, so two exports of
// the same second never meet at one name. (QFile::rename checks first and
// renames after, and falls back to copying over the target.)
Moved moveToFreeName(const QString& from, const QString& to, QString& error, int& code)
{
    code = 0;
#ifdef Q_OS_UNIX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Moved::done;
    if (errno == EEXIST)
        return Moved::taken;
    // EINVAL: a file system without the flag; a hard link is as safe.
    if (errno != EINVAL && errno != ENOSYS) {
        code = errno;
        error = qt_error_string(code);
        return Moved::failed;
    }
#endif
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Moved::done;
    }
    if (errno == EEXIST)
        return Moved::taken;
    code = errno;
    error = qt_error_string(code);
    return Moved::failed;
#else
    // Elsewhere the platform's rename refuses an existing target.
    QFile file(from);
    if (file.rename(to))
        return Moved::done;
    if (QFileInfo::exists(to))
        return Moved::taken;
    error = file.errorString();
    return Moved::failed;
#endif
}

// Gives the written file the first free name, so an export never replaces
// another, even when two run at the same moment: the rename never replaces
// an existing file.
QString writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes, bool ownerOnly)
{
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                        | QFile::ReadOther | QFile::WriteOther;
    // Created with its permissions, so no other user can open it in between.
    const QFile::Permissions permissions = ownerOnly ? QFile::ReadOwner | QFile::WriteOwner : everyone;
    removeStalePartials(folder);
    const QString temporary = writeTemporary(folder, fileName, bytes, permissions);
    for (int n = 1; n < 10000; ++n) {
        const QString path = QDir(folder).filePath(numberedName(fileName, n));
        if (QFileInfo::exists(path))
            continue;
        QString error;
        int code = 0;
        const Moved moved = moveToFreeName(temporary, path, error, code);
        if (moved == Moved::taken)
            continue;
        if (moved == Moved::failed) {
            QFile::remove(temporary);
            throw FileSystemError(
                QStringLiteral("Cannot write file, path = '%1' (%2)").arg(QDir::toNativeSeparators(path), error),
                fileSystemFailureDetails(FsStep::saveFile, path, folder, code, error));
        }
        return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    }
    QFile::remove(temporary);
    throw FileSystemError(QStringLiteral("No free file name for '%1'").arg(fileName),
                          {FsStep::nameFile,
                           QDir::toNativeSeparators(QDir(folder).filePath(fileName)),
                           FsCause::unknown,
                           QDir::toNativeSeparators(folder),
                           {}});
}

// The documents folder, made when missing. A failure names the file that
// was to be saved in it, when there is one.
QString exportFolderFor(const QString& chosen, const QString& fileName)
{
    QString folder = chosen;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        throw FileSystemError(QStringLiteral("No documents folder is available on this device."));
    if (!QDir().mkpath(folder)) {
        const int code = errno;
        const QString reason = code ? qt_error_string(code) : QString();
        throw FileSystemError(
            QStringLiteral("Cannot create directory, path = '%1'").arg(QDir::toNativeSeparators(folder)),
            fileName.isEmpty()
                ? fileSystemFailureDetails(FsStep::makeFolder, folder, folder, code, reason)
                : fileSystemFailureDetails(FsStep::saveFile, QDir(folder).filePath(fileName), folder, code, reason));
    }
    return folder;
}

QCoro::Task<QString> saveExport(ExportTargets targets, QString fileName, QByteArray bytes, bool ownerOnly)
{
    if (!isPlainFileName(fileName))
        throw ArgumentError(QStringLiteral("Export file names cannot name a folder."), QStringLiteral("fileName"));
    const QString folder = exportFolderFor(targets.documentsFolder, fileName);
    auto write = [folder, fileName, bytes = std::move(bytes), ownerOnly] {
        return writeNewFile(folder, fileName, bytes, ownerOnly);
    };
    QString path = co_await runInBackground(std::move(write));
    co_return path;
}

} // namespace

FileSystemError::Details fileSystemFailureDetails(FileSystemError::Step step, const QString& path,
                                                  const QString& folder, int code, const QString& systemReason)
{
    const auto [cause, where] = diagnoseFolder(folder, code);
    return {step, QDir::toNativeSeparators(path), cause, where, systemReason};
}

QString exportDirectory(const QString& chosen)
{
    return exportFolderFor(chosen, {});
}

QCoro::Task<std::optional<QList<PickedFile>>> FilePicker::pickFiles(QStringList, bool)
{
    co_return std::nullopt;
}

namespace {

PickedFile withinLimit(PickedFile file, qint64 maxBytes)
{
    if (file.bytes && file.bytes->size() > maxBytes) {
        file.bytes.reset();
        file.tooLarge = true;
    }
    return file;
}

} // namespace

QCoro::Task<std::optional<PickedFile>> FilePicker::pickSingleFileUpTo(QStringList extensions, qint64 maxBytes)
{
    std::optional<PickedFile> picked = co_await pickSingleFile(std::move(extensions), true);
    if (picked)
        picked = withinLimit(std::move(*picked), maxBytes);
    co_return picked;
}

QCoro::Task<std::optional<QList<PickedFile>>> FilePicker::pickFilesUpTo(QStringList extensions, qint64 maxBytes)
{
    std::optional<QList<PickedFile>> picked = co_await pickFiles(std::move(extensions), true);
    if (picked)
        for (PickedFile& file : *picked)
            file = withinLimit(std::move(file), maxBytes);
    co_return picked;
}

QCoro::Task<std::optional<QString>> FilePicker::pickFolder()
{
    co_return std::nullopt;
}

QCoro::Task<QString> saveTextExport(ExportTargets targets, QString fileName, QString text, bool ownerOnly)
{
    return saveExport(std::move(targets), std::move(fileName), text.toUtf8(), ownerOnly);
}

QCoro::Task<QString> saveBinaryExport(ExportTargets targets, QString fileName, QByteArray bytes)
{
    return saveExport(std::move(targets), std::move(fileName), std::move(bytes), false);
}

} // namespace velmora
