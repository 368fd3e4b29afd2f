/*
 * Builds the tile once in its constructor and paints only the shadow itself. The face is a single
 * child widget, either the club image or the gradient fallback. The URL is read only at
 * construction, so another icon needs another tile. The layout margins and the shadow rectangle
 * have to describe the same square.
 */
#include "widgets/branding/club_logo_tile.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "theme/theme_painting.h"
#include "widgets/branding/branding_image.h"

namespace velmora {

namespace {

constexpr quint32 kClubLogoTileAmber = 0xFFC9862F;
constexpr quint32 kCream = 0xFFF7EFDF;

class ClubLogoFallback : public QWidget {
public:
    ClubLogoFallback() { setObjectName(QStringLiteral("clubLogoFallback")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, argbColor(kClubLogoTileAmber));
        gradient.setColorAt(1, argbColor(kCream));
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), ClubLogoTile::kRadius, ClubLogoTile::kRadius);
        p.fillPath(tile, gradient);
        paintMaterialIcon(p, QRectF(rect()), MaterialIcon::locationCity, 48, Qt::white);
    }
};

} // namespace

ClubLogoTile::ClubLogoTile(const std::optional<QString>& iconUrl, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("clubLogo"));
    // Room for the shadow around the tile.
    setFixedSize(kSize + 16, kSize + 16);
    auto* layout = new QVBoxLayout(this);
    // Across, 8 + 100 + 8 fills the 116 px widget; down, 6 + 100 + 10 does, with more room below.
    // paintEvent repeats the 8 and 6.
    layout->setContentsMargins(8, 6, 8, 10);
    // A URL of only blanks counts as no icon; any other is passed on untrimmed.
    if (iconUrl && !iconUrl->trimmed().isEmpty()) {
        auto* image =
            new BrandingImage(*iconUrl, BrandingFit::cover, kSize, kSize, [] { return new ClubLogoFallback; });
        image->setCornerRadius(kRadius);
        layout->addWidget(image);
    } else {
        auto* fallback = new ClubLogoFallback;
        fallback->setFixedSize(kSize, kSize);
        layout->addWidget(fallback);
    }
}

void ClubLogoTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintShadow(p, QRectF(8, 6, kSize, kSize), kRadius, elevationShadow(QColor(0, 0, 0, 60), 3));
}

} // namespace velmora
