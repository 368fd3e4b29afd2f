/*
 * The page's inputs are a bowler id and two optional filters. build() yields a PlayerDetailView
 * and apply() receives it beside the previous one, so what is shown travels as one comparable
 * value. The accessors hand out the stored filters and widget pointers as they are.
 */
#pragma once
// One bowler's page: the record with edit, deactivate and reactivate, the
// active rosters and lifetime places, statistics narrowed by season and
// league, and the bowler's matches, each opening its score sheet.
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/admin/player_detail_view.h"
#include "screens/shell/view_screen.h"

class QLabel;
class QVBoxLayout;

namespace velmora {

class ClubTexts;

// Forward declarations are enough because the header only holds pointers to these widgets; code
// that calls through an accessor needs the full header.
class ListRow;
class AppButton;
class AppScaffold;
class EmptyState;
class DropdownField;
class KeyedRowList;
class LabelValueRow;
class ResponsiveRow;

class PlayerDetailScreen : public ViewScreen<PlayerDetailView, ClubTexts> {
    Q_OBJECT
public:
    PlayerDetailScreen(const ViewContext& context, QString playerId, QWidget* parent = nullptr);

    const std::optional<QString>& seasonFilter() const { return m_season; }
    const std::optional<QString>& leagueFilter() const { return m_league; }

    AppScaffold* scaffold() const { return m_scaffold; }
    AppButton* editButton() const { return m_edit; }
    AppButton* activationButton() const { return m_activation; }
    ResponsiveRow* summaryRow() const { return m_summaryRow; }
    QList<LabelValueRow*> detailRows() const { return m_detailRows; }
    DropdownField* seasonDropdown() const { return m_seasonFilter; }
    DropdownField* leagueDropdown() const { return m_leagueFilter; }
    QList<QLabel*> statValues() const { return m_statValues; }
    KeyedRowList* historyList() const { return m_history; }
    ListRow* historyRow(const QString& matchId) const;
    QWidget* membershipGrid() const { return m_membershipGrid; }
    QWidget* achievementsGrid() const { return m_achievementsGrid; }

    void chooseSeason(const std::optional<QString>& season);
    void chooseLeague(const std::optional<QString>& leagueId);
    void editPlayer();

private:
    PlayerDetailView build() override;
    // old is a pointer because there may be no earlier view. The view and its row types have
    // operator==, so old and new can be compared whole or part by part.
    void apply(const PlayerDetailView* old, const PlayerDetailView& view) override;
    QWidget* buildPage();
    void fillMemberships();
    void fillStandings();
    void fillHistory();
    QCoro::Task<> editTask();

    QString m_playerId;
    // nullopt means any season; PlayerDetailView::build then offers the leagues of all seasons.
    std::optional<QString> m_season;
    // A league id, not a display name: leagueFilterAfterSeason compares it with League::id.
    std::optional<QString> m_league;

    // The widget pointers start null, and the accessors return them unchecked.
    AppScaffold* m_scaffold = nullptr;
    AppButton* m_edit = nullptr;
    AppButton* m_activation = nullptr;
    ResponsiveRow* m_summaryRow = nullptr;
    QList<LabelValueRow*> m_detailRows;
    QWidget* m_membershipGrid = nullptr;
    QVBoxLayout* m_membershipRows = nullptr;
    EmptyState* m_noMemberships = nullptr;
    QWidget* m_achievementsGrid = nullptr;
    QVBoxLayout* m_standingRows = nullptr;
    DropdownField* m_seasonFilter = nullptr;
    DropdownField* m_leagueFilter = nullptr;
    QList<QLabel*> m_statLabels;
    QList<QLabel*> m_statValues;
    KeyedRowList* m_history = nullptr;
    EmptyState* m_noHistory = nullptr;
};

} // namespace velmora
