#pragma once
// A column of row widgets keyed by record id. Each refresh hands the list
// the keys in their new order: a row is built once for a new key, updated
// in place for a key it already has, moved when its place changes and
// deleted when its key is gone. Rows are never rebuilt, so a field's focus
// and caret, an open menu and the scroll position of the area around the
// list survive a refresh. Later copies of a repeated key are skipped.
//
// Every row is a widget: use it for lists of up to a few hundred rows
// (rosters, standings, bowlers, devices, ads). Lists of thousands (match
// history) use KeyedListModel with a PaintedListView instead.
//
// Many rows showing at once (a search widened again) show while the list
// is hidden, so the page is laid out once for all of them, not once a row.
#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace velmora {

class KeyedRowList : public QWidget {
    Q_OBJECT
public:
    explicit KeyedRowList(QWidget* parent = nullptr);

    // Brings the rows to `keys`. `make(i)` builds the row of a new key
    // (keys[i]); `update(row, i)` then runs for every row shown, new or
    // kept, with its index in `keys`.
    void sync(const QStringList& keys, const std::function<QWidget*(qsizetype)>& make,
              const std::function<void(QWidget*, qsizetype)>& update);

    // The same over values: `keyOf(value)` -> QString, `make(value)` ->
    // a row widget, `update(row, value)`.
    template<typename Value, typename KeyOf, typename Make, typename Update>
    void setRows(const QList<Value>& values, KeyOf keyOf, Make make, Update update)
    {
        QStringList keys;
        keys.reserve(values.size());
        for (const Value& value : values)
            keys << keyOf(value);
        sync(
            keys, [&](qsizetype i) -> QWidget* { return make(values.at(i)); },
            [&](QWidget* row, qsizetype i) { update(row, values.at(i)); });
    }

    QWidget* row(const QString& key) const { return m_rows.value(key); }
    template<typename Row>
    Row* rowAs(const QString& key) const
    {
        return qobject_cast<Row*>(row(key));
    }
    QStringList keys() const { return m_order; }
    int count() const { return int(m_order.size()); }
    QVBoxLayout* column() const { return m_column; }
    void setSpacing(int spacing);

signals:
    // Rows were added, removed or moved (not when only updated).
    void layoutChanged();

private:
    QVBoxLayout* m_column;
    QHash<QString, QWidget*> m_rows;
    QStringList m_order;
};

} // namespace velmora
