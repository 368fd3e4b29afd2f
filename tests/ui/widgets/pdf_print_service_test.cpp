/*
 * Runs the real Qt print and file dialogs from code and checks what comes out of them. A scorecard
 * made from a two-game match is printed to a PDF file and loaded again to count its pages. Dialogs
 * are driven by whenShown, which must be called before the task that opens the dialog, since
 * runTask returns only when that task is done. The last test measures the print dialog's own
 * controls under the application's theme.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "task_test_support.h"
#include "theme/theme_host.h"
#include "utils/export_utils.h"
#include "utils/scoring_utils.h"
#include "widgets/file_dialogs.h"
#include "widgets/pdf_print_service.h"

using namespace velmora;
using velmora::testing::runTask;

// Qt Pdf keeps allocations of its document loader for the life of the
// process; they are the library's, not ours.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its name and reads its patterns from the string.
    // Nothing here calls it, so the attribute keeps it from being dropped.
    return "leak:libQt6Pdf.so\n";
}

namespace {

// Runs `act` on the named top-level dialog once it is showing.
template<typename Dialog>
void whenShown(const QString& objectName, std::function<void(Dialog*)> act)
{
    // Polls every 10 ms, because the dialog doesn't exist yet when this is called. The timer has
    // no parent and deletes itself once the dialog is found.
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, objectName, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Dialog*>(w);
                dialog && dialog->objectName() == objectName && dialog->isVisible()) {
                timer->deleteLater();
                // Stopped before acting: if the action runs an event loop, another tick would act
                // on the same dialog again.
                timer->stop();
                act(dialog);
                return;
            }
        }
    });
    timer->start(10);
}

LeagueMatch twoGameMatch()
{
    LeagueMatch match;
    match.date = "2026-04-08T19:00:00.000";
    match.team1Id = "a";
    match.team2Id = "b";
    match.team1LineupIds = {"a1"};
    match.team2LineupIds = {"b1"};
    // Two games, because the print test expects one page for each.
    for (int g = 0; g < 2; ++g) {
        MatchGame game = MatchGame::initial(g, "a", "b");
        for (TeamGameScore& score : game.teamScores) {
            // The bowler's id is the team's id plus "1", which matches the lineups a1 and b1
            // above.
            for (ScoreFrame& frame : score.frames)
                frame.attempts << attemptFromMarks("R12", "", score.teamId + "1");
            score.frames = recalculateFrames(score.frames, 1);
        }
        match.gameSets << game;
    }
    return match;
}

TEST(PdfPrintService, PrintsEveryPageOntoThePrinter)
{
    QTemporaryDir dir;
    const QByteArray pdf = renderScorecardPdf("League", twoGameMatch(), {}, "A", "B");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    QtPdfPrintService::printDocument(pdf, printer, AppL10n::l10n().table<CommonTexts>());

    QPdfDocument printed;
    ASSERT_EQ(printed.load(dir.filePath("printed.pdf")), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 2);

    // Bytes that can't be loaded as a PDF must be reported by an exception instead of printing
    // nothing.
    EXPECT_THROW(QtPdfPrintService::printDocument("not a pdf", printer, AppL10n::l10n().table<CommonTexts>()),
                 PrintPlatformError);
}

TEST(PdfPrintService, DialogClosedWithoutPrintingCompletes)
{
    QtPdfPrintService service(std::make_shared<AppLocalizations>());
    whenShown<QPrintDialog>("printDialog", [](QPrintDialog* d) { d->reject(); });
    EXPECT_NO_THROW(runTask(service.printPdf(renderScorecardPdf("L", twoGameMatch(), {}, "A", "B"), "card.pdf")));
}

TEST(FileDialogs, PicksOneFileWithItsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velmora_backup_1.json");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"club\":{}}");
    f.close();

    QtFilePicker picker(std::make_shared<AppLocalizations>());
    whenShown<QFileDialog>("filePickerDialog", [path](QFileDialog* d) {
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        EXPECT_TRUE(d->nameFilters().join(' ').contains("*.json"));
        d->setDirectory(QFileInfo(path).absolutePath());
        d->selectFile(path);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // The direct connection runs it at once.
        QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
    });
    const auto picked = runTask(picker.pickSingleFile({"json"}, true));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->name, QStringLiteral("velmora_backup_1.json"));
    EXPECT_EQ(picked->bytes, QByteArray("{\"club\":{}}"));

    // A cancelled dialog gives an empty optional, not an error.
    whenShown<QFileDialog>("filePickerDialog", [](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(runTask(picker.pickSingleFile({"json"}, true)).has_value());
}

} // namespace

// Qt's own dialogs under the program's style sheet: every button and
// drop-down keeps its whole text.
TEST(PdfPrintService, ThePrintDialogsButtonsShowTheirWholeText)
{
    ThemeHost::instance().apply(AppTheme::fromPaletteId(std::nullopt));
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.show();
    QApplication::processEvents();
    QList<QWidget*> controls;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        controls << button;
    for (QComboBox* box : dialog.findChildren<QComboBox*>())
        controls << box;
    ASSERT_FALSE(controls.isEmpty());
    for (QWidget* control : controls) {
        // Hidden controls may never have been laid out, so their width says nothing.
        if (!control->isVisible())
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_GE(control->width(), control->sizeHint().width());
    }
    QPushButton* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
    ASSERT_TRUE(properties && properties->isVisible());
    QString text = properties->text();
    // The ampersand only marks the shortcut letter and isn't drawn, so it must not count towards
    // the text's width.
    text.remove(QLatin1Char('&'));
    EXPECT_GT(properties->width(), properties->fontMetrics().horizontalAdvance(text));
}
