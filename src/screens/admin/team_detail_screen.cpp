/*
 * Shows one team and carries out the changes to its roster. build() reads a TeamDetailView from
 * the store, and apply() creates the page the first time and afterwards only writes the new view
 * into the existing widgets. Clicks go to small handlers that start a coroutine task: it asks in a
 * dialog or sheet, then awaits the store call. The override sheet leads into the same add and
 * create tasks with the override set, and into its own removal task.
 */
#include "screens/admin/team_detail_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <optional>

#include "l10n/club_texts.h"
#include "l10n/common_texts.h"
#include "screens/admin/admin_forms.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"
#include "widgets/dropdown_field.h"
#include "widgets/keyed_row_list.h"
#include "widgets/list_row.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/panels.h"
#include "widgets/settings_rows.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kTeamDetailScreenSideBySideWidth = 900;
constexpr int kTeamDetailScreenGap = 18;
constexpr int kRemoveDialogWidth = 380;

// The three choices of the override sheet, as the sheet answers them.
const QString kNewBowler = QStringLiteral("new");
const QString kExistingBowler = QStringLiteral("existing");
const QString kRemoveBowler = QStringLiteral("remove");

} // namespace

TeamDetailScreen::TeamDetailScreen(const ViewContext& context, QString teamId, QWidget* parent)
    : ViewScreen(context, parent), m_teamId(std::move(teamId))
{
    setObjectName(QStringLiteral("teamDetailScreen"));
    // The page is not built here but by the first apply(), so the widget members stay null until
    // then.
    holdPage(texts().teamNotFound(), QStringLiteral("teamNotFoundText"));
}

// The check on m_roster covers calls made before apply() has built the page.
ListRow* TeamDetailScreen::rosterRow(const QString& playerId) const
{
    return m_roster ? m_roster->rowAs<ListRow>(playerId) : nullptr;
}

// Finds the button by the object name that buildRosterRow() gives it. updateRosterRow() searches
// for the same name, so all three places have to change together.
QAbstractButton* TeamDetailScreen::removeButton(const QString& playerId) const
{
    ListRow* row = rosterRow(playerId);
    return row ? row->findChild<QAbstractButton*>(QStringLiteral("removeFromTeamButton")) : nullptr;
}

// Creates the widgets and their connections once and leaves the changing values empty for apply().
// It runs from inside apply() and reads m_view, so m_view must already hold the new view by then.
QWidget* TeamDetailScreen::buildPage()
{
    const auto& common = l10n().table<CommonTexts>();

    m_addButton = new AppIconButton(MaterialIcon::add, texts().addBowlerTooltip());
    m_addButton->setObjectName(QStringLiteral("addBowlerButton"));
    m_addMenu = new QMenu(this);
    m_addMenu->setObjectName(QStringLiteral("addBowlerMenu"));
    // The point (0, height) is the button's lower left corner, so the menu opens right under it.
    // popup() returns at once, where exec() would block in an event loop of its own.
    connect(m_addButton, &QAbstractButton::clicked, this,
            [this] { m_addMenu->popup(m_addButton->mapToGlobal(QPoint(0, m_addButton->height()))); });

    // The lock banner.
    m_banner = new RoundedPanel(argbColor(SettingsNotice::kBackground), argbColor(SettingsNotice::kBorder), 12);
    m_banner->setObjectName(QStringLiteral("rosterLockBanner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 10, 12, 10);
    bannerRow->setSpacing(12);
    bannerRow->addWidget(new MaterialIconView(MaterialIcon::lock, 22, argbColor(SettingsNotice::kIcon)), 0,
                         Qt::AlignVCenter);
    auto* bannerText = plainTextLabel(texts().rosterLockedBanner(), QStringLiteral("rosterLockText"));
    bannerRow->addWidget(bannerText, 1);
    m_override = new AppButton(texts().adminOverride(), AppButton::Kind::text);
    m_override->setObjectName(QStringLiteral("adminOverrideButton"));
    bannerRow->addWidget(m_override, 0, Qt::AlignVCenter);
    connect(m_override, &QAbstractButton::clicked, this, [this] { showAdminOverrideSheet(); });

    // Summary and achievements.
    auto* summary = new QWidget;
    auto* summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(8);
    // apply() fills these rows by position: 0 is the league, 1 the captain, 2 the roster size. A
    // label added or moved here needs the same change there.
    for (const QString& label : {texts().leagueLabel(), texts().captainLabel(), texts().rosterSizeLabel()}) {
        auto* row = new LabelValueRow(label, QString());
        m_summaryRows << row;
        summaryColumn->addWidget(row);
    }
    auto* achievements = new QWidget;
    auto* achievementColumn = new QVBoxLayout(achievements);
    achievementColumn->setContentsMargins(0, 0, 0, 0);
    m_noMatches = plainTextLabel(common.noCompletedMatchesYet(), QStringLiteral("noCompletedMatchesText"));
    achievementColumn->addWidget(m_noMatches);
    // The table and m_noMatches share the card, and apply() shows exactly one of them.
    m_achievementTable = new QWidget;
    auto* tableColumn = new QVBoxLayout(m_achievementTable);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(8);
    // Filled by position as well: 0 high game, 1 high series, 2 high frame.
    for (const QString& label : {common.highGame(), common.highSeries(), common.highFrame()}) {
        auto* row = new LabelValueRow(label, QString());
        m_achievementRows << row;
        tableColumn->addWidget(row);
    }
    achievementColumn->addWidget(m_achievementTable);
    // A card stretched beside a taller one keeps its content at the top.
    achievementColumn->addStretch(1);
    summaryColumn->addStretch(1);
    auto* summaryCard = new SectionCard(texts().teamSummaryTitle(), summary);
    summaryCard->setObjectName(QStringLiteral("teamSummaryCard"));
    auto* achievementCard =
        new SectionCard(texts().achievementsTitle(), achievements, texts().teamAchievementsSubtitle());
    achievementCard->setObjectName(QStringLiteral("teamAchievementsCard"));
    m_summaryRow = new ResponsiveRow({summaryCard, achievementCard}, {1, 1}, kTeamDetailScreenSideBySideWidth,
                                     kTeamDetailScreenGap);

    // Captain and hint.
    m_captain = new DropdownField(texts().captainLabel());
    m_captain->comboBox()->setObjectName(QStringLiteral("captainDropdown"));
    // The dropdown can only carry a string, so an empty value stands for no captain and becomes
    // nullopt for the store. apply() does the reverse when it selects the current captain.
    connect(m_captain, &DropdownField::chosen, this, [this](const QString& value) {
        const std::optional<QString> captain = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        run(QStringLiteral("setCaptain"), AppScope::read(context()).setCaptain(m_teamId, captain), Failure::logOnly());
    });
    auto* captainBlock = new QWidget;
    auto* captainColumn = new QVBoxLayout(captainBlock);
    captainColumn->setContentsMargins(0, 0, 0, 0);
    captainColumn->setSpacing(12);
    captainColumn->addWidget(new SectionCard(texts().captainControlsTitle(), m_captain));
    m_hint = plainTextLabel(QString(), QStringLiteral("rosterHint"));
    captainColumn->addWidget(m_hint);

    // Roster.
    auto* rosterBox = new QWidget;
    auto* rosterColumn = new QVBoxLayout(rosterBox);
    rosterColumn->setContentsMargins(0, 0, 0, 0);
    m_roster = new KeyedRowList;
    m_roster->setObjectName(QStringLiteral("rosterList"));
    m_rosterEmpty = new EmptyState(texts().rosterEmpty());
    rosterColumn->addWidget(m_roster);
    rosterColumn->addWidget(m_rosterEmpty);

    auto* body =
        new PageBody({m_banner, m_summaryRow, captainBlock, new SectionCard(texts().rosterTitle(), rosterBox)});
    m_scaffold = new AppScaffold({.context = context(),
                                  .title = m_view.teamName,
                                  .section = AppSection::setup,
                                  .body = body,
                                  .actions = {m_addButton},
                                  .showNavigation = true});
    // The banner text has no member, so the callback captures its pointer. It is a child of
    // m_banner, the widget the callback is tied to. The hint and the no-matches text are styled
    // here too, which is why they are created without a style.
    followTheme(m_banner, [bannerText, this] {
        const AppTheme& t = appTheme();
        applyTextStyle(bannerText, t.text.bodyLarge.withColor(argbColor(SettingsNotice::kText)));
        applyTextStyle(m_hint, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(m_noMatches, t.text.bodyMedium);
    });
    return m_scaffold;
}

TeamDetailView TeamDetailScreen::build()
{
    return TeamDetailView::build(AppScope::read(context()), m_teamId, l10n());
}

// Brings the page in line with the view; old is null the first time. Most values are written on
// each call, while the title, the menu and the roster rows are skipped when nothing relevant to
// them changed.
void TeamDetailScreen::apply(const TeamDetailView* old, const TeamDetailView& view)
{
    if (!hasPage())
        setPage(buildPage());
    const bool first = !old;
    // The title re-elides on every set: only when it changed.
    if (first || old->teamName != view.teamName)
        m_scaffold->appBar()->setTitle(view.teamName);

    // The add button and the lock banner take turns: a locked roster hides the button and shows
    // the banner. The override button sits inside the banner, so it can only be seen while the
    // roster is locked, and only if the view offers it.
    m_addButton->setVisible(!view.locked);
    // The entries read the bowlers when chosen; only whether any can join
    // changes the menu.
    if (m_addMenu->isEmpty() || m_menuOffersExisting != !view.assignable.isEmpty())
        rebuildMenu();
    m_banner->setVisible(view.locked);
    m_override->setVisible(view.offersOverride);

    m_summaryRows[0]->setValue(view.leagueName);
    m_summaryRows[1]->setValue(view.captainName);
    m_summaryRows[2]->setValue(view.rosterSize);
    const TeamAchievementsView& best = view.achievements;
    m_noMatches->setVisible(!best.hasCompletedMatches);
    m_achievementTable->setVisible(best.hasCompletedMatches);
    m_achievementRows[0]->setValue(best.highGame);
    m_achievementRows[1]->setValue(best.highSeries);
    m_achievementRows[2]->setValue(best.highFrame);

    // A team without a captain selects the empty value, the same one the chosen handler turns back
    // into nullopt.
    m_captain->setItems(view.captainChoices, view.captainId.value_or(QString()));
    m_hint->setText(view.hint);

    // The lock state counts as well as the rows, because it decides whether the remove buttons
    // show. With the same bowlers but a new lock, the rows still have to be updated.
    if (!first && old->roster == view.roster && old->locked == view.locked)
        return;
    // Rows are keyed by player id. buildRosterRow() leaves name and subtitle blank, so a new row
    // depends on updateRosterRow() for its texts.
    m_roster->setRows(
        view.roster, [](const TeamDetailView::RosterRow& row) { return row.playerId; },
        [this](const TeamDetailView::RosterRow& row) { return buildRosterRow(row); },
        [this](QWidget* widget, const TeamDetailView::RosterRow& row) { updateRosterRow(widget, row); });
    // Either the list or the empty state is visible, never both.
    m_roster->setVisible(!view.roster.isEmpty());
    m_rosterEmpty->setVisible(view.roster.isEmpty());
}

// apply() calls this for an empty menu too, not only when the offer changes. m_menuOffersExisting
// starts as false, so a first view without assignable bowlers would show no difference and the
// menu would stay without entries.
void TeamDetailScreen::rebuildMenu()
{
    // clear() also deletes the actions the menu owns, and their connections go with them, so
    // rebuilding does not pile up handlers.
    m_addMenu->clear();
    m_menuOffersExisting = !m_view.assignable.isEmpty();
    QAction* newBowler = m_addMenu->addAction(texts().newBowlerTitle());
    newBowler->setObjectName(QStringLiteral("newBowlerAction"));
    connect(newBowler, &QAction::triggered, this, [this] { createPlayer(); });
    if (m_view.assignable.isEmpty()) {
        // A disabled entry that only explains why there is no one to pick; it has no handler.
        QAction* none = m_addMenu->addAction(texts().noBowlersAvailableToAdd());
        none->setObjectName(QStringLiteral("noBowlersAction"));
        none->setEnabled(false);
        return;
    }
    QAction* existing = m_addMenu->addAction(texts().existingBowlerEntry());
    existing->setObjectName(QStringLiteral("existingBowlerAction"));
    connect(existing, &QAction::triggered, this, [this] { addExistingPlayer(); });
}

QWidget* TeamDetailScreen::buildRosterRow(const TeamDetailView::RosterRow& row)
{
    auto* widget = new ListRow;
    widget->setObjectName(QStringLiteral("rosterRow-") + row.playerId);
    auto* remove = new AppIconButton(MaterialIcon::personRemove, texts().removeFromTeam());
    remove->setObjectName(QStringLiteral("removeFromTeamButton"));
    widget->addTrailing(remove);
    // The handlers outlive the row passed in, so they keep their own copy of the id. They hold
    // nothing else: the id is the row's key and stays the same, while name and captaincy can
    // change with later views.
    const QString playerId = row.playerId;
    connect(remove, &QAbstractButton::clicked, this, [this, playerId] { confirmRemovePlayer(playerId); });
    connect(widget, &QAbstractButton::clicked, this,
            [this, playerId] { pushRoute(context(), AppRoutes::playerDetail, {playerId}); });
    return widget;
}

void TeamDetailScreen::updateRosterRow(QWidget* widget, const TeamDetailView::RosterRow& row)
{
    // The cast relies on the list's widgets coming from buildRosterRow(), which creates ListRow
    // objects.
    auto* rowWidget = static_cast<ListRow*>(widget);
    rowWidget->setTexts(row.name, row.subtitle);
    // The lock belongs to the whole team and not to a row, so it is read from m_view, which has to
    // be the new view at this point.
    if (auto* remove = rowWidget->findChild<QAbstractButton*>(QStringLiteral("removeFromTeamButton")))
        remove->setVisible(!m_view.locked);
}

// ---- Handlers ---------------------------------------------------------------

void TeamDetailScreen::createPlayer()
{
    // A new bowler always joins with the override: the lock may have come
    // while the dialog was open.
    run(QStringLiteral("createPlayer"), createPlayerTask(true), Failure::logOnly());
}

// Unlike createPlayer(), this goes without the override. The task gets a copy of the choices as
// they are at the click, so a later view does not change the list being shown.
void TeamDetailScreen::addExistingPlayer()
{
    run(QStringLiteral("addExistingPlayer"), addExistingTask(m_view.assignable, false), Failure::logOnly());
}

// Looks the row up in the current view, so the dialog shows the present name and captaincy. An id
// that has left the roster matches nothing, and no dialog opens.
void TeamDetailScreen::confirmRemovePlayer(const QString& playerId)
{
    for (const TeamDetailView::RosterRow& row : m_view.roster)
        if (row.playerId == playerId)
            run(QStringLiteral("confirmRemovePlayer"), removeTask(row, m_view.teamName, row.isCaptain),
                Failure::logOnly());
}

// Passes assignableByName, a separate list from the one the add menu uses.
void TeamDetailScreen::showAdminOverrideSheet()
{
    run(QStringLiteral("showAdminOverrideSheet"), overrideSheetTask(m_view.assignableByName), Failure::logOnly());
}

// Asks for the new bowler's details and saves them. An empty result from the form ends the task
// with nothing saved.
QCoro::Task<> TeamDetailScreen::createPlayerTask(bool adminOverride)
{
    BowlerFormOptions options{.title = texts().newBowlerTitle(), .width = 420};
    // The form's current day comes from the store's clock, not directly from the system's.
    options.today = AppScope::read(context()).now().date();
    std::optional<AppStore::PlayerFields> fields =
        co_await guard(askBowlerDraft(context().overlay, this->l10n(), std::move(options)));
    if (!fields)
        co_return;
    // Team and override are set after the form returns, so they hold whatever the draft contained.
    fields->teamId = m_teamId;
    fields->adminOverride = adminOverride;
    co_await guard(AppScope::read(context()).savePlayer(std::move(*fields)));
}

// Serves both the add menu and the override sheet. The flag picks the title, drops the hint about
// moving bowlers, and is passed on to the store. Without a pick the roster stays as it is.
QCoro::Task<> TeamDetailScreen::addExistingTask(ChoiceEntries choices, bool adminOverride)
{
    PickOneOptions options{.title =
                               adminOverride ? texts().addExistingBowlerOverrideTitle() : texts().addExistingBowler(),
                           .entries = std::move(choices),
                           .hint = adminOverride ? QString() : texts().moveRosterHint(),
                           .confirmLabel = l10n().table<CommonTexts>().add()};
    const std::optional<QString> playerId =
        co_await guard(askPickOne(context().overlay, this->l10n(), std::move(options)));
    if (!playerId)
        co_return;
    co_await guard(AppScope::read(context()).addExistingPlayerToTeam(*playerId, m_teamId, adminOverride));
}

// The arguments are taken by value because the task is suspended while the dialog is open. By then
// m_view may hold another view, and a reference to its row or team name would dangle.
QCoro::Task<> TeamDetailScreen::removeTask(TeamDetailView::RosterRow row, QString teamName, bool isCaptain)
{
    // Without an overlay there is nowhere to ask, so the task ends and no one is removed.
    ModalOverlay* overlay = context().overlay;
    if (!overlay)
        co_return;
    auto* dialog = new DialogPanel(texts().removeBowlerTitle(), kRemoveDialogWidth);
    dialog->setObjectName(QStringLiteral("removeBowlerDialog"));
    auto* heading = plainTextLabel(texts().removeBowlerHeading(row.name, teamName),
                                   appTheme().text.titleSmall.withWeight(700), QStringLiteral("removeHeading"));
    dialog->body()->addWidget(heading);
    dialog->addMessage(texts().removeBowlerExplanation());
    // Only the captain's removal gets the extra note below the explanation.
    if (isCaptain) {
        dialog->body()->addSpacing(12);
        auto* note =
            plainTextLabel(texts().removeCaptainNote(), appTheme().text.bodySmall, QStringLiteral("removeCaptainNote"));
        dialog->body()->addWidget(note);
    }
    dialog->addAnswer(l10n().table<CommonTexts>().cancel(), false, AppButton::Kind::text,
                      QStringLiteral("cancelButton"));
    dialog->addAnswer(texts().removeAnswer(), true, AppButton::Kind::filled, QStringLiteral("confirmButton"));
    // Only a true answer leads on to the removal; any other ending leaves the roster alone.
    const bool confirmed = co_await guard(overlay->ask<bool>(dialog, ModalKind::dialog, false));
    if (!confirmed)
        co_return;
    // Removes without asking for the override. The notice follows the await, so it does not appear
    // if the store call throws.
    co_await guard(AppScope::read(context()).removePlayerFromTeam(row.playerId, m_teamId));
    notify(texts().bowlerRemovedFrom(row.name, teamName));
}

// Offers the three override actions and then runs the chosen one. The bowlers are held by value,
// since they are needed again after the sheet has been answered.
QCoro::Task<> TeamDetailScreen::overrideSheetTask(ChoiceEntries assignable)
{
    ModalOverlay* overlay = context().overlay;
    if (!overlay)
        co_return;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("adminOverrideSheet"));
    sheet->setMinimumWidth(480);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* heading =
        plainTextLabel(texts().adminRosterOverrideTitle(), appTheme().text.titleMedium.withSize(18).withWeight(700),
                       QStringLiteral("overrideHeading"));
    column->addWidget(heading);
    auto* explanation = plainTextLabel(texts().adminRosterOverrideExplanation(), appTheme().text.bodyMedium,
                                       QStringLiteral("overrideExplanation"));
    column->addWidget(explanation);
    // Builds one entry of the sheet. The helper itself works by reference, but the click handler
    // copies the sheet pointer and the answer because it runs long after this call has returned.
    auto entry = [&](const QString& title, MaterialIcon icon, const std::optional<QString>& subtitle,
                     const QString& answer, const char* name) {
        auto* tile = new SettingTile(title, icon, subtitle, [sheet, answer] { ModalOverlay::answer(sheet, answer); });
        tile->setObjectName(QLatin1String(name));
        column->addWidget(tile);
        return tile;
    };
    entry(texts().addNewBowler(), MaterialIcon::personAdd, std::nullopt, kNewBowler, "overrideAddNew");
    // The entry stays in place when no bowler can be added, but is disabled and says so in its
    // subtitle.
    SettingTile* existing =
        entry(texts().addExistingBowler(), MaterialIcon::groupAdd,
              assignable.isEmpty() ? std::optional<QString>(texts().noBowlersAvailable()) : std::nullopt,
              kExistingBowler, "overrideAddExisting");
    existing->setEnabled(!assignable.isEmpty());
    entry(texts().removeBowlerTitle(), MaterialIcon::personRemove, std::nullopt, kRemoveBowler, "overrideRemove");

    // An invalid QVariant becomes an empty string, which equals none of the three choices, so the
    // task then ends without doing anything.
    const QVariant answer = co_await guard(overlay->show(sheet, ModalKind::bottomSheet, QVariant()));
    const QString choice = answer.toString();
    if (choice == kNewBowler)
        co_await guard(createPlayerTask(true));
    else if (choice == kExistingBowler)
        co_await guard(addExistingTask(std::move(assignable), true));
    else if (choice == kRemoveBowler)
        co_await guard(removeWithOverrideTask());
}

// Reads the team from the store instead of m_view, so the choices are current after the sheet. An
// empty team ends the task without a dialog.
QCoro::Task<> TeamDetailScreen::removeWithOverrideTask()
{
    const QList<Player> active = AppScope::read(context()).playersForTeam(m_teamId, false);
    if (active.isEmpty())
        co_return;
    ChoiceEntries choices;
    for (const Player& player : active)
        choices.append({player.name(), player.id});
    // Copied before the dialog opens, so the notice names the team as it was when the question was
    // asked.
    const QString teamName = m_view.teamName;
    PickOneOptions options{.title = texts().removeBowlerOverrideTitle(),
                           .entries = std::move(choices),
                           .confirmLabel = texts().removeAnswer()};
    const std::optional<QString> playerId =
        co_await guard(askPickOne(context().overlay, this->l10n(), std::move(options)));
    if (!playerId)
        co_return;
    // The last argument is the override, which removeTask() leaves out.
    co_await guard(AppScope::read(context()).removePlayerFromTeam(*playerId, m_teamId, true));
    // The name is looked up again after the removal. If the store no longer knows the bowler, the
    // notice shows the id instead.
    const std::optional<Player> player = AppScope::read(context()).playerById(*playerId);
    notify(texts().bowlerRemovedFrom(player ? player->name() : *playerId, teamName));
}

} // namespace velmora
