#include "widgets/keyed_list_model.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace velmora {

KeyedListModel::KeyedListModel(QObject* parent) : QAbstractListModel(parent) {}

int KeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant KeyedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return row.key;
    case ValueRole:
        return row.value;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_textOf ? m_textOf(row.value) : row.key;
    default:
        return {};
    }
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
    if (!m_keys.contains(key))
        return -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).key == key)
            return int(i);
    return -1;
}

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
}

void KeyedListModel::setRows(const QList<Row>& input)
{
    QList<Row> rows;
    QSet<QString> keys;
    rows.reserve(input.size());
    for (const Row& row : input) {
        if (keys.contains(row.key))
            continue;
        keys.insert(row.key);
        rows << row;
    }
    if (m_rows.isEmpty() || rows.isEmpty()) {
        if (m_rows.isEmpty() && rows.isEmpty())
            return;
        beginResetModel();
        m_rows = rows;
        m_keys = keys;
        endResetModel();
        return;
    }
    // Removed keys, a run at a time from the end.
    for (qsizetype i = m_rows.size() - 1; i >= 0;) {
        if (keys.contains(m_rows.at(i).key)) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !keys.contains(m_rows.at(first - 1).key))
            --first;
        beginRemoveRows({}, int(first), int(i));
        for (qsizetype k = first; k <= i; ++k)
            m_keys.remove(m_rows.at(k).key);
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }
    // Then, front to back: keep, change, move into place, or insert runs.
    for (qsizetype i = 0; i < rows.size();) {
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
        if (m_keys.contains(wanted.key)) {
            qsizetype from = i + 1;
            while (m_rows.at(from).key != wanted.key)
                ++from;
            beginMoveRows({}, int(from), int(from), {}, int(i));
            m_rows.move(from, i);
            endMoveRows();
            continue; // compared on the next pass
        }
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
}

namespace {

class PaintingDelegate : public QStyledItemDelegate {
public:
    PaintingDelegate(int rowHeight, PaintedListView::Painter painter, QObject* parent)
        : QStyledItemDelegate(parent), m_rowHeight(rowHeight), m_painter(std::move(painter))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        m_painter(*painter, option, index.data(KeyedListModel::ValueRole));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), m_rowHeight};
    }

private:
    int m_rowHeight;
    PaintedListView::Painter m_painter;
};

} // namespace

PaintedListView::PaintedListView(int rowHeight, Painter painter, QWidget* parent)
    : QListView(parent), m_model(new KeyedListModel(this)), m_rowHeight(rowHeight)
{
    setObjectName(QStringLiteral("paintedListView"));
    setModel(m_model);
    setItemDelegate(new PaintingDelegate(rowHeight, std::move(painter), this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        emit rowActivated(index.data(KeyedListModel::KeyRole).toString());
    });
}

void PaintedListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(currentIndex().data(KeyedListModel::KeyRole).toString());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace velmora
