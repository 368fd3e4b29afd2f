/*
 * Supplies labels that shorten their text, icon widgets and the means to put a text style on a
 * label. ElidingLabel keeps the full text apart from the one its QLabel base shows, and cuts it
 * anew after a new text, width or font. The styled plainTextLabel() and followTextStyle() both go
 * through applyTextStyle(), the first once, the second again at each theme change.
 */
#include "widgets/text_views.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "widgets/theme_follow.h"

namespace velmora {

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    // The layout disregards the text's width, so a long text does not push its neighbours aside.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidingLabel::setFullText(const QString& text)
{
    m_full = text;
    setToolTip({});
    elide();
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidingLabel::elide()
{
    // Cut from m_full, not from the text on show, so a label that grows wider gets its lost words
    // back.
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()));
    if (shown != text())
        setText(shown);
}

MaterialIconView::MaterialIconView(MaterialIcon icon, qreal size, const QColor& color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_color(color)
{
    setFixedSize(sizeHint());
}

QSize MaterialIconView::sizeHint() const
{
    // Rounded up so that a fractional size is not clipped: 18.5 gives a side of 19.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void MaterialIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintMaterialIcon(p, rect(), m_icon, m_size, m_color);
}

void applyTextStyle(QLabel* label, const AppTextStyle& style)
{
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    palette.setColor(QPalette::Text, style.color);
    label->setPalette(palette);
    // The application style sheet would otherwise win over the palette. The
    // font goes in as well: polishing a label that has a parent gives it the
    // parent's font unless its own sheet names one.
    const QFont font = style.font();
    // Replaces the label's whole style sheet, so rules set on it earlier are lost. The style's
    // font must be sized in pixels, as pixelSize() returns -1 for one sized in points.
    label->setStyleSheet(
        QStringLiteral("color: rgba(%1, %2, %3, %4); font-family: \"%5\"; font-size: %6px; font-weight: %7;")
            .arg(style.color.red())
            .arg(style.color.green())
            .arg(style.color.blue())
            .arg(style.color.alpha())
            .arg(font.family())
            .arg(font.pixelSize())
            .arg(int(font.weight())));
}

QLabel* plainTextLabel(const QString& text, const QString& name)
{
    auto* label = new QLabel(text);
    // Without this, QLabel would guess the format and could render markup found in the text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QLabel* plainTextLabel(const QString& text, const AppTextStyle& style, const QString& name)
{
    QLabel* label = plainTextLabel(text, name);
    applyTextStyle(label, style);
    return label;
}

void followTextStyle(QLabel* label, std::function<AppTextStyle()> style)
{
    // The label owns the connection, so the captured pointer is not used after the label is
    // destroyed. Whatever `style` captures must live as long as the label.
    followTheme(label, [label, style = std::move(style)] { applyTextStyle(label, style()); });
}

} // namespace velmora
