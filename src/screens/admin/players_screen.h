#pragma once
// The club's bowler directory: search, the deactivated switch and the
// league filter over every bowler; adding a bowler, importing pasted rows
// and opening a bowler's page.
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/admin/players_view.h"
#include "screens/shell/screen_base.h"

class QLineEdit;

namespace velmora {

class AdminListRow;
class AppIconButton;
class AppScaffold;
class DropdownField;
class FormField;
class KeyedRowList;
class LoadStateStack;
class SettingsSwitchRow;

class PlayersScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit PlayersScreen(const ViewContext& context, QWidget* parent = nullptr);

    const PlayersView& view() const { return m_view; }
    AppScaffold* scaffold() const { return m_scaffold; }
    AppIconButton* importButton() const { return m_importButton; }
    AppIconButton* addButton() const { return m_addButton; }
    QLineEdit* searchField() const;
    SettingsSwitchRow* deactivatedSwitch() const { return m_showInactive; }
    DropdownField* filterDropdown() const { return m_filterField; }
    LoadStateStack* listStack() const { return m_stack; }
    KeyedRowList* bowlerList() const { return m_list; }
    // The row of a bowler, and the heading of a team group.
    AdminListRow* bowlerRow(const QString& playerId) const;
    QWidget* groupHeading(const QString& teamId) const;

    void openPlayerEditor();
    void openBowlerImport();

protected:
    void refresh() override;

private:
    QWidget* buildEntry(const QString& key);
    QCoro::Task<> playerEditorTask();
    QCoro::Task<> bowlerImportTask();

    PlayersView m_view;
    bool m_built = false;
    bool m_includeInactive = false;
    std::optional<QString> m_filter;
    AppScaffold* m_scaffold = nullptr;
    AppIconButton* m_importButton = nullptr;
    AppIconButton* m_addButton = nullptr;
    FormField* m_search = nullptr;
    SettingsSwitchRow* m_showInactive = nullptr;
    DropdownField* m_filterField = nullptr;
    LoadStateStack* m_stack = nullptr;
    KeyedRowList* m_list = nullptr;
};

} // namespace velmora
