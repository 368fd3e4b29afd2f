#pragma once
// The club's bowler directory: search, the deactivated switch and the
// league filter over every bowler; adding a bowler, importing pasted rows
// and opening a bowler's page.
#include <QRect>
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/admin/players_view.h"
#include "screens/shell/view_screen.h"

class QLineEdit;

namespace velmora {

class AppIconButton;
class AppScaffold;
class BowlerTexts;
class DropdownField;
class FormField;
class LoadStateStack;
class PaintedListView;
class SettingsSwitchRow;

class PlayersScreen : public ViewScreen<PlayersView, BowlerTexts> {
    Q_OBJECT
public:
    explicit PlayersScreen(const ViewContext& context, QWidget* parent = nullptr);

    AppScaffold* scaffold() const { return m_scaffold; }
    AppIconButton* importButton() const { return m_importButton; }
    AppIconButton* addButton() const { return m_addButton; }
    QLineEdit* searchField() const;
    SettingsSwitchRow* deactivatedSwitch() const { return m_showInactive; }
    DropdownField* filterDropdown() const { return m_filterField; }
    LoadStateStack* listStack() const { return m_stack; }
    PaintedListView* bowlerList() const { return m_list; }
    // The ids of the listed bowlers, in order (headings left out).
    QStringList listedBowlers() const;
    // The listed row of a bowler, the heading of a team group, and where
    // an entry of either key sits in the list's viewport (empty when not
    // listed).
    std::optional<PlayersView::Entry> bowlerRow(const QString& playerId) const;
    std::optional<PlayersView::Entry> groupHeading(const QString& teamId) const;
    QRect entryRect(const QString& key) const;

    void openPlayerEditor();
    void openBowlerImport();

private:
    PlayersView build() override;
    void apply(const PlayersView* old, const PlayersView& view) override;
    std::optional<PlayersView::Entry> entryOf(const QString& key) const;
    QCoro::Task<> playerEditorTask();
    QCoro::Task<> bowlerImportTask();

    bool m_includeInactive = false;
    std::optional<QString> m_filter;
    AppScaffold* m_scaffold = nullptr;
    AppIconButton* m_importButton = nullptr;
    AppIconButton* m_addButton = nullptr;
    FormField* m_search = nullptr;
    SettingsSwitchRow* m_showInactive = nullptr;
    DropdownField* m_filterField = nullptr;
    LoadStateStack* m_stack = nullptr;
    PaintedListView* m_list = nullptr;
};

} // namespace velmora
