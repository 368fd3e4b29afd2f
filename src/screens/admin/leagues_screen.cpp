/*
 * Shows the club's leagues as a keyed list and runs the editor for adding, editing and copying
 * them. The base class's refresh leads to build, which makes a LeaguesView from the store and
 * m_showInactive, and apply puts that view into the widgets made once in the constructor. Rows are
 * made by buildRow and given their changing content by updateRow. Clicks on the add and edit
 * buttons go through openLeagueEditor to editorTask, which waits for the dialog, saves through the
 * store and then shows a notice.
 */
#include "screens/admin/leagues_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/league_texts.h"
#include "l10n/shell_texts.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/league_editor_dialog.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/keyed_row_list.h"
#include "widgets/list_row.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/settings_rows.h"

namespace velmora {

namespace {

constexpr int kCircle = 40;

// A radius of half the fixed size, 40 / 2 = 20, turns the square label into a circle. An inactive
// league gets a fixed grey that does not follow the theme.
void paintCircle(QLabel* circle, bool active)
{
    const AppTheme& t = appTheme();
    const QColor fill = active ? t.role(&MaterialScheme::primary) : QColor(0x9e, 0x9e, 0x9e);
    circle->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: %2px; }")
                              .arg(fill.name())
                              .arg(kCircle / 2));
}

} // namespace

LeaguesScreen::LeaguesScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("leaguesScreen"));

    m_add = new AppIconButton(MaterialIcon::add, texts().addLeague());
    m_add->setObjectName(QStringLiteral("addLeagueButton"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { openLeagueEditor(); });

    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The flag is stored before refresh because build reads it. It holds the user's wish, which
    // the view may overrule.
    m_switch = new SettingsSwitchRow(texts().showDeactivated(), QString(), false, [this](bool on) {
        m_showInactive = on;
        refresh();
    });
    m_switch->setObjectName(QStringLiteral("showDeactivatedSwitch"));
    column->addWidget(m_switch);
    m_list = new KeyedRowList;
    m_list->setObjectName(QStringLiteral("leagueList"));
    column->addWidget(m_list);
    m_empty = new EmptyState(QString());
    m_empty->setObjectName(QStringLiteral("leaguesEmpty"));
    column->addWidget(m_empty);
    auto* card = new SectionCard(texts().seasonLeagues(), box, texts().seasonLeaguesSubtitle());
    card->setObjectName(QStringLiteral("seasonLeaguesCard"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new AppScaffold({.context = context,
                                  .title = l10n().table<ShellTexts>().leaguesTitle(),
                                  .section = AppSection::setup,
                                  .body = new PageBody({card}),
                                  .actions = {m_add},
                                  .showNavigation = true});
    layout->addWidget(m_scaffold);
}

ListRow* LeaguesScreen::leagueRow(const QString& leagueId) const
{
    return m_list->rowAs<ListRow>(leagueId);
}

LeaguesView LeaguesScreen::build()
{
    return LeaguesView::build(AppScope::read(context()), m_showInactive, texts());
}

void LeaguesScreen::apply(const LeaguesView*, const LeaguesView& view)
{
    m_switch->setVisible(view.hasLeagues);
    // Shows the view's value, not m_showInactive: with no deactivated league left the switch reads
    // off and is disabled, while the wish is kept for when there is one again.
    m_switch->setValue(view.showInactive);
    m_switch->setSubtitle(view.switchSubtitle);
    m_switch->setEnabled(view.anyInactive);
    // The league id is the row's key, so it has to be unique in the list; the click handlers made
    // in buildRow rely on a row keeping its id.
    m_list->setRows(
        view.rows, [](const LeaguesView::Row& row) { return row.leagueId; },
        [this](const LeaguesView::Row& row) { return buildRow(row); },
        [this](QWidget* widget, const LeaguesView::Row& row) { updateRow(widget, row); });
    m_list->setVisible(!view.rows.isEmpty());
    m_empty->setMessage(view.emptyText);
    m_empty->setVisible(view.rows.isEmpty());
}

// Makes only what stays the same for a league: the widgets, their names and the click handlers.
// Title, team count, colour and chip visibility are left to updateRow.
QWidget* LeaguesScreen::buildRow(const LeaguesView::Row& row)
{
    auto* widget = new ListRow;
    widget->setObjectName(QStringLiteral("leagueRow-") + row.leagueId);
    auto* circle = new QLabel;
    circle->setObjectName(QStringLiteral("teamCountCircle"));
    circle->setAlignment(Qt::AlignCenter);
    circle->setFixedSize(kCircle, kCircle);
    // The circle and the chip below let mouse events through, so a click on either opens the
    // league like a click elsewhere on the row.
    circle->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (auto* line = qobject_cast<QHBoxLayout*>(widget->layout()))
        line->insertWidget(0, circle, 0, Qt::AlignVCenter);
    auto* inactive = new AppChip(texts().inactive());
    inactive->setObjectName(QStringLiteral("inactiveChip"));
    inactive->setCheckable(false);
    inactive->setAttribute(Qt::WA_TransparentForMouseEvents);
    inactive->setFocusPolicy(Qt::NoFocus);
    widget->addTrailing(inactive);
    auto* edit = new AppIconButton(MaterialIcon::edit, texts().editLeague());
    edit->setObjectName(QStringLiteral("editLeagueButton"));
    widget->addTrailing(edit);
    // Copied so that the handlers own their id: they run long after the `row` reference has ended.
    const QString leagueId = row.leagueId;
    connect(edit, &QAbstractButton::clicked, this, [this, leagueId] { openLeagueEditor(leagueId); });
    connect(widget, &QAbstractButton::clicked, this,
            [this, leagueId] { pushRoute(context(), AppRoutes::leagueDetail, {leagueId}); });
    return widget;
}

// Finds the circle and the chip by the object names given in buildRow, so a renamed one would
// silently stop being updated. The static cast holds because buildRow makes nothing but ListRow.
void LeaguesScreen::updateRow(QWidget* widget, const LeaguesView::Row& row)
{
    auto* rowWidget = static_cast<ListRow*>(widget);
    rowWidget->setTexts(row.title, row.subtitle);
    if (auto* circle = rowWidget->findChild<QLabel*>(QStringLiteral("teamCountCircle"))) {
        circle->setText(QString::number(row.teamCount));
        paintCircle(circle, row.active);
    }
    if (auto* chip = rowWidget->findChild<QWidget*>(QStringLiteral("inactiveChip")))
        chip->setVisible(!row.active);
}

void LeaguesScreen::openLeagueEditor(const std::optional<QString>& leagueId)
{
    std::optional<League> league;
    if (leagueId) {
        // Works on the store's league at the moment of the click, not on the row's data. A league
        // that is gone by then opens no dialog, rather than an empty one for a new league.
        league = AppScope::read(context()).leagueById(leagueId);
        if (!league)
            return;
    }
    // Failures of the save are not shown on this page.
    run(QStringLiteral("openLeagueEditor"), editorTask(std::move(league)), Failure::logOnly());
}

QCoro::Task<> LeaguesScreen::editorTask(std::optional<League> league)
{
    // Read before `league` is moved into the dialog call; afterwards it no longer tells an edit
    // from a new league.
    const bool editing = league.has_value();
    const std::optional<LeagueEditorResult> result =
        co_await guard(askLeagueEditor(context().overlay, AppScope::read(context()), l10n(), std::move(league)));
    if (!result)
        co_return;
    AppStore& store = AppScope::read(context());
    int count = 0;
    // A source id is present only for a new copied season. That path clones from the source
    // league, and createPlaceholderTeams is not used; the other path serves both new blank leagues
    // and edits.
    if (result->sourceLeagueId)
        count = co_await guard(store.cloneLeagueSeason(result->league, *result->sourceLeagueId));
    else
        count = co_await guard(store.saveLeague(result->league, result->createPlaceholderTeams));
    QString notice;
    // Editing is tested first, so an update never mentions a team count. For a new league a count
    // of 0 gives the plain text, and 8, say, gives the text with 8 teams, worded by whether a
    // source was used.
    if (editing)
        notice = texts().leagueUpdated();
    else if (count < 1)
        notice = texts().leagueCreated();
    else
        notice = result->sourceLeagueId ? texts().leagueCreatedWithCopiedTeams(count)
                                        : texts().leagueCreatedWithTeams(count);
    notify(notice);
}

} // namespace velmora
