// Clubs type emoji into their names: the app bar's club title draws them
// from the colour emoji font, not as an empty box in the title's colour.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "theme/theme_host.h"
#include "widgets/app_bar.h"

using namespace velmora;

namespace {

// The title drawn at the size the app bar gives it on a wide page.
QImage drawnTitle(const QString& name)
{
    ClubTitleLockup lockup(name);
    lockup.resize(900, lockup.sizeHint().height());
    QImage image(lockup.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    lockup.render(&image);
    return image;
}

// Pixels whose colour is no blend of white and the title's pen (the light
// ground lies close to that blend):
// only a glyph with colours of its own makes them. An empty box, or a
// glyph drawn in the pen's colour, makes none.
int pixelsOffThePen(const QImage& image, const QColor& pen)
{
    const double pr = pen.redF(), pg = pen.greenF(), pb = pen.blueF();
    // The blend line from white (1,1,1) to the pen.
    const double dr = pr - 1, dg = pg - 1, db = pb - 1;
    const double length2 = dr * dr + dg * dg + db * db;
    int off = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double vr = c.redF() - 1, vg = c.greenF() - 1, vb = c.blueF() - 1;
            const double t = length2 > 0 ? std::clamp((vr * dr + vg * dg + vb * db) / length2, 0.0, 1.0) : 0.0;
            const double er = vr - t * dr, eg = vg - t * dg, eb = vb - t * db;
            if (std::sqrt(er * er + eg * eg + eb * eb) > 0.25)
                ++off;
        }
    }
    return off;
}

} // namespace

TEST(EmojiGlyph, AClubNameWithAnEmojiDrawsItInColour)
{
    const QColor pen = appTheme().primary;
    const QImage plain = drawnTitle(QStringLiteral("Kegelclub Süd"));
    const QImage withEmoji = drawnTitle(QStringLiteral("Kegelclub Süd 🎳"));
    // A character no font draws shows as a box (or nothing) in the pen's
    // colour: the measure tells that apart.
    const QImage missing = drawnTitle(QStringLiteral("Kegelclub Süd \U000F0000"));
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/widgets");
    QDir().mkpath(folder);
    withEmoji.save(folder + QStringLiteral("/emoji_club_title.png"));

    EXPECT_EQ(pixelsOffThePen(plain, pen), 0);
    EXPECT_EQ(pixelsOffThePen(missing, pen), 0);
    // The red bands of the bowling emoji's pins: some dozens of pixels at
    // title size (its grey ball and white pins lie near the pen's blend).
    EXPECT_GT(pixelsOffThePen(withEmoji, pen), 30)
        << "no colour emoji font: install fonts-noto-color-emoji (tools/packages.txt)";
}
