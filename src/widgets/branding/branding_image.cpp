/*
 * Decodes and shows a picture given either as an embedded data:image/ text or as an https address.
 * BrandingImage::load() clears the old picture and chooses the path: embedded bytes are decoded at
 * once, while an address goes to fetch() and is decoded when the reply finishes. Both end in
 * finish(), which stores the image, sets loaded or failed, builds the error widget if needed and
 * emits stateChanged. Bytes of either origin pass through decodeBrandingImageBytes() with the same
 * limits.
 */
#include "widgets/branding/branding_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QLatin1String kEmbeddedPrefix("data:image/");

// Embedded images of these media types only; the bytes must be of that kind too.
bool hasAllowedMediaType(const QString& trimmed)
{
    const QString head = trimmed.left(trimmed.indexOf(QLatin1Char(','))).toLower();
    return head.startsWith(QLatin1String("data:image/png")) || head.startsWith(QLatin1String("data:image/jpeg"))
           || head.startsWith(QLatin1String("data:image/jpg")) || head.startsWith(QLatin1String("data:image/webp"));
}

} // namespace

bool isEmbeddedBrandingImage(const QString& source)
{
    return source.trimmed().startsWith(kEmbeddedPrefix);
}

std::optional<QByteArray> decodeEmbeddedBrandingImage(const QString& source)
{
    const QString trimmed = source.trimmed();
    if (!trimmed.startsWith(kEmbeddedPrefix))
        return std::nullopt;
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    if (comma < 0 || comma == trimmed.size() - 1)
        return std::nullopt;
    // Aborting on errors means one stray character rejects the whole text. load() then tests it as
    // an address, where the data scheme is refused, and ends in failed.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        trimmed.mid(comma + 1).toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// Absent or blank text gives nullopt, text that decodes as embedded gives its bytes, and other
// text is returned trimmed as a network address, without a look at its scheme.
std::optional<BrandingImageSource> brandingImageProvider(const std::optional<QString>& source)
{
    if (!source || source->trimmed().isEmpty())
        return std::nullopt;
    if (std::optional<QByteArray> bytes = decodeEmbeddedBrandingImage(*source))
        return BrandingImageSource{BrandingImageSource::Kind::memory, *bytes, {}};
    return BrandingImageSource{BrandingImageSource::Kind::network, {}, source->trimmed()};
}

QImage decodeBrandingImageBytes(const QByteArray& bytes, const BrandingImageLimits& limits)
{
    if (bytes.isEmpty() || bytes.size() > limits.maxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "webp")
        return {};
    // The header's size first: a tiny file can claim a huge picture.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > limits.maxPixels)
        return {};
    // The limit is in megabytes at four bytes a pixel, plus one for the rounding down: 16,000,000
    // pixels give 61 + 1 = 62. It is capped at 1024.
    reader.setAllocationLimit(int(qMin<qint64>(limits.maxPixels * 4 / (1024 * 1024) + 1, 1024)));
    return reader.read();
}

bool isAllowedBrandingImageAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void paintFittedImage(QPainter& painter, const QRectF& box, const QImage& image, BrandingFit fit)
{
    if (image.isNull() || box.isEmpty())
        return;
    const QSizeF imageSize = image.size();
    const qreal sx = box.width() / imageSize.width();
    const qreal sy = box.height() / imageSize.height();
    // For a 100 by 50 box and a 200 by 200 image the scales are 0.5 and 0.25: contain draws 50 by
    // 50 with room at the sides, the other fit 100 by 100 with 25 cut off above and below.
    const qreal scale = fit == BrandingFit::contain ? qMin(sx, sy) : qMax(sx, sy);
    const QSizeF drawn = imageSize * scale;
    const QRectF target(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawImage(target, image);
    painter.restore();
}

BrandingImage::BrandingImage(const QString& source, BrandingFit fit, std::optional<int> width,
                             std::optional<int> height, ErrorBuilder errorBuilder, BrandingImageLimits limits,
                             QWidget* parent)
    : QWidget(parent), m_source(source), m_fit(fit), m_width(width), m_height(height),
      m_errorBuilder(std::move(errorBuilder)), m_limits(limits)
{
    setObjectName(QStringLiteral("brandingImage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (width)
        setFixedWidth(*width);
    if (height)
        setFixedHeight(*height);
    // An embedded or refused source finishes inside this call, so its stateChanged goes out before
    // a caller can connect.
    load();
}

BrandingImage::~BrandingImage()
{
    // abort() emits finished at once; disconnecting first keeps that from calling finish() on a
    // widget being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

// The same text is ignored, so setting a failed address again does not retry it.
void BrandingImage::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    load();
}

void BrandingImage::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void BrandingImage::setCircular(bool circular)
{
    m_circular = circular;
    update();
}

QSize BrandingImage::sizeHint() const
{
    return {m_width.value_or(m_image.isNull() ? 100 : m_image.width()),
            m_height.value_or(m_image.isNull() ? 100 : m_image.height())};
}

void BrandingImage::load()
{
    // Disconnecting keeps the old reply from ending the new load. It also cuts off the finished
    // handler that would delete the reply, so deleteLater() is called here.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    delete m_error;
    m_error = nullptr;
    m_image = QImage();
    m_state = State::loading;
    update();
    if (std::optional<QByteArray> bytes = decodeEmbeddedBrandingImage(m_source)) {
        finish(hasAllowedMediaType(m_source.trimmed()) ? decodeBrandingImageBytes(*bytes, m_limits) : QImage());
        return;
    }
    // The text as it is: an address with blanks around it is not one.
    if (!isAllowedBrandingImageAddress(m_source)) {
        finish({});
        return;
    }
    fetch(m_source);
}

void BrandingImage::fetch(const QString& address)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(address, QUrl::StrictMode)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setTransferTimeout(int(m_limits.timeout.count()));
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    const qint64 cap = m_limits.maxBytes;
    // Stop as soon as the answer says or shows it is larger than the cap.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            reply->abort();
    });
    // The length header can be missing, so received bytes are counted too. An abort ends in
    // finished with an error, and finish() then gets a null image.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, cap](qint64 received, qint64) {
        if (received > cap)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != m_reply)
            return;
        // Cleared before finish(), whose stateChanged may lead a listener to setSource(): load()
        // would otherwise treat this finished reply as still running.
        m_reply = nullptr;
        const bool ok = reply->error() == QNetworkReply::NoError && reply->url().scheme() == QLatin1String("https");
        finish(ok ? decodeBrandingImageBytes(reply->readAll(), m_limits) : QImage());
    });
}

void BrandingImage::finish(QImage image)
{
    m_image = std::move(image);
    m_state = m_image.isNull() ? State::failed : State::loaded;
    if (m_state == State::failed && m_errorBuilder) {
        m_error = m_errorBuilder();
        if (m_error)
            layout()->addWidget(m_error);
    }
    updateGeometry();
    update();
    // Emitted last, when image, state and error widget are settled. The step back to loading in
    // load() is not signalled.
    emit stateChanged(m_state);
}

void BrandingImage::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // A circle takes precedence over a corner radius. paintFittedImage() intersects its own clip
    // with this one, so the shape survives.
    if (m_circular || m_radius > 0) {
        QPainterPath clip;
        if (m_circular)
            clip.addEllipse(box);
        else
            clip.addRoundedRect(box, m_radius, m_radius);
        p.setClipPath(clip);
    }
    paintFittedImage(p, box, m_image, m_fit);
}

} // namespace velmora
