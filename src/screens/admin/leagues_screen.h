#pragma once
// The club's league seasons: a switch for deactivated ones, a row per
// league that opens its page, and the editor for new and edited leagues
// and for seasons copied from an earlier one.
#include <optional>

#include <qcoro/qcorotask.h>

#include "models/league_models.h"
#include "screens/admin/leagues_view.h"
#include "screens/shell/view_screen.h"

namespace velmora {

class LeagueTexts;

class ListRow;
class AppIconButton;
class AppScaffold;
class EmptyState;
class KeyedRowList;
class SettingsSwitchRow;

class LeaguesScreen : public ViewScreen<LeaguesView, LeagueTexts> {
    Q_OBJECT
public:
    explicit LeaguesScreen(const ViewContext& context, QWidget* parent = nullptr);

    AppScaffold* scaffold() const { return m_scaffold; }
    AppIconButton* addButton() const { return m_add; }
    SettingsSwitchRow* inactiveSwitch() const { return m_switch; }
    KeyedRowList* leagueList() const { return m_list; }
    ListRow* leagueRow(const QString& leagueId) const;
    EmptyState* emptyState() const { return m_empty; }

    // Shows the editor (for `leagueId`, or a new league) and saves its result.
    void openLeagueEditor(const std::optional<QString>& leagueId = std::nullopt);

private:
    LeaguesView build() override;
    void apply(const LeaguesView* old, const LeaguesView& view) override;
    QWidget* buildRow(const LeaguesView::Row& row);
    void updateRow(QWidget* widget, const LeaguesView::Row& row);
    QCoro::Task<> editorTask(std::optional<League> league);

    bool m_showInactive = false;
    AppScaffold* m_scaffold = nullptr;
    AppIconButton* m_add = nullptr;
    SettingsSwitchRow* m_switch = nullptr;
    KeyedRowList* m_list = nullptr;
    EmptyState* m_empty = nullptr;
};

} // namespace velmora
