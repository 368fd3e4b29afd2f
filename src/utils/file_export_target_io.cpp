/*
 * Writes exported text or bytes to a new file on a pool thread and reports the path or the failure
 * through a future. Both save functions end in one helper, which checks the name and finds the
 * folder on the caller's thread, then leaves the disk work to the worker. The folder override, the
 * picker and the print service sit in one shared record behind a mutex. Setters may therefore be
 * called from other threads, and getters hand out copies.
 */
#include "utils/file_export_target_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

namespace velmora {

namespace {

// The mutex guards the three fields below it; code here copies a value out under the lock and
// works on the copy.
struct Services {
    QMutex mutex;
    QString exportDirectory;
    std::shared_ptr<FilePicker> picker;
    std::shared_ptr<PdfPrintService> printer;
};

Services& services()
{
    // A function-local static is built on first use, and C++ makes that step thread-safe.
    static Services s;
    return s;
}

bool isPlainFileName(const QString& name)
{
    // A separator or a dot name would make the joined path point at another folder or at a folder
    // itself.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
}

// "name_2.ext" for the second try, and so on.
QString numberedName(const QString& fileName, int n)
{
    if (n <= 1)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The number goes before the last dot, so "a.b.json" becomes "a.b_2.json". A name whose only
    // dot comes first has no stem, so ".json" becomes ".json_2".
    if (dot <= 0)
        return fileName + QStringLiteral("_%1").arg(n);
    return fileName.left(dot) + QStringLiteral("_%1").arg(n) + fileName.mid(dot);
}

// Creates the file exclusively under the first free name, so an export never
// replaces another, even when two run at the same moment.
QString writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes)
{
    for (int n = 1; n < 10000; ++n) {
        const QString path = QDir(folder).filePath(numberedName(fileName, n));
        QFile file(path);
        // NewOnly makes the check and the creation one step; a separate exists() test first would
        // let two exports choose the same name.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name moves on to the next number. Other failures, such as a folder
            // without write permission, would repeat for each number, so they end the loop at
            // once.
            if (QFileInfo::exists(path))
                continue;
            throw FileSystemError(QStringLiteral("Cannot create file, path = '%1' (%2)")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        // QFile buffers its writes, so a full disk may show up only at the flush.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            // The error text is copied first because close() and remove() can reset it.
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

QFuture<QString> saveExport(const QString& fileName, QByteArray bytes)
{
    // QPromise can only be moved; the shared pointer lets both the worker and the outer catch
    // reach it.
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    try {
        if (!isPlainFileName(fileName))
            throw ArgumentError(QStringLiteral("Export file names cannot name a folder."), QStringLiteral("fileName"));
        const QString folder = exportDirectory();
        QThreadPool::globalInstance()->start([promise, folder, fileName, bytes = std::move(bytes)] {
            try {
                promise->addResult(writeNewFile(folder, fileName, bytes));
            } catch (...) {
                // An exception must not leave a pool task, so it travels to the future and is
                // rethrown where the result is read.
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    } catch (...) {
        promise->setException(std::current_exception());
        promise->finish();
    }
    return future;
}

} // namespace

QString exportDirectory()
{
    // The lock covers only the read, so the slow folder creation below does not hold up the other
    // services.
    QString folder;
    {
        QMutexLocker lock(&services().mutex);
        folder = services().exportDirectory;
    }
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        throw FileSystemError(QStringLiteral("No documents folder is available on this device."));
    if (!QDir().mkpath(folder))
        throw FileSystemError(
            QStringLiteral("Cannot create directory, path = '%1'").arg(QDir::toNativeSeparators(folder)));
    return folder;
}

void setExportDirectoryForTesting(const QString& path)
{
    QMutexLocker lock(&services().mutex);
    services().exportDirectory = path;
}

QFuture<QString> saveTextExport(const QString& fileName, const QString& text)
{
    return saveExport(fileName, text.toUtf8());
}

QFuture<QString> saveBinaryExport(const QString& fileName, const QByteArray& bytes)
{
    return saveExport(fileName, bytes);
}

void setFilePicker(std::shared_ptr<FilePicker> picker)
{
    QMutexLocker lock(&services().mutex);
    services().picker = std::move(picker);
}

std::shared_ptr<FilePicker> filePicker()
{
    QMutexLocker lock(&services().mutex);
    // The returned pointer keeps the picker alive for the caller even if another is installed
    // meanwhile.
    return services().picker;
}

void setPdfPrintService(std::shared_ptr<PdfPrintService> service)
{
    QMutexLocker lock(&services().mutex);
    services().printer = std::move(service);
}

std::shared_ptr<PdfPrintService> pdfPrintService()
{
    QMutexLocker lock(&services().mutex);
    return services().printer;
}

} // namespace velmora
