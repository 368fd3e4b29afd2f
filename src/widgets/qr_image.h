#pragma once
// QR codes drawn by libqrencode: byte mode, error correction level L, black
// modules on white with the standard quiet zone of four modules.
#include <QByteArray>
#include <QImage>
#include <QWidget>

namespace velmora {

constexpr int kQrQuietZone = 4;

// `moduleSize` px per module; a null image for empty text or text too long
// for a QR code.
QImage qrImage(const QByteArray& text, int moduleSize = 8, int quietZone = kQrQuietZone);

// Shows the code as large as fits, centred, each module a sharp square.
class QrImageView : public QWidget {
    Q_OBJECT
public:
    explicit QrImageView(const QByteArray& text = {}, int side = 240, QWidget* parent = nullptr);
    void setText(const QByteArray& text);
    QByteArray text() const { return m_text; }
    // One pixel per module, quiet zone included.
    const QImage& image() const { return m_image; }
    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray m_text;
    QImage m_image;
    int m_side;
};

} // namespace velmora
