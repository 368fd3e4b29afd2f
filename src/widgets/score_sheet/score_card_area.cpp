/*
 * Holds one board widget per team in a single box layout and turns that layout between a row and a
 * column. New boards and each resize end in the same arranging step, which depends on just the
 * board count and a width. That width is corrected for the scroll bar of an enclosing scroll area,
 * so the bar's appearance can't flip the arrangement back and forth.
 */
#include "widgets/score_sheet/score_card_area.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <algorithm>

namespace velmora {

ScoreCardArea::ScoreCardArea(const AppLocalizations& texts, qreal sideBySideWidth, QWidget* parent)
    : QWidget(parent), m_texts(texts), m_sideBySideWidth(sideBySideWidth)
{
    setObjectName(QStringLiteral("scoreCard"));
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
}

void ScoreCardArea::setBoards(const QList<ScoreCardBoard>& boards, const std::function<void(TeamScoreBoard*)>& wire)
{
    // Boards are matched by position, not by team id: surplus ones go from the end, and those left
    // take on whatever team now stands at their index.
    while (m_boards.size() > boards.size())
        delete m_boards.takeLast();
    while (m_boards.size() < boards.size()) {
        auto* board = new TeamScoreBoard(m_texts);
        wire(board);
        m_layout->addWidget(board, 1, Qt::AlignTop);
        m_boards.append(board);
    }
    for (qsizetype i = 0; i < boards.size(); ++i) {
        m_boards[i]->setProperty("teamId", boards[i].teamId);
        m_boards[i]->setModel(boards[i].board);
    }
    arrange();
}

bool ScoreCardArea::sideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

void ScoreCardArea::resizeEvent(QResizeEvent* event)
{
    arrange();
    QWidget::resizeEvent(event);
}

// The width the card has while the page shows no scroll bar: deciding on it
// keeps the arrangement from depending on whether the bar came first.
int ScoreCardArea::widthWithoutScrollBar() const
{
    // The nearest enclosing scroll area counts; outside one the plain width is used.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            // What the shown bar takes from the viewport.
            const int bar = area->width() - 2 * area->frameWidth() - area->viewport()->width();
            return width() + std::max(0, bar);
        }
    }
    return width();
}

void ScoreCardArea::arrange()
{
    const bool wide = m_boards.size() == 2 && widthWithoutScrollBar() >= m_sideBySideWidth;
    const QBoxLayout::Direction direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Setting the direction only on a change spares the layout needless work during resizes.
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

} // namespace velmora
