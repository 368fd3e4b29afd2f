/*
 * Paints two server icons of fixed size in a colour given at construction. StruckServer lays a
 * slash over its icon with paintSlash, which takes the line and its width from slashGeometry.
 */
#include "widgets/server_icons.h"

#include <QPainter>
#include <algorithm>

namespace velmora {

BadgedServer::BadgedServer(const QColor& color, MaterialIcon badgeIcon, QWidget* parent)
    : QWidget(parent), m_color(color), m_badge(badgeIcon)
{
    setFixedSize(28, 28);
}

void BadgedServer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintMaterialIcon(p, QRectF(0, 0, 22, 22), MaterialIcon::dns, 22, m_color);
    // Sits flush in the bottom-right corner, from 13 to 28, and so overlaps the server icon, which
    // ends at 22.
    const QRectF badge(28 - 15, 28 - 15, 15, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(badge);
    paintMaterialIcon(p, badge, m_badge, 13, m_color);
}

StruckServer::StruckServer(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(24, 24);
}

void StruckServer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintMaterialIcon(p, rect(), MaterialIcon::dns, 24, m_color);
    paintSlash(p, size(), m_color);
}

SlashGeometry slashGeometry(const QSizeF& size)
{
    const qreal w = size.width(), h = size.height();
    const qreal inset = 0.08 * w;
    // A 24 x 24 icon gets an inset of 1.92, a line from 1.92 to 22.08 and a width of 2; at 48 the
    // width is 4.
    return {QLineF(inset, inset, w - inset, h - inset), std::max<qreal>(2.0, w / 12.0)};
}

void paintSlash(QPainter& painter, const QSizeF& size, const QColor& color)
{
    const SlashGeometry g = slashGeometry(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, g.width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(g.line);
    painter.restore();
}

} // namespace velmora
