/*
 * Paints a rounded bar, centred across whatever width the widget is given, in a strip whose height
 * is fixed from the style at construction.
 */
#include "widgets/sheet_grip.h"

#include <QPainter>

#include "theme/theme_host.h"

namespace velmora {

SheetGrip::SheetGrip(QWidget* parent) : SheetGrip(Style{}, parent)
{
}

SheetGrip::SheetGrip(Style style, QWidget* parent) : QWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("sheetGrip"));
    setFixedHeight(m_style.height);
}

void SheetGrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_style.color.value_or(withOpacity(appTheme().role(&MaterialScheme::onSurfaceVariant), 0.4)));
    // Half the bar's height rounds its ends fully: the default bar of 32 by 4 gets a radius of 2.
    const qreal radius = m_style.bar.height() / 2;
    p.drawRoundedRect(QRectF(QPointF(width() / 2.0 - m_style.bar.width() / 2, m_style.top), m_style.bar), radius,
                      radius);
}

} // namespace velmora
