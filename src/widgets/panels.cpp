/*
 * Paints and lays out small page widgets. The painted ones keep their shape and icon in members
 * and draw from them on every paint, so a colour change needs a repaint and no relayout. The error
 * notice differs: it takes its box and icon colours from the theme at paint time, and leaves its
 * text to QLabel. The row keeps one box layout for life and turns its direction as the width
 * crosses a threshold.
 */
#include "widgets/panels.h"

#include <QAccessible>
#include <QPainter>
#include <optional>

#include "theme/theme_host.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

RoundedPanel::RoundedPanel(const QColor& fill, const QColor& border, qreal radius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
{
}

void RoundedPanel::setColors(const QColor& fill, const QColor& border)
{
    m_fill = fill;
    m_border = border;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A fully transparent border gets no pen at all, so the fill alone forms the edge.
    p.setPen(m_border.alpha() ? QPen(m_border, 1) : Qt::NoPen);
    p.setBrush(m_fill);
    // A 1 px pen is centred on its path, so the box is drawn half a pixel inside: at width 100 the
    // path runs from 0.5 to 99.5 and the stroke fills 0 to 100 without being clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

IconTile::IconTile(MaterialIcon icon, int side, qreal iconSize, const QColor& fill, const QColor& iconColor,
                   qreal radius, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_iconSize(iconSize), m_fill(fill), m_iconColor(iconColor), m_radius(radius)
{
    setFixedSize(side, side);
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    paintMaterialIcon(p, rect(), m_icon, m_iconSize, m_iconColor);
}

ResponsiveRow::ResponsiveRow(const QList<QWidget*>& children, QList<int> stretches, std::optional<int> threshold,
                             int gap, QWidget* parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this)), m_stretches(std::move(stretches)),
      m_threshold(threshold), m_children(children)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(gap);
    for (QWidget* child : children)
        m_layout->addWidget(child);
    // Starts stacked, since the width is not known yet; the first resize corrects it when there is
    // a threshold.
    setSideBySide(false);
}

void ResponsiveRow::setSideBySide(bool sideBySide)
{
    m_sideBySide = sideBySide;
    m_layout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Layout index and child index must match. A child without a stretch gets 1, so {2} with three
    // children gives 2, 1, 1. Stacked, all are 0, or the width proportions would divide the
    // height.
    for (qsizetype i = 0; i < m_children.size(); ++i)
        m_layout->setStretch(int(i), sideBySide ? m_stretches.value(i, 1) : 0);
}

void ResponsiveRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Acts only on a crossing: with 600, a width of 600 is side by side and 599 is stacked. A
    // threshold also overrides an owner's setSideBySide at the next resize.
    if (m_threshold && (width() >= *m_threshold) != m_sideBySide)
        setSideBySide(width() >= *m_threshold);
}

ErrorNotice::ErrorNotice(const QString& message, MaterialIcon icon, QWidget* parent)
    : ErrorNotice(message, icon, Form::card, parent)
{
}

ErrorNotice::ErrorNotice(const QString& message, MaterialIcon icon, Form form, QWidget* parent)
    : QLabel(parent), m_icon(icon), m_form(form)
{
    setObjectName(QStringLiteral("errorNotice"));
    // Markup characters in a message show as typed.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMessage(message);
    // Room for the icon at the left.
    const int vertical = form == Form::strip ? 10 : 14;
    // The left margin is the icon's inset, its width and a gap, 52 in all; it must agree with the
    // icon rectangle in paintEvent.
    setContentsMargins(16 + 24 + 12, vertical, 16, vertical);
    followTheme(this, [this] {
        applyTextStyle(
            this, AppTextStyle{.size = 14, .weight = 500, .color = appTheme().role(&MaterialScheme::onErrorContainer)});
    });
}

void ErrorNotice::setMessage(const QString& message)
{
    setText(message);
    setAccessibleName(message);
    setAccessibleDescription(message);
}

void ErrorNotice::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before QLabel opens its own on the same widget, and
        // puts the box beneath the text.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(appTheme().role(&MaterialScheme::errorContainer));
        const qreal radius = m_form == Form::strip ? 0 : 16;
        p.drawRoundedRect(QRectF(rect()), radius, radius);
        paintMaterialIcon(p, QRectF(16, (height() - 24) / 2.0, 24, 24), m_icon, 24,
                          appTheme().role(&MaterialScheme::onErrorContainer));
    }
    QLabel::paintEvent(event);
}

void ErrorNotice::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void WidthWatcher::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs after a change of height alone too; a callback that resizes this widget comes back
    // here.
    if (onResize)
        onResize();
}

} // namespace velmora
