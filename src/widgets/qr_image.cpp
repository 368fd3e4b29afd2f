/*
 * Encodes bytes as a QR code image and shows it in a fixed-size widget. The widget keeps the code
 * at one pixel per module and enlarges it while painting.
 */
#include "widgets/qr_image.h"

#include <QPainter>
#include <memory>

#include <qrencode.h>

namespace velmora {

QImage qrImage(const QByteArray& text, int moduleSize, int quietZone)
{
    if (text.isEmpty() || moduleSize < 1 || quietZone < 0)
        return {};
    // Version 0 lets libqrencode pick the smallest code that holds the data; the unique_ptr frees
    // it on every return.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code)
        return {};
    const int modules = code->width + 2 * quietZone;
    QImage image(modules * moduleSize, modules * moduleSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Bit 0 of a module's byte is its colour, 1 being black.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect((x + quietZone) * moduleSize, (y + quietZone) * moduleSize, moduleSize, moduleSize,
                           Qt::black);
    return image;
}

QrImageView::QrImageView(const QByteArray& text, int side, QWidget* parent) : QWidget(parent), m_side(side)
{
    setObjectName(QStringLiteral("qrImage"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
}

void QrImageView::setText(const QByteArray& text)
{
    m_text = text;
    m_image = qrImage(text, 1);
    update();
}

void QrImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    // Whole pixels per module, so every module is the same size and sharp.
    const int side = std::min(width(), height());
    // Integer division rounds down to whole modules: a 29 px image in 240 px is drawn 8 times as
    // large, 232 px, with 4 px left on both sides. A widget smaller than the image shrinks it
    // instead.
    const int drawn = side >= m_image.width() ? side / m_image.width() * m_image.width() : side;
    p.drawImage(QRect((width() - drawn) / 2, (height() - drawn) / 2, drawn, drawn), m_image);
}

} // namespace velmora
