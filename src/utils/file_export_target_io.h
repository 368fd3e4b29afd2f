#pragma once
// Where exported files go and the platform services behind them: the
// documents folder, the file picker and the print service. The domain sees
// only these small interfaces; the app installs the Qt implementations and
// tests install scripted ones.
#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "models/errors.h"

namespace velmora {

// A file system failure while exporting ("FileSystemException: ...").
class FileSystemError : public VelmoraError {
public:
    explicit FileSystemError(const QString& message)
        : VelmoraError(QStringLiteral("FileSystemException: "), message) {}
};

// --- Documents folder ------------------------------------------------------------

// The user's documents folder as the platform reports it (created when
// missing); FileSystemError when there is none.
QString exportDirectory();
// Replaces the documents folder; an empty text restores the platform's.
void setExportDirectoryForTesting(const QString& path);

// Writes the text as UTF-8 (or the bytes) to a new file in the documents
// folder and completes with its full path. An existing file is never
// replaced: when the name is taken, the first free "name_2.ext", "name_3.ext"
// ... is used. The file name must be a plain name without folders.
QFuture<QString> saveTextExport(const QString& fileName, const QString& text);
QFuture<QString> saveBinaryExport(const QString& fileName, const QByteArray& bytes);

// --- File picker -------------------------------------------------------------------

struct PickedFile {
    QString name;                    // without folder
    std::optional<QByteArray> bytes; // none when the picker gave no content
};

class FilePicker {
public:
    virtual ~FilePicker() = default;
    // One file with one of the extensions (without dots); none when the user
    // cancels. With `withData` the file's content comes along.
    virtual QFuture<std::optional<PickedFile>> pickSingleFile(const QStringList& extensions, bool withData) = 0;
};

void setFilePicker(std::shared_ptr<FilePicker> picker);
std::shared_ptr<FilePicker> filePicker();

// --- Print service -------------------------------------------------------------------

// The printing service reported a platform error; the document is saved instead.
class PrintPlatformError : public VelmoraError {
public:
    explicit PrintPlatformError(const QString& message)
        : VelmoraError(QStringLiteral("PlatformException: "), message) {}
};

class PdfPrintService {
public:
    virtual ~PdfPrintService() = default;
    // Opens the system print dialog for the PDF document under `name`;
    // completes when the dialog has closed, printed or not.
    virtual QFuture<void> printPdf(const QByteArray& pdf, const QString& name) = 0;
};

// None when the running program has no printing service.
void setPdfPrintService(std::shared_ptr<PdfPrintService> service);
std::shared_ptr<PdfPrintService> pdfPrintService();

} // namespace velmora
