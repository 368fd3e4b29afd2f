#pragma once
// The teams of all leagues, filtered by league on request: adding a team to
// a league, renaming one, and opening a team's page.
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/admin/teams_view.h"
#include "screens/shell/view_screen.h"

class QAbstractButton;

namespace velmora {

class TeamTexts;

class ListRow;
class AppIconButton;
class AppScaffold;
class DropdownField;
class KeyedRowList;
class LoadStateStack;

class TeamsScreen : public ViewScreen<TeamsView, TeamTexts> {
    Q_OBJECT
public:
    explicit TeamsScreen(const ViewContext& context, QWidget* parent = nullptr);

    std::optional<QString> leagueFilter() const { return m_filter; }
    AppScaffold* scaffold() const { return m_scaffold; }
    AppIconButton* addButton() const { return m_addButton; }
    DropdownField* filterDropdown() const { return m_filterField; }
    LoadStateStack* listStack() const { return m_stack; }
    KeyedRowList* teamList() const { return m_list; }
    ListRow* teamRow(const QString& teamId) const;
    AppIconButton* editButton(const QString& teamId) const;
    QWidget* lockedChip(const QString& teamId) const;

    // The editor for a new team (none) or for `teamId`; saves its result.
    void openTeamEditor(const std::optional<QString>& teamId);

private:
    TeamsView build() override;
    void apply(const TeamsView* old, const TeamsView& view) override;
    QWidget* buildRow(const TeamsView::Row& row);
    void updateRow(QWidget* widget, const TeamsView::Row& row);
    QCoro::Task<> teamEditorTask(std::optional<QString> teamId);

    std::optional<QString> m_filter;
    AppScaffold* m_scaffold = nullptr;
    AppIconButton* m_addButton = nullptr;
    DropdownField* m_filterField = nullptr;
    LoadStateStack* m_stack = nullptr;
    KeyedRowList* m_list = nullptr;
};

} // namespace velmora
