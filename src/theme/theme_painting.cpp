#include "theme/theme_painting.h"

#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <memory>
#include <optional>

namespace velmora {

namespace {

// One box-blur pass over an 8-bit mask, horizontally or vertically; pixels
// outside the mask count as zero. Both passes read the image in memory order.
void boxBlur(QImage& mask, int radius, bool horizontal)
{
    const int w = mask.width(), h = mask.height();
    const qsizetype stride = mask.bytesPerLine();
    uchar* const bits = mask.bits();
    const int window = 2 * radius + 1;
    if (horizontal) {
        std::vector<int> line(size_t(w), 0);
        for (int y = 0; y < h; ++y) {
            uchar* row = bits + y * stride;
            std::copy(row, row + w, line.begin());
            int sum = 0;
            for (int i = 0; i <= radius && i < w; ++i)
                sum += line[size_t(i)];
            for (int i = 0; i < w; ++i) {
                row[i] = uchar(sum / window);
                const int out = i - radius, in = i + radius + 1;
                if (in < w)
                    sum += line[size_t(in)];
                if (out >= 0)
                    sum -= line[size_t(out)];
            }
        }
        return;
    }
    const std::vector<uchar> source(bits, bits + stride * h);
    std::vector<int> sum(size_t(w), 0);
    auto add = [&](int y, int sign) {
        const uchar* row = source.data() + y * stride;
        for (int x = 0; x < w; ++x)
            sum[size_t(x)] += sign * row[x];
    };
    for (int i = 0; i <= radius && i < h; ++i)
        add(i, 1);
    for (int y = 0; y < h; ++y) {
        uchar* row = bits + y * stride;
        for (int x = 0; x < w; ++x)
            row[x] = uchar(sum[size_t(x)] / window);
        const int out = y - radius, in = y + radius + 1;
        if (in < h)
            add(in, 1);
        if (out >= 0)
            add(out, -1);
    }
}

QImage blurredBox(QSizeF size, qreal radius, qreal sigma, int margin)
{
    QImage mask(int(std::ceil(size.width())) + 2 * margin, int(std::ceil(size.height())) + 2 * margin,
                QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(margin, margin), size), radius, radius);
    }
    // Three box passes approximate a Gaussian of this sigma.
    const int boxRadius = std::max(0, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    if (boxRadius > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(mask, boxRadius, true);
            boxBlur(mask, boxRadius, false);
        }
    }
    return mask;
}

// Draws `patch` over the rect at `origin` of `size`: its k x k corners as
// they are, its one-pixel middle row and column stretched along the edges,
// and its middle pixel as a fill. Stretched pieces are cut to what this paint
// can reach (a piece taller than 32767 pixels misses Qt's scaling fast path
// for its per-line one, run on the thread pool): their source is one pixel
// wide along the stretch, so any part of them is exact.
void drawNineSlice(QPainter& painter, QPoint origin, QSize size, const QImage& patch, int k)
{
    const int pw = patch.width();
    const int ph = patch.height();
    const int innerW = size.width() - 2 * k;
    const int innerH = size.height() - 2 * k;
    const QRect reach = reachableRect(painter);
    auto piece = [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
        QRect target(origin.x() + x, origin.y() + y, w, h);
        if (!reach.isNull() && !target.intersects(reach))
            return;
        if (sw == 1 && !reach.isNull()) {
            target.setLeft(std::max(target.left(), reach.left()));
            target.setRight(std::min(target.right(), reach.right()));
        }
        if (sh == 1 && !reach.isNull()) {
            target.setTop(std::max(target.top(), reach.top()));
            target.setBottom(std::min(target.bottom(), reach.bottom()));
        }
        if (target.width() <= 0 || target.height() <= 0)
            return;
        if (sw == 1 && sh == 1) { // the middle is one colour: a fill, not a scaled image
            const QRgb middle = patch.pixel(sx, sy);
            if (qAlpha(middle) != 0)
                painter.fillRect(target, QColor::fromRgba(qUnpremultiply(middle)));
        } else {
            painter.drawImage(target, patch, QRect(sx, sy, sw, sh));
        }
    };
    piece(0, 0, k, k, 0, 0, k, k);
    piece(size.width() - k, 0, k, k, pw - k, 0, k, k);
    piece(0, size.height() - k, k, k, 0, ph - k, k, k);
    piece(size.width() - k, size.height() - k, k, k, pw - k, ph - k, k, k);
    piece(k, 0, innerW, k, k, 0, 1, k);
    piece(k, size.height() - k, innerW, k, k, ph - k, 1, k);
    piece(0, k, k, innerH, 0, k, k, 1);
    piece(size.width() - k, k, k, innerH, pw - k, k, k, 1);
    piece(k, k, innerW, innerH, k, k, 1, 1);
}

// The blurred shape a shadow casts, and how far its blur reaches past it.
struct ShadowShape {
    QRectF shape;
    qreal sigma = 0;
    int margin = 0;
    qreal r = 0;
    static std::optional<ShadowShape> of(const QRectF& box, qreal radius, const AppShadow& shadow)
    {
        if (shadow.color.alpha() == 0)
            return std::nullopt;
        const QRectF shape =
            box.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread).translated(shadow.offset);
        if (shape.width() <= 0 || shape.height() <= 0)
            return std::nullopt;
        const qreal sigma = shadow.blur > 0 ? shadow.blur * 0.57735 + 0.5 : 0;
        return ShadowShape{shape, sigma, int(std::ceil(sigma * 3)) + 1,
                           std::min({radius + shadow.spread, shape.width() / 2, shape.height() / 2})};
    }
};

void paintWhole(QPainter& painter, const ShadowShape& s, const QColor& color);

} // namespace

QRect shadowBounds(const QRectF& box, const AppShadow& shadow)
{
    const std::optional<ShadowShape> cast = ShadowShape::of(box, 0, shadow);
    if (!cast)
        return {};
    const qreal m = cast->margin + 1; // a pixel more for the antialiased edge
    return cast->shape.adjusted(-m, -m, m, m).toAlignedRect();
}

void paintShadow(QPainter& painter, const QRectF& box, qreal radius, const AppShadow& shadow)
{
    const std::optional<ShadowShape> cast = ShadowShape::of(box, radius, shadow);
    if (!cast)
        return;
    const QRectF& shape = cast->shape;
    const qreal sigma = cast->sigma;
    const int margin = cast->margin;
    const qreal r = cast->r;

    // A box larger than its corners casts the shadow of a small box of the
    // same corners, with the straight edges and the middle repeated: built
    // once per corner and blur, drawn in nine pieces. A blurred mask of the
    // whole box would be made again for every new height (a card around a
    // list that a search shortens), and a few of them outgrow any cache.
    if (painter.transform().type() <= QTransform::TxTranslate) {
        const int corner = int(std::ceil(std::max<qreal>(r, 0))) + 2 * margin;
        const qreal side = 2.0 * (corner - margin) + 1;
        if (shape.width() > side && shape.height() > side) {
            static QCache<QString, QImage> patches(32);
            const QString patchKey = QStringLiteral("r%1 s%2 c%3").arg(r).arg(sigma).arg(shadow.color.rgba(), 0, 16);
            QImage* patch = patches.object(patchKey);
            if (!patch) {
                const QImage small = blurredBox(QSizeF(side, side), std::max<qreal>(r, 0), sigma, margin);
                patch = new QImage(small.size(), QImage::Format_ARGB32_Premultiplied);
                patch->fill(Qt::transparent);
                QPainter p(patch);
                p.drawImage(0, 0, small);
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                p.fillRect(patch->rect(), shadow.color);
                p.end();
                patches.insert(patchKey, patch);
            }
            const QPointF originF = shape.topLeft() - QPointF(margin, margin);
            const QPoint origin(qRound(originF.x()), qRound(originF.y()));
            const QSize size(int(std::ceil(shape.width())) + 2 * margin, int(std::ceil(shape.height())) + 2 * margin);
            drawNineSlice(painter, origin, size, *patch, corner);
            return;
        }
    }
    paintWhole(painter, *cast, shadow.color);
}

void paintWholeShadow(QPainter& painter, const QRectF& box, qreal radius, const AppShadow& shadow)
{
    if (const std::optional<ShadowShape> cast = ShadowShape::of(box, radius, shadow))
        paintWhole(painter, *cast, shadow.color);
}

namespace {

void paintWhole(QPainter& painter, const ShadowShape& s, const QColor& color)
{
    const QRectF& shape = s.shape;
    const int margin = s.margin;
    // The tinted shadow, not only its mask, is kept: tinting a full-size
    // image on every paint cost more than drawing it. Cost in KiB.
    static QCache<QString, QImage> masks(64);
    static QCache<QString, QImage> tinted(16 * 1024);
    const QString key = QStringLiteral("%1x%2 r%3 s%4").arg(shape.width()).arg(shape.height()).arg(s.r).arg(s.sigma);
    const QString tintedKey = key + QStringLiteral(" c%1").arg(color.rgba(), 0, 16);
    const QImage* image = tinted.object(tintedKey);
    std::unique_ptr<QImage> uncached;
    if (!image) {
        QImage* mask = masks.object(key);
        if (!mask) {
            mask = new QImage(blurredBox(shape.size(), std::max<qreal>(s.r, 0), s.sigma, margin));
            masks.insert(key, mask);
        }
        auto made = std::make_unique<QImage>(mask->size(), QImage::Format_ARGB32_Premultiplied);
        made->fill(Qt::transparent);
        {
            QPainter p(made.get());
            p.drawImage(0, 0, *mask);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(made->rect(), color);
        }
        const qsizetype cost = std::max<qsizetype>(1, made->sizeInBytes() / 1024);
        image = made.get();
        if (cost <= tinted.maxCost())
            tinted.insert(tintedKey, made.release(), cost);
        else
            uncached = std::move(made);
    }
    painter.drawImage(shape.topLeft() - QPointF(margin, margin), *image);
}

} // namespace

void paintRoundedBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill, const QColor& border,
                     qreal borderWidth)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    const qreal half = borderWidth / 2;
    const QTransform& transform = painter.transform();
    const bool wholePixels = transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx())
                             && transform.dy() == std::floor(transform.dy());
    // The pixels the box touches, and how far from its ends a row or column
    // can still be part of a corner.
    const int x0 = int(std::floor(box.left())), y0 = int(std::floor(box.top()));
    const int w = int(std::ceil(box.right())) - x0, h = int(std::ceil(box.bottom())) - y0;
    const int k = int(std::ceil(std::max<qreal>(radius, 0) + std::max<qreal>(borderWidth, 0))) + 2;
    const int side = 2 * k + 1;
    constexpr int kSmallArea = 200 * 200;
    if (!wholePixels || w < side || h < side || w * h < kSmallArea) {
        // A page's card around a long list is far taller than what shows.
        const QRectF shape =
            trimmedToReach(painter, box.adjusted(half, half, -half, -half), 2 * radius + borderWidth + 2);
        if (!shape.isEmpty())
            painter.drawRoundedRect(shape, radius, radius);
        return;
    }
    // The same box with one middle column and row, at the same fractions of
    // a pixel: its corners and edges are the big box's.
    const QRectF small(box.left() - x0, box.top() - y0, box.width() - (w - side), box.height() - (h - side));
    const QString key = QStringLiteral("%1 %2 %3 %4 r%5 b%6 %7 %8")
                            .arg(small.x())
                            .arg(small.y())
                            .arg(small.width())
                            .arg(small.height())
                            .arg(radius)
                            .arg(borderWidth)
                            .arg(fill.rgba(), 0, 16)
                            .arg(border.rgba(), 0, 16);
    static QCache<QString, QImage> patches(64);
    QImage* patch = patches.object(key);
    if (!patch) {
        patch = new QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        patch->fill(Qt::transparent);
        QPainter p(patch);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(painter.pen());
        p.setBrush(fill);
        p.drawRoundedRect(small.adjusted(half, half, -half, -half), radius, radius);
        p.end();
        patches.insert(key, patch);
    }
    drawNineSlice(painter, QPoint(x0, y0), QSize(w, h), *patch, k);
}

QRect reachableRect(const QPainter& painter)
{
    QRectF reach;
    if (QPaintEngine* engine = painter.paintEngine()) {
        const QRegion system = engine->systemClip();
        if (!system.isEmpty())
            reach = painter.deviceTransform().inverted().mapRect(QRectF(system.boundingRect()));
    }
    if (painter.hasClipping())
        reach = reach.isNull() ? painter.clipBoundingRect() : reach & painter.clipBoundingRect();
    return reach.isNull() ? QRect() : reach.toAlignedRect();
}

QRectF trimmedToReach(const QPainter& painter, const QRectF& shape, qreal keep)
{
    if (painter.transform().type() > QTransform::TxScale)
        return shape;
    const QRect reach = reachableRect(painter);
    if (reach.isNull())
        return shape;
    const QRectF around = QRectF(reach).adjusted(-keep, -keep, keep, keep);
    QRectF trimmed = shape;
    trimmed.setLeft(std::max(shape.left(), around.left()));
    trimmed.setRight(std::min(shape.right(), around.right()));
    trimmed.setTop(std::max(shape.top(), around.top()));
    trimmed.setBottom(std::min(shape.bottom(), around.bottom()));
    return trimmed.isValid() ? trimmed : QRectF();
}

QColor scrollHandleColor(const AppTheme& theme)
{
    return withOpacity(theme.role(&MaterialScheme::onSurfaceVariant), 0.45);
}

AppShadow elevationShadow(const QColor& color, qreal elevation)
{
    if (elevation <= 0 || color.alpha() == 0)
        return AppShadow{Qt::transparent, {}, 0, 0};
    return AppShadow{color, QPointF(0, elevation * 0.5), elevation * 1.2, -elevation * 0.15};
}

void paintMaterialIcon(QPainter& painter, const QRectF& box, MaterialIcon icon, qreal size, const QColor& color,
                       bool outlined)
{
    loadAppFonts();
    QFont font(iconFontFamily());
    font.setPixelSize(std::max(1, int(std::lround(size))));
    const QString glyph{QChar(static_cast<char16_t>(icon))};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (outlined) {
        QPainterPath path;
        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(glyph);
        path.addText(0, 0, font, glyph);
        const QRectF bounds(0, -metrics.ascent(), width, metrics.height());
        path.translate(box.center() - bounds.center());
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, std::max<qreal>(1.2, size / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    } else {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(box, Qt::AlignCenter, glyph);
    }
    painter.restore();
}

} // namespace velmora
