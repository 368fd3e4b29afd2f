/*
 * Follows club branding from raw image text to the finished views. The data tests cover
 * recognising, decoding and limiting embedded images; the view tests then feed such text to the
 * image, the upload section, the selectors and the preview card. The helpers build small pictures
 * in memory and wrap them as data addresses, so no picture has to come from a file or the network,
 * and a local server counts connections to show that refused addresses are not fetched. The larger
 * views also save screenshots, of which just the saving is checked.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "l10n/branding_texts.h"
#include "ui/eventually.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include "widgets/app_buttons.h"
#include "widgets/branding/branding_image.h"
#include "widgets/branding/branding_views.h"

using namespace velmora;

namespace {

// Encodes a picture of one colour as PNG. The buffer writes straight into bytes and must be open
// before save() can use it.
QByteArray pngBytes(QSize size, QColor colour = QColor(0x0D47A1))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The type is a mere label put before the bytes, so a test can declare PNG data as something else.
QString dataAddress(const QByteArray& bytes, const QString& type = QStringLiteral("image/png"))
{
    return QStringLiteral("data:") + type + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

QString shotPath(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/branding");
    // Saving a picture does not create folders, so the path is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

QWidget* errorLabel()
{
    // A fresh label without a parent at each call, as the image view asks for its error view
    // through this function.
    return new QLabel(QStringLiteral("failed"));
}

// Counts the connections a page makes to it; answers none of them.
struct CountingServer {
    CountingServer()
    {
        // Port 0 lets the system pick a free one, so test runs side by side do not collide.
        // serverPort() gives the real number afterwards.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        // The lambda holds this, so the object must stay where it was made; the QTcpServer member
        // already rules out copies.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->setParent(&server);
            }
        });
    }
    // The scheme is a parameter so that http and ftp addresses lead to the same counting server.
    QString url(const char* scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/logo.png").arg(QLatin1String(scheme)).arg(server.serverPort());
    }
    QTcpServer server;
    int connections = 0;
};

} // namespace

TEST(BrandingImageData, EmbeddedAddressesDecodeOnlyWhenWellFormed)
{
    const QByteArray png = pngBytes({4, 4});
    const QString valid = dataAddress(png);
    struct Case {
        const char* name;
        QString source;
        // Recognising and decoding are separate answers: text can have the form of an embedded
        // image and still hold nothing usable, as the rows with a missing comma or damaged base64
        // show.
        bool embedded;
        // nullopt means that decoding failed; an address that ends right after its comma gives
        // this and not an empty byte array.
        std::optional<QByteArray> decoded;
    } cases[] = {
        {"plain data address", valid, true, png},
        {"blanks around it are trimmed", QStringLiteral("  \n") + valid + QStringLiteral(" \t"), true, png},
        {"media type is not examined", dataAddress(png, QStringLiteral("image/gif")), true, png},
        {"ends right after the comma", QStringLiteral("data:image/png;base64,"), true, std::nullopt},
        {"no comma at all", QStringLiteral("data:image/png;base64"), true, std::nullopt},
        {"damaged base64", QStringLiteral("data:image/png;base64,iVBO*RK"), true, std::nullopt},
        {"another media kind", QStringLiteral("data:text/plain;base64,aGVsbG8="), false, std::nullopt},
        {"network address", QStringLiteral("https://example.com/logo.png"), false, std::nullopt},
        {"empty", QString(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, as the line number is the same for all rows.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isEmbeddedBrandingImage(c.source), c.embedded);
        EXPECT_EQ(decodeEmbeddedBrandingImage(c.source), c.decoded);
    }
}

TEST(BrandingImageData, ProviderGivesMemoryNetworkOrNothing)
{
    const QByteArray png = pngBytes({4, 4});
    // No address and an address of blanks both give no source at all, so a caller has one case to
    // handle.
    EXPECT_EQ(brandingImageProvider(std::nullopt), std::nullopt);
    EXPECT_EQ(brandingImageProvider(QStringLiteral("   ")), std::nullopt);
    // The parentheses around the expected value keep the macro from splitting it at the commas
    // inside the braces.
    EXPECT_EQ(brandingImageProvider(QStringLiteral(" ") + dataAddress(png)),
              (BrandingImageSource{BrandingImageSource::Kind::memory, png, {}}));
    // A damaged embedded image falls back to a network source of the text.
    EXPECT_EQ(brandingImageProvider(QStringLiteral(" data:image/png;base64, ")),
              (BrandingImageSource{BrandingImageSource::Kind::network, {}, QStringLiteral("data:image/png;base64,")}));
    EXPECT_EQ(brandingImageProvider(QStringLiteral(" https://x.example/a.png ")),
              (BrandingImageSource{BrandingImageSource::Kind::network, {}, QStringLiteral("https://x.example/a.png")}));
}

TEST(BrandingImageData, DecodingIsCappedInBytesAndPixels)
{
    const BrandingImageLimits limits{.maxBytes = 4096, .maxPixels = 64 * 64};
    // The pixel limit is inclusive: 64 x 64 = 4096 is still accepted, while 65 x 64 = 4160 is not.
    EXPECT_FALSE(decodeBrandingImageBytes(pngBytes({64, 64}), limits).isNull());
    EXPECT_TRUE(decodeBrandingImageBytes(pngBytes({65, 64}), limits).isNull()); // too many pixels
    // 60 x 60 = 3600 pixels stay below the pixel limit, so a refusal can come from the byte limit
    // alone. Random colours hardly compress, and at three bytes a pixel they amount to about 10800
    // bytes.
    QImage noisy(60, 60, QImage::Format_RGB32);
    // The fixed seed gives the same picture, and so the same size, on each run.
    QRandomGenerator random(7);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            noisy.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray big;
    QBuffer buffer(&big);
    buffer.open(QIODevice::WriteOnly);
    noisy.save(&buffer, "PNG");
    // Makes sure the picture really exceeds the limit; otherwise the next check would prove
    // nothing about bytes.
    ASSERT_GT(big.size(), 4096);
    EXPECT_TRUE(decodeBrandingImageBytes(big, limits).isNull()); // too many bytes
    // Only PNG and JPEG.
    QByteArray gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    EXPECT_TRUE(decodeBrandingImageBytes(gif, limits).isNull());
    EXPECT_TRUE(decodeBrandingImageBytes("not an image", limits).isNull());
}

TEST(BrandingImageView, ShowsEmbeddedImagesAndRefusesEverythingElseWithoutFetching)
{
    CountingServer server;
    const QString good = dataAddress(pngBytes({8, 8}));
    // The view is stricter than the decoder tested above: a PNG declared as svg decodes there, but
    // fails here because of its declared type.
    struct Case {
        const char* name;
        QString source;
        BrandingImage::State state;
    } cases[] = {
        {"embedded png", good, BrandingImage::State::loaded},
        {"embedded png with blanks", QStringLiteral("  ") + good + QStringLiteral("  "), BrandingImage::State::loaded},
        {"png bytes declared as svg", dataAddress(pngBytes({8, 8}), QStringLiteral("image/svg+xml")),
         BrandingImage::State::failed},
        {"damaged embedded data", QStringLiteral("data:image/png;base64,@@"), BrandingImage::State::failed},
        {"plain http is never fetched", server.url("http"), BrandingImage::State::failed},
        {"ftp is never fetched", server.url("ftp"), BrandingImage::State::failed},
        {"a file path is never read", QStringLiteral(VELMORA_TEST_SOURCE_DIR "/assets/velmora.png"),
         BrandingImage::State::failed},
        {"file address is never read", QStringLiteral("file://" VELMORA_TEST_SOURCE_DIR "/assets/velmora.png"),
         BrandingImage::State::failed},
        {"https with blanks around it", QStringLiteral(" https://example.com/a.png"), BrandingImage::State::failed},
        {"only blanks", QStringLiteral("   "), BrandingImage::State::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrandingImage image(c.source, BrandingFit::contain, 40, 40, errorLabel);
        // The state is read right after construction with no events run in between, so these
        // sources must be settled by the constructor itself.
        EXPECT_EQ(image.state(), c.state);
        // The error view exists exactly when the image failed; a loaded image must not carry one.
        EXPECT_EQ(image.errorView() != nullptr, c.state == BrandingImage::State::failed);
    }
    // A connection reaches the server through the event loop, so pending work is run before the
    // count is read. Without this the count could be 0 simply because nothing had been handled
    // yet.
    runPending();
    EXPECT_EQ(server.connections, 0);
}

TEST(BrandingImageSectionView, PreviewTextsAndButtonsFollowTheImageAndUpload)
{
    // The counters come before the section because its callbacks hold references to them.
    int uploads = 0;
    int removals = 0;
    BrandingImageSection section(AppL10n::l10n().table<BrandingTexts>(), {.imageUrl = std::nullopt,
                                                                          .uploading = false,
                                                                          .uploadLabel = QStringLiteral("Upload Logo"),
                                                                          .onUpload = [&] { ++uploads; },
                                                                          .onRemove = [&] { ++removals; }});
    section.resize(480, 240);
    section.show();
    ASSERT_TRUE(section.placeholderText());
    EXPECT_EQ(section.placeholderText()->text(), QStringLiteral("No image selected"));
    EXPECT_EQ(section.uploadButton()->text(), QStringLiteral("Upload Logo"));
    // Without an image there is nothing to remove, so the button stays hidden.
    EXPECT_FALSE(section.removeButton()->isVisible());
    QTest::mouseClick(section.uploadButton(), Qt::LeftButton);
    EXPECT_EQ(uploads, 1);

    // Blanks count as an image that cannot be loaded.
    section.setImageUrl(QStringLiteral("   "));
    // Blanks differ from nullopt: the placeholder text belongs to no image, while blanks create an
    // image view that has failed.
    ASSERT_TRUE(section.image());
    ASSERT_TRUE(section.image()->errorView());
    EXPECT_EQ(qobject_cast<QLabel*>(section.image()->errorView())->text(), QStringLiteral("Could not load image"));
    // An image that cannot be loaded can still be removed, which lets the user clear a bad
    // address.
    EXPECT_TRUE(section.removeButton()->isVisible());

    section.setImageUrl(dataAddress(pngBytes({320, 160}, QColor(0xC9862F))));
    // The section replaces its image when the address changes, so section.image() is asked again
    // instead of keeping the earlier pointer.
    EXPECT_EQ(section.image()->state(), BrandingImage::State::loaded);
    section.setUploading(true);
    // While uploading, the button swaps its given label for the progress text and is disabled, so
    // a second upload cannot be started from it.
    EXPECT_EQ(section.uploadButton()->text(), QStringLiteral("Uploading..."));
    EXPECT_FALSE(section.uploadButton()->isEnabled());
    EXPECT_TRUE(section.removeButton()->isEnabled()); // removing stays possible
    QTest::qWait(60);
    QTest::mouseClick(section.removeButton(), Qt::LeftButton);
    EXPECT_EQ(removals, 1);
    // The screenshot is for looking at; it is not compared with a stored picture.
    ASSERT_TRUE(section.grab().save(shotPath(QStringLiteral("image_section_uploading.png"))));
}

TEST(BrandingSelectors, SelectedCardsAndTapsReportTheirIds)
{
    QStringList tapped;
    PaletteSelector palettes(AppL10n::l10n().table<BrandingTexts>(), appPaletteOptions(), QStringLiteral("green_white"),
                             [&](const QString& id) { tapped << id; });
    palettes.resize(620, 400);
    palettes.show();
    QStringList ids;
    // The cards come in the order of the options, and the indexes used below depend on it: 2 is
    // green_white, 4 is mono.
    for (BrandingChoiceCard* card : palettes.cards())
        ids << card->id();
    EXPECT_EQ(ids, (QStringList{"classic", "blue_gold", "green_white", "red_black", "mono"}));
    BrandingChoiceCard* green = palettes.cards().at(2);
    EXPECT_TRUE(green->isSelected());
    EXPECT_GT(green->height(), palettes.cards().at(0)->height()); // room for "Selected"
    // A tap on the card already selected is reported too, and reported again when repeated, so the
    // owner must cope with duplicates.
    QTest::mouseClick(green, Qt::LeftButton);
    QTest::mouseClick(green, Qt::LeftButton);
    QTest::mouseClick(palettes.cards().at(4), Qt::LeftButton);
    EXPECT_EQ(tapped, (QStringList{"green_white", "green_white", "mono"}));
    EXPECT_TRUE(green->isSelected()); // the owner decides what is selected
    // The selection moves by this call, not by a tap: the earlier tap on mono was reported but
    // left green selected.
    palettes.setSelectedId(QStringLiteral("mono"));
    EXPECT_FALSE(green->isSelected());
    EXPECT_TRUE(palettes.cards().at(4)->isSelected());
    ASSERT_TRUE(palettes.grab().save(shotPath(QStringLiteral("palette_selector.png"))));

    TvThemeSelector themes(AppL10n::l10n().table<BrandingTexts>(), tvDisplayThemeOptions(),
                           QStringLiteral("club_night"), [&](const QString& id) { tapped << id; });
    themes.resize(720, 500);
    themes.show();
    // Stops the test here if the number of themes changes, before at(2) would reach past the end
    // of the list.
    ASSERT_EQ(themes.cards().size(), 4);
    EXPECT_TRUE(themes.cards().at(2)->isSelected());
    QTest::mouseClick(themes.cards().at(0), Qt::LeftButton);
    // Both selectors add to the same list, so the newest entry is the one to look at.
    EXPECT_EQ(tapped.last(), QStringLiteral("default_dark"));
    ASSERT_TRUE(themes.grab().save(shotPath(QStringLiteral("tv_theme_selector.png"))));
}

TEST(BrandingPreview, PlaceholdersWithoutIconAndBackgroundFromEmbeddedImage)
{
    // The card gets neither a club icon nor a usable background, so it shows its placeholders.
    BrandingPreviewCard bare(AppL10n::l10n().table<BrandingTexts>(),
                             {.clubIconUrl = std::nullopt,
                              .backgroundPngUrl = QStringLiteral("  "),
                              .palette = getPaletteById(QStringLiteral("classic")),
                              .tvTheme = getTvThemeById(QStringLiteral("default_dark"))});
    bare.resize(640, 560);
    bare.show();
    EXPECT_FALSE(bare.hasBackground()); // blanks give no background
    EXPECT_TRUE(bare.appIcon()->showsPlaceholder());
    EXPECT_TRUE(bare.appIcon()->bordered());
    // The app preview and the TV preview draw the same icon at different sizes.
    EXPECT_EQ(bare.appIcon()->diameter(), 52);
    EXPECT_EQ(bare.tvIcon()->diameter(), 42);
    ASSERT_TRUE(bare.grab().save(shotPath(QStringLiteral("preview_card_plain.png"))));

    BrandingPreviewCard branded(AppL10n::l10n().table<BrandingTexts>(),
                                {.clubIconUrl = dataAddress(pngBytes({64, 64}, QColor(0xA43722))),
                                 .backgroundPngUrl = dataAddress(pngBytes({320, 180}, QColor(0xFFD54F))),
                                 .palette = getPaletteById(QStringLiteral("red_black")),
                                 .tvTheme = getTvThemeById(QStringLiteral("light_clean"))});
    branded.resize(640, 560);
    branded.show();
    // The embedded background is available without any waiting, since its bytes are part of the
    // address.
    EXPECT_FALSE(branded.backgroundImage().isNull());
    EXPECT_FALSE(branded.appIcon()->showsPlaceholder());
    ASSERT_TRUE(branded.grab().save(shotPath(QStringLiteral("preview_card_branded.png"))));

    // An icon that cannot load shows the shield, without the border.
    BrandingPreviewCard broken(AppL10n::l10n().table<BrandingTexts>(),
                               {.clubIconUrl = QStringLiteral("http://127.0.0.1:1/x.png"),
                                .backgroundPngUrl = std::nullopt,
                                .palette = getPaletteById(QStringLiteral("mono")),
                                .tvTheme = getTvThemeById(QStringLiteral("mono"))});
    EXPECT_TRUE(broken.tvIcon()->showsPlaceholder());
    // The border tells the two placeholders apart: the card without an icon address has one, the
    // card whose icon failed does not.
    EXPECT_FALSE(broken.tvIcon()->bordered());
}
