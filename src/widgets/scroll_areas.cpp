/*
 * Gives a scroll area one of three shapes through its scroll bar policies and through where its
 * height comes from. A sideways strip follows its content: the content's layout requests and the
 * strip's own resizes both lead to fitHeight. A contentHigh column only states its wish through
 * sizeHint.
 */
#include "widgets/scroll_areas.h"

#include <QEvent>
#include <QScrollBar>

namespace velmora {

PlainScrollArea::PlainScrollArea(Kind kind, QWidget* content, QWidget* parent) : QScrollArea(parent), m_kind(kind)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    if (kind == Kind::sideways) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    viewport()->setAutoFillBackground(false);
    if (content)
        setContent(content);
}

void PlainScrollArea::setContent(QWidget* content)
{
    if (QWidget* old = widget())
        old->removeEventFilter(this);
    setWidget(content);
    if (!content)
        return;
    content->setAutoFillBackground(false); // setWidget turned it on
    if (m_kind == Kind::sideways)
        content->installEventFilter(this);
}

void PlainScrollArea::fitHeight()
{
    if (m_kind != Kind::sideways || !widget())
        return;
    // Content at least 600 wide and 50 high in a 400 wide strip, with a bar 14 high, gives 64;
    // once the strip is 600 wide it gives 50.
    const bool narrow = width() < widget()->minimumSizeHint().width();
    const int h = widget()->sizeHint().height() + (narrow ? horizontalScrollBar()->sizeHint().height() : 0);
    // setFixedHeight can resize the strip, and resizeEvent calls fitHeight again, so an unchanged
    // height has to end the round.
    if (h != height())
        setFixedHeight(h);
}

QSize PlainScrollArea::sizeHint() const
{
    if (m_kind != Kind::contentHigh)
        return QScrollArea::sizeHint();
    const QSize inner = widget() ? widget()->sizeHint() : QSize();
    // Leaves room for the vertical bar, which takes width from the content when the holder caps
    // the height.
    return {inner.width() + verticalScrollBar()->sizeHint().width(), inner.height()};
}

bool PlainScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The content's size hint changes after its layout runs.
    if (m_kind == Kind::sideways && watched == widget() && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(
            this, [this] { fitHeight(); }, Qt::QueuedConnection);
    return QScrollArea::eventFilter(watched, event);
}

void PlainScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitHeight();
}

} // namespace velmora
