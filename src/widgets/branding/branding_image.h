#pragma once
// The club's branding images. A picked image travels inside the branding
// settings as an embedded data address ("data:image/png;base64,...");
// anything else is a network address. Images from other devices or backups
// are outside input: only embedded PNG, JPEG or WebP data and https addresses are
// loaded, downloads are timed out and capped, and decoded images are capped
// in bytes and pixels. Anything else shows the error view.
#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmora {

// True when the trimmed source starts with "data:image/".
bool isEmbeddedBrandingImage(const QString& source);

// The bytes after the first comma of an embedded address, decoded as
// standard Base64; none when the source is not embedded, has no data after
// its comma, or the data is not Base64.
std::optional<QByteArray> decodeEmbeddedBrandingImage(const QString& source);

// Where a branding image comes from: bytes in memory or a network address.
struct BrandingImageSource {
    enum class Kind { memory, network };
    Kind kind = Kind::memory;
    QByteArray bytes; // memory
    QString url;      // network, trimmed

    bool operator==(const BrandingImageSource&) const = default;
};

// None for a missing or blank source; the decoded bytes of an embedded
// source; otherwise the trimmed text as a network address.
std::optional<BrandingImageSource> brandingImageProvider(const std::optional<QString>& source);

struct BrandingImageLimits {
    qint64 maxBytes = 8 * 1024 * 1024;  // encoded image, downloaded or embedded
    qint64 maxPixels = 4096LL * 4096LL; // width times height once decoded
    std::chrono::milliseconds timeout{15000};
};

// Decodes PNG or JPEG bytes within the limits; a null image otherwise (the
// image's size is read from its header before any pixels are decoded).
QImage decodeBrandingImageBytes(const QByteArray& bytes, const BrandingImageLimits& limits);

// Whether a network address may be fetched: an https address with a host.
bool isAllowedBrandingImageAddress(const QString& address);

enum class BrandingFit { contain, cover };

// Shows a branding image, or the error view when it cannot be loaded.
class BrandingImage : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, loaded, failed };
    using ErrorBuilder = std::function<QWidget*()>;

    BrandingImage(const QString& source, BrandingFit fit, std::optional<int> width, std::optional<int> height,
                  ErrorBuilder errorBuilder, BrandingImageLimits limits = {}, QWidget* parent = nullptr);
    ~BrandingImage() override;

    // Loads another image; the same source keeps what is shown.
    void setSource(const QString& source);
    QString source() const { return m_source; }
    State state() const { return m_state; }
    const QImage& image() const { return m_image; }
    QWidget* errorView() const { return m_error; }

    // Clips the image to a rounded box, or to a circle.
    void setCornerRadius(qreal radius);
    void setCircular(bool circular);

    QSize sizeHint() const override;

signals:
    void stateChanged(BrandingImage::State state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void fetch(const QString& address);
    void finish(QImage image);

    QString m_source;
    BrandingFit m_fit;
    std::optional<int> m_width;
    std::optional<int> m_height;
    ErrorBuilder m_errorBuilder;
    BrandingImageLimits m_limits;
    State m_state = State::loading;
    QImage m_image;
    QWidget* m_error = nullptr;
    qreal m_radius = 0;
    bool m_circular = false;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

// Draws `image` into `box` scaled to fit inside it (contain) or to cover it
// (cover), centred.
void paintFittedImage(QPainter& painter, const QRectF& box, const QImage& image, BrandingFit fit);

} // namespace velmora
