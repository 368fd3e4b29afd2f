/*
 * Measures and places items with one walk, place(): heightForWidth() runs it without touching the
 * items and setGeometry() runs it with `apply` set, so for one width the height asked for matches
 * the rows laid out. Items keep the order in which they were added. The layout owns them until
 * takeAt() hands one out, and deletes those left when it is destroyed.
 */
#include "widgets/flow_layout.h"

#include <QWidget>

namespace velmora {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int runSpacing)
    : QLayout(parent), m_spacing(spacing), m_runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

// The largest width and the largest height may come from different items: 80x20 and 50x40 give
// 80x40 plus the margins, room for one item per row.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<std::pair<QLayoutItem*, QRect>> row;
    // Moves the finished row against the right edge when asked.
    auto flush = [&] {
        if (apply && !row.isEmpty()) {
            // Both right() values are inclusive, so a row ending at 180 in an area ending at 199
            // moves by 19.
            const int shift = m_rowAlignment & Qt::AlignRight ? area.right() - row.last().second.right() : 0;
            for (const auto& [item, geometry] : row)
                item->setGeometry(geometry.translated(qMax(shift, 0), 0));
        }
        row.clear();
    };
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(qMin(size.width(), area.width())));
        size.setWidth(qMin(size.width(), qMax(area.width(), 0)));
        // The first item of a row never wraps, however wide. The + 1 offsets the inclusive
        // right(): in an area 100 wide from 0, an item 40 wide at x 60 still fits, one 41 wide
        // starts a new row.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            flush();
            x = area.x();
            y += rowHeight + m_runSpacing;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), size)});
        x += size.width() + m_spacing;
        rowHeight = qMax(rowHeight, size.height());
    }
    flush();
    const QMargins m = contentsMargins();
    return y + rowHeight - rect.y() + m.bottom();
}

} // namespace velmora
