#pragma once
// A row of segments of which exactly one is selected. Each segment is a
// checkable button ("segment0", "segment1", ...) so it can be clicked and
// read out; Left and Right move the selection from the keyboard.
#include <QAbstractButton>
#include <QList>
#include <QStringList>

class QButtonGroup;

namespace velmora {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& labels, int selected = 0, QWidget* parent = nullptr);

    int selected() const { return m_selected; }
    // Selects without telling; out-of-range indices are ignored.
    void setSelected(int index);
    void setLabel(int index, const QString& label);
    int count() const { return int(m_segments.size()); }
    QAbstractButton* segment(int index) const { return m_segments.value(index); }

signals:
    // The user picked another segment.
    void selectedChanged(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(int index);

    QList<QAbstractButton*> m_segments;
    QButtonGroup* m_group;
    int m_selected = 0;
};

} // namespace velmora
