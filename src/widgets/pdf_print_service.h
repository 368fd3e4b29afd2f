#pragma once
// Printing through Qt's print dialog: the PDF's pages are rendered with Qt Pdf
// and painted onto the printer.
#include <QByteArray>
#include <memory>

#include "data/files/file_export_target_io.h"

class QPrinter;

namespace velmora {

class AppLocalizations;
class CommonTexts;

class QtPdfPrintService : public PdfPrintService {
public:
    explicit QtPdfPrintService(std::shared_ptr<const AppLocalizations> texts);

    // PrintPlatformError when the document cannot be read or the printer
    // cannot be opened; the caller then saves the document instead.
    QCoro::Task<> printPdf(QByteArray pdf, QString name) override;

    // Paints every page (or the printer's page range) of the document onto
    // an already set-up printer; PrintPlatformError on failure.
    static void printDocument(const QByteArray& pdf, QPrinter& printer, const CommonTexts& texts);

private:
    std::shared_ptr<const AppLocalizations> m_texts;
};

} // namespace velmora
