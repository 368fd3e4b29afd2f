#pragma once
// Where exported files go and the platform services behind them: the
// documents folder, the file picker and the print service. The composition
// root hands in the Qt implementations; tests hand in scripted ones.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/errors.h"

namespace velmora {

// A file system failure while exporting ("FileSystemException: ..."). An
// export's failure also says what could not be done, to which file, and
// why, as far as the folder shows it, so it can be told in plain words.
class FileSystemError : public VelmoraError {
public:
    // What could not be done.
    enum class Step {
        other,      // only the message tells
        makeFolder, // `path` is the folder that was to be made
        saveFile,   // `path` is the file that was to be saved
        nameFile,   // every numbered name for the file at `path` is taken
    };
    // Why, as far as the folder or the system's error code shows.
    enum class Cause {
        unknown,       // `systemReason` is all there is
        folderMissing, // the folder `where` does not exist
        notAFolder,    // `where` is a file where a folder should be
        notPermitted,  // this user may not write to the folder `where`
        readOnlyDisk,  // the folder `where` is on a read-only disk
        diskFull,
    };
    struct Details {
        Step step = Step::other;
        QString path;
        Cause cause = Cause::unknown;
        QString where;
        QString systemReason; // the system's own words, may be empty
    };

    explicit FileSystemError(const QString& message) : VelmoraError(QStringLiteral("FileSystemException: "), message) {}
    FileSystemError(const QString& message, Details details) : FileSystemError(message)
    {
        m_details = std::move(details);
    }
    const Details& details() const { return m_details; }

private:
    Details m_details;
};

// What a failure to write `path` in `folder` shows: the cause as far as the
// system's error code (errno; 0 when unknown) and the folder as it is now
// tell, and the system's own reason.
FileSystemError::Details fileSystemFailureDetails(FileSystemError::Step step, const QString& path,
                                                  const QString& folder, int code, const QString& systemReason);

// The printing service reported a platform error; the document is saved instead.
class PrintPlatformError : public VelmoraError {
public:
    explicit PrintPlatformError(const QString& message) : VelmoraError(QStringLiteral("PlatformException: "), message)
    {
    }
};

struct PickedFile {
    QString name;                    // without folder
    std::optional<QByteArray> bytes; // none when the picker gave no content
    // Larger than the caller's limit: never read, so it has no content.
    bool tooLarge = false;
};

class FilePicker {
public:
    virtual ~FilePicker() = default;
    // One file with one of the extensions (without dots); none when the user
    // cancels. With `withData` the file's content comes along.
    virtual QCoro::Task<std::optional<PickedFile>> pickSingleFile(QStringList extensions, bool withData) = 0;
    // Several files, as above; none when the user cancels. A picker that
    // cannot pick several answers none.
    virtual QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(QStringList extensions, bool withData);
    // As the two above with the content, except that a file of more than
    // `maxBytes` comes without content and marked too large: a picker that
    // can tell the size first never reads it.
    virtual QCoro::Task<std::optional<PickedFile>> pickSingleFileUpTo(QStringList extensions, qint64 maxBytes);
    virtual QCoro::Task<std::optional<QList<PickedFile>>> pickFilesUpTo(QStringList extensions, qint64 maxBytes);
    // A folder's full path; none when the user cancels, or when the picker
    // cannot pick folders.
    virtual QCoro::Task<std::optional<QString>> pickFolder();
};

class PdfPrintService {
public:
    virtual ~PdfPrintService() = default;
    // Opens the system print dialog for the PDF document under `name`;
    // completes when the dialog has closed, printed or not.
    virtual QCoro::Task<> printPdf(QByteArray pdf, QString name) = 0;
};

struct ExportTargets {
    QString documentsFolder;                       // empty: the platform's documents folder
    std::shared_ptr<FilePicker> filePicker;        // none: this device has no file picker
    std::shared_ptr<PdfPrintService> printService; // none: printing is unavailable
};

// The documents folder (`folder`, or the platform's when empty), created
// when missing; FileSystemError when there is none.
QString exportDirectory(const QString& folder = {});

// Writes the text as UTF-8 (or the bytes) to a new file in the documents
// folder and completes with its full path. An existing file is never
// replaced: when the name is taken, the first free "name_2.ext", "name_3.ext"
// ... is used. The file name must be a plain name without folders. With
// `ownerOnly` only the user who writes it may read the file.
QCoro::Task<QString> saveTextExport(ExportTargets targets, QString fileName, QString text, bool ownerOnly = false);
QCoro::Task<QString> saveBinaryExport(ExportTargets targets, QString fileName, QByteArray bytes);

} // namespace velmora
