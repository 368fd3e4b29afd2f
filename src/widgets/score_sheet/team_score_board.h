#pragma once
// One team's board on the live score sheet: a dark band with the lane, the
// team, the active frame, "End Frame" and the team's total above the team's
// grid. The grid keeps its own size and shrinks (never grows) to the width
// it gets. A new model updates the texts and repaints the grid in place.
#include <QWidget>

#include "widgets/score_sheet/score_sheet_grid.h"

class QBoxLayout;
class QLabel;

namespace velmora {

class AppButton;

struct TeamScoreBoardModel {
    QString bandTitle;       // "Lane 3 • Pin Pals"
    QString activeFrameText; // "Active Frame 2"
    QString endFrameLabel;
    bool endFrameEnabled = false;
    QString totalText;
    ScoreGridModel grid;
    bool operator==(const TeamScoreBoardModel&) const = default;
};

class TeamScoreBoard : public QWidget {
    Q_OBJECT
public:
    // The titles and the right-hand group share one row from this width.
    static constexpr int kOneRowBandWidth = 640;

    explicit TeamScoreBoard(const AppLocalizations& texts, QWidget* parent = nullptr);
    void setModel(const TeamScoreBoardModel& model);
    const TeamScoreBoardModel& model() const { return m_model; }

    ScoreSheetGrid* grid() const { return m_grid; }
    QWidget* band() const { return m_band; }
    AppButton* endFrameButton() const { return m_endFrame; }
    QLabel* totalLabel() const { return m_total; }
    bool bandIsOneRow() const;

signals:
    void endFrameRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TeamScoreBoardModel m_model;
    QWidget* m_band;
    QBoxLayout* m_bandLayout;
    QLabel* m_title;
    QLabel* m_activeFrame;
    AppButton* m_endFrame;
    QLabel* m_total;
    ScoreSheetGrid* m_grid;
};

} // namespace velmora
