#pragma once
// The match setup page ("/new-match", and from the scorer tablet's home
// with a league, date and lanes): match type, league, date, lanes, the two
// teams with their lineups, and the start. A started match on this device
// replaces the page with its live score sheet.
#include <QPointer>

#include "screens/scoring/new_match_view.h"
#include "screens/shell/view_screen.h"

class QLabel;

namespace velmora {

class AppButton;
class AppScaffold;
class AppSwitch;
class DropdownField;
class LineupEditorWidget;
class MatchSetupTexts;
class SectionCard;

class NewMatchScreen : public ViewScreen<NewMatchView, MatchSetupTexts> {
    Q_OBJECT
public:
    explicit NewMatchScreen(const ViewContext& context, NewMatchRequest arguments = {}, QWidget* parent = nullptr);

    const NewMatchSetup& setup() const { return m_setup; }
    bool isStarting() const { return m_starting; }

    DropdownField* matchTypeField() const { return m_matchType; }
    DropdownField* leagueField() const { return m_league; }
    QLabel* dateLine() const { return m_dateLine; }
    AppButton* pickDateButton() const { return m_pickDate; }
    DropdownField* lanesField() const { return m_lanes; }
    DropdownField* teamField(int index) const { return m_teams[index]; }
    QLabel* teamsPlayingNote() const { return m_teamsPlaying; }
    SectionCard* lineupsCard() const { return m_lineupsCard; }
    AppSwitch* clubSubsSwitch() const { return m_clubSubs; }
    LineupEditorWidget* editor(int index) const { return m_editors[index]; }
    AppButton* startButton() const { return m_start; }
    QLabel* startReasonLabel() const { return m_startReason; }

    // The page's actions.
    void pickDate();
    void start();

private:
    NewMatchView build() override;
    void apply(const NewMatchView* old, const NewMatchView& view) override;
    QCoro::Task<> pickDateTask();
    QCoro::Task<> startTask(NewMatchStart request);
    // The navigator page that holds this screen.
    QWidget* ownPage() const;

    NewMatchSetup m_setup;
    bool m_starting = false;

    AppScaffold* m_scaffold = nullptr;
    DropdownField* m_matchType = nullptr;
    DropdownField* m_league = nullptr;
    QLabel* m_dateLine = nullptr;
    AppButton* m_pickDate = nullptr;
    DropdownField* m_lanes = nullptr;
    DropdownField* m_teams[2] = {nullptr, nullptr};
    QLabel* m_teamsPlaying = nullptr;
    SectionCard* m_setupCard = nullptr;
    SectionCard* m_lineupsCard = nullptr;
    QLabel* m_clubSubsText = nullptr;
    AppSwitch* m_clubSubs = nullptr;
    LineupEditorWidget* m_editors[2] = {nullptr, nullptr};
    AppButton* m_start = nullptr;
    QLabel* m_startReason = nullptr;
};

} // namespace velmora
