/*
 * Shows one bowler's details, memberships, lifetime places, filtered stats and match history, and
 * lets the user edit, deactivate or reactivate the bowler. build makes a PlayerDetailView from the
 * store, the player id and the two filters; apply creates the page on its first call and
 * afterwards updates the widgets in place. The filter handlers change m_season and m_league and
 * then refresh, so the choice comes back through the same path. The fill methods read m_view
 * rather than a parameter, so it must already hold the new view when apply runs.
 */
#include "screens/admin/player_detail_screen.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

#include "l10n/club_texts.h"
#include "l10n/device_texts.h"
#include "models/date_time.h"
#include "models/record_support.h"
#include "screens/admin/admin_forms.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/divider.h"
#include "widgets/dropdown_field.h"
#include "widgets/flow_layout.h"
#include "widgets/keyed_row_list.h"
#include "widgets/layout_helpers.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"
#include "widgets/panels.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kSideBySideWidth = 900;
constexpr int kGap = 18;
constexpr int kStatTileWidth = 180;
constexpr int kPlayerDetailScreenEditorWidth = 460;
// Deeper than the page's nested layouts.
constexpr int kLayoutPasses = 12;

// One grid line: the texts in columns of the given widths, on a tinted,
// rounded background unless it is the header.
QWidget* gridLine(const QStringList& cells, const QList<int>& stretches, bool header)
{
    QWidget* line = header ? new QWidget : new RoundedPanel(QColor(), Qt::transparent, 10);
    line->setObjectName(header ? QStringLiteral("gridHeader") : QStringLiteral("gridRow"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(header ? 12 : 12, header ? 0 : 10, 12, header ? 0 : 10);
    row->setSpacing(8);
    QList<QLabel*> labels;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        auto* label = plainTextLabel(cells[i], QStringLiteral("gridCell"));
        // Ignoring the text's own width leaves the stretches alone to divide the line. Separate
        // lines then share the same column edges however long their texts are; with {3, 1, 1} the
        // first column gets three fifths of the space left after margins and gaps.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A cell beyond the given stretches gets 1.
        row->addWidget(label, stretches.value(i, 1));
        labels << label;
    }
    // Styles and colours are set here rather than once above, so that they can be renewed with the
    // theme. The labels are children of the line, so the captured pointers last as long as it
    // does.
    followTheme(line, [line, labels, header] {
        const AppTheme& t = appTheme();
        for (QLabel* label : labels)
            applyTextStyle(label, header ? t.text.labelLarge.withWeight(700) : t.text.bodyMedium);
        // The header is a plain QWidget, so the cast gives null and it gets no tint.
        if (auto* panel = qobject_cast<RoundedPanel*>(line)) {
            QColor tint = t.role(&MaterialScheme::primary);
            tint.setAlphaF(0.06);
            panel->setColors(tint, Qt::transparent);
        }
    });
    return line;
}

// Brings a grid's lines to `lines`, keeping the lines it has and setting
// their texts: a new line styles each cell, which costs a style sheet pass.
void fillGrid(QVBoxLayout* rows, const QList<QStringList>& lines, const QList<int>& stretches)
{
    // Surplus lines go from the end, so the indexes of the kept ones stay the same. takeAt hands
    // over only the layout item; the widget in it has to be deleted separately or it would stay on
    // the page.
    while (rows->count() > lines.size()) {
        QLayoutItem* item = rows->takeAt(rows->count() - 1);
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i >= rows->count()) {
            rows->addWidget(gridLine(lines[i], stretches, false));
            continue;
        }
        // The cells come in the order gridLine created them, which is the column order. The search
        // relies on the "gridCell" name and on the labels being direct children of the line.
        const QList<QLabel*> cells = rows->itemAt(int(i))->widget()->findChildren<QLabel*>(QStringLiteral("gridCell"),
                                                                                           Qt::FindDirectChildrenOnly);
        for (qsizetype c = 0; c < cells.size() && c < lines[i].size(); ++c)
            cells[c]->setText(lines[i][c]);
    }
}

} // namespace

// No widgets of the page are made here. buildPage waits for the first apply, since it needs a
// view.
PlayerDetailScreen::PlayerDetailScreen(const ViewContext& context, QString playerId, QWidget* parent)
    : ViewScreen(context, parent), m_playerId(std::move(playerId))
{
    setObjectName(QStringLiteral("playerDetailScreen"));
    holdPage(texts().bowlerNotFound(), QStringLiteral("bowlerNotFoundText"));
}

ListRow* PlayerDetailScreen::historyRow(const QString& matchId) const
{
    // The list exists only after buildPage, so before that the answer is null rather than a crash.
    return m_history ? m_history->rowAs<ListRow>(matchId) : nullptr;
}

// Creates the widgets with blank or fixed texts and connects them; apply and the fill methods
// bring in the data. It has to run once only, because it appends to m_detailRows, m_statLabels and
// m_statValues, and a second run would leave apply writing to the first page's widgets.
QWidget* PlayerDetailScreen::buildPage()
{
    // Bowler Details with its actions.
    m_edit = new AppButton(l10n().table<DeviceTexts>().editAction(), AppButton::Kind::outlined);
    m_edit->setObjectName(QStringLiteral("editBowlerButton"));
    m_edit->setLeadingIcon(MaterialIcon::edit);
    m_activation = new AppButton(QString(), AppButton::Kind::tonal);
    m_activation->setObjectName(QStringLiteral("activationButton"));
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    actionRow->addWidget(m_edit);
    actionRow->addWidget(m_activation);
    auto* details = new QWidget;
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(8);
    // The number of rows is fixed, and apply fills them by index. A view with more than 11 details
    // would show only the first 11, so a new detail needs this count raised too.
    for (int i = 0; i < 11; ++i) {
        auto* row = new LabelValueRow(QString(), QString());
        m_detailRows << row;
        detailColumn->addWidget(row);
    }
    detailColumn->addStretch(1);
    auto* detailsCard = new SectionCard(texts().bowlerDetailsTitle(), details, std::nullopt, actions);
    detailsCard->setObjectName(QStringLiteral("bowlerDetailsCard"));
    connect(m_edit, &QAbstractButton::clicked, this, [this] { editPlayer(); });
    connect(m_activation, &QAbstractButton::clicked, this, [this] {
        AppStore& store = AppScope::read(context());
        // Reads the current view at the click, not a value captured when the page was built, so
        // the action matches the button's text after each change.
        if (m_view.active)
            run(QStringLiteral("deactivatePlayer"), store.deactivatePlayer(m_playerId), Failure::logOnly());
        else
            run(QStringLiteral("reactivatePlayer"), store.reactivatePlayer(m_playerId), Failure::logOnly());
    });

    // Membership Information with the lifetime places.
    auto* membership = new QWidget;
    auto* membershipColumn = new QVBoxLayout(membership);
    membershipColumn->setContentsMargins(0, 0, 0, 0);
    membershipColumn->setSpacing(0);
    m_membershipGrid = new QWidget;
    m_membershipGrid->setObjectName(QStringLiteral("membershipGrid"));
    auto* gridColumn = new QVBoxLayout(m_membershipGrid);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(8);
    // The header goes into the outer column and the data lines into a nested layout. fillGrid
    // counts and deletes only within that nested layout, so it cannot remove the header.
    gridColumn->addWidget(
        gridLine({texts().leagueLabel(), texts().seasonLabel(), texts().teamNumberHeader(), texts().teamNameHeader()},
                 {1, 1, 1, 1}, true));
    m_membershipRows = new QVBoxLayout;
    m_membershipRows->setSpacing(8);
    gridColumn->addLayout(m_membershipRows);
    m_noMemberships = new EmptyState(texts().noActiveRosters());
    membershipColumn->addWidget(m_membershipGrid);
    membershipColumn->addWidget(m_noMemberships);
    membershipColumn->addSpacing(18);
    membershipColumn->addWidget(new Divider);
    membershipColumn->addSpacing(18);
    auto* lifetimeHeading = plainTextLabel(texts().lifetimeAchievementsTitle(), QStringLiteral("lifetimeHeading"));
    membershipColumn->addWidget(lifetimeHeading);
    membershipColumn->addSpacing(12);
    m_achievementsGrid = new QWidget;
    m_achievementsGrid->setObjectName(QStringLiteral("achievementsGrid"));
    auto* achievementColumn = new QVBoxLayout(m_achievementsGrid);
    achievementColumn->setContentsMargins(0, 0, 0, 0);
    achievementColumn->setSpacing(8);
    // These stretches have to equal those in fillStandings, or the headings would no longer stand
    // above their columns. The membership grid has the same tie with fillMemberships.
    achievementColumn->addWidget(
        gridLine({texts().achievementHeader(), texts().placeHeader(), texts().totalHeader()}, {3, 1, 1}, true));
    m_standingRows = new QVBoxLayout;
    m_standingRows->setSpacing(8);
    achievementColumn->addLayout(m_standingRows);
    membershipColumn->addWidget(m_achievementsGrid);
    // A card stretched beside a taller one keeps its content at the top.
    membershipColumn->addStretch(1);
    auto* membershipCard = new SectionCard(texts().membershipInformationTitle(), membership);
    membershipCard->setObjectName(QStringLiteral("membershipCard"));
    m_summaryRow = new ResponsiveRow({detailsCard, membershipCard}, {1, 1}, kSideBySideWidth, kGap);

    // League Stats.
    auto* stats = new QWidget;
    auto* statsColumn = new QVBoxLayout(stats);
    statsColumn->setContentsMargins(0, 0, 0, 0);
    statsColumn->setSpacing(0);
    m_seasonFilter = new DropdownField(texts().seasonFilterLabel());
    m_seasonFilter->comboBox()->setObjectName(QStringLiteral("seasonFilter"));
    m_leagueFilter = new DropdownField(texts().leagueFilterLabel());
    m_leagueFilter->comboBox()->setObjectName(QStringLiteral("leagueFilter"));
    statsColumn->addWidget(m_seasonFilter);
    statsColumn->addSpacing(12);
    statsColumn->addWidget(m_leagueFilter);
    statsColumn->addSpacing(14);
    auto* tiles = new QWidget;
    auto* tileFlow = new FlowLayout(tiles, 16, 12);
    tileFlow->setContentsMargins(0, 0, 0, 0);
    // Label and value are appended together, so index i means the same tile in both lists; apply
    // depends on that. Four tiles are made, and further stats in a view would not show.
    for (int i = 0; i < 4; ++i) {
        auto* tile = new QWidget;
        tile->setObjectName(QStringLiteral("statTile"));
        tile->setFixedWidth(kStatTileWidth);
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->setSpacing(2);
        auto* label = plainTextLabel(QString(), QStringLiteral("statLabel"));
        auto* value = plainTextLabel(QString(), QStringLiteral("statValue"));
        tileColumn->addWidget(label);
        tileColumn->addWidget(value);
        m_statLabels << label;
        m_statValues << value;
        tileFlow->addWidget(tile);
    }
    statsColumn->addWidget(tiles);
    // An empty value is the choice without a filter and becomes none. apply does the reverse with
    // value_or, so the dropdown finds that choice again.
    connect(m_seasonFilter, &DropdownField::chosen, this, [this](const QString& value) {
        chooseSeason(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    });
    connect(m_leagueFilter, &DropdownField::chosen, this, [this](const QString& value) {
        chooseLeague(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    });

    // Match History.
    auto* historyBox = new QWidget;
    auto* historyColumn = new QVBoxLayout(historyBox);
    historyColumn->setContentsMargins(0, 0, 0, 0);
    m_history = new KeyedRowList;
    m_history->setObjectName(QStringLiteral("matchHistoryList"));
    m_noHistory = new EmptyState(texts().noBowlerMatchHistory());
    historyColumn->addWidget(m_history);
    historyColumn->addWidget(m_noHistory);

    auto* body =
        new PageBody({m_summaryRow, new SectionCard(texts().leagueStatsTitle(), stats, texts().leagueStatsSubtitle()),
                      new SectionCard(texts().matchHistoryTitle(), historyBox)});
    m_scaffold = new AppScaffold({.context = context(),
                                  .title = m_view.title,
                                  .section = AppSection::setup,
                                  .body = body,
                                  .showNavigation = true});
    // The handler walks the member lists when it runs, so it covers the tiles made above. Cells in
    // the grids style themselves in gridLine.
    followTheme(m_scaffold, [this, lifetimeHeading] {
        const AppTheme& t = appTheme();
        applyTextStyle(lifetimeHeading, t.text.titleSmall.withWeight(700));
        for (QLabel* label : m_statLabels)
            applyTextStyle(label, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        for (QLabel* value : m_statValues)
            applyTextStyle(value, t.text.bodyLarge.withSize(20).withWeight(700));
    });
    return m_scaffold;
}

PlayerDetailView PlayerDetailScreen::build()
{
    // The filters are inputs of the view, so changing one has no effect on the page until refresh
    // builds a new view.
    return PlayerDetailView::build(AppScope::read(context()), m_playerId, m_season, m_league, l10n());
}

void PlayerDetailScreen::apply(const PlayerDetailView* old, const PlayerDetailView& view)
{
    // Has to come before everything below, which writes to widgets that buildPage creates.
    if (!hasPage())
        setPage(buildPage());
    const bool first = !old;
    // Only what the change touched is set again: setting the title
    // re-elides it and the button re-renders its icon.
    if (first || old->title != view.title)
        m_scaffold->appBar()->setTitle(view.title);

    // The button offers the opposite of the present state: an active bowler can be deactivated, an
    // inactive one reactivated.
    if (first || old->active != view.active) {
        m_activation->setText(view.active ? texts().deactivateAction() : texts().reactivateAction());
        m_activation->setLeadingIcon(view.active ? MaterialIcon::personOff : MaterialIcon::refresh);
    }
    // Both bounds are checked, as the view and the page each set their own number of rows. Rows
    // beyond the view's details keep what they showed before.
    for (qsizetype i = 0; i < view.details.size() && i < m_detailRows.size(); ++i) {
        m_detailRows[i]->labelText()->setText(view.details[i].label);
        m_detailRows[i]->setValue(view.details[i].value);
    }
    if (first || old->memberships != view.memberships)
        fillMemberships();
    if (first || old->standings != view.standings)
        fillStandings();

    // The choices are set on each apply together with the selection, since a chosen season can
    // change the league filter and the view may bring other choices.
    m_seasonFilter->setItems(view.seasonChoices, m_season.value_or(QString()));
    m_leagueFilter->setItems(view.leagueChoices, m_league.value_or(QString()));
    for (qsizetype i = 0; i < view.stats.size() && i < m_statValues.size(); ++i) {
        m_statLabels[i]->setText(view.stats[i].label);
        m_statValues[i]->setText(view.stats[i].value);
    }

    if (first || old->history != view.history)
        fillHistory();
    // A changed text asks its layout for room, and that layout its parent's
    // on the next pass of the event loop, one level per pass, with the page
    // repainted between them: lay the whole page out now, once.
    if (!first)
        for (int pass = 0; pass < kLayoutPasses; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Rows are keyed by match id, so a match keeps its widget and click handler while its texts are
// set by the last function. That is why the handler needs only the id.
void PlayerDetailScreen::fillHistory()
{
    m_history->setRows(
        m_view.history, [](const PlayerDetailView::MatchRow& row) { return row.matchId; },
        [this](const PlayerDetailView::MatchRow& row) -> QWidget* {
            auto* widget = new ListRow;
            widget->setObjectName(QStringLiteral("matchRow-") + row.matchId);
            // Copied for the handler, which outlives the `row` reference.
            const QString matchId = row.matchId;
            connect(widget, &QAbstractButton::clicked, this, [this, matchId] {
                pushRoute(context(), AppRoutes::gameScoring, {matchId, 0});
            });
            return widget;
        },
        [](QWidget* widget, const PlayerDetailView::MatchRow& row) {
            static_cast<ListRow*>(widget)->setTexts(row.title, row.subtitle);
        });
    // Exactly one of the list and the empty text is visible.
    m_history->setVisible(!m_view.history.isEmpty());
    m_noHistory->setVisible(m_view.history.isEmpty());
}

void PlayerDetailScreen::fillMemberships()
{
    QList<QStringList> lines;
    for (const PlayerDetailView::MembershipRow& row : m_view.memberships)
        lines.append({row.league, row.season, row.teamNumber, row.teamName});
    fillGrid(m_membershipRows, lines, {1, 1, 1, 1});
    // The whole grid is hidden when there are no memberships, so its header does not stand above
    // nothing.
    m_membershipGrid->setVisible(!m_view.memberships.isEmpty());
    m_noMemberships->setVisible(m_view.memberships.isEmpty());
}

// Unlike the memberships, the places have no empty text: without standings the grid shows its
// header alone.
void PlayerDetailScreen::fillStandings()
{
    QList<QStringList> lines;
    for (const PlayerDetailView::StandingRow& row : m_view.standings)
        lines.append({row.label, row.place, row.total});
    fillGrid(m_standingRows, lines, {3, 1, 1});
}

void PlayerDetailScreen::chooseSeason(const std::optional<QString>& season)
{
    // The season is stored first because the league filter is worked out from it. Both are settled
    // before the single refresh, so no view is built from the new season and an unchecked league.
    m_season = season;
    m_league = leagueFilterAfterSeason(PlayerDetailView::bowlerLeagues(AppScope::read(context()), m_playerId), m_league,
                                       m_season);
    refresh();
}

void PlayerDetailScreen::chooseLeague(const std::optional<QString>& leagueId)
{
    // Leaves the season as it is; only a season change adjusts the other filter.
    m_league = leagueId;
    refresh();
}

void PlayerDetailScreen::editPlayer()
{
    run(QStringLiteral("editPlayer"), editTask(), Failure::logOnly());
}

QCoro::Task<> PlayerDetailScreen::editTask()
{
    // Reads the bowler from the store when the editor opens, so the form starts from the stored
    // values and not from the texts on the page. If the bowler no longer exists, nothing opens.
    const std::optional<Player> player = AppScope::read(context()).playerById(m_playerId);
    if (!player)
        co_return;
    // A stored date that does not read as one opens the editor on today.
    const std::optional<DateTime> signup = tryParseDate(player->signupDate);
    BowlerFormOptions options{.title = texts().editBowlerTitle(),
                              .width = kPlayerDetailScreenEditorWidth,
                              .firstName = player->firstName,
                              .lastName = player->lastName,
                              .nickname = player->nickname,
                              .phone = player->phone,
                              .email = player->email,
                              .sex = player->sex,
                              .signupDate = signup ? signup->date() : QDate(),
                              .today = AppScope::read(context()).now().date(),
                              .showRosterNote = true};
    std::optional<AppStore::PlayerFields> fields =
        co_await guard(askBowlerDraft(context().overlay, this->l10n(), std::move(options)));
    // No fields means there is nothing to save, and the task ends without touching the store.
    if (!fields)
        co_return;
    // Set before the save so that it applies to this screen's bowler, whatever id the form's
    // answer carries.
    fields->playerId = m_playerId;
    co_await guard(AppScope::read(context()).savePlayer(std::move(*fields)));
}

} // namespace velmora
