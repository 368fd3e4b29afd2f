#pragma once
// The live score sheet's card: one team board, or two that stand side by
// side in two equal columns 12 apart once the card is wide enough and
// stack otherwise.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "widgets/score_sheet/team_score_board.h"

class QBoxLayout;

namespace velmora {

class AppLocalizations;

struct ScoreCardBoard {
    QString teamId;
    TeamScoreBoardModel board;
};

class ScoreCardArea : public QWidget {
public:
    // Two boards stand side by side from `sideBySideWidth`.
    ScoreCardArea(const AppLocalizations& texts, qreal sideBySideWidth, QWidget* parent = nullptr);

    // Keeps the board widgets (and so their grids) across changes; a new
    // board is handed to `wire` once. Each board carries its team id in
    // the "teamId" property.
    void setBoards(const QList<ScoreCardBoard>& boards, const std::function<void(TeamScoreBoard*)>& wire);

    QList<TeamScoreBoard*> boards() const { return m_boards; }
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int widthWithoutScrollBar() const;
    void arrange();

    const AppLocalizations& m_texts;
    qreal m_sideBySideWidth;
    QBoxLayout* m_layout;
    QList<TeamScoreBoard*> m_boards;
};

} // namespace velmora
