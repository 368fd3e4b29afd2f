#pragma once
// Printing through Qt's print dialog: the PDF's pages are rendered with Qt Pdf
// and painted onto the printer.
#include <QByteArray>

#include "utils/file_export_target_io.h"

class QPrinter;

namespace velmora {

class QtPdfPrintService : public PdfPrintService {
public:
    // PrintPlatformError when the document cannot be read or the printer
    // cannot be opened; the caller then saves the document instead.
    QFuture<void> printPdf(const QByteArray& pdf, const QString& name) override;

    // Paints every page (or the printer's page range) of the document onto
    // an already set-up printer; PrintPlatformError on failure.
    static void printDocument(const QByteArray& pdf, QPrinter& printer);
};

// Makes Qt printing the print service of the scorecards.
void installQtPdfPrintService();

} // namespace velmora
