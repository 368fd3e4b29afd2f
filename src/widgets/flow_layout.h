#pragma once
// A layout that places its items in rows, left to right, and starts a new
// row when the next item would not fit: the wrapping rows of chips, cards
// and buttons.
#include <QLayout>

namespace velmora {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 12, int runSpacing = 12);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // Qt::AlignRight packs each row against the right edge; left otherwise.
    void setRowAlignment(Qt::Alignment alignment) { m_rowAlignment = alignment; }

private:
    // Lays the items out in `rect` (or only measures) and gives the height used.
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
    int m_runSpacing;
    Qt::Alignment m_rowAlignment = Qt::AlignLeft;
};

} // namespace velmora
