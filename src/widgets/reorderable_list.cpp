/*
 * Keeps a column of rows that can be reordered with the mouse or the keyboard. Each row is wrapped
 * in a holder together with a grip, and the list filters the grips' events: a press starts a drag,
 * moves shift the drop line, and the release ends in moveRow(), which the keyboard path calls
 * directly. m_holders and the layout must list the holders in the same order, since indices into
 * one are used for the other.
 */
#include "widgets/reorderable_list.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/theme_host.h"
#include "theme/theme_painting.h"

namespace velmora {

namespace {

// The grip at a row's end: where a drag starts and where the keyboard
// moves the row.
class DragHandle : public QWidget {
public:
    DragHandle()
    {
        setObjectName(QStringLiteral("dragHandle"));
        setFixedSize(40, 40);
        setCursor(Qt::OpenHandCursor);
        // Strong focus lets Tab and a click reach the grip, which the Ctrl+Up and Ctrl+Down keys
        // need.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Reorder"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& t = appTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            p.setPen(QPen(t.primary, 2));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
        }
        paintMaterialIcon(p, rect(), MaterialIcon::dragIndicator, 22, t.role(&MaterialScheme::onSurfaceVariant));
    }
};

} // namespace

ReorderableList::ReorderableList(QWidget* parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_indicator(new QWidget(this))
{
    setObjectName(QStringLiteral("reorderableList"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_column->addStretch(1); // rows stay packed at the top
    m_indicator->setObjectName(QStringLiteral("dropIndicator"));
    m_indicator->setAutoFillBackground(true);
    m_indicator->hide();
}

void ReorderableList::addRow(QWidget* row)
{
    insertRow(count(), row);
}

void ReorderableList::insertRow(int index, QWidget* row)
{
    // Clamping also keeps the stretch last in the layout: the highest index is count(), which is
    // the stretch's own position.
    index = std::clamp(index, 0, count());
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("reorderableRow"));
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(row, 1);
    auto* grip = new DragHandle;
    line->addWidget(grip, 0, Qt::AlignVCenter);
    grip->installEventFilter(this);
    m_holders.insert(index, holder);
    m_column->insertWidget(index, holder);
}

void ReorderableList::removeRow(int index)
{
    if (index < 0 || index >= count())
        return;
    // The drag holds plain indices that a removal would make stale, so it is cancelled first.
    if (m_dragFrom)
        endDrag(false);
    // Deleting the holder deletes the row and grip inside it and takes it out of the layout.
    delete m_holders.takeAt(index);
}

void ReorderableList::clear()
{
    while (count() > 0)
        removeRow(count() - 1);
}

QWidget* ReorderableList::row(int index) const
{
    // value() gives a null pointer for an index out of range. In a holder's layout, item 0 is the
    // row and item 1 the grip, as insertRow() added them.
    QWidget* holder = m_holders.value(index);
    return holder ? holder->layout()->itemAt(0)->widget() : nullptr;
}

QWidget* ReorderableList::handle(int index) const
{
    QWidget* holder = m_holders.value(index);
    return holder ? holder->layout()->itemAt(1)->widget() : nullptr;
}

int ReorderableList::indexOf(const QWidget* row) const
{
    for (int i = 0; i < count(); ++i)
        if (this->row(i) == row)
            return i;
    return -1;
}

bool ReorderableList::moveRow(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return false;
    // `to` counts without the moved row, because the row is taken out first: with A B C D, moving
    // 0 to 2 leaves B C D and then gives B C A D.
    QWidget* holder = m_holders.takeAt(from);
    m_holders.insert(to, holder);
    m_column->removeWidget(holder);
    m_column->insertWidget(to, holder);
    emit moved(from, to);
    return true;
}

int ReorderableList::dropIndexAt(int from, int y) const
{
    // The number of other rows whose middle lies above the pointer.
    int index = 0;
    // With 40 px rows and 4 px gaps the middles lie at 19, 63 and 107; dragging row 0 to y = 70
    // passes one of the others and gives 1.
    for (int i = 0; i < count(); ++i)
        if (i != from && m_holders.at(i)->geometry().center().y() < y)
            ++index;
    return index;
}

void ReorderableList::beginDrag(int from, QPoint globalPos)
{
    m_dragFrom = from;
    m_dropIndex = from;
    m_holders.at(from)->setCursor(Qt::ClosedHandCursor);
    QPalette palette = m_indicator->palette();
    palette.setColor(QPalette::Window, appTheme().primary);
    m_indicator->setPalette(palette);
    dragTo(globalPos);
}

void ReorderableList::dragTo(QPoint globalPos)
{
    if (!m_dragFrom)
        return;
    m_dropIndex = dropIndexAt(*m_dragFrom, mapFromGlobal(globalPos).y());
    placeIndicator(m_dropIndex);
}

void ReorderableList::placeIndicator(int index)
{
    // The line sits in the gap the row would drop into.
    QList<QWidget*> others = m_holders;
    // Needs a running drag. Without the dragged row, the list matches the way the drop index is
    // counted.
    others.removeAt(*m_dragFrom);
    int y = 0;
    if (others.isEmpty())
        y = 0;
    else if (index >= others.size())
        y = others.last()->geometry().bottom() + 2;
    else
        y = others.at(index)->geometry().top() - 2;
    // Three pixels centred on y; above the first row y is -2, and the line is held at the top
    // edge.
    m_indicator->setGeometry(0, std::max(0, y - 1), width(), 3);
    m_indicator->show();
    m_indicator->raise();
}

void ReorderableList::endDrag(bool drop)
{
    if (!m_dragFrom)
        return;
    const int from = *m_dragFrom;
    // Reset before moveRow(), so whoever receives moved() finds no drag running and may remove
    // rows.
    m_dragFrom.reset();
    m_indicator->hide();
    if (from < count())
        m_holders.at(from)->unsetCursor();
    if (drop)
        moveRow(from, m_dropIndex);
}

bool ReorderableList::eventFilter(QObject* watched, QEvent* event)
{
    auto* grip = qobject_cast<QWidget*>(watched);
    int index = -1;
    // The index is looked up for every event, as moves change which row a grip belongs to.
    for (int i = 0; i < count() && grip; ++i)
        if (handle(i) == grip)
            index = i;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        beginDrag(index, mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragFrom) {
            dragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragFrom) {
            // The release position counts, even if no move event reported it.
            dragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            endDrag(true);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_dragFrom && key->key() == Qt::Key_Escape) {
            endDrag(false);
            return true;
        }
        if (!(key->modifiers() & Qt::ControlModifier))
            break;
        const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
        if (step != 0) {
            // Focus stays on the moved row's grip, so the key can be pressed again. At either end
            // of the list the key is consumed without a move.
            if (moveRow(index, index + step))
                grip->setFocus(Qt::OtherFocusReason);
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
