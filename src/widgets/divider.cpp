/*
 * Paints the line from the current theme each time, so a theme change needs only a repaint.
 */
#include "widgets/divider.h"

#include <QPainter>

#include "theme/theme_host.h"
#include "widgets/theme_follow.h"

namespace velmora {

Divider::Divider(int indent, QWidget* parent) : QWidget(parent), m_indent(indent)
{
    setObjectName(QStringLiteral("divider"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followTheme(this, [this] { update(); });
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With an indent of 16 in a 300 px wide widget, pixels 16 to 299 are filled.
    p.fillRect(rect().adjusted(m_indent, 0, 0, 0), appTheme().divider);
}

} // namespace velmora
