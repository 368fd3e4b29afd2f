/*
 * Draws a three-quarter arc and turns it with a timer that runs between the show and hide events.
 * The timer moves the angle and asks for a repaint; painting only reads the state.
 */
#include "widgets/busy_spinner.h"

#include <QPainter>
#include <QTimer>

#include "theme/theme_host.h"

namespace velmora {

BusySpinner::BusySpinner(int diameter, qreal stroke, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_stroke(stroke), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("busySpinner"));
    setFixedSize(diameter, diameter);
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Twelve degrees every 40 ms makes a full turn in 30 ticks, about 1.2 seconds.
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

void BusySpinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color ? *m_color : appTheme().role(&MaterialScheme::primary);
    p.setPen(QPen(color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    // Half the stroke falls outside the arc's path: a stroke of 4 gives an inset of 3.
    const qreal inset = m_stroke / 2 + 1;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise, so the minus sign turns it
    // clockwise.
    p.drawArc(box, -m_angle * 16, 270 * 16);
}

// Turns only while shown: a hidden spinner costs nothing.
void BusySpinner::showEvent(QShowEvent*)
{
    m_timer->start();
}
void BusySpinner::hideEvent(QHideEvent*)
{
    m_timer->stop();
}

} // namespace velmora
