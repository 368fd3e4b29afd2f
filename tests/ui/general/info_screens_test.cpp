/*
 * Checks the release notes page, the PDF viewer and the rules page inside a real root window, plus
 * the parsing and file naming behind them. InfoPagesRoot starts the store and installs a club;
 * NotesBundle writes a notes file into a temporary folder that a page reads as its assets. Notes
 * and documents load after their page is pushed, so the tests wait for loading to end before
 * looking at it. Printing and saving go to lambdas local to the test.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QLabel>
#include <QPdfDocument>
#include <QScrollArea>
#include <QTemporaryDir>

#include "data/files/file_export_target_io.h"
#include "models/errors.h"
#include "screens/general/document_viewer_screen.h"
#include "screens/general/rules_screen.h"
#include "screens/general/whats_new_screen.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"

#include "ui/root_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const AssetBundle kSourceAssets(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/assets"));

// A bundle of one notes file.
struct NotesBundle {
    // The file closes when the constructor ends, which flushes the text before a page can read it.
    // The folder goes with this object, so it has to live until the page has finished loading.
    explicit NotesBundle(const QByteArray& notes)
    {
        QFile file(dir.filePath(QStringLiteral("whats_new.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(notes);
    }
    AssetBundle bundle() const { return AssetBundle(dir.path()); }
    QTemporaryDir dir;
};

struct InfoPagesRoot : RootFixture {
    InfoPagesRoot() : RootFixture(true)
    {
        release();
        started = waitStarted();
        install(app->store(), clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin));
        window->resize(1100, 1000);
    }
    template<typename Screen>
    Screen* push(Screen* screen) const
    {
        app->navigator()->push(screen);
        return screen;
    }
    bool started = false;
};

// Finds labels at any depth, hidden ones too, and the callers compare ordered lists, so a missing,
// extra or moved label fails.
QStringList labelTexts(QWidget* root, const QString& objectName)
{
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>(objectName))
        texts << label->text();
    return texts;
}

} // namespace

TEST(WhatsNew, ParsesReleasesAndDropsWhatItCannotUse)
{
    using R = WhatsNewRelease;
    // Broken JSON, a root that is not an object, and missing or null releases all read as an empty
    // list. An entry is dropped when it is no object or its version is empty. Numbers become text
    // with their decimal part kept: 1.0 gives "1.0", not "1". A null item stays as an empty text,
    // so four items remain four.
    struct Case {
        const char* name;
        QString text;
        QList<R> releases;
    } cases[] = {
        {"not JSON", QStringLiteral("{releases: nope"), {}},
        {"not an object", QStringLiteral("[1, 2]"), {}},
        {"no releases", QStringLiteral("{}"), {}},
        {"null releases", QStringLiteral(R"({"releases": null})"), {}},
        {"number, text and a versionless object", QStringLiteral(R"({"releases": [4, "x", {"version": ""}]})"), {}},
        {"version 3 without items", QStringLiteral(R"({"releases": [{"version": 3}]})"), {R{"3", "", {}}}},
        {"values read as text, file order kept",
         QStringLiteral(R"({"releases": [{"version": "1.1", "date": "May 2026", "items": ["a", 12, 1.5, null]},
                                          {"version": 1.0, "items": null}]})"),
         {R{"1.1", "May 2026", {"a", "12", "1.5", ""}}, R{"1.0", "", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseWhatsNew(c.text), c.releases);
    }
    // Wrong kinds where lists belong fail the whole read.
    EXPECT_THROW(parseWhatsNew(QStringLiteral(R"({"releases": {"version": "1"}})")), JsonTypeError);
    EXPECT_THROW(parseWhatsNew(QStringLiteral(R"({"releases": [{"version": "1", "items": "x"}]})")), JsonTypeError);
}

// parseWhatsNew() gives an empty list for broken JSON instead of throwing, so the check for a
// non-empty list is what catches a damaged file.
TEST(WhatsNew, ShippedNotesParse)
{
    QFile file(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/assets/whats_new.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<WhatsNewRelease> releases = parseWhatsNew(QString::fromUtf8(file.readAll()));
    ASSERT_FALSE(releases.isEmpty());
    EXPECT_FALSE(releases.first().items.isEmpty());
}

TEST(WhatsNewPage, ListsReleasesOrSaysThereAreNone)
{
    InfoPagesRoot root;
    ASSERT_TRUE(root.started);
    NotesBundle notes(R"({"releases": [{"version": "2.0", "date": "June 2026", "items": ["Faster sync", 7]},
                                       {"version": 3}]})");
    auto* page = root.push(new WhatsNewScreen(root.app->context(), notes.bundle()));
    ASSERT_EVENTUALLY(!page->isLoading());
    // Version 3 has neither date nor items and adds no empty labels: two versions give one date
    // and two items, the number 7 among them as text.
    EXPECT_EQ(labelTexts(page, QStringLiteral("whatsNewVersion")), (QStringList{"Version 2.0", "Version 3"}));
    EXPECT_EQ(labelTexts(page, QStringLiteral("whatsNewDate")), QStringList{"June 2026"});
    EXPECT_EQ(labelTexts(page, QStringLiteral("whatsNewItem")), (QStringList{"•  Faster sync", "•  7"}));
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("whats_new.png"))));

    // Malformed, missing and wrongly typed notes all read as none.
    for (const QByteArray& text : {QByteArray(R"({"releases": "soon"})"), QByteArray("{")}) {
        // A wrongly typed list fails the parse and a lone brace yields no releases; the page has
        // to end in the same empty state for both.
        NotesBundle bad(text);
        auto* empty = root.push(new WhatsNewScreen(root.app->context(), bad.bundle()));
        ASSERT_EVENTUALLY(!empty->isLoading());
        EXPECT_TRUE(empty->releases().isEmpty());
        EXPECT_TRUE(empty->findChild<QLabel*>(QStringLiteral("whatsNewEmpty"))->isVisible());
    }
    auto* missing = root.push(new WhatsNewScreen(root.app->context(), AssetBundle(QStringLiteral("/nonexistent"))));
    ASSERT_EVENTUALLY(!missing->isLoading());
    QLabel* none = missing->findChild<QLabel*>(QStringLiteral("whatsNewEmpty"));
    EXPECT_EQ(none->text(), QStringLiteral("No release notes are available."));
    EXPECT_TRUE(none->isVisible());
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("whats_new_empty.png"))));

    // The back arrow pops the page.
    const int depth = root.app->navigator()->depth();
    // The search starts at the top page because the notes pages pushed earlier have a back button
    // of the same name. Comparing depths keeps the check independent of how many pages were
    // pushed.
    QTest::mouseClick(missing->findChild<QAbstractButton*>(QStringLiteral("infoPageBack")), Qt::LeftButton);
    EXPECT_EQ(root.app->navigator()->depth(), depth - 1);
}

// Lower-cases the title and turns each run of characters other than a-z and 0-9 into one
// underscore, with none at the ends. "Season 2026 / Week 3" thus gives season_2026_week_3, and the
// first letter of "Über" falls away. Slashes go the same way, so a title cannot add folders to the
// name. A title with nothing left is named document.
TEST(DocumentViewer, SafeFileNames)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("End User License Agreement"), QStringLiteral("end_user_license_agreement.pdf")},
        {QStringLiteral("Privacy Policy"), QStringLiteral("privacy_policy.pdf")},
        {QString(), QStringLiteral("document.pdf")},
        {QStringLiteral("  ?!--**  "), QStringLiteral("document.pdf")},
        {QStringLiteral("  Über Rules! "), QStringLiteral("ber_rules.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("etc_passwd.pdf")},
        {QStringLiteral("Season 2026 / Week 3"), QStringLiteral("season_2026_week_3.pdf")},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(DocumentPdfScreen::safeFileName(title), name) << title.toStdString();
}

TEST(DocumentViewer, ShippedDocumentsRenderOffscreen)
{
    InfoPagesRoot root;
    ASSERT_TRUE(root.started);
    QList<std::pair<QString, QString>> printed;
    DocumentActions actions;
    actions.print = [&printed](QByteArray pdf, QString name) -> QCoro::Task<> {
        printed << std::pair{name, QString::number(pdf.size())};
        co_return;
    };
    QTemporaryDir saves;
    actions.save = [&saves](QByteArray pdf, QString fileName) -> QCoro::Task<QString> {
        QFile file(saves.filePath(fileName));
        if (!file.open(QIODevice::WriteOnly))
            throw FileSystemError(QStringLiteral("cannot write"));
        file.write(pdf);
        co_return file.fileName();
    };
    for (const auto& [title, asset, shot] :
         {std::tuple{QStringLiteral("End User License Agreement"),
                     QStringLiteral("docs/End User License Agreement.pdf"), QStringLiteral("document_eula.png")},
          std::tuple{QStringLiteral("Privacy Policy"), QStringLiteral("docs/Online Privacy Policy.pdf"),
                     QStringLiteral("document_privacy.png")}}) {
        SCOPED_TRACE(title.toStdString());
        // The file name for printing and saving comes from the title, not the asset: "Online
        // Privacy Policy.pdf" is saved as privacy_policy.pdf.
        auto* page = root.push(new DocumentPdfScreen(root.app->context(), title, asset, kSourceAssets, actions));
        // Waiting for the end of loading, not for `shown`, lets a document that cannot be loaded
        // fail the next check at once instead of after 30 seconds.
        ASSERT_EVENTUALLY(page->state() != DocumentPdfScreen::State::loading);
        ASSERT_EQ(page->state(), DocumentPdfScreen::State::shown);
        ASSERT_GE(page->document()->pageCount(), 1);
        const QImage first = page->document()->render(0, QSize(420, 594));
        ASSERT_FALSE(first.isNull());
        first.save(screenshotPath(QStringLiteral("render_") + shot));
        // Text was drawn: the page is not one flat colour.
        int inked = 0;
        // Every second pixel both ways gives 210 x 297 = 62370 samples of the 420 x 594 picture.
        // The corner pixel serves as the paper colour, and more than 500 samples, under one
        // percent, have to differ from it.
        for (int y = 0; y < first.height(); y += 2)
            for (int x = 0; x < first.width(); x += 2)
                inked += first.pixel(x, y) != first.pixel(0, 0);
        EXPECT_GT(inked, 500);
        QTest::qWait(100);
        ASSERT_TRUE(root.window->grab().save(screenshotPath(shot)));
        QTest::mouseClick(page->printButton(), Qt::LeftButton);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    }
    ASSERT_EVENTUALLY_EQ(printed.size(), 2);
    EXPECT_EQ(printed.at(0).first, QStringLiteral("end_user_license_agreement.pdf"));
    EXPECT_EQ(printed.at(1).first, QStringLiteral("privacy_policy.pdf"));
    ASSERT_EVENTUALLY(QFile::exists(saves.filePath(QStringLiteral("privacy_policy.pdf"))));
    ASSERT_EVENTUALLY(root.app->notices()->currentText().startsWith(QStringLiteral("Saved to ")));
}

TEST(DocumentViewer, MissingOrDamagedDocumentIsUnavailable)
{
    InfoPagesRoot root;
    ASSERT_TRUE(root.started);
    QTemporaryDir dir;
    QFile damaged(dir.filePath(QStringLiteral("bad.pdf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Has a PDF header but no document behind it, so loading has to fail on the content and not on
    // a missing file. Closing it before the loop flushes the bytes to disk.
    damaged.write("%PDF-1.4 this is not a document");
    damaged.close();
    for (const QString& asset :
         {QStringLiteral("docs/none.pdf"), QStringLiteral("bad.pdf"), QStringLiteral("../x.pdf")}) {
        // The three assets fail in different ways: not there, unreadable, and a path that leads
        // out of the bundle's folder. All must end in the same message.
        SCOPED_TRACE(asset.toStdString());
        auto* page = root.push(new DocumentPdfScreen(root.app->context(), QStringLiteral("Privacy Policy"), asset,
                                                     AssetBundle(dir.path()), DocumentActions{}));
        ASSERT_EVENTUALLY(page->state() != DocumentPdfScreen::State::loading);
        EXPECT_EQ(page->state(), DocumentPdfScreen::State::unavailable);
        auto* empty = page->findChild<EmptyState*>(QStringLiteral("documentUnavailable"));
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->messageLabel()->text(), QStringLiteral("This document is unavailable on this device."));
        EXPECT_TRUE(empty->isVisible());
    }
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("document_unavailable.png"))));
}

// Runs once per device mode with a new root each time. The titles are compared as one ordered
// list, so adding, renaming or moving a card means changing it here.
TEST(RulesPage, ElevenCardsInOrderOnEveryDevice)
{
    const QStringList titles{"Texas Velmora At A Glance",
                             "History of Velmora Bowling",
                             "Origins: Kegeln",
                             "Equipment",
                             "Scoring Outcomes",
                             "Rack Reset Rules",
                             "League Night Workflow",
                             "Scoring A Match",
                             "Texas Clubs Keeping Velmora Alive",
                             "Frequently Asked Questions",
                             "Historical Note"};
    for (DeviceMode mode : {DeviceMode::admin, DeviceMode::scorekeeper}) {
        RootFixture root(true);
        root.release();
        ASSERT_TRUE(root.waitStarted());
        install(root.app->store(), clubSnapshot(QStringLiteral("Riverside Lanes"), mode));
        if (mode == DeviceMode::scorekeeper) { // the rules sit behind the tablet's admin unlock
            ASSERT_TRUE(root.app->store().unlockAdmin(QStringLiteral("5827")));
        }
        root.window->resize(1100, 1000);
        ASSERT_TRUE(root.app->navigator()->pushNamed(QStringLiteral("/rules")));
        ASSERT_EVENTUALLY(qobject_cast<RulesScreen*>(root.topContent()));
        auto* rules = qobject_cast<RulesScreen*>(root.topContent());
        QStringList shown;
        for (SectionCard* card : rules->cards())
            shown << card->titleLabel()->text();
        EXPECT_EQ(shown, titles);
        // Index 4 is the fifth card, "Scoring Outcomes"; a new card before it shifts this index
        // and the ones in the picture loop.
        EXPECT_EQ(rules->cards().at(4)->subtitleLabel()->text(),
                  QStringLiteral("These are the scoring inputs used throughout the app and on printed scorecards."));
        const QStringList terms = labelTexts(rules, QStringLiteral("guideTerm"));
        EXPECT_EQ(terms, (QStringList{"R9", "R12", QString::fromUtf8("9ₛ"), QString::fromUtf8("12ₛ"), "9", "12", "1-8",
                                      "Miss"}));
        if (mode == DeviceMode::admin) {
            // File names carry no mode, so pictures from both rounds would overwrite each other;
            // only the admin round takes them.
            ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("rules.png"))));
            QScrollArea* scroll = rules->findChild<PageBody*>()->appSurface()->scrollArea();
            ASSERT_TRUE(scroll);
            for (int card : {4, 8}) {
                // The wait after scrolling lets the page paint. File numbers count from one: index
                // 4 gives rules_card_5.png and index 8 rules_card_9.png.
                scroll->ensureWidgetVisible(rules->cards().at(card), 0, 0);
                QTest::qWait(30);
                ASSERT_TRUE(
                    root.window->grab().save(screenshotPath(QStringLiteral("rules_card_%1.png").arg(card + 1))));
            }
        }
    }
}
