#pragma once
// The live score sheet's presentation layout: a slim dark header bar and
// one large grid filling the rest of the window, and the "Show on TV" help
// sheet.
#include <QWidget>
#include <functional>

#include "screens/scoring/presentation_view.h"

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace velmora {

class AppButton;
class AppLocalizations;
class AppSwitch;
class PresentationTexts;

struct PresentationHeaderView {
    QString title;    // "Lane n • team"
    QString subtitle; // "club • league"
    bool readOnly = false;
    int gameCount = 0;
    int selectedGame = 0;
    bool endFrameEnabled = false;
    bool showTv = false;
    bool presentationMode = true;
    bool operator==(const PresentationHeaderView&) const = default;
};

class PresentationLayout : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(int)> selectGame;
        std::function<void()> endFrame;
        std::function<void()> showTv;
        std::function<void()> exit;
        std::function<void(bool)> toggle;
    };

    PresentationLayout(const AppLocalizations& texts, Actions actions, QWidget* parent = nullptr);

    // The header and the team's normal grid, redrawn at the metrics of the
    // layout's size.
    void apply(const PresentationHeaderView& header, const ScoreGridModel& grid, int lineupSize, qreal fontScale);

    const PresentationBoardMetrics& metrics() const { return m_metrics; }
    QWidget* header() const { return m_header; }
    ScoreSheetGrid* grid() const { return m_grid; }
    QScrollArea* boardArea() const { return m_area; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QLabel* readOnlyLabel() const { return m_readOnly; }
    QList<QAbstractButton*> gameChips() const { return m_chips; }
    AppButton* tvButton() const { return m_tv; }
    AppButton* endFrameButton() const { return m_endFrame; }
    AppButton* exitButton() const { return m_exit; }
    AppSwitch* presentationSwitch() const { return m_switch; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutBoard();

    const AppLocalizations& m_texts;
    Actions m_actions;
    PresentationHeaderView m_headerView;
    bool m_applied = false;
    ScoreGridModel m_normalGrid;
    int m_lineupSize = 0;
    qreal m_fontScale = 1;
    PresentationBoardMetrics m_metrics;

    QWidget* m_header;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_readOnly;
    QWidget* m_chipRow;
    QList<QAbstractButton*> m_chips;
    AppButton* m_endFrame;
    AppButton* m_tv;
    AppButton* m_exit;
    AppSwitch* m_switch;
    QScrollArea* m_area;
    ScoreSheetGrid* m_grid;
};

// The "Show on TV" bottom sheet: how to mirror the scoring screen.
class PresentationOutputSheet : public QWidget {
    Q_OBJECT
public:
    explicit PresentationOutputSheet(const PresentationTexts& texts, QWidget* parent = nullptr);
    AppButton* doneButton() const { return m_done; }

private:
    AppButton* m_done;
};

} // namespace velmora
