/*
 * Places the pages in a row and moves them by one fractional offset, counted in pages, which drags
 * and the animation both feed through setOffset(). A release or a call to animateToPage() sets a
 * target, the animation runs the offset there, and settle() makes it the current page and reports
 * it. Meanwhile pagesInSight() names the pages whose height counts, and followPagesInSight() asks
 * for a new layout when that range changes. PageDot stands apart: it animates its own width and
 * derives its opacity from it.
 */
#include "widgets/swipe_pager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "theme/app_theme.h"

namespace velmora {

SwipePager::SwipePager(const QList<QWidget*>& pages, QWidget* parent)
    : QWidget(parent), m_pages(pages), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("swipePager"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    for (QWidget* page : m_pages) {
        page->setParent(this);
        // A page's height changes with what it shows: the pager follows.
        page->installEventFilter(this);
    }
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { settle(m_target); });
    setOffset(0);
}

bool SwipePager::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void SwipePager::animateToPage(int index)
{
    index = std::clamp(index, 0, count() - 1);
    m_animation->stop();
    // Set before start(), because pagesInSight() reads it while the animation runs and the
    // finished handler settles on it.
    m_target = index;
    // One is added to both sides because qFuzzyCompare() does not work against 0, the offset of
    // the first page.
    if (qFuzzyCompare(m_offset + 1, qreal(index) + 1)) {
        settle(index);
        return;
    }
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(qreal(index));
    m_animation->start();
    // Tall enough for the page it moves to before that page comes in.
    followPagesInSight();
}

void SwipePager::settle(int index)
{
    setOffset(index);
    // A swipe that falls back to the page it came from emits nothing. m_page changes before the
    // signal, so a slot that asks page() gets the new one.
    if (index != m_page) {
        m_page = index;
        emit pageReached(index);
    }
    // Resting: the page's own height.
    followPagesInSight();
}

std::pair<int, int> SwipePager::pagesInSight() const
{
    // An animation from page 2 to page 0 gives 0 to 2, so page 1, which it passes over, counts
    // too. A drag at offset 1.3 gives 1 to 2.
    if (isAnimating())
        return std::minmax(m_page, m_target);
    if (m_dragStart) {
        const int low = std::clamp(int(std::floor(m_offset)), 0, count() - 1);
        return {low, std::clamp(int(std::ceil(m_offset)), 0, count() - 1)};
    }
    return {m_page, m_page};
}

void SwipePager::followPagesInSight()
{
    const std::pair<int, int> sized = pagesInSight();
    // setOffset() comes here on every animation step and mouse move; the layout is asked again
    // only when the range differs from the last one.
    if (sized == m_sized)
        return;
    m_sized = sized;
    updateGeometry();
}

int SwipePager::heightForWidth(int width) const
{
    // The pages are laid out the pager's width, shown or not: their own
    // height for it is the one they settle at.
    int height = 0;
    const auto [first, last] = pagesInSight();
    for (int i = first; i <= last; ++i) {
        const QWidget* page = m_pages.value(i);
        if (!page)
            continue;
        page->ensurePolished();
        // A page without a height for its width answers -1, and its size hint is used instead.
        const int own = page->heightForWidth(width);
        height = std::max(height, own >= 0 ? own : page->sizeHint().height());
    }
    return height;
}

QSize SwipePager::sizeHint() const
{
    // No width of its own: the pages take the width they are given.
    return {0, heightForWidth(width())};
}

QSize SwipePager::minimumSizeHint() const
{
    return {0, 0};
}

void SwipePager::setOffset(qreal offset)
{
    m_offset = offset;
    const int w = width();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        // With a width of 300 and an offset of 0.25, page 0 lies at -75, page 1 at 225 and page 2
        // at 525, which is out of sight and hidden.
        const int x = int(std::lround((qreal(i) - offset) * w));
        m_pages[i]->setGeometry(x, 0, w, height());
        // Pages out of sight take no focus and no clicks.
        m_pages[i]->setVisible(x > -w && x < w);
    }
    followPagesInSight();
}

bool SwipePager::eventFilter(QObject* watched, QEvent* event)
{
    // The range of pages may be the same while a page's content has grown, so this bypasses the
    // check in followPagesInSight().
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
        && m_pages.contains(static_cast<QWidget*>(watched)))
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void SwipePager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The offset is in pages, so the same value is turned into new pixel positions and page sizes.
    setOffset(m_offset);
}

void SwipePager::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press catches a moving pager where it is, and the drag goes on from that fractional
    // offset.
    m_animation->stop();
    m_dragStart = event->position();
    m_dragOffset = m_offset;
}

void SwipePager::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStart || width() <= 0)
        return;
    const qreal moved = (event->position().x() - m_dragStart->x()) / width();
    // Moving left raises the offset: from page 1, 90 px to the left at a width of 300 makes moved
    // -0.3 and the offset 1.3. The clamp stops the drag at the first and last page.
    setOffset(std::clamp(m_dragOffset - moved, 0.0, qreal(count() - 1)));
}

void SwipePager::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragStart)
        return QWidget::mouseReleaseEvent(event);
    const qreal moved = width() > 0 ? (event->position().x() - m_dragStart->x()) / width() : 0;
    // Reset before animateToPage(), so pagesInSight() no longer takes the pager for dragged when
    // it settles.
    m_dragStart.reset();
    // A fifth of the width turns the page.
    int target = int(std::lround(m_dragOffset));
    // Counted from the page nearest to where the drag began: a drag from 1 with moved at -0.3 goes
    // to 2, with -0.1 back to 1. A target past either end is clamped in animateToPage().
    if (moved <= -0.2)
        target += 1;
    else if (moved >= 0.2)
        target -= 1;
    animateToPage(target);
}

PageDot::PageDot(bool active, const QColor& color, QWidget* parent)
    : QWidget(parent), m_width(active ? 32 : 12), m_active(active), m_color(color),
      m_animation(new QVariantAnimation(this))
{
    setFixedSize(int(m_width), 12);
    m_animation->setDuration(200);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_width = value.toReal();
        setFixedWidth(int(std::lround(m_width)));
        update();
    });
}

void PageDot::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // One animation per dot: a quick back-and-forth must not leave an older
    // run to finish last.
    m_animation->stop();
    // Starts from the width reached so far, so a dot turned back halfway does not jump.
    m_animation->setStartValue(m_width);
    m_animation->setEndValue(active ? 32.0 : 12.0);
    m_animation->start();
}

void PageDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Maps the width from 12 to 32 onto 0 to 1, so the colour needs no animation of its own: 22 px
    // gives 0.5 and an opacity of 0.61.
    const qreal t = std::clamp((m_width - 12) / 20, 0.0, 1.0);
    p.setBrush(withOpacity(m_color, 0.22 + 0.78 * t));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

} // namespace velmora
