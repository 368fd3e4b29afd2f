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

TEST(RoundedBox, APiecedBoxMatchesTheDrawnOne)
{
    struct Case {
        QRectF box;
        qreal border;
    };
    // A page surface with its border, a card without, a box on half pixels.
    for (const Case& c : {Case{QRectF(10, 10, 1200, 900), 1}, Case{QRectF(10, 10, 600, 300), 0},
                          Case{QRectF(10.5, 9.5, 700.25, 451), 2}}) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2 border %3").arg(c.box.width()).arg(c.box.height()).arg(c.border).toStdString());
        const QColor fill(255, 250, 240, 237), border(231, 215, 188, 242);
        QImage drawn(1240, 940, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(QColor(40, 90, 160));
        QImage pieces = drawn;
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(c.border > 0 ? QPen(border, c.border) : QPen(Qt::NoPen));
            p.setBrush(fill);
            const qreal half = c.border / 2;
            p.drawRoundedRect(c.box.adjusted(half, half, -half, -half), 24, 24);
        }
        {
            QPainter p(&pieces);
            paintRoundedBox(p, c.box, 24, fill, border, c.border);
        }
        EXPECT_LE(largestDelta(drawn, pieces), 2);
    }
}
