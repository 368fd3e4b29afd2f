/*
 * Shows one league to the admin and runs the changes made from its page. build() reads the store
 * into a LeagueDetailView; apply() creates the widgets when there is no page yet and then refills
 * the sections whose data differs from the old view. The fill and place methods take their data
 * from m_view, not from an argument, so it must hold the view being applied by then. The handlers
 * check that the league still exists where they need its record, and start coroutines through
 * run(). m_selectedDate, shared by build() and the override, says which night is shown.
 */
#include "screens/admin/league_detail_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/league_texts.h"
#include "l10n/shell_texts.h"
#include "models/date_time.h"
#include "models/record_support.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/lane_assignment_dialog.h"
#include "screens/admin/league_detail_cards.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/flow_layout.h"
#include "widgets/keyed_row_list.h"
#include "widgets/list_row.h"
#include "widgets/long_press.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/panels.h"
#include "widgets/pin_dialog.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kColumnGap = 24;
constexpr int kLeagueDetailScreenRowGap = 12;
constexpr int kCardGap = 18;
constexpr int kLeaderGap = 14;
constexpr int kChipGap = 10;
// Also the fixed width of the heading and the explanation put into that dialog.
constexpr int kDeleteDialogWidth = 420;

// Takes every widget out of `layout` and frees it once control returns to
// the event loop (a chip may be the sender of the signal being handled).
void clearLater(QList<QWidget*>& widgets)
{
    // Losing its parent is what takes a widget out of its layout, since QLayout drops the item of
    // a child that leaves. From then on nothing owns the widget, so deleteLater has to follow.
    for (QWidget* widget : widgets) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    widgets.clear();
}

} // namespace

LeagueDetailScreen::LeagueDetailScreen(const ViewContext& context, QString leagueId, QWidget* parent)
    : ViewScreen(context, parent), m_leagueId(std::move(leagueId))
{
    setObjectName(QStringLiteral("leagueDetailScreen"));
    // No section exists yet; buildPage() runs from the first apply() that finds no page.
    holdPage(texts().leagueNotFound(), QStringLiteral("leagueNotFoundText"));
}

// Creates every section once, without data, and wires the buttons and resize callbacks. The labels
// set here stay, while values, cards, chips and table cells come from apply().
QWidget* LeagueDetailScreen::buildPage()
{
    m_delete = new AppIconButton(MaterialIcon::deleteOutline, texts().deleteLeague());
    m_delete->setObjectName(QStringLiteral("deleteLeagueButton"));
    connect(m_delete, &QAbstractButton::clicked, this, [this] { confirmDeleteLeague(); });

    // Summary.
    m_advance = new AppButton(texts().advanceWeek(), AppButton::Kind::tonal);
    m_advance->setObjectName(QStringLiteral("advanceWeekButton"));
    m_advance->setLeadingIcon(MaterialIcon::skipNext);
    connect(m_advance, &QAbstractButton::clicked, this, [this] { advanceWeek(); });
    m_summaryGrid = new WidthWatcher;
    m_summaryGrid->setObjectName(QStringLiteral("leagueSummaryGrid"));
    m_summaryLayout = new QGridLayout(m_summaryGrid);
    m_summaryLayout->setContentsMargins(0, 0, 0, 0);
    m_summaryLayout->setHorizontalSpacing(kColumnGap);
    m_summaryLayout->setVerticalSpacing(kLeagueDetailScreenRowGap);
    // The order counts: apply() gives the i-th row the i-th entry of view.summary, whatever its
    // label says.
    for (const QString& label : {texts().season(), texts().bowlingDay(), texts().teams(), texts().startDate(),
                                 texts().startTime(), texts().bowlers(), texts().currentWeek(),
                                 texts().gamesPerNightShort(), texts().absenteeRule(), texts().copiedFrom()}) {
        auto* row = new LabelValueRow(label, QString(), m_summaryGrid);
        // Columns share the width equally, whatever the texts.
        row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_summaryRows << row;
    }
    // The column count depends on the width, so a resize places the rows again without a new view.
    m_summaryGrid->onResize = [this] { placeSummary(); };
    auto* summaryCard = new SectionCard(texts().leagueSummary(), m_summaryGrid, std::nullopt, m_advance);
    summaryCard->setObjectName(QStringLiteral("leagueSummaryCard"));

    // Standings beside the leaders.
    auto* standingsBox = new QWidget;
    auto* standingsColumn = new QVBoxLayout(standingsBox);
    standingsColumn->setContentsMargins(0, 0, 0, 0);
    m_standingsTable = new QWidget;
    m_standingsTable->setObjectName(QStringLiteral("standingsTable"));
    auto* table = new QGridLayout(m_standingsTable);
    table->setContentsMargins(0, 0, 0, 0);
    table->setHorizontalSpacing(16);
    table->setVerticalSpacing(4);
    // The team column takes the spare width; the number columns stay as narrow as their texts.
    table->setColumnStretch(0, 1);
    m_standingsEmpty = new EmptyState(texts().standingsEmpty());
    m_standingsEmpty->setObjectName(QStringLiteral("standingsEmpty"));
    standingsColumn->addWidget(m_standingsTable);
    standingsColumn->addWidget(m_standingsEmpty);
    standingsColumn->addStretch(1);
    auto* standingsCard = new SectionCard(texts().standings(), standingsBox);
    standingsCard->setObjectName(QStringLiteral("standingsCard"));

    m_leadersBox = new WidthWatcher;
    m_leadersBox->setObjectName(QStringLiteral("leaderCards"));
    m_leadersLayout = new QGridLayout(m_leadersBox);
    m_leadersLayout->setContentsMargins(0, 0, 0, 0);
    m_leadersLayout->setSpacing(kLeaderGap);
    m_leadersBox->onResize = [this] { placeLeaders(); };
    m_leadersCard = new SectionCard(texts().leagueLeaders(), m_leadersBox, QString());
    m_leadersCard->setObjectName(QStringLiteral("leadersCard"));
    m_standingsRow = new ResponsiveRow({standingsCard, m_leadersCard}, {1, 1}, 1050, kCardGap);
    m_standingsRow->setObjectName(QStringLiteral("standingsAndLeaders"));

    // Season schedule.
    auto* seasonBox = new QWidget;
    auto* seasonColumn = new QVBoxLayout(seasonBox);
    seasonColumn->setContentsMargins(0, 0, 0, 0);
    m_chipBox = new QWidget;
    m_chipBox->setObjectName(QStringLiteral("dateChips"));
    m_chipFlow = new FlowLayout(m_chipBox, kChipGap, kChipGap);
    m_chipsEmpty = new EmptyState(texts().scheduleEmpty());
    m_chipsEmpty->setObjectName(QStringLiteral("scheduleEmpty"));
    seasonColumn->addWidget(m_chipBox);
    seasonColumn->addWidget(m_chipsEmpty);
    auto* seasonCard = new SectionCard(texts().seasonSchedule(), seasonBox, texts().seasonScheduleSubtitle());
    seasonCard->setObjectName(QStringLiteral("seasonCard"));

    // Lane board.
    m_override = new AppButton(texts().overrideAction(), AppButton::Kind::outlined);
    m_override->setObjectName(QStringLiteral("overrideButton"));
    m_override->setLeadingIcon(MaterialIcon::edit);
    connect(m_override, &QAbstractButton::clicked, this, [this] { editAssignments(); });
    auto* boardBox = new QWidget;
    m_boardColumn = new QVBoxLayout(boardBox);
    m_boardColumn->setContentsMargins(0, 0, 0, 0);
    m_boardColumn->setSpacing(8);
    m_boardEmpty = new EmptyState(QString());
    m_boardEmpty->setObjectName(QStringLiteral("laneBoardEmpty"));
    // Stays the first item of the column; fillBoard() adds the cards after it and clears just
    // those.
    m_boardColumn->addWidget(m_boardEmpty);
    m_boardCard = new SectionCard(texts().laneBoard(), boardBox, QString(), m_override);
    m_boardCard->setObjectName(QStringLiteral("laneBoardCard"));

    // Matches.
    auto* matchesBox = new QWidget;
    auto* matchesColumn = new QVBoxLayout(matchesBox);
    matchesColumn->setContentsMargins(0, 0, 0, 0);
    m_matches = new KeyedRowList;
    m_matches->setObjectName(QStringLiteral("leagueMatchList"));
    m_matchesEmpty = new EmptyState(texts().matchesEmpty());
    m_matchesEmpty->setObjectName(QStringLiteral("matchesEmpty"));
    matchesColumn->addWidget(m_matches);
    matchesColumn->addWidget(m_matchesEmpty);
    auto* matchesCard = new SectionCard(texts().leagueMatches(), matchesBox);
    matchesCard->setObjectName(QStringLiteral("leagueMatchesCard"));

    auto* body = new PageBody({summaryCard, m_standingsRow, seasonCard, m_boardCard, matchesCard});
    m_scaffold = new AppScaffold({.context = context(),
                                  .title = m_view.title,
                                  .section = AppSection::setup,
                                  .body = body,
                                  .actions = {m_delete},
                                  .showNavigation = true});
    return m_scaffold;
}

LeagueDetailView LeagueDetailScreen::build()
{
    const AppStore& store = AppScope::read(context());
    // The default night is picked once, and not before the league is in the store; until then a
    // build leaves the choice open. Later builds keep the night, so a refresh doesn't undo what
    // the user selected.
    if (!m_dateChosen && store.leagueById(m_leagueId)) {
        m_selectedDate = LeagueDetailView::initialSelectedDate(store, m_leagueId);
        m_dateChosen = true;
    }
    return LeagueDetailView::build(store, m_leagueId, m_selectedDate, texts());
}

void LeagueDetailScreen::apply(const LeagueDetailView* old, const LeagueDetailView& view)
{
    // Without an old view every section is filled, and the || tests below never touch the null
    // pointer.
    const bool first = !old;
    if (!hasPage())
        setPage(buildPage());
    m_scaffold->appBar()->setTitle(view.title);

    // An entry the view lacks is blanked here and hidden by placeSummary(): with 9 entries the
    // tenth row is empty and out of the grid.
    for (int i = 0; i < m_summaryRows.size(); ++i)
        m_summaryRows[i]->setValue(i < view.summary.size() ? view.summary[i].second : QString());
    placeSummary();
    if (first || old->standings != view.standings)
        fillStandings();
    // The subtitle is compared too because fillLeaders() is what writes it.
    if (first || old->leaderCards != view.leaderCards || old->leadersSubtitle != view.leadersSubtitle)
        fillLeaders();
    if (first || old->chips != view.chips)
        fillChips();
    if (first || old->board != view.board)
        fillBoard();

    // The callbacks give a row's key, build it and write its texts. The built row has no text, and
    // its click handler holds the match id alone, which is also the key, so the same row still
    // serves when the title or subtitle changes.
    m_matches->setRows(
        view.matches, [](const LeagueDetailView::MatchLine& line) { return line.matchId; },
        [this](const LeagueDetailView::MatchLine& line) -> QWidget* {
            auto* row = new ListRow;
            row->setObjectName(QStringLiteral("matchRow-") + line.matchId);
            const QString matchId = line.matchId;
            connect(row, &QAbstractButton::clicked, this, [this, matchId] {
                pushRoute(context(), AppRoutes::gameScoring, {matchId, 0});
            });
            return row;
        },
        [](QWidget* widget, const LeagueDetailView::MatchLine& line) {
            static_cast<ListRow*>(widget)->setTexts(line.title, line.subtitle);
        });
    m_matches->setVisible(!view.matches.isEmpty());
    m_matchesEmpty->setVisible(view.matches.isEmpty());
}

void LeagueDetailScreen::placeSummary()
{
    if (!m_summaryGrid)
        return;
    const int shown = int(m_view.summary.size());
    const int columns = LeagueDetailView::summaryColumns(m_summaryGrid->width());
    // Runs on every resize and every apply(), so it stops unless the column count or the number of
    // entries changed.
    if (columns == m_columns && shown == m_placedRows)
        return;
    m_columns = columns;
    m_placedRows = shown;
    // All rows leave the grid first, hidden ones too, so no cell keeps a row from the former
    // arrangement.
    for (LabelValueRow* row : m_summaryRows)
        m_summaryLayout->removeWidget(row);
    for (int i = 0; i < m_summaryRows.size(); ++i) {
        LabelValueRow* row = m_summaryRows[i];
        row->setVisible(i < shown);
        if (i < shown)
            m_summaryLayout->addWidget(row, i / columns, i % columns);
    }
    // A grid keeps the stretch of columns it no longer uses. Going from 3 columns to 1, columns 1
    // and 2 are set back to 0, or they would still claim width.
    for (int c = 0; c < 3; ++c)
        m_summaryLayout->setColumnStretch(c, c < columns ? 1 : 0);
}

void LeagueDetailScreen::fillStandings()
{
    auto* table = static_cast<QGridLayout*>(m_standingsTable->layout());
    // The cells aren't kept in a member, so they are found as the table's direct children; the
    // header labels are among them and are therefore made anew each time.
    QList<QWidget*> old = m_standingsTable->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    clearLater(old);
    const AppTheme& t = appTheme();
    const QStringList headers{texts().teamColumn(), texts().winsColumn(), texts().tiesColumn(), texts().lossesColumn(),
                              texts().pinsColumn()};
    for (int c = 0; c < headers.size(); ++c) {
        auto* header = plainTextLabel(headers[c]);
        header->setWordWrap(false);
        applyTextStyle(header, t.text.labelLarge.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        table->addWidget(header, 0, c, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    int r = 1;
    for (const LeagueDetailView::Standing& standing : m_view.standings) {
        auto* team = new AppButton(standing.team, AppButton::Kind::text);
        team->setObjectName(QStringLiteral("standingTeam-") + standing.teamId);
        // Copied for the handler, as standing refers into m_view and a later view may replace it.
        const QString teamId = standing.teamId;
        connect(team, &QAbstractButton::clicked, this,
                [this, teamId] { pushRoute(context(), AppRoutes::teamDetail, {teamId}); });
        table->addWidget(team, r, 0, Qt::AlignLeft);
        // Column 0 is the team button; the four values follow in the order of the headers: wins,
        // ties, losses, pins.
        int c = 1;
        for (const QString& value : {standing.wins, standing.ties, standing.losses, standing.pins}) {
            auto* cell = plainTextLabel(value);
            cell->setWordWrap(false);
            applyTextStyle(cell, t.text.bodyMedium);
            table->addWidget(cell, r, c++, Qt::AlignRight | Qt::AlignVCenter);
        }
        ++r;
    }
    m_standingsTable->setVisible(!m_view.standings.isEmpty());
    m_standingsEmpty->setVisible(m_view.standings.isEmpty());
}

void LeagueDetailScreen::fillLeaders()
{
    m_leadersCard->setSubtitle(m_view.leadersSubtitle);
    clearLater(m_leaderCards);
    for (const LeagueDetailView::LeaderCard& card : m_view.leaderCards) {
        QWidget* widget = buildLeagueLeaderCard(card, texts());
        // Columns share the width equally, whatever the texts.
        widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_leaderCards << widget;
    }
    // 0 is never a real column count, so placeLeaders() can't stop early and places the new cards
    // even if the width is unchanged.
    m_leaderColumns = 0;
    placeLeaders();
}

void LeagueDetailScreen::placeLeaders()
{
    // Two cards to a line from 560 px on, each (width - 14) / 2 wide.
    const int width = m_leadersBox->width();
    // At 600 px a card is (600 - 14) / 2 = 293 wide, less than the box, hence two columns; a card
    // as wide as the box means one.
    const int columns = LeagueDetailView::leaderCardWidth(width) < width ? 2 : 1;
    if (columns == m_leaderColumns)
        return;
    m_leaderColumns = columns;
    for (QWidget* card : m_leaderCards)
        m_leadersLayout->removeWidget(card);
    for (int i = 0; i < m_leaderCards.size(); ++i)
        m_leadersLayout->addWidget(m_leaderCards[i], i / columns, i % columns, Qt::AlignTop);
    // Takes the stretch back from column 1 when the cards go into one column.
    for (int c = 0; c < 2; ++c)
        m_leadersLayout->setColumnStretch(c, c < columns ? 1 : 0);
}

void LeagueDetailScreen::fillChips()
{
    // Same nights with the same labels: only the selection moves.
    bool sameNights = m_chips.size() == m_view.chips.size();
    // The sizes are compared first, so i is valid in both lists. The night is compared besides the
    // label because a chip's handlers hold its date: a chip kept for another night with the same
    // label would select the wrong one.
    for (int i = 0; sameNights && i < m_chips.size(); ++i)
        sameNights = m_chips[i]->text() == m_view.chips[i].label
                     && m_chips[i]->property("night").toString() == encodeDate(m_view.chips[i].date);
    if (!sameNights) {
        // clearLater() empties the list it is given, here a copy with another element type, so
        // m_chips has to be cleared as well.
        QList<QWidget*> old(m_chips.begin(), m_chips.end());
        clearLater(old);
        m_chips.clear();
        for (const LeagueDetailView::Chip& chip : m_view.chips) {
            auto* button = new AppChip(chip.label);
            button->setObjectName(QStringLiteral("dateChip-") + dateOnly(chip.date).left(10));
            button->setProperty("night", encodeDate(chip.date));
            const DateTime date = chip.date;
            connect(button, &QAbstractButton::clicked, this, [this, date] { selectDate(date); });
            LongPress::attach(button, [this, date](QPoint) { toggleHoliday(date); });
            m_chipFlow->addWidget(button);
            m_chips << button;
        }
    }
    // Runs for kept and new chips alike; both lists have the same size by now. setChecked doesn't
    // emit clicked, so selectDate() isn't called from here.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(m_view.chips[i].selected);
    m_chipBox->setVisible(!m_view.chips.isEmpty());
    m_chipsEmpty->setVisible(m_view.chips.isEmpty());
}

void LeagueDetailScreen::fillBoard()
{
    const LaneBoardView& board = m_view.board;
    m_boardCard->setSubtitle(board.subtitle);
    m_override->setEnabled(board.overrideEnabled);
    clearLater(m_boardCards);
    for (const LaneBoardView::Card& card : board.cards) {
        QWidget* widget = buildLaneBoardCard(card, texts());
        m_boardColumn->addWidget(widget);
        m_boardCards << widget;
    }
    m_boardEmpty->setMessage(board.emptyText);
    m_boardEmpty->setVisible(board.cards.isEmpty());
}

// ---- Handlers ---------------------------------------------------------------

void LeagueDetailScreen::selectDate(const DateTime& date)
{
    m_selectedDate = date;
    // Set as well, or the next build could replace the pick by the default night.
    m_dateChosen = true;
    refresh();
    // A tap on the selected chip unchecked it; the view did not change.
    for (int i = 0; i < m_chips.size() && i < m_view.chips.size(); ++i)
        m_chips[i]->setChecked(m_view.chips[i].selected);
}

void LeagueDetailScreen::toggleHoliday(const DateTime& date)
{
    const std::optional<League> league = AppScope::read(context()).leagueById(m_leagueId);
    if (!league)
        return;
    // The state before the change is passed on, because the notice has to tell whether the holiday
    // was set or cleared.
    run(QStringLiteral("toggleHoliday"), toggleHolidayTask(date, league->skipDates.contains(dateOnly(date))),
        Failure::refusalsOnly());
}

// Values, not references: the coroutine may resume after the handler has returned and its locals
// are gone.
QCoro::Task<> LeagueDetailScreen::toggleHolidayTask(DateTime date, bool wasHoliday)
{
    co_await guard(AppScope::read(context()).toggleHoliday(m_leagueId, date));
    // Reached after the awaited change; an exception from it would leave the coroutine before the
    // notice.
    notify(wasHoliday ? texts().holidayCleared() : texts().holidayMarked());
}

void LeagueDetailScreen::advanceWeek()
{
    run(QStringLiteral("advanceWeek"), AppScope::read(context()).advanceWeek(m_leagueId), Failure::refusalsOnly());
}

void LeagueDetailScreen::editAssignments()
{
    const std::optional<League> league = AppScope::read(context()).leagueById(m_leagueId);
    // Applies the rule of the disabled button here as well: on a holiday no override dialog opens.
    if (!league || m_view.board.holiday)
        return;
    // The night is copied now, so the assignments are saved for it even if another chip is
    // selected while the dialog is open.
    run(QStringLiteral("editAssignments"), editAssignmentsTask(*league, m_selectedDate), Failure::refusalsOnly());
}

QCoro::Task<> LeagueDetailScreen::editAssignmentsTask(League league, DateTime date)
{
    AppStore& store = AppScope::read(context());
    const QList<Team> teams = store.teamsForLeague(league.id);
    // 6 teams on 12 lanes want 3 rows, within the 6 lane pairs, and get 3. A current pairing on a
    // lane pair beyond the last row doesn't enter the dialog.
    const QList<AssignmentDraft> rows = overrideDrafts(store.assignmentsForDate(league, date),
                                                       overrideRowCount(int(teams.size()), store.club().numberOfLanes));
    const QString day = dateOnly(date);
    const std::optional<QList<LaneAssignment>> saved =
        co_await guard(askLaneAssignments(context().overlay, l10n(), rows, teams, day));
    // No value means cancelled or dismissed, which saves nothing; otherwise all rows are saved,
    // those with open sides included.
    if (!saved)
        co_return;
    co_await guard(AppScope::read(context()).saveLaneAssignments(*saved, date, league.id));
}

void LeagueDetailScreen::confirmDeleteLeague()
{
    const AppStore& store = AppScope::read(context());
    const std::optional<League> league = store.leagueById(m_leagueId);
    if (!league)
        return;
    // The name and the counts are taken now: the dialog shows them, and the notice needs the name
    // after the league has been deleted.
    run(QStringLiteral("confirmDeleteLeague"),
        deleteTask(*league, store.leagueDisplayName(*league), int(store.teamsForLeague(m_leagueId).size()),
                   int(store.matchesForLeague(m_leagueId).size())),
        Failure::refusalsOnly());
}

QCoro::Task<> LeagueDetailScreen::deleteTask(League league, QString name, int teams, int matches)
{
    ModalOverlay* overlay = context().overlay;
    // Without an overlay nobody can confirm, so nothing is deleted.
    if (!overlay)
        co_return;
    auto* dialog = new PinDialog(&AppScope::read(context()),
                                 {.title = texts().deleteLeague(),
                                  .fieldLabel = l10n().table<ShellTexts>().adminPinLabel(),
                                  .confirmLabel = texts().deleteAnswer(),
                                  .cancelLabel = l10n().table<CommonTexts>().cancel()},
                                 kDeleteDialogWidth);
    dialog->setObjectName(QStringLiteral("deleteLeagueDialog"));
    auto* heading = plainTextLabel(texts().deleteHeading(name), QStringLiteral("deleteHeading"));
    heading->setFixedWidth(kDeleteDialogWidth);
    applyTextStyle(heading, appTheme().text.titleSmall.withWeight(700));
    auto* explanation = plainTextLabel(texts().deleteExplanation(teams, matches), QStringLiteral("deleteExplanation"));
    explanation->setFixedWidth(kDeleteDialogWidth);
    applyTextStyle(explanation, appTheme().text.bodyMedium);
    // Positions 0 and 1 put the texts above what the PIN dialog already has in its body.
    dialog->body()->insertWidget(0, heading);
    dialog->body()->insertWidget(1, explanation);
    // Enter in the PIN field deletes, as the button does.
    if (auto* confirmButton = dialog->findChild<QAbstractButton*>(QStringLiteral("unlockButton"))) {
        confirmButton->setObjectName(QStringLiteral("confirmButton"));
        connect(dialog->pinField(), &QLineEdit::returnPressed, confirmButton, &QAbstractButton::click);
    }
    const QVariant answer = co_await guard(overlay->show(dialog, ModalKind::dialog, QVariant()));
    // The type decides, not the text: an answer that holds no QString, such as an invalid
    // QVariant, leaves the league as it is.
    if (answer.typeId() != QMetaType::QString)
        co_return;
    // The page closes itself before the notice: keep the notice host now.
    QPointer<NoticeHost> notices = context().notices;
    co_await guard(AppScope::read(context()).deleteLeague(league.id));
    // Comes after the delete, so the page stays open if that throws.
    if (Navigator* navigator = context().navigator)
        navigator->popPage(this);
    // A QPointer turns null if the host was destroyed during the delete, hence the test at this
    // point.
    if (notices)
        notices->showNotice(texts().leagueDeleted(name));
}

} // namespace velmora
