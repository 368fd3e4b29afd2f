/*
 * Prints a PDF held in memory by drawing its pages as images. The coroutine shows the print dialog
 * and waits for it without blocking the event loop; once accepted, the chosen printer goes to
 * printDocument, which loads the PDF and paints the page range. Failures there are thrown as
 * PrintPlatformError with a localized message, while a cancelled dialog just ends the task.
 */
#include "widgets/pdf_print_service.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <qcoro/qcorosignal.h>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"

namespace velmora {

QtPdfPrintService::QtPdfPrintService(std::shared_ptr<const AppLocalizations> texts) : m_texts(std::move(texts))
{
}

void QtPdfPrintService::printDocument(const QByteArray& pdf, QPrinter& printer, const CommonTexts& texts)
{
    // Qt Pdf reads a file synchronously; a private temporary file holds it.
    QTemporaryFile file;
    // The flush matters: the document opens the file by name and would miss bytes still in the
    // buffer.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        throw PrintPlatformError(texts.printPrepareFailed());
    file.close();
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1)
        throw PrintPlatformError(texts.printReadFailed());

    int first = 1;
    int last = document.pageCount();
    // Pages count from 1, both ends included. With five pages, a range of 2 to 9 prints 2 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, std::max(first, printer.toPage()));
    }

    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintPlatformError(texts.printerOpenFailed());
    for (int page = first; page <= last; ++page) {
        // Starting the painter already opened the first sheet, so a new one is needed only between
        // pages.
        if (page > first)
            printer.newPage();
        const QRect paintRect = printer.pageLayout().paintRectPixels(printer.resolution());
        const QSizeF pagePoints = document.pagePointSize(page - 1);
        // Only the page's proportions count here: 612 by 792 points in an area of 3300 by 2550
        // pixels becomes 1970 by 2550.
        const QSize fitted = pagePoints.scaled(QSizeF(paintRect.size()), Qt::KeepAspectRatio).toSize();
        // Rendered at up to 300 dpi and scaled onto the page: sharp enough for
        // text, without page images of hundreds of megabytes.
        const double dpi = std::min(300, printer.resolution());
        // A point is 1/72 inch, so 612 by 792 points at 300 dpi renders as 2550 by 3300 pixels.
        const QImage image = document.render(page - 1, (pagePoints * dpi / 72.0).toSize());
        if (image.isNull()) {
            painter.end();
            throw PrintPlatformError(texts.printPageFailed(page));
        }
        // Centres the page; the painter's origin is the corner of the printable area, so that
        // area's own offset is not added.
        const QRect target(QPoint((paintRect.width() - fitted.width()) / 2, (paintRect.height() - fitted.height()) / 2),
                           fitted);
        painter.drawImage(target, image);
    }
    painter.end();
}

// Both arguments are taken by value because they are used after the wait, when the caller's own
// may be gone. The service itself must outlive the task.
QCoro::Task<> QtPdfPrintService::printPdf(QByteArray pdf, QString name)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(name);
    // Only the starting layout: printDocument reads it back from the printer for each page, so a
    // choice in the dialog counts.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));

    // Not parented to a window on its way out (a dialog that just closed).
    QWidget* parent = QApplication::activeWindow();
    if (parent && !parent->isVisible())
        parent = nullptr;
    // The dialog can be deleted along with its parent during the wait, hence the guarded pointer
    // and the check before deleteLater.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), parent);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setWindowTitle(m_texts->table<CommonTexts>().printDocument(name));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (result == QDialog::Accepted)
        printDocument(pdf, *printer, m_texts->table<CommonTexts>());
}

} // namespace velmora
