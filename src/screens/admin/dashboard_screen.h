#pragma once
// The admin device's home page ("/"): tonight's league nights with their
// one-press start, the live matches, the final results on the lane TVs and
// the setup checklist, over three shortcuts. Every store change refreshes it.
#include "screens/admin/dashboard_view.h"
#include "screens/shell/view_screen.h"

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace velmora {

class AppButton;
class AppScaffold;
class DashboardCardArea;
class EmptyState;
class MatchSetupTexts;
class NetworkProblemNotice;
class SectionCard;
struct League;

class DashboardScreen : public ViewScreen<DashboardView, MatchSetupTexts> {
    Q_OBJECT
public:
    explicit DashboardScreen(const ViewContext& context, QWidget* parent = nullptr);

    bool isTwoColumns() const;
    QWidget* tonightCard() const { return m_tonightCard; }
    SectionCard* liveCard() const { return m_liveCard; }
    SectionCard* completedCard() const { return m_completedCard; }
    SectionCard* checklistCard() const { return m_checklistCard; }
    AppButton* closeAllButton() const { return m_closeAll; }
    QProgressBar* progressBar() const { return m_progress; }
    NetworkProblemNotice* networkNotice() const { return m_networkNotice; }
    // Busy while a quick start asks or runs; presses wait until it ends.
    bool isQuickStarting() const { return m_quickStarting; }

    // The actions of the page.
    void quickStartMatches(const QString& leagueId);
    void closeOnTvs(const std::optional<QString>& matchId);

private:
    DashboardView build() override;
    void apply(const DashboardView* old, const DashboardView& view) override;
    void showTonight(const DashboardView& view);
    void showMatches(QVBoxLayout* rows, const QList<DashboardMatchView>& matches, bool finalResults, bool canClose);
    void showSteps(const DashboardView& view);
    QCoro::Task<> quickStartTask(League league);
    QCoro::Task<> closeTask(std::optional<QString> matchId);
    void openFinalResult(const QString& matchId);

    bool m_quickStarting = false;

    AppScaffold* m_scaffold = nullptr;
    NetworkProblemNotice* m_networkNotice = nullptr;
    DashboardCardArea* m_area = nullptr;
    QWidget* m_tonightCard = nullptr;
    QLabel* m_tonightHeading = nullptr;
    QVBoxLayout* m_tonightRows = nullptr;
    SectionCard* m_liveCard = nullptr;
    QVBoxLayout* m_liveRows = nullptr;
    EmptyState* m_noLive = nullptr;
    SectionCard* m_completedCard = nullptr;
    QVBoxLayout* m_completedRows = nullptr;
    AppButton* m_closeAll = nullptr;
    SectionCard* m_checklistCard = nullptr;
    QProgressBar* m_progress = nullptr;
    QVBoxLayout* m_stepRows = nullptr;
};

} // namespace velmora
