/*
 * Paints the themed page background and the footer strip, and stacks both around a page's content.
 * render draws the whole picture once, blurs it and lays a tint over it. shared keeps a few
 * finished pictures for all widgets, and each widget holds on to the one it last used. paintEvent
 * asks for another only when the widget's size or the palette id has changed, so an ordinary
 * repaint just copies an image. AppEmptyScaffold builds on this background and adds the footer
 * below its child.
 */
#include "widgets/app_background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "l10n/app_localizations.h"
#include "l10n/shell_texts.h"
#include "theme/theme_painting.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr quint32 kFooterBlue = 0xFF102B4C;

// A small Gaussian-like blur (three box passes) of an ARGB image; each pixel
// becomes the mean of its neighbours inside the image. Running sums, and both
// passes read the image in memory order.
void blurImage(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width(), h = image.height();
    // Row distance in pixels rather than bytes. This and the cast below need a format with 32 bits
    // per pixel.
    const qsizetype stride = image.bytesPerLine() / 4;
    auto* const bits = reinterpret_cast<quint32*>(image.bits());
    // Channel sums of the pixels now in the window. The division rounds down in every channel
    // alike, so in a premultiplied image no colour can end up above its alpha.
    struct Sum {
        int a = 0, r = 0, g = 0, b = 0;
        void add(quint32 px, int sign)
        {
            a += sign * int(px >> 24);
            r += sign * int((px >> 16) & 0xFF);
            g += sign * int((px >> 8) & 0xFF);
            b += sign * int(px & 0xFF);
        }
        quint32 mean(int count) const
        {
            return (quint32(a / count) << 24) | (quint32(r / count) << 16) | (quint32(g / count) << 8)
                   | quint32(b / count);
        }
    };
    // Pixels i - radius .. i + radius that lie inside 0 .. length - 1.
    auto count = [radius](int i, int length) { return std::min(length - 1, i + radius) - std::max(0, i - radius) + 1; };
    std::vector<quint32> line(static_cast<size_t>(w));
    auto horizontalPass = [&] {
        for (int y = 0; y < h; ++y) {
            quint32* row = bits + y * stride;
            // The row is overwritten as it is read, so the window takes its pixels from this copy;
            // otherwise blurred values would flow back into the sum.
            std::copy(row, row + w, line.begin());
            Sum sum;
            for (int i = 0; i <= radius && i < w; ++i)
                sum.add(line[size_t(i)], 1);
            for (int i = 0; i < w; ++i) {
                // Near an edge the window is shorter, and the sum is divided by the pixels really
                // in it: with radius 1 the first pixel averages two and the next one three. This
                // keeps the borders from darkening.
                row[i] = sum.mean(count(i, w));
                // After pixel i is written the window moves on by one: the pixel entering on the
                // right is added and the one leaving on the left is taken out.
                if (i + radius + 1 < w)
                    sum.add(line[size_t(i + radius + 1)], 1);
                if (i - radius >= 0)
                    sum.add(line[size_t(i - radius)], -1);
            }
        }
    };
    std::vector<quint32> source(size_t(stride) * size_t(h));
    // One running sum per column, so the vertical pass can go row by row instead of jumping down
    // each column.
    std::vector<Sum> sums(static_cast<size_t>(w));
    auto verticalPass = [&] {
        // Taken anew on every pass, because the horizontal pass before it has changed the image.
        // The sums are cleared for the same reason.
        std::copy(bits, bits + source.size(), source.begin());
        std::fill(sums.begin(), sums.end(), Sum{});
        auto addRow = [&](int y, int sign) {
            const quint32* row = source.data() + y * stride;
            for (int x = 0; x < w; ++x)
                sums[size_t(x)].add(row[x], sign);
        };
        for (int i = 0; i <= radius && i < h; ++i)
            addRow(i, 1);
        for (int y = 0; y < h; ++y) {
            quint32* row = bits + y * stride;
            const int n = count(y, h);
            for (int x = 0; x < w; ++x)
                row[x] = sums[size_t(x)].mean(n);
            if (y + radius + 1 < h)
                addRow(y + radius + 1, 1);
            if (y - radius >= 0)
                addRow(y - radius, -1);
        }
    };
    for (int i = 0; i < 3; ++i) {
        horizontalPass();
        verticalPass();
    }
}

} // namespace

// Start points are spread by width, while the sideways bends are fixed in pixels. At a width of
// 1000 the curves start at 100, 280, 460, 640 and 820.
QList<LaneCurve> laneCurves(const QSizeF& size)
{
    QList<LaneCurve> curves;
    const qreal w = size.width(), h = size.height();
    for (int i = 0; i < 5; ++i) {
        const qreal x = (0.1 + 0.18 * i) * w;
        curves.append({QPointF(x, 0), QPointF(x - 24, 0.45 * h), QPointF(x + 12, h)});
    }
    return curves;
}

AppBackground::AppBackground(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBackground"));
    // A theme change only asks for a repaint; paintEvent then sees the new palette id and fetches
    // the matching picture.
    connect(&ThemeHost::instance(), &ThemeHost::changed, this, [this] { update(); });
}

QImage AppBackground::render(const QSize& size)
{
    const AppTheme& t = appTheme();
    const QColor surface = t.role(&MaterialScheme::surface);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(surface);
    {
        // The inner block ends this painter before blurImage works on the pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = size.width(), h = size.height();
        QLinearGradient diagonal(0, 0, w, h);
        diagonal.setColorAt(0, surface);
        diagonal.setColorAt(0.5, withOpacity(shiftLightness(t.primary, 0.22), 0.30));
        diagonal.setColorAt(1, withOpacity(t.primary, 0.22));
        p.fillRect(image.rect(), diagonal);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(t.primary, 0.22));
        // The circle reaches 20 pixels past the right edge and 80 above the top; the next one
        // reaches 60 past the left edge and 40 below the bottom. Both are cut off by the image.
        p.drawEllipse(QRectF(w + 20 - 260, -80, 260, 260));
        p.setBrush(withOpacity(t.secondary, 0.12));
        p.drawEllipse(QRectF(-60, h + 40 - 240, 240, 240));
        for (const LaneCurve& c : laneCurves(size)) {
            QPainterPath path(c.start);
            path.quadTo(c.control, c.end);
            // Without this the brush of the circle above would fill the area between each curve
            // and its chord.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor::fromRgba(0x66FFFFFFu), 34));
            p.drawPath(path);
            // The thin line follows the same path and must be drawn after the wide band to lie on
            // top of it.
            p.setPen(QPen(QColor::fromRgba(0x33A66F2Au), 2));
            p.drawPath(path);
        }
    }
    // The frosted veil: what lies behind is blurred, then tinted.
    blurImage(image, 1);
    {
        QPainter p(&image);
        QLinearGradient veil(0, 0, 0, size.height());
        veil.setColorAt(0, withOpacity(surface, 0.18));
        veil.setColorAt(1, withOpacity(surface, 0.45));
        p.fillRect(image.rect(), veil);
    }
    return image;
}

// The list is static and has no lock, so calls have to stay on one thread, as those from
// paintEvent do. A picture is found by size and palette id, so a theme change that keeps the id
// keeps the old picture.
QImage AppBackground::shared(const QSize& size)
{
    // Every page of the window has its own background of the same size:
    // they share the pictures of the last few sizes and palettes.
    struct Entry {
        QSize size;
        QString palette;
        QImage image;
    };
    static std::vector<Entry> cache;
    const QString palette = appTheme().palette.id;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->size == size && it->palette == palette) {
            // Moves the hit to the front and shifts the ones before it back by one, so the last
            // entry is the one unused for longest.
            std::rotate(cache.begin(), it, it + 1);
            return cache.front().image;
        }
    }
    QImage image = render(size);
    // Opaque, it is copied rather than blended on every paint.
    if (appTheme().role(&MaterialScheme::surface).alpha() == 255)
        image.convertTo(QImage::Format_RGB32);
    constexpr size_t kKept = 4;
    // Dropping the last entry before inserting keeps the list at four pictures or fewer.
    if (cache.size() == kKept)
        cache.pop_back();
    // QImage shares its pixels between copies, so the list and the widgets hold one picture, not
    // several.
    cache.insert(cache.begin(), Entry{size, palette, image});
    return image;
}

void AppBackground::paintEvent(QPaintEvent*)
{
    if (m_cache.size() != size() || m_cachePalette != appTheme().palette.id) {
        m_cache = shared(size());
        m_cachePalette = appTheme().palette.id;
    }
    QPainter p(this);
    p.drawImage(0, 0, m_cache);
}

AppPoweredByFooter::AppPoweredByFooter(const AppLocalizations& texts, QWidget* parent)
    : QWidget(parent), m_text(texts.table<ShellTexts>().poweredBy())
{
    setObjectName(QStringLiteral("appPoweredByFooter"));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QFontMetrics metrics(appTheme().text.bodySmall.font());
    // The 10 extra pixels are the 5 above and 5 below that paintEvent takes off again; change them
    // together.
    setFixedHeight(int(std::ceil(appTheme().text.bodySmall.lineHeight())) + 10);
    Q_UNUSED(metrics);
}

void AppPoweredByFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), argbColor(kFooterBlue));
    AppTextStyle style = appTheme().text.bodySmall.withColor(withOpacity(Qt::white, 0.70));
    style.letterSpacing = 0.2;
    p.setFont(style.font());
    p.setPen(style.color);
    const QRect area = rect().adjusted(16, 5, -16, -5);
    // Text too wide for the strip is shortened with an ellipsis, while the accessible name keeps
    // it whole.
    p.drawText(area, Qt::AlignCenter, p.fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

AppEmptyScaffold::AppEmptyScaffold(const AppLocalizations& texts, QWidget* child, QWidget* parent)
    : AppBackground(parent)
{
    setObjectName(QStringLiteral("appEmptyScaffold"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Either the child or an empty stretch takes the spare height, which holds the fixed-height
    // footer at the bottom.
    if (child)
        column->addWidget(child, 1);
    else
        column->addStretch(1);
    // Adding the footer to the layout makes this widget its parent, which then deletes it.
    column->addWidget(new AppPoweredByFooter(texts));
}

} // namespace velmora
