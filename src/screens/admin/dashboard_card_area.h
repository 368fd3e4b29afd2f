#pragma once
// The dashboard's card area: the tonight, live and completed cards beside
// the checklist (8 : 5) from 900 px on while a step is open, else all in one
// column with the checklist second.
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace velmora {

class DashboardCardArea : public QWidget {
public:
    DashboardCardArea(QWidget* tonight, QWidget* live, QWidget* completed, QWidget* checklist);

    void setAllStepsDone(bool done);
    bool twoColumns() const { return m_two; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool two);

    QList<QWidget*> m_cards;
    QWidget* m_left;
    QWidget* m_right;
    QVBoxLayout* m_leftColumn;
    QVBoxLayout* m_rightColumn;
    QHBoxLayout* m_row;
    bool m_two = false;
    bool m_arranged = false;
    bool m_allDone = false;
};

} // namespace velmora
