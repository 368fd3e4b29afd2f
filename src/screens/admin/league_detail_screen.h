/*
 * Ties a widget page to a LeagueDetailView value. build() returns that value and apply() receives
 * the new one with a pointer to an old one, both as overrides of ViewScreen. The league id and the
 * selected night are the state that says what to show; most other fields are widgets or record how
 * those were last laid out. The handlers are plain void methods that a signal can call, while the
 * work that can suspend is declared as private coroutines.
 */
#pragma once
// One league season: the summary with Advance Week, standings beside the
// leaders, the season's nights as chips (tap selects, long press marks or
// clears a holiday), the lane board of the selected night with its
// override, and the league's matches. Delete League asks for the admin PIN.
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "screens/admin/league_detail_view.h"
#include "screens/shell/view_screen.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace velmora {

class LeagueTexts;

class AppButton;
class AppChip;
class AppIconButton;
class AppScaffold;
class EmptyState;
class FlowLayout;
class KeyedRowList;
class LabelValueRow;
class ResponsiveRow;
class SectionCard;
class WidthWatcher;

class LeagueDetailScreen : public ViewScreen<LeagueDetailView, LeagueTexts> {
    Q_OBJECT
public:
    LeagueDetailScreen(const ViewContext& context, QString leagueId, QWidget* parent = nullptr);

    DateTime selectedDate() const { return m_selectedDate; }

    AppScaffold* scaffold() const { return m_scaffold; }
    AppIconButton* deleteButton() const { return m_delete; }
    AppButton* advanceWeekButton() const { return m_advance; }
    WidthWatcher* summaryGrid() const { return m_summaryGrid; }
    int summaryColumns() const { return m_columns; }
    // The list is a copy but its entries are plain pointers: a caller that keeps it does not see
    // rows added later.
    QList<LabelValueRow*> summaryRows() const { return m_summaryRows; }
    ResponsiveRow* standingsRow() const { return m_standingsRow; }
    QWidget* standingsTable() const { return m_standingsTable; }
    WidthWatcher* leadersBox() const { return m_leadersBox; }
    QList<QWidget*> leaderCards() const { return m_leaderCards; }
    int leaderColumns() const { return m_leaderColumns; }
    SectionCard* leadersCard() const { return m_leadersCard; }
    QList<AppChip*> dateChips() const { return m_chips; }
    SectionCard* boardCard() const { return m_boardCard; }
    AppButton* overrideButton() const { return m_override; }
    QList<QWidget*> boardCards() const { return m_boardCards; }
    KeyedRowList* matchList() const { return m_matches; }

    // The handlers behind the chips, the buttons and the rows.
    void selectDate(const DateTime& date);
    void toggleHoliday(const DateTime& date);
    void advanceWeek();
    void editAssignments();
    void confirmDeleteLeague();

private:
    LeagueDetailView build() override;
    void apply(const LeagueDetailView* old, const LeagueDetailView& view) override;
    QWidget* buildPage();
    void placeSummary();
    void fillStandings();
    void fillLeaders();
    void placeLeaders();
    void fillChips();
    void fillBoard();
    // The coroutines take their arguments by value, so the coroutine frame owns them; a reference
    // to a caller's local could dangle after the first suspension. wasHoliday is likewise fixed at
    // the call and does not follow later chip changes.
    QCoro::Task<> toggleHolidayTask(DateTime date, bool wasHoliday);
    QCoro::Task<> editAssignmentsTask(League league, DateTime date);
    QCoro::Task<> deleteTask(League league, QString name, int teams, int matches);

    QString m_leagueId;
    DateTime m_selectedDate;
    bool m_dateChosen = false;

    AppScaffold* m_scaffold = nullptr;
    AppIconButton* m_delete = nullptr;
    AppButton* m_advance = nullptr;
    WidthWatcher* m_summaryGrid = nullptr;
    QGridLayout* m_summaryLayout = nullptr;
    QList<LabelValueRow*> m_summaryRows;
    // Zero matches no real layout, since LeagueDetailView::summaryColumns() returns 1 to 3; a
    // width of 700 gives 2.
    int m_columns = 0;
    // -1 differs from every possible row count, including an empty summary with 0 rows.
    int m_placedRows = -1;
    ResponsiveRow* m_standingsRow = nullptr;
    QWidget* m_standingsTable = nullptr;
    EmptyState* m_standingsEmpty = nullptr;
    SectionCard* m_leadersCard = nullptr;
    WidthWatcher* m_leadersBox = nullptr;
    QGridLayout* m_leadersLayout = nullptr;
    QList<QWidget*> m_leaderCards;
    // Zero until a count is stored. LeagueDetailView::leaderCardWidth() halves the width from 560
    // up: 560 gives (560 - 14) / 2 = 273.
    int m_leaderColumns = 0;
    QWidget* m_chipBox = nullptr;
    FlowLayout* m_chipFlow = nullptr;
    QList<AppChip*> m_chips;
    EmptyState* m_chipsEmpty = nullptr;
    SectionCard* m_boardCard = nullptr;
    AppButton* m_override = nullptr;
    QVBoxLayout* m_boardColumn = nullptr;
    QList<QWidget*> m_boardCards;
    EmptyState* m_boardEmpty = nullptr;
    KeyedRowList* m_matches = nullptr;
    EmptyState* m_matchesEmpty = nullptr;
};

} // namespace velmora
