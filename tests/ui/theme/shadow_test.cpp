// A tall card's shadow is drawn in pieces; it must look like the shadow
// drawn whole for a card just short enough to be drawn that way (within a
// few levels of 255: the pieces sit on whole pixels).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "theme/theme_painting.h"

using namespace velmora;

namespace {

QImage shadowOf(QSize card)
{
    QImage image(card + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintShadow(painter, QRectF(QPointF(40, 40), QSizeF(card)), 16, elevationShadow(QColor(0, 0, 0, 90), 8));
    return image;
}

int largestDelta(const QImage& a, const QImage& b, const QRect& area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max({largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                std::abs(p.blue() - q.blue())});
        }
    return largest;
}

} // namespace

TEST(Shadow, ATallCardsShadowMatchesTheWholeDrawing)
{
    const QImage whole = shadowOf(QSize(1000, 3900)); // under the size drawn in pieces
    const QImage pieces = shadowOf(QSize(1000, 4100));
    // The top corners and edges, and the right edge half-way down.
    EXPECT_LE(largestDelta(whole, pieces, QRect(0, 0, 1080, 200)), 6);
    EXPECT_LE(largestDelta(whole, pieces, QRect(1000, 1500, 80, 400)), 6);
    // The bottom corners sit 200 px lower on the taller card; the pieces are
    // placed on whole pixels, so the lower edge may move by a fraction.
    EXPECT_LE(largestDelta(whole.copy(0, 3780, 1080, 200), pieces.copy(0, 3980, 1080, 200), QRect(0, 0, 1080, 200)), 6);
}
