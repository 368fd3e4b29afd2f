#pragma once
// The live score sheet of one match: one game at a time as one or two team
// boards, each a grid of bowler rows and frame columns. It builds its
// widgets once; a store change that changes its GameScoringView updates the
// texts and grids in place, so the selected cell survives changes that come
// from this device or from others.
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "screens/scoring/game_scoring_view.h"
#include "screens/scoring/presentation_mode.h"
#include "screens/scoring/score_entry.h"
#include "screens/shell/view_screen.h"

class QAbstractButton;
class QLabel;
class QStackedWidget;

namespace velmora {

class ScoreSheetTexts;

class AppScaffold;
class DeviceActivityTracker;
class TeamScoreBoard;
class ScoreSheetHeaderBar;
class ScoreCardArea;
class MatchFooterBar;
class ScorePad;
class PresentationLayout;
enum class MatchFooterAction;

class GameScoringScreen : public ViewScreen<GameScoringView, ScoreSheetTexts> {
    Q_OBJECT
public:
    GameScoringScreen(const ViewContext& context, QString matchId, int initialGameIndex, QWidget* parent = nullptr);
    ~GameScoringScreen() override;

    const QString& matchId() const { return m_matchId; }
    int selectedGameIndex() const { return m_state.selectedGameIndex; }
    const std::optional<ScoreEntryTarget>& selectedTarget() const { return m_state.selectedTarget; }
    std::optional<bool> openedCompleted() const { return m_openedCompleted; }

    // A tap on a bowler's name: that row in the frame being bowled.
    void selectBowlerRow(const QString& teamId, int row);
    // A tap on a frame cell: selects it when it may be opened, asks which
    // ball to correct when both are in, then opens the score pad.
    void selectScoreTarget(const QString& teamId, int row, int frame);
    void selectDisplayTeam(const QString& teamId);
    void selectGame(int gameIndex);

    // What opens the match summary when the match is finished while the
    // sheet is open; called once, after the frame.
    void setSummaryHandler(std::function<void(const QString& matchId)> handler)
    {
        m_summaryHandler = std::move(handler);
    }

    // The shown parts, for tests.
    QWidget* currentPage() const;
    QList<TeamScoreBoard*> boards() const;
    QLabel* headerTitle() const;
    QLabel* headerSubtitle() const;
    QLabel* readOnlyNotice() const;
    QList<QWidget*> laneChips() const;
    bool boardsSideBySide() const;
    DeviceActivityTracker* activityTracker() const { return m_tracker; }
    QWidget* footerBar() const;
    bool recapOpened() const { return m_recapOpened; }

    // Presentation mode: one large grid for the selected lane's team, for
    // mirroring to a TV. Both switches call togglePresentationMode.
    void togglePresentationMode(bool on);
    bool presentationLayoutAvailable() const;
    bool showsPresentation() const;
    const PresentationState& presentationState() const { return m_presentation.state(); }
    PresentationLayout* presentationLayout() const { return m_presentationLayout; }
    QAbstractButton* compactPresentationSwitch() const;
    QLabel* presentationSpaceNote() const;
    // The "Show on TV" sheet (the presentation header's "TV").
    void showPresentationOutputOptions();
    // Where the lane's TV page address goes (the platform's controller
    // unless replaced); handed on after the frame, so a replacement made
    // right after construction sees the first address.
    void setExternalDisplayOutput(std::shared_ptr<ExternalDisplayOutput> output)
    {
        m_externalDisplay = std::move(output);
    }

signals:
    // A cell or a bowler row was chosen (the score pad's entry point).
    void targetSelected(const velmora::ScoreEntryTarget& target);
    // The match summary takes the sheet's place (once per sheet).
    void summaryRequested(const QString& matchId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    GameScoringView build() override;
    void apply(const GameScoringView* old, const GameScoringView& view) override;
    void buildSheetPage();
    QWidget* restrictedPage();
    void applySheet();
    // What waits for the frame to be done runs in one step after it.
    void scheduleAfterFrame();
    void afterFrame();
    void setSelection(const ScoreEntryTarget& target);
    void noteSelectedBowler(const ScoreEntryTarget& target);
    std::optional<ResolvedScoreEntryTarget> resolveSelection() const;

    QCoro::Task<> scoreTargetChosen(ScoreEntryTarget target);
    QCoro::Task<> openScorePad(ResolvedScoreEntryTarget target, int gameIndex);
    QCoro::Task<> recordSelectedOutcome(ResolvedScoreEntryTarget target, int gameIndex, ScoreOutcome outcome);
    QCoro::Task<> clearBall(ResolvedScoreEntryTarget target, int gameIndex, int ball, QPointer<ScorePad> pad);
    QCoro::Task<> replaceAbsentBowler(ResolvedScoreEntryTarget target, int gameIndex, QPointer<ScorePad> pad);
    QCoro::Task<> handleEndFrame(QString teamId);

    QCoro::Task<> openLineupReorderSheet();
    QCoro::Task<> confirmFinalizeMatch();
    void footerAction(MatchFooterAction action);
    void openMatchRecap();
    void exitScoringScreen();
    QWidget* ownPage() const;

    PresentationMode::Sight presentationSight() const;
    void updatePresentation();
    void runPresentationSteps();
    QCoro::Task<> promptForPresentationMode();
    QCoro::Task<> presentationOutputOptions();

    QString m_matchId;
    ScoreSheetState m_state;
    std::optional<bool> m_openedCompleted;
    bool m_recapOpened = false;
    bool m_recapScheduled = false;
    bool m_autoAbsentDue = false;
    bool m_afterFrameScheduled = false;
    std::function<void(const QString&)> m_summaryHandler;

    // The restricted page or the sheet, each built when first shown.
    QStackedWidget* m_pages = nullptr;
    QWidget* m_restricted = nullptr;
    QWidget* m_sheet = nullptr;
    DeviceActivityTracker* m_tracker = nullptr;
    ScoreSheetHeaderBar* m_header = nullptr;
    ScoreCardArea* m_card = nullptr;
    MatchFooterBar* m_footer = nullptr;

    PresentationMode m_presentation;
    std::shared_ptr<ExternalDisplayOutput> m_externalDisplay = ExternalDisplayOutput::platform();
    QStackedWidget* m_layouts = nullptr;
    QWidget* m_normalLayout = nullptr;
    PresentationLayout* m_presentationLayout = nullptr;
};

} // namespace velmora
