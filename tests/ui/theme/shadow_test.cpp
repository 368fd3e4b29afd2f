// A box larger than its corners has its shadow drawn in pieces; it must look
// like the shadow blurred whole (within a few levels of 255: the pieces sit
// on whole pixels).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "theme/theme_painting.h"

using namespace velmora;

namespace {

QImage shadowOf(QSize card, bool whole)
{
    QImage image(card + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF box(QPointF(40, 40), QSizeF(card));
    const AppShadow shadow = elevationShadow(QColor(0, 0, 0, 90), 8);
    if (whole)
        paintWholeShadow(painter, box, 16, shadow);
    else
        paintShadow(painter, box, 16, shadow);
    return image;
}

// Both images are opaque, so their premultiplied channels compare directly.
int largestDelta(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x]))});
    }
    return largest;
}

} // namespace

TEST(Shadow, APiecedShadowMatchesTheWholeBlur)
{
    // A small card, a card a search shortened, a tall list's card.
    for (const QSize card : {QSize(120, 90), QSize(1200, 900), QSize(1000, 4100)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(card.width()).arg(card.height()).toStdString());
        const QImage whole = shadowOf(card, true);
        const QImage pieces = shadowOf(card, false);
        EXPECT_LE(largestDelta(whole, pieces), 6);
    }
}
