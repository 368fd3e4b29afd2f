#include "widgets/keyed_row_list.h"

#include <QSet>
#include <QVBoxLayout>

namespace velmora {

KeyedRowList::KeyedRowList(QWidget* parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("keyedRowList"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addStretch(1); // rows stay packed at the top
}

void KeyedRowList::setSpacing(int spacing) { m_column->setSpacing(spacing); }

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
    bool structural = false;
    // Gone keys first, so the moves below only see rows that stay.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!seen.contains(it.key())) {
            m_column->removeWidget(it.value());
            delete it.value();
            it = m_rows.erase(it);
            structural = true;
        } else {
            ++it;
        }
    }
    m_order.removeIf([&](const QString& key) { return !seen.contains(key); });

    for (qsizetype i = 0; i < order.size(); ++i) {
        const QString& key = order.at(i);
        QWidget* row = m_rows.value(key);
        if (!row) {
            row = make(sourceIndex.at(i));
            m_rows.insert(key, row);
            m_order.insert(i, key);
            m_column->insertWidget(int(i), row);
            structural = true;
        } else if (m_order.at(i) != key) {
            // Moved: taking it out of the layout and putting it back keeps
            // the widget (and its focus) as it is.
            m_order.removeAt(m_order.indexOf(key, i));
            m_order.insert(i, key);
            m_column->removeWidget(row);
            m_column->insertWidget(int(i), row);
            structural = true;
        }
        update(row, sourceIndex.at(i));
    }
    if (structural)
        emit layoutChanged();
}

} // namespace velmora
