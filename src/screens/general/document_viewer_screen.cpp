/*
 * Loads a PDF from the program's assets and shows it with optional print and save buttons. The
 * constructor builds three stacked pages and starts load(), which passes the bytes to
 * showDocument(); the PDF document's status then decides between the preview and the unavailable
 * page. That decision is made once and held in m_state. Printing and saving use the loaded bytes
 * kept in m_bytes, under a file name made from the title.
 */
#include "screens/general/document_viewer_screen.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <optional>

#include "data/files/file_export_target_io.h"
#include "l10n/about_texts.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/busy_spinner.h"
#include "widgets/cards.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"

namespace velmora {

namespace {

constexpr int kPreviewHeight = 720;

} // namespace

// Binds the page's two actions to the export targets. Without a print service `print` stays empty,
// and the constructor then makes no print button. The closure shares ownership of the service, so
// it stays alive as long as the action does.
DocumentActions DocumentActions::from(const ExportTargets& targets)
{
    DocumentActions actions;
    if (std::shared_ptr<PdfPrintService> service = targets.printService)
        actions.print = [service](QByteArray pdf, QString name) {
            return service->printPdf(std::move(pdf), std::move(name));
        };
    actions.save = [targets](QByteArray pdf, QString fileName) {
        return saveBinaryExport(targets, std::move(fileName), std::move(pdf));
    };
    return actions;
}

// Reduces a title to lower-case letters, digits and single underscores: "End User License
// Agreement" gives "end_user_license_agreement.pdf". Runs have collapsed by the time the ends are
// checked, so removing one underscore from each is enough. A title with no usable characters
// becomes "document.pdf".
QString DocumentPdfScreen::safeFileName(const QString& title)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    QString name = title.trimmed().toLower();
    name.replace(others, QStringLiteral("_"));
    name.replace(underscores, QStringLiteral("_"));
    if (name.startsWith(QLatin1Char('_')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("document.pdf") : name + QStringLiteral(".pdf");
}

DocumentPdfScreen::DocumentPdfScreen(const ViewContext& context, QString title, QString assetPath, AssetBundle bundle,
                                     DocumentActions actions, QWidget* parent)
    : ScreenBase(context, parent), m_title(std::move(title)), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("documentPdfScreen"));
    const auto& t = l10n().table<AboutTexts>();

    auto* element = new QWidget;
    element->setObjectName(QStringLiteral("documentBox"));
    // The order of adding is fixed: 0 is loading, 1 is unavailable and 2 is the document. The
    // later setCurrentIndex calls rely on these numbers.
    m_stack = new QStackedLayout(element);

    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner, 0, Qt::AlignCenter);
    m_stack->addWidget(loading);

    auto* unavailable = new EmptyState(t.documentUnavailable());
    unavailable->setObjectName(QStringLiteral("documentUnavailable"));
    m_stack->addWidget(unavailable);

    auto* shown = new QWidget;
    auto* shownLayout = new QVBoxLayout(shown);
    shownLayout->setContentsMargins(0, 0, 0, 0);
    shownLayout->setSpacing(8);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(12);
    bar->addStretch(1);
    if (m_actions.print) {
        m_print = new AppButton(t.documentPrint(), AppButton::Kind::outlined);
        m_print->setObjectName(QStringLiteral("documentPrint"));
        m_print->setLeadingIcon(MaterialIcon::print);
        connect(m_print, &QPushButton::clicked, this, &DocumentPdfScreen::print);
        bar->addWidget(m_print);
    }
    if (m_actions.save) {
        m_save = new AppButton(t.documentSave(), AppButton::Kind::outlined);
        m_save->setObjectName(QStringLiteral("documentSave"));
        m_save->setLeadingIcon(MaterialIcon::save);
        connect(m_save, &QPushButton::clicked, this, &DocumentPdfScreen::save);
        bar->addWidget(m_save);
    }
    shownLayout->addLayout(bar);
    m_document = new QPdfDocument(this);
    m_view = new QPdfView;
    m_view->setObjectName(QStringLiteral("documentPreview"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    m_view->setPageSpacing(12);
    m_view->setDocumentMargins(QMargins(12, 12, 12, 12));
    m_view->setFrameShape(QFrame::NoFrame);
    // A light desk under the pages instead of the style's dark one.
    QPalette desk = m_view->palette();
    desk.setColor(QPalette::Dark, QColor(0xD9, 0xDB, 0xDF));
    m_view->setPalette(desk);
    shownLayout->addWidget(m_view, 1);
    m_stack->addWidget(shown);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = m_title,
                                       .section = AppSection::about,
                                       .body = new PageBody({element}),
                                       .showNavigation = true}));

    // Has to come last. The task starts at once and may reach showDocument() before the
    // constructor returns, so the stack and the document must already exist.
    run(QStringLiteral("load"), load(std::move(bundle), std::move(assetPath)), Failure::logOnly());
}

// Takes its arguments by value so that they live in the coroutine across the wait. A failed load
// gives no bytes and ends on the unavailable page, like an empty file.
QCoro::Task<> DocumentPdfScreen::load(AssetBundle bundle, QString assetPath)
{
    const std::optional<QByteArray> bytes =
        co_await guard(valueOrNone(QStringLiteral("DocumentPdfScreen.load"), bundle.load(std::move(assetPath))));
    showDocument(bytes.value_or(QByteArray()));
}

// The document closes as it goes and reports that; this page is gone by then.
DocumentPdfScreen::~DocumentPdfScreen()
{
    // Child objects are deleted in QWidget's destructor, after this class's own members are gone.
    // A status signal arriving then would call into a partly destroyed page.
    m_document->disconnect(this);
}

void DocumentPdfScreen::showDocument(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        showUnavailable();
        return;
    }
    m_bytes = bytes;
    // QBuffer reads the array it points to and makes no copy, so it is given the member, which
    // must stay unchanged while the document is open.
    m_buffer = new QBuffer(&m_bytes, this);
    m_buffer->open(QIODevice::ReadOnly);
    // Connected before loading, so a change during load() is not missed. The direct call
    // afterwards covers a status that is already final, and a repeated call is harmless because of
    // the m_state test.
    connect(m_document, &QPdfDocument::statusChanged, this, [this] { documentStatusChanged(); });
    m_document->load(m_buffer);
    documentStatusChanged();
}

void DocumentPdfScreen::documentStatusChanged()
{
    if (m_state != State::loading)
        return;
    const QPdfDocument::Status status = m_document->status();
    // A file that opens but has no pages counts as unavailable. While loading is still going on
    // neither branch applies, and the next signal decides.
    if (status == QPdfDocument::Status::Error
        || (status == QPdfDocument::Status::Ready && m_document->pageCount() == 0)) {
        showUnavailable();
    } else if (status == QPdfDocument::Status::Ready) {
        m_state = State::shown;
        // The preview scrolls inside a fixed height. It is set only on success, so the loading and
        // unavailable pages keep their natural size.
        m_stack->parentWidget()->setFixedHeight(kPreviewHeight);
        m_stack->setCurrentIndex(2);
    }
}

void DocumentPdfScreen::showUnavailable()
{
    m_state = State::unavailable;
    m_stack->setCurrentIndex(1);
}

void DocumentPdfScreen::print()
{
    // The print service's refusal is its own notice.
    run(QStringLiteral("print"), m_actions.print(m_bytes, safeFileName(m_title)), Failure::everyBehind(QString()));
}

void DocumentPdfScreen::save()
{
    run(QStringLiteral("save"), saveCopy(),
        Failure::everyBehind(l10n().table<AboutTexts>().documentSaveFailed(QString())));
}

// The notice with the path appears only after the save has finished. An exception from it skips
// the notice and goes to the Failure that save() passed along.
QCoro::Task<> DocumentPdfScreen::saveCopy()
{
    const QString path = co_await guard(m_actions.save(m_bytes, safeFileName(m_title)));
    if (context().notices)
        context().notices->showNotice(l10n().table<AboutTexts>().documentSaved(path));
}

} // namespace velmora
