#include <gtest/gtest.h>

#include "widgets/qr_image.h"

using namespace velmora;

namespace {

bool dark(const QImage& image, int moduleSize, int x, int y)
{
    return image.pixelColor(x * moduleSize + moduleSize / 2, y * moduleSize + moduleSize / 2) == Qt::black;
}

} // namespace

TEST(QrImage, LevelLWithAQuietZoneAndSquareModules)
{
    const int module = 5;
    const QImage image = qrImage(QByteArrayLiteral("VELMORA-SETUP:4F7Q-K2PL"), module);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), image.height());
    ASSERT_EQ(image.width() % module, 0);
    const int modules = image.width() / module;
    const int symbol = modules - 2 * kQrQuietZone;
    EXPECT_EQ((symbol - 17) % 4, 0) << symbol; // a QR version's side
    // The quiet zone is white all round.
    for (int i = 0; i < modules; ++i)
        for (int q = 0; q < kQrQuietZone; ++q) {
            ASSERT_FALSE(dark(image, module, i, q));
            ASSERT_FALSE(dark(image, module, q, i));
            ASSERT_FALSE(dark(image, module, i, modules - 1 - q));
            ASSERT_FALSE(dark(image, module, modules - 1 - q, i));
        }
    // The top-left finder: a dark 7 x 7 ring with a dark 3 x 3 centre.
    auto at = [&](int x, int y) { return dark(image, module, x + kQrQuietZone, y + kQrQuietZone); };
    EXPECT_TRUE(at(0, 0) && at(6, 0) && at(0, 6) && at(6, 6) && at(3, 3));
    EXPECT_FALSE(at(1, 1) || at(5, 5) || at(7, 7));
    // The format bits beside it name the error correction level: read them
    // (bit 0 at the top of column 8), unmask them, and the two highest say
    // L (binary 01).
    int format = 0;
    const QList<QPoint> bits = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    for (qsizetype i = 0; i < bits.size(); ++i)
        if (at(bits.at(i).x(), bits.at(i).y()))
            format |= 1 << i;
    EXPECT_EQ((format ^ 0x5412) >> 13, 0b01);
}

TEST(QrImage, LongerTextGrowsTheSymbolAndImpossibleTextGivesNone)
{
    const QImage small = qrImage(QByteArrayLiteral("a"), 1);
    const QImage larger = qrImage(QByteArray(300, 'x'), 1);
    EXPECT_EQ(small.width(), 21 + 2 * kQrQuietZone); // version 1
    EXPECT_GT(larger.width(), small.width());
    EXPECT_TRUE(qrImage({}).isNull());
    EXPECT_TRUE(qrImage(QByteArray(4000, 'x')).isNull()); // past version 40

    // The view keeps one pixel per module and draws whole-pixel modules.
    QrImageView view(QByteArrayLiteral("a"), 200);
    EXPECT_EQ(view.image().width(), 29);
    view.resize(200, 200);
    QImage drawn(200, 200, QImage::Format_RGB32);
    drawn.fill(Qt::red);
    view.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // 29 modules of 6 px, centred: 13 px of the red margin on each side.
    EXPECT_EQ(drawn.pixelColor(12, 100), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(13, 13), QColor(Qt::white));
    EXPECT_EQ(drawn.pixelColor(13 + 6 * 4, 13 + 6 * 4), QColor(Qt::black)); // the finder's corner
}
