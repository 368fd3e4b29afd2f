#pragma once
// The long-list form of the keyed list (match history: thousands of rows).
// KeyedListModel holds the rows as keyed values; a refresh hands it the new
// rows and it inserts, removes, moves and changes rows by key, so a view
// keeps its current row, selection and scroll position. PaintedListView is
// a QListView with one row height and a painting function: with uniform
// row heights Qt lays the rows out by arithmetic and paints only those on
// screen, so no widget exists per row.
#include <QAbstractListModel>
#include <QListView>
#include <QSet>
#include <functional>

namespace velmora {

class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        QString key;
        QVariant value; // compared with == to see whether a row changed
    };
    enum Roles { KeyRole = Qt::UserRole + 1, ValueRole };

    explicit KeyedListModel(QObject* parent = nullptr);

    // Later copies of a repeated key are skipped.
    void setRows(const QList<Row>& rows);
    // The same rows in one model reset: for a list that is a different one
    // (another filter), where keeping rows in place is worth nothing and a
    // change per run of rows costs more than building the list anew.
    void resetRows(const QList<Row>& rows);
    // The text a screen reader reads for a row (and the display role).
    void setTextOf(std::function<QString(const QVariant&)> textOf) { m_textOf = std::move(textOf); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int indexOfKey(const QString& key) const;
    QString keyAt(int row) const { return m_rows.value(row).key; }
    QVariant valueAt(int row) const { return m_rows.value(row).value; }

private:
    QList<Row> m_rows;
    QSet<QString> m_keys;
    std::function<QString(const QVariant&)> m_textOf;
};

class PaintedListView : public QListView {
    Q_OBJECT
public:
    // Paints one row's value into `rect` (the option says hovered,
    // selected, focused).
    using Painter = std::function<void(QPainter&, const QStyleOptionViewItem&, const QVariant&)>;

    PaintedListView(int rowHeight, Painter painter, QWidget* parent = nullptr);

    KeyedListModel* keyedModel() const { return m_model; }
    int rowHeight() const { return m_rowHeight; }

signals:
    // A row was clicked, or Enter was pressed on it.
    void rowActivated(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyedListModel* m_model;
    int m_rowHeight;
};

} // namespace velmora
