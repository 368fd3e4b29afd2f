/*
 * Paints the start-up splash, a vertical gradient with the header image centred over it.
 * splashImageSize() works out the drawn size from the page alone, imageRect() centres it, and
 * paintEvent() draws into that box. The box is computed anew at each paint, so a resize needs no
 * handling of its own. LoadingView sets this body into the page frame.
 */
#include "screens/shell/loading_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "widgets/app_background.h"

namespace velmora {

namespace {
constexpr QRgb kTopColor = 0xFF1382E7;
constexpr QRgb kBottomColor = 0xFF0769D0;
constexpr double kMaxWidthFactor = 1.0 / 0.46;
} // namespace

QSizeF splashImageSize(QSizeF page)
{
    // A page of 1280 by 720 asks for 720 * 2.333, about 1680 wide, which fills the height. A page
    // of 400 by 800 would ask for 1866 but is held to 400 / 0.46, about 870, so the image is some
    // 373 high and the gradient shows above and below.
    const double width =
        std::min(std::max(page.width(), page.height() * kSplashImageAspect), page.width() * kMaxWidthFactor);
    return {width, width / kSplashImageAspect};
}

QImage loadSplashHeaderImage()
{
    // The app library sits in data/ beside the program, its assets beside it.
    const QDir dir(QCoreApplication::applicationDirPath());
    // The first file that can be read wins; a missing or unreadable one gives a null image and the
    // next is tried.
    for (const QString& path : {dir.filePath(QStringLiteral("data/assets/splash_header.jpg")),
                                dir.filePath(QStringLiteral("assets/splash_header.jpg"))}) {
        QImage image(path);
        if (!image.isNull())
            return image;
    }
    return {};
}

SplashBody::SplashBody(QImage header, const QString& name, QWidget* parent)
    : QWidget(parent), m_header(std::move(header))
{
    setObjectName(QStringLiteral("splashBody"));
    setAccessibleName(name);
}

QRectF SplashBody::imageRect() const
{
    const QSizeF size = splashImageSize(QSizeF(this->size()));
    // The left edge is negative when the image is wider than the page: about -200 for 1680 on
    // 1280, cutting both sides equally.
    return {QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size};
}

void SplashBody::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor::fromRgba(kTopColor));
    gradient.setColorAt(1, QColor::fromRgba(kBottomColor));
    painter.fillRect(rect(), gradient);
    // Without a header image the gradient alone is the splash.
    if (m_header.isNull())
        return;
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Cover the box without distortion: crop the source to the box's shape.
    const QRectF target = imageRect();
    // Image pixels per drawn unit in each direction. The smaller one keeps the crop inside the
    // image: 2000 by 823 drawn at 1680 by 720 gives 1.19 and 1.14, so about 1920 by 823 is used
    // and 40 pixels go on each side.
    const double sx = m_header.width() / target.width();
    const double sy = m_header.height() / target.height();
    const double scale = std::min(sx, sy);
    const QSizeF sourceSize(target.width() * scale, target.height() * scale);
    const QRectF source(
        QPointF((m_header.width() - sourceSize.width()) / 2.0, (m_header.height() - sourceSize.height()) / 2.0),
        sourceSize);
    painter.drawImage(target, m_header, source);
}

LoadingView::LoadingView(QImage header, const AppLocalizations& texts, QWidget* parent)
    : QWidget(parent), m_body(new SplashBody(std::move(header), texts.table<CommonTexts>().appTitle(), this))
{
    setObjectName(QStringLiteral("loadingView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bare page frame: the gradient body above the maker strip.
    layout->addWidget(new AppEmptyScaffold(texts, m_body), 1);
}

} // namespace velmora
