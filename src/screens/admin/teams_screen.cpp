/*
 * Lists the teams with a league filter and starts adding, renaming and opening them. build()
 * combines the store's data with m_filter into a TeamsView, and apply() writes that view into the
 * filter field, the keyed rows and the empty state. Row widgets are made by buildRow and filled by
 * updateRow, which find their parts again by object name. Both the add button and the rows' edit
 * buttons end in teamEditorTask, which asks for a draft and passes it to the store.
 */
#include "screens/admin/teams_screen.h"

#include <QVBoxLayout>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "l10n/shell_texts.h"
#include "l10n/team_texts.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/team_editor.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/divider.h"
#include "widgets/dropdown_field.h"
#include "widgets/keyed_row_list.h"
#include "widgets/list_row.h"
#include "widgets/load_state_stack.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"

namespace velmora {

TeamsScreen::TeamsScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("teamsScreen"));

    m_addButton = new AppIconButton(MaterialIcon::add, texts().addTeam());
    m_addButton->setObjectName(QStringLiteral("addTeamButton"));
    // No id means a new team.
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { openTeamEditor(std::nullopt); });

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_filterField = new DropdownField(l10n().table<ClubTexts>().leagueFilterLabel());
    m_filterField->setObjectName(QStringLiteral("leagueFilterField"));
    connect(m_filterField, &DropdownField::chosen, this, [this](const QString& value) {
        // The entry for all leagues carries an empty value, which is kept as no filter. build()
        // reads m_filter, so the page is refreshed only after it is set.
        m_filter = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        refresh();
    });
    column->addWidget(m_filterField);
    m_list = new KeyedRowList;
    m_list->setObjectName(QStringLiteral("teamList"));
    // The stack holds the list and switches between it and the empty text; apply() chooses which
    // one shows.
    m_stack = new LoadStateStack(m_list, texts().noTeamsYet());
    column->addWidget(m_stack);

    auto* card = new SectionCard(texts().leagueTeamsTitle(), content, texts().leagueTeamsSubtitle());
    card->setObjectName(QStringLiteral("leagueTeamsCard"));
    m_scaffold = new AppScaffold({.context = context,
                                  .title = l10n().table<ShellTexts>().teamsTitle(),
                                  .section = AppSection::setup,
                                  .body = new PageBody({card}),
                                  .actions = {m_addButton},
                                  .showNavigation = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}

ListRow* TeamsScreen::teamRow(const QString& teamId) const
{
    QWidget* row = m_list->row(teamId);
    // Null when the list has no row for this id, for example because the filter leaves the team
    // out.
    return row ? row->findChild<ListRow*>() : nullptr;
}

AppIconButton* TeamsScreen::editButton(const QString& teamId) const
{
    QWidget* row = m_list->row(teamId);
    return row ? row->findChild<AppIconButton*>(QStringLiteral("editTeamButton")) : nullptr;
}

QWidget* TeamsScreen::lockedChip(const QString& teamId) const
{
    QWidget* row = m_list->row(teamId);
    return row ? row->findChild<QWidget*>(QStringLiteral("lockedChip")) : nullptr;
}

TeamsView TeamsScreen::build()
{
    return TeamsView::build(AppScope::read(context()), m_filter, l10n().table<ClubTexts>().allLeagues(), texts());
}

// The old view is ignored and everything is written again from the new one.
void TeamsScreen::apply(const TeamsView*, const TeamsView& view)
{
    // Depends on whether there are teams at all, not on the filtered rows: a filter that matches
    // none must stay visible so that it can be changed back.
    m_filterField->setVisible(view.hasTeams);
    m_filterField->setItems(view.filterEntries);
    // Set after the entries, since it names one of them. When the chosen league is gone this is
    // empty and the field shows all leagues, even though m_filter still holds the old id.
    m_filterField->setValue(view.filterValue);
    // Rows are keyed by team id. The second function makes a row's widgets and the third fills in
    // what can change.
    m_list->setRows(
        view.rows, [](const TeamsView::Row& row) { return row.teamId; },
        [this](const TeamsView::Row& row) { return buildRow(row); },
        [this](QWidget* widget, const TeamsView::Row& row) { updateRow(widget, row); });
    if (view.rows.isEmpty())
        m_stack->showEmpty(view.emptyText);
    else
        m_stack->showContent();
}

// Builds the fixed parts and the connections only. Name, subtitle and lock state are left to
// updateRow, so anything that may change while the row exists belongs there.
QWidget* TeamsScreen::buildRow(const TeamsView::Row& row)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("teamRow-") + row.teamId);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* tile = new ListRow;
    tile->setObjectName(QStringLiteral("teamTile"));
    auto* chip = new AppChip(texts().lockedChip());
    chip->setObjectName(QStringLiteral("lockedChip"));
    // Keeps the chip out of keyboard focus too, since it only shows a state.
    chip->setFocusPolicy(Qt::NoFocus);
    // A tap on the chip is a tap on the row.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    tile->addTrailing(chip);
    auto* edit = new AppIconButton(MaterialIcon::edit, texts().editTeam());
    edit->setObjectName(QStringLiteral("editTeamButton"));
    tile->addTrailing(edit);
    column->addWidget(tile);
    column->addWidget(new Divider);
    // The click handlers run long after this call, so they capture their own copy of the id and
    // not the row reference.
    const QString teamId = row.teamId;
    connect(edit, &QAbstractButton::clicked, this, [this, teamId] { openTeamEditor(teamId); });
    connect(tile, &QAbstractButton::clicked, this,
            [this, teamId] { pushRoute(context(), AppRoutes::teamDetail, {teamId}); });
    return holder;
}

// The names looked up here must match those set in buildRow, as the results are used without a
// null check.
void TeamsScreen::updateRow(QWidget* widget, const TeamsView::Row& row)
{
    widget->findChild<ListRow*>()->setTexts(row.name, row.subtitle);
    widget->findChild<QWidget*>(QStringLiteral("lockedChip"))->setVisible(row.locked);
    auto* edit = widget->findChild<AppIconButton*>(QStringLiteral("editTeamButton"));
    // A locked team can't be renamed from the list; the tooltip then gives the reason in place of
    // the action.
    edit->setEnabled(!row.locked);
    edit->setToolTip(row.locked ? texts().teamLocked() : texts().editTeam());
}

void TeamsScreen::openTeamEditor(const std::optional<QString>& teamId)
{
    run(QStringLiteral("openTeamEditor"), teamEditorTask(teamId), Failure::logOnly());
}

// Takes the id by value: a reference could dangle once the coroutine has been suspended while the
// editor is open.
QCoro::Task<> TeamsScreen::teamEditorTask(std::optional<QString> teamId)
{
    const AppStore& store = AppScope::read(context());
    const QList<League> leagues = store.leagues();
    // Every draft needs a league id, so without leagues the editor is not opened and a notice asks
    // for a league first.
    if (leagues.isEmpty()) {
        notify(texts().createLeagueFirst());
        co_return;
    }
    TeamEditorOptions options;
    // The order matters for a new team, because the editor preselects the first entry.
    for (const League& league : leagues)
        options.leagues.append({league.name, league.id});
    if (teamId) {
        const std::optional<Team> team = store.teamById(teamId);
        // The team may have gone since its row was drawn; the task then ends without a notice.
        if (!team)
            co_return;
        options.teamLeagueId = team->leagueId;
        options.teamName = team->name;
        options.editing = true;
    }
    const std::optional<TeamDraft> draft =
        co_await guard(askTeamDraft(context().overlay, this->l10n(), std::move(options)));
    // Cancelled or dismissed, so nothing is saved.
    if (!draft)
        co_return;
    // Reads the store again because the reference above is const. An unset teamId saves a new
    // team; for an existing one the draft carries the league that the editor kept fixed.
    co_await guard(AppScope::read(context()).saveTeam(draft->leagueId, draft->name, teamId));
}

} // namespace velmora
