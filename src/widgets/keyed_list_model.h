#pragma once
// The long-list form of the keyed list (match history: thousands of rows).
// KeyedListModel holds the rows as keyed values; a refresh hands it the new
// rows and it inserts, removes, moves and changes rows by key, so a view
// keeps its current row, selection and scroll position. PaintedListView is
// a QListView with one row height and a painting function: with uniform
// row heights Qt lays the rows out by arithmetic and paints only those on
// screen, so no widget exists per row. Rows of several heights (headings
// between rows, text that wraps) take a height function instead; Qt then
// measures each row at a layout but still paints only those on screen.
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
    // A row's item flags (enabled and selectable when not given): a heading
    // without Qt::ItemIsEnabled is skipped by the arrow keys and never
    // reported as activated.
    void setFlagsOf(std::function<Qt::ItemFlags(const QVariant&)> flagsOf) { m_flagsOf = std::move(flagsOf); }

    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int indexOfKey(const QString& key) const;
    QString keyAt(int row) const { return m_rows.value(row).key; }
    QVariant valueAt(int row) const { return m_rows.value(row).value; }

signals:
    // setRows() or resetRows() is done (after all its changes).
    void rowsSet();

private:
    QList<Row> m_rows;
    QSet<QString> m_keys;
    std::function<QString(const QVariant&)> m_textOf;
    std::function<Qt::ItemFlags(const QVariant&)> m_flagsOf;
};

class PaintedListView : public QListView {
    Q_OBJECT
public:
    // Paints one row's value into `rect` (the option says hovered,
    // selected, focused).
    using Painter = std::function<void(QPainter&, const QStyleOptionViewItem&, const QVariant&)>;

    // A row's height at a width of the view, from its value.
    using HeightOf = std::function<int(const QVariant&, int width)>;

    PaintedListView(int rowHeight, Painter painter, QWidget* parent = nullptr);
    // Rows of several heights.
    PaintedListView(HeightOf heightOf, Painter painter, QWidget* parent = nullptr);

    KeyedListModel* keyedModel() const { return m_model; }
    // The one row height; 0 with a height function.
    int rowHeight() const { return m_rowHeight; }
    // The height of a row, and of all rows, at a width of the view.
    int rowHeightAt(const QVariant& value, int width) const;
    int rowsHeight(int width) const;

    // Makes the view as tall as its rows at its width, without a scroll
    // bar of its own: for a list inside a scrolling page, which then
    // scrolls it (only the rows inside the page's viewport are painted).
    void setSizedToRows(bool on);
    bool sizedToRows() const { return m_sizedToRows; }
    // Measures every row again: the height function answers otherwise now
    // (another theme's fonts).
    void remeasureRows();

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // An enabled row was clicked, or Enter was pressed on it.
    void rowActivated(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Sized to its rows, the view brings the current row into the page's
    // view (the keyboard moves it).
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void setUp(Painter painter);
    void rowsChanged();
    // The viewport's width for a width of the view.
    int contentWidth(int width) const;

    KeyedListModel* m_model;
    int m_rowHeight = 0;
    HeightOf m_heightOf;
    bool m_sizedToRows = false;
    // rowsHeight() at the last few widths, until the rows change: layouts
    // ask for it several times a pass.
    mutable QList<std::pair<int, int>> m_heights;
};

} // namespace velmora
