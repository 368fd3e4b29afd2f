#include "widgets/keyed_row_list.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Showing a row in a shown list lays out the whole page around it again
// before the next row shows: past this many rows to show, the list is
// hidden while they are shown, and laid out once.
constexpr int kRowsShownOneByOne = 8;

// The column of rows, remembering its height at the last few widths until
// a row changes. Layouts around the list ask for it at the width it has and
// at the width of its size hint, turn about, and a box layout keeps one: every
// question would measure every row's wrapped text again.
class RowColumn : public QVBoxLayout {
public:
    explicit RowColumn(QWidget* parent) : QVBoxLayout(parent) {}

    int heightForWidth(int width) const override { return heightsAt(width).height; }
    int minimumHeightForWidth(int width) const override { return heightsAt(width).minimum; }
    void invalidate() override
    {
        m_heights.clear();
        QVBoxLayout::invalidate();
    }

private:
    struct Heights {
        int width;
        int height;
        int minimum;
    };
    const Heights& heightsAt(int width) const
    {
        for (const Heights& heights : m_heights)
            if (heights.width == width)
                return heights;
        if (m_heights.size() >= 4)
            m_heights.removeFirst();
        m_heights.append({width, QVBoxLayout::heightForWidth(width), -1});
        // Asks heightForWidth (found above) and reads what that measured.
        m_heights.last().minimum = QVBoxLayout::minimumHeightForWidth(width);
        return m_heights.last();
    }
    mutable QList<Heights> m_heights;
};

} // namespace

KeyedRowList::KeyedRowList(QWidget* parent) : QWidget(parent), m_column(new RowColumn(this))
{
    setObjectName(QStringLiteral("keyedRowList"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addStretch(1); // rows stay packed at the top
}

void KeyedRowList::setSpacing(int spacing)
{
    m_column->setSpacing(spacing);
}

void KeyedRowList::sync(const QStringList& keys, const std::function<QWidget*(qsizetype)>& make,
                        const std::function<void(QWidget*, qsizetype)>& update)
{
    QStringList order;
    QList<qsizetype> sourceIndex;
    QSet<QString> seen;
    order.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (seen.contains(keys.at(i)))
            continue;
        seen.insert(keys.at(i));
        order << keys.at(i);
        sourceIndex << i;
    }

    // Rows that will be built.
    qsizetype toShow = 0;
    for (const QString& key : std::as_const(order))
        if (!m_rows.contains(key))
            ++toShow;
    QPointer<QWidget> focused;
    const bool bulk = isVisible() && toShow > kRowsShownOneByOne;
    if (bulk) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && isAncestorOf(focus))
            focused = focus;
        hide();
    }

    bool structural = false;
    // Gone keys first.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (seen.contains(it.key())) {
            ++it;
            continue;
        }
        QWidget* row = it.value();
        m_column->removeWidget(row);
        delete row;
        it = m_rows.erase(it);
        structural = true;
    }
    m_order.removeIf([&](const QString& key) { return !seen.contains(key); });

    // Then in order: each row must come after the one before it in the
    // column.
    int previous = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QString& key = order.at(i);
        QWidget* row = m_rows.value(key);
        if (!row) {
            row = make(sourceIndex.at(i));
            m_rows.insert(key, row);
            m_order.insert(i, key);
            structural = true;
        } else if (m_order.at(i) != key) {
            m_order.removeAt(m_order.indexOf(key, i));
            m_order.insert(i, key);
            structural = true;
        }
        const int at = m_column->indexOf(row);
        if (at > previous) {
            previous = at;
        } else {
            // Out of place (or new): taking it out of the layout and putting
            // it back keeps the widget (and its focus) as it is.
            if (at >= 0) {
                m_column->removeWidget(row);
                --previous;
            }
            m_column->insertWidget(++previous, row);
        }
        if (row->isHidden())
            row->show();
        update(row, sourceIndex.at(i));
    }

    if (bulk) {
        show();
        if (focused && focused->isVisible())
            focused->setFocus(Qt::OtherFocusReason);
    }
    if (structural)
        emit layoutChanged();
}

} // namespace velmora
