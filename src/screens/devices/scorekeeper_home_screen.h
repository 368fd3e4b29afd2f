/*
 * Declares the page as a pair of steps over a ScorekeeperHomeView: build() reads the store and
 * touches no widget, apply() writes a view to the widgets kept here. The members are set in the
 * constructor and reused for each view, so only lane cards and list rows come and go.
 */
#pragma once
// The scorer tablet's home page ("/" on a tablet): its lanes, the live
// matches on them, today's league pairings for its lanes and its device page.
#include "screens/devices/scorekeeper_home_view.h"
#include "screens/shell/view_screen.h"

class QLabel;
class QVBoxLayout;

namespace velmora {

class TabletTexts;

class AppButton;
class AppLocalizations;
class AppScaffold;
class EmptyState;
class FlowLayout;
class SectionCard;

class ScorekeeperHomeScreen : public ViewScreen<ScorekeeperHomeView, TabletTexts> {
    Q_OBJECT
public:
    explicit ScorekeeperHomeScreen(const ViewContext& context, QWidget* parent = nullptr);

    AppScaffold* scaffold() const { return m_scaffold; }
    SectionCard* lanesCard() const { return m_lanesCard; }
    AppButton* startMatchButton() const { return m_startMatch; }
    QLabel* startMatchNote() const { return m_startMatchNote; }
    AppButton* deviceInfoButton() const { return m_deviceInfo; }

private:
    ScorekeeperHomeView build() override;
    void apply(const ScorekeeperHomeView* old, const ScorekeeperHomeView& view) override;
    QWidget* assignmentRow(const AppLocalizations& texts, const AssignmentView& item);

    AppScaffold* m_scaffold;
    SectionCard* m_lanesCard;
    FlowLayout* m_laneCards;
    QVBoxLayout* m_liveRows;
    // Each live row with the view it was made from, in layout order. Only syncHomeRows may change
    // the layout or this list, or the two drift apart.
    QList<std::pair<LiveMatchView, QWidget*>> m_liveRowWidgets;
    EmptyState* m_noLive;
    QVBoxLayout* m_assignmentRows;
    QList<std::pair<AssignmentView, QWidget*>> m_assignmentRowWidgets;
    EmptyState* m_noAssignments;
    AppButton* m_startMatch;
    QLabel* m_startMatchNote;
    AppButton* m_deviceInfo;
};

} // namespace velmora
