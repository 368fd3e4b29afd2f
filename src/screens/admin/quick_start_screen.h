#pragma once
// "Start League Night" ("/quick-start"): one card per active league with
// its scheduled dates and the matchups ready to start, a start per league
// and one for every league. While a start runs, the starts and the date
// choices are disabled; a failed start frees them again.
#include <QHash>
#include <functional>

#include "screens/admin/quick_start_view.h"
#include "screens/shell/view_screen.h"

class QLabel;
class QVBoxLayout;

namespace velmora {

class MatchSetupTexts;

class AppButton;
class DropdownField;
class EmptyState;
class QuickStartLeagueCard;
class SectionCard;

class QuickStartScreen : public ViewScreen<QuickStartView, MatchSetupTexts> {
    Q_OBJECT
public:
    explicit QuickStartScreen(const ViewContext& context, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    AppButton* startAllButton() const { return m_startAll; }
    SectionCard* activeLeaguesCard() const { return m_noLeagues; }
    QuickStartLeagueCard* cardFor(const QString& leagueId) const { return m_cards.value(leagueId); }

    // The page's actions.
    void startLeague(const QString& leagueId);
    void startAllLeagues();
    void chooseDate(const QString& leagueId, const QString& day);

private:
    QuickStartView build() override;
    void apply(const QuickStartView* old, const QuickStartView& view) override;
    void setBusy(bool busy);
    QCoro::Task<> startLeagueTask(League league);
    QCoro::Task<> startAllTask();

    QuickStartDates m_dates;
    bool m_busy = false;
    AppButton* m_startAll = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    SectionCard* m_noLeagues = nullptr;
    QHash<QString, QuickStartLeagueCard*> m_cards;
    QStringList m_cardOrder;
};

// One league's card.
class QuickStartLeagueCard : public QWidget {
    Q_OBJECT
public:
    explicit QuickStartLeagueCard(const AppLocalizations& texts, QWidget* parent = nullptr);
    void apply(const QuickStartCardView& view);
    std::function<void(const QString&)> onDateChosen;
    std::function<void()> onStart;

    SectionCard* card() const { return m_card; }
    DropdownField* dateField() const { return m_date; }
    AppButton* startButton() const { return m_start; }
    QStringList figures() const; // "Scheduled Matchups 3", ...
    QStringList readyRows() const;
    QString message() const;

private:
    SectionCard* m_card;
    QWidget* m_body;
    DropdownField* m_date;
    QWidget* m_figures;
    QList<QLabel*> m_figureValues;
    QList<QLabel*> m_figureLabels;
    QVBoxLayout* m_rows;
    EmptyState* m_message;
    AppButton* m_start;
    QuickStartCardView m_view;
};

} // namespace velmora
