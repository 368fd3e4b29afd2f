#pragma once
// The score pad: the dialog of one selected cell with one large button per
// outcome, the ball clearing and absence actions and, for an absent slot,
// the replacement. It draws its own rounded frame and calls back for every
// action; the live score sheet runs the store commands and closes it. The
// outcomes scroll between the title and the actions in a low window.
#include <QWidget>
#include <functional>

#include "screens/scoring/score_entry.h"

class QLabel;

namespace velmora {

class AppButton;
class AppLocalizations;
class DialogScrollArea;

class ScorePad : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const ScoreOutcome&)> record;
        std::function<void(int ball)> clearBall;
        std::function<void()> markAbsent;
        std::function<void()> replaceAbsent;
    };

    static constexpr int kMaxWidth = 560;

    ScorePad(const ScorePadView& view, const AppLocalizations& texts, Actions actions, QWidget* parent = nullptr);

    const ScorePadView& view() const { return m_view; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* teamLabel() const { return m_team; }
    // The outcome buttons in their order ("outcome-<label>").
    const QList<AppButton*>& outcomeButtons() const { return m_outcomes; }
    // The outcomes scroll here between the fixed title and actions when the
    // window is too low for all of them; none for an absent slot.
    DialogScrollArea* outcomeArea() const { return m_outcomeArea; }
    // Closes the dialog that shows the pad.
    void closePad();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScorePadView m_view;
    QLabel* m_title;
    QLabel* m_team;
    QList<AppButton*> m_outcomes;
    DialogScrollArea* m_outcomeArea = nullptr;
};

} // namespace velmora
