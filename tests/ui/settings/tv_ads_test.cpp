/*
 * Covers the TV ads settings at two levels: the plain view data built from settings and a folder
 * scan, and the real page working on a temporary folder. The page tests put image files in that
 * folder, open the page, wait for its scan to end, and then act through clicks, keys or signals.
 * Results are read from the store first and then from the page, because saves and rescans finish
 * later than the action that starts them. File and folder choices come from a picker stub that
 * each test fills before clicking.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "l10n/tv_ads_texts.h"
#include "models/date_time.h"
#include "screens/settings/ad_card.h"
#include "screens/settings/tv_ads_screen.h"
#include "screens/settings/tv_ads_view.h"
#include "screens/shell/app_routes.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/date_time_pickers.h"
#include "widgets/load_state_stack.h"
#include "widgets/modal_overlay.h"
#include "widgets/settings_rows.h"

#include "ui/notice_log.h"
#include "ui/settings/settings_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// This is 15,728,640 bytes, and the limit is inclusive: a file of exactly this size is usable, and
// one byte more is too large.
constexpr qint64 kMaxAdBytes = 15 * 1024 * 1024;

// Answers at once with whatever the test has put in its fields, so these must be set before the
// click that opens the picker. It also records the extensions it was asked for.
class TvAdsPickerStub : public FilePicker {
public:
    std::optional<QList<PickedFile>> files;
    std::optional<QString> folder;
    QStringList asked;
    QCoro::Task<std::optional<PickedFile>> pickSingleFile(QStringList, bool) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(QStringList extensions, bool) override
    {
        asked = extensions;
        co_return files;
    }
    QCoro::Task<std::optional<QString>> pickFolder() override { co_return folder; }
};

QString tvAdsShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/ads_branding_data");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

QByteArray pngBytes(QColor color, const QString& text)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(300);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A failed ASSERT in a helper returns from the helper only, so the calling test goes on without
// the file and fails at a later check.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sets the length without writing any image data. Such a file can pass the check by name and size
// and still fail to decode.
void writeSized(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

// Member order matters: the folder path is built from the temporary directory, so the directory
// has to be declared first.
struct AdFolder {
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/TV Ads");
    std::shared_ptr<TvAdsPickerStub> picker = std::make_shared<TvAdsPickerStub>();
    AdFolder() { QDir().mkpath(folder); }
};

// The folder base comes before SettingsRoot because the store factory copies its path and picker
// while that second base is being built. Bases are destroyed in reverse, so the temporary
// directory also outlasts the root and the draining of its store. The test and the store share one
// picker object, which lets a test change the answer later.
struct AdsRoot : AdFolder, SettingsRoot {
    explicit AdsRoot(std::function<void(AppSnapshot&)> shape = {}, WallClock clock = {})
        : AdFolder(), SettingsRoot([folder = folder, picker = picker, clock] {
              StoreFakes fakes;
              AppStoreOptions options;
              options.testRun = true;
              options.clock = clock;
              options.tvAdDefaultFolder = folder;
              options.exports.filePicker = picker;
              return std::make_unique<AppStore>(fakes.services(), options);
          })
    {
        window->resize(1280, 1000);
        // The SettingsRoot constructor that takes a factory installs no snapshot, so the club is
        // installed here. The shape callback runs last and can override everything set before it,
        // including the enabled flag.
        AppSnapshot snapshot = adminClub();
        snapshot.tvAdSettings.enabled = true;
        if (shape)
            shape(snapshot);
        install(app->store(), snapshot);
    }
    // Opens the page and waits up to five seconds for a finished scan. The outcome of that wait is
    // not reported, so callers check the page for null and wait or check again for what they need.
    TvAdsScreen* page()
    {
        auto* screen = open<TvAdsScreen>(AppRoutes::tvAds);
        if (screen)
            (void)QTest::qWaitFor([&] { return screen->scan().has_value() && !screen->isLoading(); }, 5000);
        return screen;
    }
    void save(const char* name)
    {
        QTest::qWait(80);
        EXPECT_TRUE(window->grab().save(tvAdsShot(QString::fromLatin1(name))));
    }
    // Initialised after both bases, since it needs the running app, and before the constructor
    // body installs the club.
    NoticeLog notices{app->notices()};
};

// Dates relative to now keep the expected statuses true on whatever day the tests run: dayKey(3)
// is still ahead, and dayKey(-1) is already over.
QString dayKey(int offset)
{
    return now().addDays(offset).date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TEST(TvAdsView, DatesSecondsAndStatuses)
{
    const TvAdsTexts texts;
    EXPECT_EQ(shortTvAdDate(QStringLiteral("2026-03-07")), QStringLiteral("Mar 7, 2026"));
    EXPECT_EQ(shortTvAdDate(QStringLiteral("2026-12-25")), QStringLiteral("Dec 25, 2026"));
    EXPECT_EQ(shortTvAdDate(QStringLiteral("someday")), QStringLiteral("someday"));

    // A default of 12 (from a backup) is none of the choices; an item's 45
    // is offered last.
    TvAdSettings settings;
    settings.defaultSeconds = 12;
    settings.items[QStringLiteral("a.png")] = TvAdItem{.seconds = 45};
    settings.items[QStringLiteral("later.png")] = TvAdItem{.startDate = dayKey(3)};
    settings.items[QStringLiteral("old.png")] = TvAdItem{.endDate = dayKey(-1)};
    settings.items[QStringLiteral("off.png")] = TvAdItem{.enabled = false};
    auto file = [](const QString& name, TvAdFileProblem problem = TvAdFileProblem::none) {
        // An unsupported file is the one case without a MIME type. A file that is too large keeps
        // its image type and is unusable for its size alone.
        return TvAdFileInfo{
            name, name, "/ads/" + name,
            problem == TvAdFileProblem::unsupported ? std::nullopt : std::optional<QString>("image/png"), problem};
    };
    const DateTime today = now();
    const AdCardView a = AdCardView::build(file("a.png"), settings, today, texts);
    EXPECT_EQ(a.key, QStringLiteral("ad-a.png"));
    EXPECT_EQ(a.secondsLabels, (QStringList{"Default (12 s)", "5 s", "8 s", "10 s", "15 s", "20 s", "30 s", "45 s"}));
    // Index 0 is the default entry and the six fixed choices take 1 to 6, so the extra 45 lands at
    // 7.
    EXPECT_EQ(a.secondsIndex, 7);
    EXPECT_EQ(a.startsLabel, QStringLiteral("Starts: any day"));

    struct Case {
        TvAdFileInfo file;
        QString label;
        bool usable;
    };
    // Of the usable files, only the first is playing. A usable file can be scheduled, ended or
    // off, so usable says that the file itself is fit to show, not that it is on air now.
    const Case cases[] = {
        {file("a.png"), "Playing", true},
        {file("later.png"), "Starts " + shortTvAdDate(dayKey(3)), true},
        {file("old.png"), "Ended", true},
        {file("off.png"), "Off", true},
        {file("huge.png", TvAdFileProblem::tooLarge), "Too large (15 MB max)", false},
        {file("notes.txt", TvAdFileProblem::unsupported), "Not an image", false},
    };
    for (const Case& c : cases) {
        const AdCardView view = AdCardView::build(c.file, settings, today, texts);
        EXPECT_EQ(view.statusLabel, c.label) << c.file.fileName.toStdString();
        EXPECT_EQ(view.usable, c.usable) << c.file.fileName.toStdString();
    }
    EXPECT_EQ(AdCardView::build(file("old.png"), settings, today, texts).endsLabel,
              "Ends " + shortTvAdDate(dayKey(-1)));

    TvAdsView::Inputs inputs{.settings = settings, .loading = true, .now = today};
    // Loading with no scan yet gives the spinner and an ellipsis in place of the folder.
    EXPECT_EQ(TvAdsView::build(inputs, texts).body, TvAdsView::Body::spinner);
    EXPECT_EQ(TvAdsView::build(inputs, texts).folderText, QStringLiteral("\u2026"));
    inputs.scan =
        TvAdFolderScan{"/ads", {file("a.png"), file("off.png"), file("notes.txt", TvAdFileProblem::unsupported)}};
    inputs.loading = false;
    const TvAdsView view = TvAdsView::build(inputs, texts);
    // With 12 matching no choice, nothing is selected and the value appears as the hint instead.
    EXPECT_EQ(view.secondsIndex, std::nullopt);
    EXPECT_EQ(view.secondsHint, QStringLiteral("12 s"));
    // Three files are listed, but off.png is disabled and notes.txt is no image, which leaves
    // a.png as the one playing. The count ignores the main switch: it says 1 playing even while
    // ads are off, and only the enabled subtitle changes with the switch.
    EXPECT_EQ(view.adsSubtitle, QStringLiteral("3 in the folder \u00B7 1 playing"));
    EXPECT_EQ(view.enabledSubtitle, QStringLiteral("Off: TVs show the waiting screen."));
    inputs.settings.enabled = true;
    EXPECT_EQ(TvAdsView::build(inputs, texts).enabledSubtitle, QStringLiteral("1 playing now"));
}

TEST(TvAdsScreen, FolderListingAndSizeLimit)
{
    AdsRoot root;
    const QDir dir(root.folder);
    // The files are written before the page opens, so its first scan finds them all.
    write(dir.filePath("01 Bakery.png"), pngBytes(QColor(0xC62828), "BAKERY"));
    write(dir.filePath("notes.txt"), "not an image");
    write(dir.filePath(".hidden.png"), pngBytes(Qt::black, "X"));
    write(dir.filePath("desktop.ini"), "[.ShellClassInfo]");
    writeSized(dir.filePath("huge.png"), kMaxAdBytes + 1);
    writeSized(dir.filePath("limit.png"), kMaxAdBytes);
    ASSERT_TRUE(root.started);
    TvAdsScreen* page = root.page();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->scan());
    EXPECT_EQ(page->folderLabel()->text(), root.folder);

    QStringList names;
    for (const TvAdFileInfo& file : page->scan()->files)
        names << file.fileName;
    // The hidden image and desktop.ini are left out, while notes.txt stays in the list so that its
    // card can say why it is not shown.
    EXPECT_EQ(names, (QStringList{"01 Bakery.png", "huge.png", "limit.png", "notes.txt"}));

    AdCard* bakery = page->card("01 Bakery.png");
    AdCard* huge = page->card("huge.png");
    AdCard* limit = page->card("limit.png");
    AdCard* notes = page->card("notes.txt");
    ASSERT_TRUE(bakery && huge && limit && notes);
    EXPECT_EQ(bakery->statusChip()->text(), QStringLiteral("Playing"));
    EXPECT_EQ(bakery->statusChip()->color(), QColor(0x2E7D32));
    EXPECT_EQ(huge->statusChip()->text(), QStringLiteral("Too large (15 MB max)"));
    EXPECT_EQ(notes->statusChip()->text(), QStringLiteral("Not an image"));
    for (AdCard* unusable : {huge, notes}) {
        EXPECT_FALSE(unusable->enabledSwitch()->isVisible());
        EXPECT_FALSE(unusable->advertiserField()->isVisible());
        EXPECT_EQ(unusable->thumbnail()->state(), AdThumbnail::State::none);
    }
    EXPECT_TRUE(limit->enabledSwitch()->isVisible());
    EXPECT_TRUE(limit->advertiserField()->isVisible());
    EXPECT_EQ(limit->statusChip()->text(), QStringLiteral("Playing"));
    // The image decodes off the window's thread at a width of 320; the
    // zero bytes of "limit.png" do not.
    ASSERT_EVENTUALLY(bakery->thumbnail()->state() == AdThumbnail::State::loaded);
    EXPECT_EQ(bakery->thumbnail()->image().width(), 320);
    ASSERT_EVENTUALLY(limit->thumbnail()->state() == AdThumbnail::State::broken);
    // The two are the bakery image and limit.png. The latter still counts after its thumbnail
    // turned out broken, so the status rests on type, size and settings and not on whether the
    // image decodes.
    EXPECT_EQ(page->adsRow()->subtitleLabel()->text(), QStringLiteral("2 playing now"));
    EXPECT_EQ(page->adsCard()->subtitleLabel()->text(), QStringLiteral("4 in the folder \u00B7 2 playing"));
    EXPECT_FALSE(page->previewButton()->isEnabled()); // no TV server in a test run
    root.save("tv_ads.png");

    // Off keeps an item; on again holds only defaults, so it goes.
    AppStore& store = root.app->store();
    QTest::mouseClick(bakery->enabledSwitch(), Qt::LeftButton);
    ASSERT_EVENTUALLY(store.tvAdSettings().items.contains("01 Bakery.png"));
    EXPECT_FALSE(store.tvAdSettings().items.at("01 Bakery.png").enabled);
    ASSERT_EVENTUALLY_EQ(bakery->statusChip()->text(), QStringLiteral("Off"));
    QTest::mouseClick(bakery->enabledSwitch(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!store.tvAdSettings().items.contains("01 Bakery.png"));
    EXPECT_EQ(page->card("01 Bakery.png"), bakery); // kept across saves and rescans
}

TEST(TvAdsScreen, AdvertiserSavesOnceAfterTheLastKey)
{
    AdsRoot root;
    write(QDir(root.folder).filePath("a.png"), pngBytes(QColor(0x1565C0), "A"));
    ASSERT_TRUE(root.started);
    TvAdsScreen* page = root.page();
    ASSERT_TRUE(page);
    AdCard* card = page->card("a.png");
    ASSERT_TRUE(card);
    AppStore& store = root.app->store();
    QStringList saved;
    QObject::connect(&store, &AppStore::changed, card, [&] {
        // The store's signal can fire for other changes too, so a value is recorded only when it
        // differs from the last one. Any half-typed name that got saved would add an entry.
        const std::optional<QString> advertiser = store.tvAdSettings().itemFor("a.png").advertiser;
        if (advertiser && (saved.isEmpty() || saved.last() != *advertiser))
            saved << *advertiser;
    });
    EXPECT_EQ(card->advertiserTimer()->interval(), 700);
    EXPECT_TRUE(card->advertiserTimer()->isSingleShot());
    // Typing takes 15 key presses, and nothing may be saved right after the last one. Once the
    // timer has run out, a single value must have arrived, without the outer spaces.
    QTest::keyClicks(card->advertiserField(), QStringLiteral("  Acme Bowling "));
    EXPECT_TRUE(card->advertiserTimer()->isActive());
    EXPECT_TRUE(saved.isEmpty());
    ASSERT_EVENTUALLY(!saved.isEmpty());
    ASSERT_EVENTUALLY(!card->advertiserTimer()->isActive());
    EXPECT_EQ(saved, QStringList{"Acme Bowling"});

    // Clearing the field saves a blank advertiser: the item goes.
    card->advertiserField()->selectAll();
    QTest::keyClick(card->advertiserField(), Qt::Key_Backspace);
    ASSERT_EVENTUALLY(!store.tvAdSettings().items.contains("a.png"));
}

TEST(TvAdsScreen, SecondsOfTheSettingsAndOfAnItem)
{
    AdsRoot root([](AppSnapshot& snapshot) {
        snapshot.tvAdSettings.defaultSeconds = 12;
        // The item carries two settings of its own, a duration and a start date, and both must be
        // cleared before it leaves the store.
        snapshot.tvAdSettings.items["a.png"] = TvAdItem{.seconds = 45, .startDate = dayKey(2)};
    });
    write(QDir(root.folder).filePath("a.png"), pngBytes(QColor(0x2E7D32), "45"));
    ASSERT_TRUE(root.started);
    TvAdsScreen* page = root.page();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->secondsBox()->currentIndex(), -1);
    EXPECT_EQ(page->secondsBox()->placeholderText(), QStringLiteral("12 s"));
    AdCard* card = page->card("a.png");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->secondsBox()->currentText(), QStringLiteral("45 s"));
    EXPECT_EQ(card->secondsBox()->itemText(0), QStringLiteral("Default (12 s)"));
    EXPECT_EQ(card->statusChip()->text(), "Starts " + shortTvAdDate(dayKey(2)));
    EXPECT_TRUE(card->clearStartButton()->isVisible());
    EXPECT_FALSE(card->clearEndButton()->isVisible());
    root.save("tv_ads_scheduled.png");

    AppStore& store = root.app->store();
    // Qt sends activated for a choice made by the user, not for an index set from code, so the
    // signal is emitted directly. This box has no default entry: its indexes 0 to 3 are 5, 8, 10
    // and 15 seconds.
    emit page->secondsBox()->activated(3); // 15 s
    ASSERT_EVENTUALLY_EQ(store.tvAdSettings().defaultSeconds, 15);
    // In the card's box, index 0 is the default entry, so the item's own duration is removed and
    // not replaced by 15.
    emit card->secondsBox()->activated(0);
    ASSERT_EVENTUALLY(!store.tvAdSettings().itemFor("a.png").seconds);
    // With the duration already gone, the start date is the last thing that differs from the
    // defaults. Clearing it removes the whole item, and the ad plays today.
    QTest::mouseClick(card->clearStartButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!store.tvAdSettings().items.contains("a.png"));
    ASSERT_EVENTUALLY_EQ(card->statusChip()->text(), QStringLiteral("Playing"));
}

TEST(TvAdsScreen, DatePickersOpenOnTheStoresDay)
{
    // The fixed clock gives the calendar a day that the machine's own date would not. The range
    // follows from that year: 2031 opens from the first day of 2030 to the first day of 2036.
    AdsRoot root({}, WallClock([] { return DateTime::local(2031, 5, 6, 20, 15); }));
    write(QDir(root.folder).filePath("a.png"), pngBytes(QColor(0x6A1B9A), "D"));
    ASSERT_TRUE(root.started);
    TvAdsScreen* page = root.page();
    ASSERT_TRUE(page);
    AdCard* card = page->card("a.png");
    ASSERT_TRUE(card);
    QTest::mouseClick(card->startsButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(qobject_cast<DatePickerPanel*>(root.app->overlay()->topContent()));
    auto* picker = qobject_cast<DatePickerPanel*>(root.app->overlay()->topContent());
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2031, 5, 6));
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2030, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2036, 1, 1));
    root.app->overlay()->dismissTop();
    ASSERT_EVENTUALLY(!root.app->overlay()->topContent());
}

TEST(TvAdsScreen, AddingImagesNamesThemAndRescans)
{
    AdsRoot root;
    ASSERT_TRUE(root.started);
    TvAdsScreen* page = root.page();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->adsBody()->state(), LoadStateStack::State::empty);

    // One added image is named in the notice, while several are only counted, as the second round
    // shows.
    root.picker->files = QList<PickedFile>{{"Summer Sale.png", pngBytes(QColor(0xF9A825), "SALE")}};
    QTest::mouseClick(page->addImagesButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Added Summer Sale.png.")));
    EXPECT_EQ(root.picker->asked, (QStringList{"jpg", "jpeg", "png", "webp", "gif"}));
    ASSERT_EVENTUALLY(page->card("Summer Sale.png") != nullptr);

    root.picker->files = QList<PickedFile>{{"b.png", pngBytes(Qt::darkBlue, "B")},
                                           {"c.jpg", pngBytes(Qt::darkGreen, "C")},
                                           {"d.png", pngBytes(Qt::darkRed, "D")}};
    QTest::mouseClick(page->addImagesButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Added 3 images.")));
    // The image from the first round plus the three new ones make 4, so adding leaves earlier
    // files in place.
    ASSERT_EVENTUALLY(page->scan() && page->scan()->files.size() == 4);
    EXPECT_EQ(page->adsBody()->state(), LoadStateStack::State::content);
}

// The page follows the store: settings saved elsewhere (another page, a
// restore) show on the open page, and a folder changed there is scanned.
TEST(TvAdsScreen, AStoreChangeReachesTheOpenPage)
{
    AdsRoot root;
    ASSERT_TRUE(root.started);
    TvAdsScreen* page = root.page();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->adsRow()->value());
    const QString other = root.dir.path() + QStringLiteral("/Other Ads");
    ASSERT_TRUE(QDir().mkpath(other));
    // The image is in place before the settings are saved, since the change of folder is what sets
    // off the scan.
    write(other + QStringLiteral("/spring.png"), pngBytes(Qt::darkGreen, QStringLiteral("S")));

    AppStore& store = root.app->store();
    TvAdSettings changed = store.tvAdSettings();
    changed.enabled = false;
    changed.folderPath = other;
    QCoro::waitFor(store.saveTvAdSettings(changed));
    ASSERT_EVENTUALLY(!page->adsRow()->value());
    // A scan of the old folder is already there, so the wait has to name the new folder as well as
    // the end of loading.
    ASSERT_EVENTUALLY(page->scan() && page->scan()->folder == other && !page->isLoading());
    EXPECT_EQ(page->folderLabel()->text(), other);
    EXPECT_TRUE(page->card(QStringLiteral("spring.png")));
}

TEST(TvAdsScreen, MissingFolderOffersTheDefault)
{
    AdsRoot root;
    const QString missing = root.dir.path() + QStringLiteral("/gone");
    // The path lies inside the temporary directory but is never created. The spaces around it must
    // not reach the stored path.
    root.picker->folder = QStringLiteral("  ") + missing + QStringLiteral(" ");
    ASSERT_TRUE(root.started);
    TvAdsScreen* page = root.page();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->useDefaultButton()->isVisible());
    EXPECT_FALSE(page->folderNotice()->isVisible());

    // Browsing saves the trimmed path, which rescans by itself.
    QTest::mouseClick(page->browseButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(root.app->store().tvAdSettings().folderPath, missing);
    ASSERT_EVENTUALLY(page->scan() && page->scan()->folder == missing && !page->isLoading());
    EXPECT_TRUE(page->folderNotice()->isVisible());
    EXPECT_EQ(page->folderNotice()->messageLabel()->text(), QStringLiteral("This folder does not exist."));
    EXPECT_TRUE(page->noticeDefaultButton()->isVisible());
    EXPECT_TRUE(page->useDefaultButton()->isVisible());
    // A missing folder shows the same empty body as a folder without files, so the notice above is
    // what tells the two apart.
    EXPECT_EQ(page->adsBody()->state(), LoadStateStack::State::empty);
    root.save("tv_ads_missing_folder.png");

    QTest::mouseClick(page->noticeDefaultButton(), Qt::LeftButton);
    // Going back to the default clears the stored path and does not write the default folder into
    // it. The scan that follows then uses the folder given in the store's options.
    ASSERT_EVENTUALLY(!root.app->store().tvAdSettings().folderPath);
    ASSERT_EVENTUALLY(page->scan() && page->scan()->folder == root.folder && !page->isLoading());
    EXPECT_FALSE(page->folderNotice()->isVisible());
    EXPECT_FALSE(page->useDefaultButton()->isVisible());
}
