/*
 * Declares a screen that works in two layers: public handlers that return at once, and private
 * coroutine tasks that wait for a dialog and then for the store. The view from build() is the
 * single source for what the page shows, and the widget members are only filled in when apply()
 * first builds the page.
 */
#pragma once
// One team of a league: its summary and achievements, the captain, and the
// roster with adding and removing bowlers. While the team plays a match in
// progress the roster is locked; the admin device can still change it
// through the override sheet.
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "screens/admin/team_detail_view.h"
#include "screens/shell/view_screen.h"

class QLabel;
class QAbstractButton;
class QMenu;

namespace velmora {

class ClubTexts;

class ListRow;
class AppButton;
class AppIconButton;
class AppScaffold;
class EmptyState;
class DropdownField;
class KeyedRowList;
class LabelValueRow;
class ResponsiveRow;

class TeamDetailScreen : public ViewScreen<TeamDetailView, ClubTexts> {
    Q_OBJECT
public:
    TeamDetailScreen(const ViewContext& context, QString teamId, QWidget* parent = nullptr);

    // This and the other widget accessors return null, or an empty list, until the first view has
    // been applied.
    AppScaffold* scaffold() const { return m_scaffold; }
    AppIconButton* addMenuButton() const { return m_addButton; }
    QMenu* addMenu() const { return m_addMenu; }
    QWidget* lockBanner() const { return m_banner; }
    AppButton* overrideButton() const { return m_override; }
    ResponsiveRow* summaryRow() const { return m_summaryRow; }
    DropdownField* captainDropdown() const { return m_captain; }
    QLabel* hintText() const { return m_hint; }
    KeyedRowList* rosterList() const { return m_roster; }
    ListRow* rosterRow(const QString& playerId) const;
    QAbstractButton* removeButton(const QString& playerId) const;
    QList<LabelValueRow*> summaryRows() const { return m_summaryRows; }
    QList<LabelValueRow*> achievementRows() const { return m_achievementRows; }

    // The handlers behind the menu, the rows and the override sheet.
    void createPlayer();
    void addExistingPlayer();
    void confirmRemovePlayer(const QString& playerId);
    void showAdminOverrideSheet();

private:
    TeamDetailView build() override;
    void apply(const TeamDetailView* old, const TeamDetailView& view) override;
    QWidget* buildPage();
    QWidget* buildRosterRow(const TeamDetailView::RosterRow& row);
    void updateRosterRow(QWidget* widget, const TeamDetailView::RosterRow& row);
    void rebuildMenu();
    // The tasks take their arguments by value on purpose: they resume after the caller has
    // returned, when a reference could point to a view already replaced.
    QCoro::Task<> createPlayerTask(bool adminOverride);
    QCoro::Task<> addExistingTask(ChoiceEntries choices, bool adminOverride);
    QCoro::Task<> removeTask(TeamDetailView::RosterRow row, QString teamName, bool isCaptain);
    QCoro::Task<> overrideSheetTask(ChoiceEntries assignable);
    QCoro::Task<> removeWithOverrideTask();

    // Set once in the constructor, so a task can still read it after its dialog closes.
    QString m_teamId;

    AppScaffold* m_scaffold = nullptr;
    AppIconButton* m_addButton = nullptr;
    QMenu* m_addMenu = nullptr;
    // Whether the menu was last built with the entry for existing bowlers. apply() compares it
    // with the new view to decide on a rebuild.
    bool m_menuOffersExisting = false;
    QWidget* m_banner = nullptr;
    AppButton* m_override = nullptr;
    ResponsiveRow* m_summaryRow = nullptr;
    // Kept in the order buildPage() adds them, since apply() addresses them by index;
    // m_achievementRows follows the same rule.
    QList<LabelValueRow*> m_summaryRows;
    QLabel* m_noMatches = nullptr;
    QWidget* m_achievementTable = nullptr;
    QList<LabelValueRow*> m_achievementRows;
    DropdownField* m_captain = nullptr;
    QLabel* m_hint = nullptr;
    KeyedRowList* m_roster = nullptr;
    EmptyState* m_rosterEmpty = nullptr;
};

} // namespace velmora
