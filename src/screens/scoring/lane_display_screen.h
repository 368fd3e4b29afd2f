#pragma once
// The full-screen lane display: one lane's TV-size board on a fixed
// 1440 x 810 stage, scaled to the window over a dark backdrop, with Exit.
// "/display/<laneId>" reads this device's store; "/display-remote/<club>/
// <laneId>" would read a display publisher, which this system does not run.
#include <optional>

#include "screens/scoring/lane_display_view.h"
#include "screens/shell/view_screen.h"

class QGraphicsView;
class QLabel;
class QStackedLayout;

namespace velmora {

class LaneDisplayTexts;

class AppButton;
class LaneDisplayBoard;

class LaneDisplayScreen : public ViewScreen<LaneDisplayView, LaneDisplayTexts> {
    Q_OBJECT
public:
    LaneDisplayScreen(const ViewContext& context, QString laneId, std::optional<QString> remoteClubKey,
                      QWidget* parent = nullptr);

    const QString laneId;
    const std::optional<QString> remoteClubKey;

    const LaneDisplayStage& stage() const { return m_stage; }
    // The stage's content, laid out at 1440 x 810 (not a child widget: it is
    // drawn scaled).
    QWidget* stageContent() const { return m_content; }
    LaneDisplayBoard* board() const { return m_board; }
    QWidget* remoteCard() const { return m_remote; }
    AppButton* exitButton() const { return m_exit; }
    QLabel* invalidLabel() const { return m_invalid; }
    QWidget* backdrop() const { return m_backdrop; }

    void exitDisplay();

protected:
    LaneDisplayView build() override;
    void apply(const LaneDisplayView* old, const LaneDisplayView& view) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    LaneDisplayStage m_stage;
    QWidget* m_backdrop;
    QGraphicsView* m_stageView;
    QWidget* m_content;
    QStackedLayout* m_contentStack;
    LaneDisplayBoard* m_board;
    QWidget* m_remote;
    QLabel* m_remoteMessage;
    AppButton* m_exit;
    QLabel* m_invalid;
    QSize m_placedSize;
};

} // namespace velmora
