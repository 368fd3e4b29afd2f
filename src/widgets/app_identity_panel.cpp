/*
 * Builds the about pages' identity card, a centred column of logo, product name, version, optional
 * update widget and maker notice, painted over a translucent rounded box. The constructor lays
 * everything out once; afterwards setVersionLabel() and refreshNotice() change only label texts
 * and visibility, and a followTheme() callback sets fonts and colours. The notice depends on the
 * year of the clock handed in, so it is worked out again on each show.
 */
#include "widgets/app_identity_panel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"

#include "l10n/common_texts.h"
#include "l10n/shell_texts.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr quint32 kIdentityParchmentBorder = 0xFFE7D7BC;
constexpr quint32 kIdentityAmber = 0xFFC9862F;

QColor identitySurfaceAt(qreal opacity)
{
    return withOpacity(appTheme().role(&MaterialScheme::surface), opacity);
}

// Tries the places relative to the executable in order and returns the first file that exists, or
// an empty text when none does. ProductLogo then keeps a null pixmap and paints an icon instead.
QString productLogoPath()
{
    const QDir exe(QCoreApplication::applicationDirPath());
    for (const char* relative : {"data/assets/velmora.png", "assets/velmora.png", "../bin/data/assets/velmora.png"}) {
        const QString path = exe.filePath(QLatin1String(relative));
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QWidget* fixedGap(int height)
{
    auto* gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

class ProductLogo : public QWidget {
public:
    ProductLogo()
    {
        setFixedSize(76 + 2 * kRoom, 76 + 2 * kRoom);
        const QString path = productLogoPath();
        if (!path.isEmpty())
            m_logo.load(path);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF tile(kRoom, kRoom, 76, 76);
        // The shadow goes first, before the clip is set; under the clip only the part inside the
        // tile would show.
        paintShadow(p, tile, 22, AppShadow{withOpacity(argbColor(kButtonShadowBrown), 0.24), QPointF(0, 10), 14, -8});
        QPainterPath clip;
        clip.addRoundedRect(tile, 22, 22);
        p.setClipPath(clip);
        if (m_logo.isNull()) {
            p.fillRect(tile, withOpacity(argbColor(kIdentityAmber), 0.18));
            paintMaterialIcon(p, tile, MaterialIcon::sportsScore, 38, argbColor(kInkBrown));
            return;
        }
        // Scaled to cover the tile.
        const QSizeF scaled = QSizeF(m_logo.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        // A 200 by 100 picture scales to 152 by 76 here; centred on the tile, it hangs over by 38
        // on the left and right, which the clip cuts away.
        p.drawPixmap(QRectF(tile.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), m_logo,
                     QRectF(m_logo.rect()));
    }

private:
    static constexpr int kRoom = 12; // for the shadow
    QPixmap m_logo;
};

} // namespace

AppIdentityPanel::AppIdentityPanel(const AppLocalizations& texts, const std::optional<QString>& versionLabel,
                                   QWidget* updateAction, WallClock clock, QWidget* parent)
    : QWidget(parent), m_texts(texts), m_clock(std::move(clock)), m_version(new QLabel), m_notice(new QLabel)
{
    setObjectName(QStringLiteral("appIdentityPanel"));
    auto* column = new QVBoxLayout(this);
    // The logo widget carries 12 pixels of shadow room around its tile, so 12 comes off the top
    // margin here and off the gap below: the tile itself sits 16 from the edge and 14 above the
    // name. Both must follow ProductLogo::kRoom.
    column->setContentsMargins(16, 16 - 12, 16, 16);
    column->setSpacing(0);
    column->addWidget(new ProductLogo, 0, Qt::AlignHCenter);
    column->addSpacing(14 - 12);
    auto* name = new QLabel(texts.table<CommonTexts>().appTitle());
    name->setObjectName(QStringLiteral("appIdentityName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    column->addSpacing(6);
    m_versionGap = fixedGap(10);
    column->addWidget(m_versionGap);
    m_version->setObjectName(QStringLiteral("appIdentityVersion"));
    m_version->setAlignment(Qt::AlignCenter);
    column->addWidget(m_version);
    if (updateAction) {
        column->addSpacing(6);
        column->addWidget(updateAction, 0, Qt::AlignHCenter);
    }
    column->addSpacing(8);
    m_notice->setObjectName(QStringLiteral("appIdentityNotice"));
    m_notice->setAlignment(Qt::AlignCenter);
    column->addWidget(m_notice);
    // Must come after m_version and m_versionGap are in the layout: setVisible(true) on a label
    // still without a parent would open it as a window of its own.
    setVersionLabel(versionLabel);
    refreshNotice();
    followTheme(this, [this, name] {
        const AppTheme& t = appTheme();
        applyTextStyle(name, t.text.titleLarge.withWeight(800).withColor(argbColor(kInkBrown)));
        applyTextStyle(m_version, t.text.bodySmall.withWeight(600).withColor(argbColor(kInkBrown)));
        applyTextStyle(m_notice, t.text.bodySmall.withColor(argbColor(kInkBrown)));
        update();
    });
}

// Blank text hides the gap along with the label, so no empty 10 pixels stay behind. trimmed()
// serves only the test; the label shows the text as given.
void AppIdentityPanel::setVersionLabel(const std::optional<QString>& versionLabel)
{
    const bool shown = versionLabel && !versionLabel->trimmed().isEmpty();
    m_version->setText(shown ? *versionLabel : QString());
    m_version->setVisible(shown);
    m_versionGap->setVisible(shown);
}

QString AppIdentityPanel::noticeFor(int year) const
{
    return m_texts.table<ShellTexts>().makerNotice(year);
}

void AppIdentityPanel::refreshNotice()
{
    m_notice->setText(noticeFor(m_clock.now().year()));
}

// A panel hidden over New Year gets the new year when it shows again; one that stays visible keeps
// the old year until refreshNotice() is called.
void AppIdentityPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshNotice();
}

void AppIdentityPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintRoundedBox(p, rect(), 15, identitySurfaceAt(0.88), argbColor(kIdentityParchmentBorder), 1);
}

} // namespace velmora
