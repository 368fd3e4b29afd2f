#include "widgets/app_background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "widgets/common_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr quint32 kFooterBlue = 0xFF102B4C;

// A small Gaussian-like blur (three box passes) of an ARGB image.
void blurImage(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width(), h = image.height();
    std::vector<quint32> line(size_t(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int lines = horizontal ? h : w, length = horizontal ? w : h;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> quint32& {
                return horizontal ? reinterpret_cast<quint32*>(image.scanLine(l))[i]
                                  : reinterpret_cast<quint32*>(image.scanLine(i))[l];
            };
            for (int i = 0; i < length; ++i)
                line[size_t(i)] = at(i);
            for (int i = 0; i < length; ++i) {
                int sum[4] = {0, 0, 0, 0}, count = 0;
                for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k, ++count) {
                    const quint32 px = line[size_t(k)];
                    sum[0] += int(px >> 24);
                    sum[1] += int((px >> 16) & 0xFF);
                    sum[2] += int((px >> 8) & 0xFF);
                    sum[3] += int(px & 0xFF);
                }
                at(i) = (quint32(sum[0] / count) << 24) | (quint32(sum[1] / count) << 16) |
                        (quint32(sum[2] / count) << 8) | quint32(sum[3] / count);
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

} // namespace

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
    connect(&ThemeHost::instance(), &ThemeHost::changed, this, [this] { update(); });
}

QImage AppBackground::render(const QSize& size)
{
    const AppTheme& t = appTheme();
    const QColor surface = t.role(&MaterialScheme::surface);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(surface);
    {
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
        p.drawEllipse(QRectF(w + 20 - 260, -80, 260, 260));
        p.setBrush(withOpacity(t.secondary, 0.12));
        p.drawEllipse(QRectF(-60, h + 40 - 240, 240, 240));
        for (const LaneCurve& c : laneCurves(size)) {
            QPainterPath path(c.start);
            path.quadTo(c.control, c.end);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor::fromRgba(0x66FFFFFFu), 34));
            p.drawPath(path);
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

void AppBackground::paintEvent(QPaintEvent*)
{
    const QString key = QStringLiteral("%1x%2 %3").arg(width()).arg(height()).arg(appTheme().palette.id);
    if (key != m_cacheKey) {
        m_cache = render(size());
        m_cacheKey = key;
    }
    QPainter p(this);
    p.drawImage(0, 0, m_cache);
}

AppPoweredByFooter::AppPoweredByFooter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appPoweredByFooter"));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QFontMetrics metrics(appTheme().text.bodySmall.font());
    setFixedHeight(int(std::ceil(appTheme().text.bodySmall.lineHeight())) + 10);
    Q_UNUSED(metrics);
}

QString AppPoweredByFooter::text() const { return AppL10n::l10n().poweredBy(); }

void AppPoweredByFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), argbColor(kFooterBlue));
    AppTextStyle style = appTheme().text.bodySmall.withColor(withOpacity(Qt::white, 0.70));
    style.letterSpacing = 0.2;
    p.setFont(style.font());
    p.setPen(style.color);
    const QRect area = rect().adjusted(16, 5, -16, -5);
    p.drawText(area, Qt::AlignCenter, p.fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

AppEmptyScaffold::AppEmptyScaffold(QWidget* child, QWidget* parent) : AppBackground(parent)
{
    setObjectName(QStringLiteral("appEmptyScaffold"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (child)
        column->addWidget(child, 1);
    else
        column->addStretch(1);
    column->addWidget(new AppPoweredByFooter);
}

} // namespace velmora
