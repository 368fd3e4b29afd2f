#include "data/files/file_export_target_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/async/background.h"

namespace velmora {

namespace {

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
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

// Creates the file exclusively under the first free name, so an export never
// replaces another, even when two run at the same moment.
QString writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes, bool ownerOnly)
{
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                        QFile::ReadOther | QFile::WriteOther;
    const QFile::Permissions permissions = ownerOnly ? QFile::ReadOwner | QFile::WriteOwner : everyone;
    for (int n = 1; n < 10000; ++n) {
        const QString path = QDir(folder).filePath(numberedName(fileName, n));
        QFile file(path);
        // Created with its permissions, so no other user can open it in between.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)) {
            if (QFileInfo::exists(path))
                continue;
            throw FileSystemError(QStringLiteral("Cannot create file, path = '%1' (%2)")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString error = file.errorString();
            file.close();
            file.remove();
            throw FileSystemError(
                QStringLiteral("Cannot write file, path = '%1' (%2)").arg(QDir::toNativeSeparators(path), error));
        }
        file.close();
        return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    }
    throw FileSystemError(QStringLiteral("No free file name for '%1'").arg(fileName));
}

QCoro::Task<QString> saveExport(ExportTargets targets, QString fileName, QByteArray bytes, bool ownerOnly)
{
    if (!isPlainFileName(fileName))
        throw ArgumentError(QStringLiteral("Export file names cannot name a folder."), QStringLiteral("fileName"));
    const QString folder = exportDirectory(targets.documentsFolder);
    auto write = [folder, fileName, bytes = std::move(bytes), ownerOnly] {
        return writeNewFile(folder, fileName, bytes, ownerOnly);
    };
    QString path = co_await runInBackground(std::move(write));
    co_return path;
}

} // namespace

QString exportDirectory(const QString& chosen)
{
    QString folder = chosen;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        throw FileSystemError(QStringLiteral("No documents folder is available on this device."));
    if (!QDir().mkpath(folder))
        throw FileSystemError(
            QStringLiteral("Cannot create directory, path = '%1'").arg(QDir::toNativeSeparators(folder)));
    return folder;
}

QCoro::Task<std::optional<QList<PickedFile>>> FilePicker::pickFiles(QStringList, bool) { co_return std::nullopt; }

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

QCoro::Task<std::optional<QString>> FilePicker::pickFolder() { co_return std::nullopt; }

QCoro::Task<QString> saveTextExport(ExportTargets targets, QString fileName, QString text, bool ownerOnly)
{
    return saveExport(std::move(targets), std::move(fileName), text.toUtf8(), ownerOnly);
}

QCoro::Task<QString> saveBinaryExport(ExportTargets targets, QString fileName, QByteArray bytes)
{
    return saveExport(std::move(targets), std::move(fileName), std::move(bytes), false);
}

} // namespace velmora
