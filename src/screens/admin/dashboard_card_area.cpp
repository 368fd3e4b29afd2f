/*
 * Moves the same four card widgets between a one-column and a two-column layout. A resize and a
 * change of the checklist state both ask DashboardView::twoColumns for the shape and pass it to
 * arrange, which touches the layouts when the shape differs from the current one.
 */
#include "screens/admin/dashboard_card_area.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "screens/admin/dashboard_view.h"

namespace velmora {

DashboardCardArea::DashboardCardArea(QWidget* tonight, QWidget* live, QWidget* completed, QWidget* checklist)
    : m_cards{tonight, live, completed, checklist}
{
    setObjectName(QStringLiteral("dashboardCards"));
    m_left = new QWidget;
    m_leftColumn = new QVBoxLayout(m_left);
    m_leftColumn->setContentsMargins(0, 0, 0, 0);
    m_leftColumn->setSpacing(18);
    m_right = new QWidget;
    m_rightColumn = new QVBoxLayout(m_right);
    m_rightColumn->setContentsMargins(0, 0, 0, 0);
    m_rightColumn->setSpacing(18);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(18);
    m_row->addWidget(m_left, 8, Qt::AlignTop);
    m_row->addWidget(m_right, 5, Qt::AlignTop);
    arrange(false);
}

void DashboardCardArea::setAllStepsDone(bool done)
{
    m_allDone = done;
    arrange(DashboardView::twoColumns(width(), m_allDone));
}

void DashboardCardArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(DashboardView::twoColumns(width(), m_allDone));
}

void DashboardCardArea::arrange(bool two)
{
    // Spares the layouts on resizes that keep the shape. m_arranged lets the constructor's first
    // call through, since m_two already equals false then.
    if (two == m_two && m_arranged)
        return;
    m_two = two;
    m_arranged = true;
    QWidget* tonight = m_cards[0];
    QWidget* live = m_cards[1];
    QWidget* completed = m_cards[2];
    QWidget* checklist = m_cards[3];
    // A card may sit in either column or, at first, in neither; removing it from a layout does not
    // delete it.
    for (QWidget* card : m_cards) {
        m_leftColumn->removeWidget(card);
        m_rightColumn->removeWidget(card);
    }
    if (two) {
        for (QWidget* card : {tonight, live, completed})
            m_leftColumn->addWidget(card);
        m_rightColumn->addWidget(checklist);
        m_right->show();
        // The right side keeps its factor of 5, so 1318 px less the 18 px gap splits into 800 and
        // 500 if the cards' size limits allow.
        m_row->setStretch(0, 8);
    } else {
        for (QWidget* card : {tonight, checklist, live, completed})
            m_leftColumn->addWidget(card);
        m_right->hide();
        m_row->setStretch(0, 1);
    }
}

} // namespace velmora
