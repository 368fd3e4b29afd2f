#pragma once
// A column of rows the user puts in order: drag a row by its handle, or
// focus the handle and press Ctrl+Up / Ctrl+Down. The list moves the row
// itself and reports the move as (old index, new index), the new index
// counted without the moved row (QList::move's meaning), so the owner
// applies the same move to its data.
#include <QList>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace velmora {

class ReorderableList : public QWidget {
    Q_OBJECT
public:
    explicit ReorderableList(QWidget* parent = nullptr);

    // The list owns the row; each row gets a drag handle at its end.
    void addRow(QWidget* row);
    void insertRow(int index, QWidget* row);
    // Removes and deletes the row at `index`.
    void removeRow(int index);
    void clear();
    int count() const { return int(m_holders.size()); }
    QWidget* row(int index) const;
    // The drag handle of a row ("dragHandle").
    QWidget* handle(int index) const;
    int indexOf(const QWidget* row) const;

    // Moves a row as a drag would and reports it; false when an index is
    // out of range or nothing moves.
    bool moveRow(int from, int to);

    // Where a row dragged to `y` (in list coordinates) would land, counted
    // without it.
    int dropIndexAt(int from, int y) const;
    std::optional<int> draggedIndex() const { return m_dragFrom; }

signals:
    void moved(int oldIndex, int newIndex);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginDrag(int from, QPoint globalPos);
    void dragTo(QPoint globalPos);
    void endDrag(bool drop);
    void placeIndicator(int index);

    QVBoxLayout* m_column;
    QList<QWidget*> m_holders;
    QWidget* m_indicator;
    std::optional<int> m_dragFrom;
    int m_dropIndex = 0;
};

} // namespace velmora
