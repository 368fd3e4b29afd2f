/*
 * Tests how a picked image becomes club branding: from the file picker through the size and type
 * rules to a data address in the store, and from the store to the preview. BrandingUtils is tested
 * directly with filler bytes, while the page tests run a BrandingRoot whose store picks files
 * through PickerStub. Such a test queues its files, clicks an upload button and then reads the
 * store, the notice log and the preview. The files have to be queued before the pick is answered,
 * since an empty queue counts as a cancelled picker.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <stdexcept>

#include "screens/settings/admin_branding_screen.h"
#include "screens/settings/branding_utils.h"
#include "screens/shell/app_routes.h"
#include "widgets/app_buttons.h"
#include "widgets/branding/branding_views.h"
#include "widgets/pending_result.h"

#include "ui/notice_log.h"
#include "ui/settings/settings_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Answers each pick with the next file; a held pick waits for the test.
class PickerStub : public FilePicker {
public:
    // Taken from the front, one for each pick. An empty list answers with no file, which is how
    // cancelling looks to the page; a file without bytes is a different case and leads to an error
    // notice.
    QList<std::optional<PickedFile>> next;
    // Keeps the extensions of each request, so a test can check which file types the page asked
    // for.
    QList<QStringList> asked;
    // While set, a pick waits for this result before it answers. The test releases it with answer
    // and then resets it, so that later picks go straight through.
    std::optional<PendingResult<bool>> hold;
    QCoro::Task<std::optional<PickedFile>> pickSingleFile(QStringList extensions, bool) override
    {
        // Recorded before the wait, so the request is on the list even while the pick is held.
        asked << extensions;
        if (hold)
            co_await *hold;
        co_return next.isEmpty() ? std::nullopt : next.takeFirst();
    }
};

QString shot(const QString& name)
{
    // Screenshots go below the build directory, and the folder is made on first use.
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/ads_branding_data");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Draws and encodes a real picture for the tests in which the preview has to show it. The filler
// from file() is enough for the address rules but cannot be decoded as an image.
QByteArray imageBytes(const char* format, QColor color)
{
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(4, 4, 88, 88);
    painter.setBrush(Qt::white);
    painter.drawRect(38, 20, 20, 56);
    // Painting has to end before the image is encoded, so that it is not read with a painter still
    // active on it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Writing WEBP depends on an image plugin of Qt, so a failure names the format that could not
    // be written.
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// Filler of an exact length, for rules that look at the file's name and size and not at its
// content.
PickedFile file(const QString& name, qsizetype size)
{
    return {name, QByteArray(size, 'x')};
}

// A settings root whose picker the test can steer. The default argument makes a new stub for each
// root, so queued files and recorded requests do not carry over between tests.
struct BrandingRoot : SettingsRoot {
    explicit BrandingRoot(std::shared_ptr<PickerStub> picker = std::make_shared<PickerStub>())
        : SettingsRoot([picker] {
              // These fakes are local to the factory call; the shared pointer is what lets the
              // test keep hold of the very stub the store is given.
              StoreFakes fakes;
              fakes.exports.filePicker = picker;
              return fakes.makeStore();
          }),
          picker(picker)
    {
        window->resize(1280, 900);
        // The factory puts no snapshot into its fakes, so the admin club is installed here, before
        // a test opens the page.
        install(app->store(), adminClub());
    }
    AdminBrandingScreen* page() { return open<AdminBrandingScreen>(AppRoutes::branding); }
    void save(const char* name)
    {
        // Leaves time for pending updates to be painted before the window is grabbed.
        QTest::qWait(80);
        EXPECT_TRUE(window->grab().save(shot(QString::fromLatin1(name))));
    }
    std::shared_ptr<PickerStub> picker;
    // Built after the SettingsRoot base, whose app it needs, and before the constructor body, so
    // the log is there when the club is installed.
    NoticeLog notices{app->notices()};
};

// Turns a refusal into its text so that it can stand in a table; an empty result means the address
// was built. Exceptions that are not runtime errors are not caught here.
std::string errorOf(const PickedFile& picked, BrandingImageKind kind)
{
    try {
        BrandingUtils::addressFor(picked, kind);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(BrandingUtils, AddressesAndLimits)
{
    const auto icon = BrandingImageKind::clubIcon;
    const auto background = BrandingImageKind::backgroundPng;
    struct Case {
        PickedFile picked;
        BrandingImageKind kind;
        QString prefix; // empty: refused
        std::string error;
    };
    // The limits include their last byte: 5 * 1024 * 1024 = 5242880 bytes pass for an icon and one
    // more is refused, and the background's limit is 8388608 in the same way. The type follows the
    // name's ending in either case of letters. A name without an ending counts as PNG, and gif
    // becomes a plain octet stream.
    const Case cases[] = {
        {file("logo.png", 5 * 1024 * 1024), icon, "data:image/png;base64,", {}},
        {file("logo.png", 5 * 1024 * 1024 + 1), icon, {}, "Club icon must be under 5 MB."},
        {file("LOGO.JPG", 10), icon, "data:image/jpeg;base64,", {}},
        {file("logo.jpeg", 10), icon, "data:image/jpeg;base64,", {}},
        {file("logo.webp", 10), icon, "data:image/webp;base64,", {}},
        {file("logo", 10), icon, "data:image/png;base64,", {}},
        {file("logo.gif", 10), icon, "data:application/octet-stream;base64,", {}},
        {PickedFile{"logo.png", std::nullopt}, icon, {}, "No file data received."},
        {file("wall.png", 8 * 1024 * 1024), background, "data:image/png;base64,", {}},
        {file("wall.PNG", 8 * 1024 * 1024 + 1), background, {}, "Background PNG must be under 8 MB."},
        {PickedFile{"wall.png", std::nullopt}, background, {}, "No file data received."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.name.toStdString());
        if (c.prefix.isEmpty()) {
            EXPECT_EQ(errorOf(c.picked, c.kind), c.error);
            continue;
        }
        const QString address = BrandingUtils::addressFor(c.picked, c.kind);
        // A failure prints the first 40 characters only, because 8 MB in base64 is about 11
        // million of them.
        EXPECT_TRUE(address.startsWith(c.prefix)) << address.left(40).toStdString();
        // Decodes what follows the prefix, so a shortened or damaged payload fails even when the
        // type is right.
        EXPECT_EQ(QByteArray::fromBase64(address.mid(c.prefix.size()).toLatin1()), *c.picked.bytes);
    }
    // These lists are what the picker is asked with. They are narrower than addressFor, which
    // builds an address for a gif as well.
    EXPECT_EQ(BrandingUtils::ruleFor(icon).extensions, (QStringList{"png", "jpg", "jpeg", "webp"}));
    EXPECT_EQ(BrandingUtils::ruleFor(background).extensions, QStringList{"png"});
}

TEST(BrandingUtils, LaterBuildsTakeOnlyTheStoredTvTheme)
{
    ClubBrandingSettings page;
    page.appPaletteId = QStringLiteral("mono");
    page.clubIconUrl = QStringLiteral("data:image/png;base64,AAAA");
    ClubBrandingSettings stored;
    stored.tvDisplayThemeId = QStringLiteral("light");
    stored.backgroundPngUrl = QStringLiteral("data:image/png;base64,BBBB");
    ClubBrandingSettings expected = page;
    expected.tvDisplayThemeId = QStringLiteral("light");
    // The theme comes from the store and the rest from the page: mono and the AAAA icon stay, and
    // the stored BBBB background is not taken over, so a later store change does not replace what
    // the page holds.
    EXPECT_EQ(AdminBrandingView::working(page, stored), expected);
}

TEST(AdminBrandingScreen, LogoUploadRemoveAndRefusals)
{
    BrandingRoot root;
    ASSERT_TRUE(root.started);
    AdminBrandingScreen* page = root.page();
    ASSERT_TRUE(page);
    AppStore& store = root.app->store();
    BrandingImageSection* logo = page->logoSection();
    EXPECT_EQ(logo->uploadButton()->text(), QStringLiteral("Upload Logo"));
    EXPECT_EQ(page->backgroundSection()->uploadButton()->text(), QStringLiteral("Upload Image"));
    EXPECT_FALSE(logo->hasImage());
    root.save("branding.png");

    // A webp logo is stored as its data address and shows in the preview.
    root.picker->next = {PickedFile{"crest.webp", imageBytes("WEBP", QColor(0xC62828))}};
    QTest::mouseClick(logo->uploadButton(), Qt::LeftButton);
    // Picking, encoding and saving go on after the click returns, so the notice is awaited before
    // the store is read.
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Club logo saved.")));
    EXPECT_EQ(root.picker->asked.last(), (QStringList{"png", "jpg", "jpeg", "webp"}));
    ASSERT_TRUE(store.branding().clubIconUrl);
    EXPECT_TRUE(store.branding().clubIconUrl->startsWith(QStringLiteral("data:image/webp;base64,")));
    // The image object can exist before its data is decoded, so the wait covers both its presence
    // and its loaded state, testing the pointer first.
    ASSERT_EVENTUALLY(page->previewCard()->appIcon()->image()
                      && page->previewCard()->appIcon()->image()->state() == BrandingImage::State::loaded);
    EXPECT_TRUE(logo->hasImage());
    EXPECT_TRUE(logo->removeButton()->isVisible());
    EXPECT_TRUE(logo->uploadButton()->isEnabled());
    root.save("branding_webp_logo.png");

    // Too large and no bytes: named, nothing changes.
    const std::optional<QString> before = store.branding().clubIconUrl;
    // Both refusals are queued at once: the first click takes the file that is one byte too large,
    // the second the one without bytes.
    root.picker->next = {file("big.png", 5 * 1024 * 1024 + 1), PickedFile{"empty.png", std::nullopt}};
    QTest::mouseClick(logo->uploadButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(
        root.notices.contains(QStringLiteral("Failed to upload club icon: Club icon must be under 5 MB.")));
    // A disabled button ignores clicks, so the second upload can start only once the first has
    // finished.
    ASSERT_EVENTUALLY(logo->uploadButton()->isEnabled());
    QTest::mouseClick(logo->uploadButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Failed to upload club icon: No file data received.")));
    // The webp logo from the first step is still there: a refused upload keeps the old image
    // instead of clearing it.
    EXPECT_EQ(store.branding().clubIconUrl, before);

    // Remove: no question, no notice.
    const qsizetype noticesBefore = root.notices.shown().size();
    QTest::mouseClick(logo->removeButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!store.branding().clubIconUrl);
    ASSERT_EVENTUALLY(logo->placeholderText()
                      && logo->placeholderText()->text() == QStringLiteral("No image selected"));
    EXPECT_FALSE(logo->removeButton()->isVisible());
    // Runs queued work before counting, so a notice that came late would be noticed.
    runPending();
    EXPECT_EQ(root.notices.shown().size(), noticesBefore);
}

TEST(AdminBrandingScreen, BackgroundLimitAndCancelledPicker)
{
    BrandingRoot root;
    ASSERT_TRUE(root.started);
    AdminBrandingScreen* page = root.page();
    ASSERT_TRUE(page);
    AppStore& store = root.app->store();
    BrandingImageSection* background = page->backgroundSection();

    // While the picker is open the button is busy; cancelling clears it
    // without a word.
    root.picker->hold = PendingResult<bool>();
    QTest::mouseClick(background->uploadButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!background->uploadButton()->isEnabled());
    // Busy belongs to one section: while the background pick is held, the logo can still be
    // uploaded.
    EXPECT_TRUE(page->logoSection()->uploadButton()->isEnabled());
    root.save("branding_uploading.png");
    root.picker->hold->answer(true);
    root.picker->hold.reset();
    // Nothing was queued, so the released pick answers with no file, and that has to free the
    // button too.
    ASSERT_EVENTUALLY(background->uploadButton()->isEnabled());
    EXPECT_EQ(root.picker->asked.last(), QStringList{"png"});
    runPending();
    EXPECT_TRUE(root.notices.shown().isEmpty());

    root.picker->next = {file("wall.png", 8 * 1024 * 1024 + 1)};
    QTest::mouseClick(background->uploadButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(
        root.notices.contains(QStringLiteral("Failed to upload background PNG: Background PNG must be under 8 MB.")));
    // No background was stored before, so after the refusal there must still be none.
    EXPECT_FALSE(store.branding().backgroundPngUrl);

    root.picker->next = {PickedFile{"wall.png", imageBytes("PNG", QColor(0x1565C0))}};
    QTest::mouseClick(background->uploadButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Background image saved.")));
    ASSERT_TRUE(store.branding().backgroundPngUrl);
    EXPECT_TRUE(store.branding().backgroundPngUrl->startsWith(QStringLiteral("data:image/png;base64,")));
    ASSERT_EVENTUALLY(page->previewCard()->hasBackground());
}

// Clicking a card is the whole action: the palette goes to the store without a save button and
// without a notice.
TEST(AdminBrandingScreen, PaletteSavesAtOnce)
{
    BrandingRoot root;
    ASSERT_TRUE(root.started);
    AdminBrandingScreen* page = root.page();
    ASSERT_TRUE(page);
    AppStore& store = root.app->store();
    // Found by id and not by position, so the order of the cards does not matter.
    BrandingChoiceCard* red = nullptr;
    for (BrandingChoiceCard* card : page->paletteSelector()->cards())
        if (card->id() == QLatin1String("red_black"))
            red = card;
    ASSERT_TRUE(red);
    QTest::mouseClick(red, Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(store.branding().appPaletteId, QStringLiteral("red_black"));
    EXPECT_TRUE(red->isSelected());
    root.save("branding_red_palette.png");

    // Read after the store has changed and the screenshot's wait has passed, which gives a stray
    // notice time to appear.
    EXPECT_TRUE(root.notices.shown().isEmpty());
}

TEST(AdminBrandingScreen, PreviewShowsTheStoredTvTheme)
{
    BrandingRoot root;
    ASSERT_TRUE(root.started);
    AppStore& store = root.app->store();
    // The TV theme is chosen on the TV displays page; this page only shows it.
    ClubBrandingSettings branding = store.branding();
    branding.tvDisplayThemeId = QStringLiteral("light_clean");
    QCoro::waitFor(store.saveClubBrandingSettings(branding));
    AdminBrandingScreen* page = root.page();
    ASSERT_TRUE(page);
    // Gives a pair of zeros while either widget is missing, so it can be called again and again
    // until the preview has caught up.
    const auto tvColours = [page] {
        auto* tv = page->previewCard()->findChild<QWidget*>(QStringLiteral("brandingTvPreview"));
        auto* title = page->previewCard()->findChild<QLabel*>(QStringLiteral("previewTvTitle"));
        if (!tv || !title)
            return std::pair<QRgb, QRgb>();
        // In the top margin: only the theme's background.
        return std::pair(tv->grab().toImage().pixel(tv->width() / 2, 8),
                         title->palette().color(QPalette::WindowText).rgba());
    };
    // The background is read from a rendered pixel and the title colour from its palette. Both
    // values carry the alpha in their top byte, hence the leading FF.
    EXPECT_EQ(tvColours(), std::pair(QRgb(0xFFFFFFFF), QRgb(0xFF1976D2)));
    EXPECT_TRUE(page->previewCard()->grab().save(shot(QStringLiteral("branding_tv_theme_preview.png"))));

    // Chosen elsewhere while this page is open: the preview follows at once,
    // and the palette stays.
    branding.tvDisplayThemeId = QStringLiteral("club_night");
    // Saves the copy read at the start with nothing but the theme changed, so the palette in it is
    // the stored one.
    QCoro::waitFor(store.saveClubBrandingSettings(branding));
    ASSERT_EVENTUALLY(tvColours() == std::pair(QRgb(0xFF1A1A2E), QRgb(0xFFE94560)));
    // The open page takes over the new theme and keeps its palette, the same rule that the test of
    // working checks on plain values.
    EXPECT_EQ(page->workingBranding().appPaletteId, branding.appPaletteId);
}
