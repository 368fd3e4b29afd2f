/*
 * Shows a row of joined buttons and keeps the selected index in step with the button the exclusive
 * group has checked. Clicks and arrow keys both go through choose, which selects by setSelected
 * and emits selectedChanged only when the index differs; a direct setSelected emits nothing. Each
 * segment paints its own fill, check mark and label, while the control paints the outline and the
 * separators beneath them.
 */
#include "widgets/segmented_control.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kHeight = 40;

class Segment : public QAbstractButton {
public:
    Segment(const QString& label, bool first, bool last) : m_first(first), m_last(last)
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus); // the control takes the focus as a whole
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(labelFont());
        // The 58 pixels beyond the label cover the 24 that paintEvent takes for the check mark and
        // the 16 it keeps free, so the hint is the same checked or not. A 60 wide label asks for
        // 118.
        return {metrics.horizontalAdvance(text()) + 18 + 8 + 32, kHeight};
    }
    QSize minimumSizeHint() const override { return {48, kHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& t = appTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = r.height() / 2;
        // Round only the outer ends of the row.
        QPainterPath shape;
        shape.addRoundedRect(r, radius, radius);
        QPainterPath square;
        // The rectangle squares off the inner ends of the pill. A 40 high segment has a radius of
        // 19.5: the first one's rectangle starts 19.5 in, a middle one's covers the full width,
        // and a lone segment stays a pill.
        square.addRect(r.adjusted(m_first ? radius : 0, 0, m_last ? -radius : 0, 0));
        shape = shape.united(square);
        if (isChecked())
            p.fillPath(shape, t.role(&MaterialScheme::secondaryContainer));
        if (isEnabled() && (isDown() || underMouse()))
            p.fillPath(shape, withOpacity(t.role(&MaterialScheme::onSurface), isDown() ? 0.12 : 0.08));
        const QColor fg = !isEnabled()  ? withOpacity(t.role(&MaterialScheme::onSurface), 0.38)
                          : isChecked() ? t.role(&MaterialScheme::onSecondaryContainer)
                                        : t.role(&MaterialScheme::onSurface);
        p.setFont(labelFont());
        const QFontMetricsF metrics(p.font());
        const qreal iconRoom = isChecked() ? 18 + 6 : 0;
        // A checked segment 100 wide has r 99 wide, which leaves 99 - 16 - 24 = 59 for the text; a
        // longer label is elided.
        const qreal textWidth = std::min(metrics.horizontalAdvance(text()), r.width() - 16 - iconRoom);
        // Centres mark and label as one block: with a 40 wide label in that segment it starts at
        // 50 - 32 = 18.
        const qreal left = r.center().x() - (iconRoom + textWidth) / 2;
        if (isChecked())
            paintMaterialIcon(p, QRectF(left, r.center().y() - 9, 18, 18), MaterialIcon::check, 18, fg);
        p.setPen(fg);
        p.drawText(QRectF(left + iconRoom, r.top(), textWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   metrics.elidedText(text(), Qt::ElideRight, textWidth));
    }

private:
    QFont labelFont() const { return appTheme().text.labelLarge.font(); }
    bool m_first, m_last;
};

} // namespace

SegmentedControl::SegmentedControl(const QStringList& labels, int selected, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("segmentedControl"));
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    m_group->setExclusive(true);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* segment = new Segment(labels.at(i), i == 0, i == labels.size() - 1);
        segment->setObjectName(QStringLiteral("segment%1").arg(i));
        // The group id is the index in m_segments, so idClicked can be passed straight to choose.
        m_group->addButton(segment, int(i));
        row->addWidget(segment);
        m_segments << segment;
    }
    // The group has already checked the clicked button by now, but m_selected still holds the old
    // index, which is what choose compares with.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
    followTheme(this, [this] { update(); });
    setSelected(selected);
}

void SegmentedControl::setSelected(int index)
{
    if (index < 0 || index >= count())
        return;
    m_selected = index;
    m_segments.at(index)->setChecked(true);
}

void SegmentedControl::setLabel(int index, const QString& label)
{
    // An index out of range gives a null segment and changes nothing.
    if (QAbstractButton* s = segment(index)) {
        s->setText(label);
        s->setAccessibleName(label);
        s->updateGeometry();
    }
}

void SegmentedControl::choose(int index)
{
    const bool changed = index != m_selected;
    // Selects before the signal goes out, so a slot that reads selected() gets the new index.
    setSelected(index);
    if (changed)
        emit selectedChanged(index);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps over disabled segments and stops at the ends without wrapping: with the middle one of
    // three disabled, Right goes from 0 to 2.
    for (int i = m_selected + step; i >= 0 && i < count(); i += step) {
        if (m_segments.at(i)->isEnabled()) {
            choose(i);
            break;
        }
    }
    event->accept();
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? t.primary : t.role(&MaterialScheme::outline), hasFocus() ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(QPen(t.role(&MaterialScheme::outline), 1));
    for (qsizetype i = 1; i < m_segments.size(); ++i) {
        // Half a pixel puts the one pixel line on the segment's first pixel column.
        const qreal x = m_segments.at(i)->geometry().left() + 0.5;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
}

} // namespace velmora
