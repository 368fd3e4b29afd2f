/*
 * Diffs each incoming row list against the held one by key, reports the difference as removals,
 * value changes, moves and insertions, and lets a list view paint the values through a callback.
 * The view drops its cached heights on each of those signals and lays its rows out at once on
 * rowsSet, so that signal has to follow the last change. The diff relies on the key set matching
 * the keys in the row list at each step, and on no key occurring twice.
 */
#include "widgets/keyed_list_model.h"

#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyledItemDelegate>

namespace velmora {

KeyedListModel::KeyedListModel(QObject* parent) : QAbstractListModel(parent)
{
}

int KeyedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case KeyRole: return row.key;
    case ValueRole: return row.value;
    case Qt::DisplayRole:
    // Without a text function a screen reader gets the bare key.
    case Qt::AccessibleTextRole: return m_textOf ? m_textOf(row.value) : row.key;
    default: return {};
    }
}

Qt::ItemFlags KeyedListModel::flags(const QModelIndex& index) const
{
    if (!m_flagsOf || !index.isValid() || index.row() >= m_rows.size())
        return QAbstractListModel::flags(index);
    // The function's answer replaces the base flags entirely, so the flag the base class would
    // have added for a list row is put back here.
    return m_flagsOf(m_rows.at(index.row()).value) | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(ValueRole, "value");
    return names;
}

int KeyedListModel::indexOfKey(const QString& key) const
{
    // The set answers for a missing key without a walk; only a key that is held costs the linear
    // search.
    if (!m_keys.contains(key))
        return -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).key == key)
            return int(i);
    return -1;
}

// A reset makes the view forget its current row and selection. Unlike setRows(), an empty input on
// an empty model still resets and emits rowsSet.
void KeyedListModel::resetRows(const QList<Row>& input)
{
    beginResetModel();
    m_rows.clear();
    m_keys.clear();
    m_rows.reserve(input.size());
    for (const Row& row : input) {
        if (m_keys.contains(row.key))
            continue;
        m_keys.insert(row.key);
        m_rows << row;
    }
    endResetModel();
    emit rowsSet();
}

void KeyedListModel::setRows(const QList<Row>& input)
{
    // Repeats are dropped before the diff starts. The search for a misplaced row further down has
    // no bounds check and would run off the end if a key were wanted twice.
    QList<Row> rows;
    QSet<QString> keys;
    rows.reserve(input.size());
    for (const Row& row : input) {
        if (keys.contains(row.key))
            continue;
        keys.insert(row.key);
        rows << row;
    }
    // With one side empty there is no row to keep, so a single reset replaces the diff. With both
    // empty nothing is emitted, not even rowsSet.
    if (m_rows.isEmpty() || rows.isEmpty()) {
        if (m_rows.isEmpty() && rows.isEmpty())
            return;
        beginResetModel();
        m_rows = rows;
        m_keys = keys;
        endResetModel();
        emit rowsSet();
        return;
    }
    // Removed keys, a run at a time from the end.
    for (qsizetype i = m_rows.size() - 1; i >= 0;) {
        if (keys.contains(m_rows.at(i).key)) {
            --i;
            continue;
        }
        // Held a b c d and wanted a d: i stops at c (2), first walks back to b (1), and rows 1 to
        // 2 go in one signal. Working from the end leaves the indexes still to be visited
        // unchanged.
        qsizetype first = i;
        while (first > 0 && !keys.contains(m_rows.at(first - 1).key))
            --first;
        beginRemoveRows({}, int(first), int(i));
        // The keys have to leave the set while their rows can still be read.
        for (qsizetype k = first; k <= i; ++k)
            m_keys.remove(m_rows.at(k).key);
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }
    // Then, front to back: keep, change, move into place, or insert runs.
    for (qsizetype i = 0; i < rows.size();) {
        // Rows before i already equal the wanted ones, in key, value and order.
        const Row& wanted = rows.at(i);
        if (i < m_rows.size() && m_rows.at(i).key == wanted.key) {
            if (!(m_rows.at(i).value == wanted.value)) {
                m_rows[i].value = wanted.value;
                const QModelIndex at = index(int(i));
                emit dataChanged(at, at);
            }
            ++i;
            continue;
        }
        // The key is held but not at i, and the rows before i are settled, so it must lie further
        // down and the search is sure to end.
        if (m_keys.contains(wanted.key)) {
            qsizetype from = i + 1;
            while (m_rows.at(from).key != wanted.key)
                ++from;
            // A row only ever moves up here, so the destination is simply its final index. Held a
            // b c and wanted c a b: c moves from 2 to 0, after which a and b already match.
            beginMoveRows({}, int(from), int(from), {}, int(i));
            m_rows.move(from, i);
            endMoveRows();
            continue; // compared on the next pass
        }
        // Held a d and wanted a b c d: at i = 1 the end runs to 3, where d is held, and rows 1 to
        // 2 are announced as one insertion.
        qsizetype end = i + 1;
        while (end < rows.size() && !m_keys.contains(rows.at(end).key))
            ++end;
        beginInsertRows({}, int(i), int(end - 1));
        for (qsizetype k = i; k < end; ++k) {
            m_rows.insert(k, rows.at(k));
            m_keys.insert(rows.at(k).key);
        }
        endInsertRows();
        i = end;
    }
    // No tail needs trimming: the first pass left only wanted keys, and each of them has been
    // placed by now.
    emit rowsSet();
}

namespace {

// Hands a row's value to the painting function and answers Qt's questions about row sizes. The
// view is its parent because setItemDelegate() does not take ownership.
class PaintingDelegate : public QStyledItemDelegate {
public:
    PaintingDelegate(PaintedListView* view, PaintedListView::Painter painter)
        : QStyledItemDelegate(view), m_view(view), m_painter(std::move(painter))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Keeps a pen, clip or transform set for one row from leaking into the next.
        painter->save();
        m_painter(*painter, option, index.data(KeyedListModel::ValueRole));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A row height of 0 means a height function is in use. It is asked at the viewport's
        // width, which contentWidth() works out for a view without scroll bars.
        if (m_view->rowHeight() > 0)
            return {option.rect.width(), m_view->rowHeight()};
        const int width = m_view->viewport()->width();
        return {width, m_view->rowHeightAt(index.data(KeyedListModel::ValueRole), width)};
    }

private:
    PaintedListView* m_view;
    PaintedListView::Painter m_painter;
};

} // namespace

PaintedListView::PaintedListView(int rowHeight, Painter painter, QWidget* parent)
    : QListView(parent), m_model(new KeyedListModel(this)), m_rowHeight(rowHeight)
{
    setUp(std::move(painter));
    // Lets Qt measure one row and take its size for all of them.
    setUniformItemSizes(true);
}

// m_rowHeight stays 0, which sends the delegate to the height function.
PaintedListView::PaintedListView(HeightOf heightOf, Painter painter, QWidget* parent)
    : QListView(parent), m_model(new KeyedListModel(this)), m_heightOf(std::move(heightOf))
{
    setUp(std::move(painter));
    setUniformItemSizes(false);
}

void PaintedListView::setUp(Painter painter)
{
    setObjectName(QStringLiteral("paintedListView"));
    setModel(m_model);
    setItemDelegate(new PaintingDelegate(this, std::move(painter)));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.flags() & Qt::ItemIsEnabled)
            emit rowActivated(index.data(KeyedListModel::KeyRole).toString());
    });
    // These two signals share one signature, so a loop can connect both; the moved and reset
    // signals carry other arguments.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &PaintedListView::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, &PaintedListView::rowsChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PaintedListView::rowsChanged);
    // Lay the rows out at once rather than at the next pass of the event
    // loop: the page's layout and the paint that follow then see them in
    // one pass, instead of painting the page twice.
    connect(m_model, &KeyedListModel::rowsSet, this, [this] { executeDelayedItemsLayout(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        rowsChanged();
        // A changed value may change its row's height: QListView measures
        // rows again only at a layout.
        if (m_heightOf)
            scheduleDelayedItemsLayout();
    });
}

// The width goes to the height function as it is, and the callers here pass the viewport's width,
// not the view's.
int PaintedListView::rowHeightAt(const QVariant& value, int width) const
{
    return m_heightOf ? m_heightOf(value, width) : m_rowHeight;
}

int PaintedListView::contentWidth(int width) const
{
    const QMargins margins = viewportMargins();
    // A view 300 wide with side margins of 8 and no frame leaves 284; the result never drops below
    // 0.
    return std::max(0, width - 2 * frameWidth() - margins.left() - margins.right());
}

int PaintedListView::rowsHeight(int width) const
{
    // Heights are stored under the view's full width, not the inner width the rows are measured
    // at.
    for (const auto& [w, h] : m_heights)
        if (w == width)
            return h;
    int height = 0;
    if (!m_heightOf) {
        height = m_model->rowCount() * m_rowHeight;
    } else {
        const int inner = contentWidth(width);
        for (int row = 0; row < m_model->rowCount(); ++row)
            height += m_heightOf(m_model->valueAt(row), inner);
    }
    // At most four widths are kept, and the oldest makes room for a new one.
    if (m_heights.size() >= 4)
        m_heights.removeFirst();
    m_heights.append({width, height});
    return height;
}

void PaintedListView::rowsChanged()
{
    // The cache has to be empty before the layout around the view asks for the height again.
    m_heights.clear();
    if (m_sizedToRows)
        updateGeometry();
}

void PaintedListView::remeasureRows()
{
    rowsChanged();
    doItemsLayout();
}

void PaintedListView::setSizedToRows(bool on)
{
    m_sizedToRows = on;
    if (on) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Not Fixed: a layout would hold a fixed widget to the height of
        // its last size hint, asked at another width.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Without this flag a layout would not ask heightForWidth().
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    updateGeometry();
}

bool PaintedListView::hasHeightForWidth() const
{
    return m_sizedToRows || QListView::hasHeightForWidth();
}

int PaintedListView::heightForWidth(int width) const
{
    if (!m_sizedToRows)
        return QListView::heightForWidth(width);
    const QMargins margins = viewportMargins();
    // Frame and margins are added back so that the viewport left inside them is as tall as the
    // rows.
    return rowsHeight(width) + 2 * frameWidth() + margins.top() + margins.bottom();
}

QSize PaintedListView::sizeHint() const
{
    const QSize hint = QListView::sizeHint();
    // While the view has no width yet, the base hint's width stands in for it.
    return m_sizedToRows ? QSize(hint.width(), heightForWidth(width() > 0 ? width() : hint.width())) : hint;
}

QSize PaintedListView::minimumSizeHint() const
{
    const QSize hint = QListView::minimumSizeHint();
    return m_sizedToRows ? QSize(hint.width(), 0) : hint;
}

void PaintedListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Rows measured at another width may wrap otherwise now.
    if (m_heightOf && event->size().width() != event->oldSize().width()) {
        doItemsLayout();
        // The size hint depends on the current width, so the layout around the view must ask for
        // it again.
        if (m_sizedToRows)
            updateGeometry();
    }
}

// A view as tall as its rows has nothing to scroll itself, so the nearest scroll area whose
// content holds the view is scrolled instead.
void PaintedListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    if (!m_sizedToRows || !current.isValid())
        return;
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        auto* page = qobject_cast<QScrollArea*>(parent);
        if (!page || !page->widget() || !page->widget()->isAncestorOf(this))
            continue;
        const QRect row = visualRect(current);
        const QPoint centre = viewport()->mapTo(page->widget(), row.center());
        // The margin reaches from the row's centre past both its edges: a row 56 high gets 29
        // above and below, so all of it comes into view.
        page->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 1);
        return;
    }
}

void PaintedListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        if (currentIndex().flags() & Qt::ItemIsEnabled)
            emit rowActivated(currentIndex().data(KeyedListModel::KeyRole).toString());
        // The key is consumed even on a disabled row, so it reaches neither QListView nor a parent
        // widget.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace velmora
