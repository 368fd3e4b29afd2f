/*
 * Builds the dashboard's lasting widgets once and refills the parts whose data changed. The
 * constructor creates the cards with empty row layouts; build() takes a DashboardView from the
 * store, and apply() compares it with the previous one and hands changed parts to showTonight,
 * showMatches and showSteps, which clear their rows and create new ones. Clicks either push a
 * route or start quickStartTask or closeTask, which ask for confirmation before they call the
 * store. m_quickStarting spans the question and the start, so a second quick start cannot begin in
 * between.
 */
#include "screens/admin/dashboard_screen.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "l10n/common_texts.h"
#include "l10n/match_setup_texts.h"
#include "l10n/shell_texts.h"
#include "l10n/tablet_texts.h"
#include "models/date_time.h"
#include "screens/admin/dashboard_card_area.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/network_problems.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "utils/schedule_utils.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"
#include "widgets/host_link_indicator.h"
#include "widgets/layout_helpers.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/panels.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// One match of the live or completed list: lane chip, teams over league,
// an optional button and a chevron; a tap anywhere else opens the match.
class MatchRow : public QWidget {
public:
    // The action may be null, and then the row has no button. A given button becomes a child of
    // the row through the row's layout.
    MatchRow(const DashboardMatchView& match, AppButton* action, std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("dashboardMatch-") + match.matchId);
        setCursor(Qt::PointingHandCursor);
        auto* chip = new AppChip(match.lanes);
        chip->setObjectName(QStringLiteral("laneChip"));
        // Lets a tap on the chip fall through to the row, whose release handler opens the match.
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* title = new QLabel(match.title);
        title->setObjectName(QStringLiteral("matchTitle"));
        auto* subtitle = new QLabel(match.subtitle);
        subtitle->setObjectName(QStringLiteral("matchSubtitle"));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        auto* chevron = new MaterialIconView(MaterialIcon::chevronRight, 22, QColor());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(12);
        row->addWidget(chip, 0, Qt::AlignVCenter);
        // The stretch gives the spare width to the texts, which keeps the button and the chevron
        // at the right edge.
        row->addLayout(texts, 1);
        if (action)
            row->addWidget(action, 0, Qt::AlignVCenter);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        // The chevron is created without a valid colour and gets its colour here. The captured
        // widgets are children of the row that is passed along as the owner of the callback.
        followTheme(this, [title, subtitle, chevron] {
            const AppTheme& t = appTheme();
            applyTextStyle(title, t.text.titleMedium.withWeight(700));
            applyTextStyle(subtitle, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
            chevron->setColor(t.role(&MaterialScheme::onSurfaceVariant));
        });
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The position is checked because a release also arrives after a press was dragged off the
        // row; letting go outside opens nothing. A click on the action button is handled by the
        // button and does not count as a tap on the row.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// One step of the checklist: its mark, its label and, while not done, "Open".
class StepRow : public QWidget {
public:
    // The open button may be null, as it is for a finished step. In the choice of the mark, done
    // is tested before next, so a finished step shows the check whatever next says.
    StepRow(const SetupStepView& step, AppButton* open) : m_next(step.next)
    {
        setObjectName(QStringLiteral("setupStep"));
        auto* mark = new MaterialIconView(step.done   ? MaterialIcon::checkCircle
                                          : step.next ? MaterialIcon::radioChecked
                                                      : MaterialIcon::radioUnchecked,
                                          22, QColor());
        auto* label = new QLabel(step.label);
        label->setObjectName(QStringLiteral("setupStepLabel"));
        label->setWordWrap(true);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 6, 6);
        row->setSpacing(10);
        row->addWidget(mark, 0, Qt::AlignVCenter);
        row->addWidget(label, 1);
        if (open)
            row->addWidget(open, 0, Qt::AlignVCenter);
        // Copied out because the callback can run again on a later theme change, when the step
        // passed in by reference may be gone.
        const bool done = step.done;
        const bool next = step.next;
        followTheme(this, [mark, label, done, next] {
            const AppTheme& t = appTheme();
            if (done) {
                mark->setColor(QColor(0x2E, 0x7D, 0x32));
                applyTextStyle(label, t.text.bodyLarge.withColor(t.role(&MaterialScheme::outline)));
                // The strike-out is added to the label's font after the text style is applied; in
                // the other order the style could replace it.
                QFont font = label->font();
                font.setStrikeOut(true);
                label->setFont(font);
            } else {
                mark->setColor(next ? t.primary : t.role(&MaterialScheme::outline));
                applyTextStyle(label, next ? t.text.bodyLarge.withWeight(700) : t.text.bodyLarge);
            }
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The tinted background belongs to the next step alone. Its colour is read while painting,
        // so a repaint is enough to pick up a new theme.
        if (!m_next)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor fill = appTheme().primary;
        fill.setAlphaF(0.10);
        p.setBrush(fill);
        // The half pixel inset on each side keeps the smoothed edge inside the widget, where it
        // would otherwise be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    bool m_next;
};

} // namespace

DashboardScreen::DashboardScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    const auto& shell = l10n().table<ShellTexts>();
    setObjectName(QStringLiteral("dashboardScreen"));

    // Created without a fill colour; the theme callback at the end of the constructor sets it to
    // the primary colour.
    auto* tonight = new RoundedPanel(QColor(), Qt::transparent, 20);
    tonight->setObjectName(QStringLiteral("tonightCard"));
    m_tonightCard = tonight;
    m_tonightHeading = new QLabel;
    m_tonightHeading->setObjectName(QStringLiteral("tonightHeading"));
    auto* tonightLayout = new QVBoxLayout(tonight);
    tonightLayout->setContentsMargins(20, 18, 20, 18);
    tonightLayout->setSpacing(12);
    tonightLayout->addWidget(m_tonightHeading);
    // columnOf hands back the box and, through its last argument, the layout inside it. The screen
    // keeps that layout so that showTonight can refill the rows while the heading above them
    // stays.
    QWidget* tonightBody = columnOf({}, 12, &m_tonightRows);
    tonightLayout->addWidget(tonightBody);

    m_noLive = new EmptyState(texts().noMatchesLiveNow());
    m_noLive->setObjectName(QStringLiteral("noLiveMatches"));
    // Two nested columns: the match rows get an inner one of their own, so clearing m_liveRows
    // leaves the m_noLive label next to it untouched.
    QVBoxLayout* liveColumn = nullptr;
    QWidget* liveBox = columnOf({}, 4, &liveColumn);
    liveColumn->addWidget(columnOf({}, 4, &m_liveRows));
    liveColumn->addWidget(m_noLive);
    m_liveCard = new SectionCard(texts().liveNowTitle(), liveBox);
    m_liveCard->setObjectName(QStringLiteral("liveNowCard"));

    m_closeAll = new AppButton(texts().closeAll(), AppButton::Kind::text);
    m_closeAll->setObjectName(QStringLiteral("closeAllButton"));
    m_completedCard = new SectionCard(texts().completedTitle(), columnOf({}, 4, &m_completedRows),
                                      texts().finalResultsOnTvs(), m_closeAll);
    m_completedCard->setObjectName(QStringLiteral("completedCard"));

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("setupProgress"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    // Nested for the same reason as the live card: showSteps clears m_stepRows, and the progress
    // bar must outlast that.
    QVBoxLayout* checklistColumn = nullptr;
    QWidget* checklistBox = columnOf({}, 10, &checklistColumn);
    checklistColumn->addWidget(m_progress);
    checklistColumn->addWidget(columnOf({}, 4, &m_stepRows));
    m_checklistCard = new SectionCard(texts().finishSettingUp(), checklistBox, QString());
    m_checklistCard->setObjectName(QStringLiteral("setupChecklist"));

    // The order of the arguments matters: the area finds the cards by position when it arranges
    // them, with the checklist last.
    m_area = new DashboardCardArea(m_tonightCard, m_liveCard, m_completedCard, m_checklistCard);

    auto* shortcuts = new QWidget;
    auto* shortcutRow = new QHBoxLayout(shortcuts);
    shortcutRow->setContentsMargins(0, 0, 0, 0);
    shortcutRow->setSpacing(8);
    const struct {
        QString label;
        MaterialIcon icon;
        QString route;
        const char* name;
    } links[] = {{shell.leaguesTitle(), MaterialIcon::emojiEvents, AppRoutes::leagues, "leaguesShortcut"},
                 {shell.bowlersTitle(), MaterialIcon::person, AppRoutes::players, "bowlersShortcut"},
                 {shell.deviceSetupTitle(), MaterialIcon::devices, AppRoutes::devices, "deviceSetupShortcut"}};
    for (const auto& link : links) {
        auto* button = new AppButton(link.label, AppButton::Kind::text);
        button->setObjectName(QString::fromLatin1(link.name));
        button->setLeadingIcon(link.icon);
        // The links array ends with the constructor, so the click handler holds its own copy of
        // the route.
        const QString route = link.route;
        connect(button, &QPushButton::clicked, this, [this, route] { pushRoute(this->context(), route); });
        shortcutRow->addWidget(button);
    }
    shortcutRow->addStretch(1);

    // Above the cards: a club finds out here, not when the first tablet
    // cannot pair.
    m_networkNotice = new NetworkProblemNotice(context);
    auto* body = new PageBody({m_networkNotice, m_area, shortcuts});
    auto* tracked = new DeviceActivityTracker(DeviceActivity::dashboard, std::nullopt, body, activityReporter(context));
    m_scaffold = new AppScaffold({.context = context,
                                  .title = l10n().table<CommonTexts>().appTitle(),
                                  .section = AppSection::home,
                                  .body = tracked,
                                  .showNavigation = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // Styles the widgets that last as long as the screen. The rows made on a refill are not
    // captured here, since a later refill deletes them and would leave dangling pointers.
    followTheme(this, [this, tonight] {
        const AppTheme& t = appTheme();
        tonight->setColors(t.primary, Qt::transparent);
        applyTextStyle(m_tonightHeading, t.text.labelLarge.withWeight(800).withColor(withOpacity(Qt::white, 0.85)));
        // The radius of 4 is half the bar's fixed height of 8, which makes its ends fully round.
        m_progress->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 4px; background: %1; }"
                                                 "QProgressBar::chunk { border-radius: 4px; background: %2; }")
                                      .arg(t.role(&MaterialScheme::surfaceContainerHighest).name(), t.primary.name()));
    });
    // Without a match id, closeTask words its question for all finished matches and calls
    // closeAllMatchesOnTvs.
    connect(m_closeAll, &QPushButton::clicked, this, [this] { closeOnTvs(std::nullopt); });
}

bool DashboardScreen::isTwoColumns() const
{
    return m_area->twoColumns();
}

DashboardView DashboardScreen::build()
{
    // "Now" is read once per build: the quick start window and tonight's leagues.
    return buildDashboardView(AppScope::read(context()), AppScope::read(context()).now(), l10n());
}

// There is no old view on the first call, so each part is filled then. Later each part is compared
// by itself: a change in the live list, for example, recreates the live rows but leaves the
// buttons of the tonight card in place. The visibility flags are cheap to set and are passed on
// without a comparison.
void DashboardScreen::apply(const DashboardView* old, const DashboardView& view)
{
    if (!old || view.tonightHeading != old->tonightHeading || view.tonight != old->tonight)
        showTonight(view);
    if (!old || view.live != old->live) {
        showMatches(m_liveRows, view.live, false, false);
        // The empty text depends on the same list as the rows, so it needs updating just when they
        // do.
        m_noLive->setVisible(view.live.isEmpty());
    }
    // canClose is compared as well because it decides whether the rows carry a close button, even
    // when the results themselves are the same.
    if (!old || view.finalResults != old->finalResults || view.canClose != old->canClose)
        showMatches(m_completedRows, view.finalResults, true, view.canClose);
    m_completedCard->setVisible(!view.finalResults.isEmpty());
    m_closeAll->setVisible(view.showCloseAll);
    // The subtitle and the progress value are refreshed along with the steps and not compared
    // separately, so this relies on both following from the step list.
    if (!old || view.steps != old->steps)
        showSteps(view);
    m_checklistCard->setVisible(!view.allStepsDone);
    m_networkNotice->setProblems(view.networkProblems);
    // Comes on each update, also when nothing changed; the area returns early if its shape stays
    // the same.
    m_area->setAllStepsDone(view.allStepsDone);
}

// Rebuilds the rows below the heading in one of two shapes: with no league tonight, two lines of
// text and a filled new match button; otherwise one block per league and a tonal new match button
// at the end.
void DashboardScreen::showTonight(const DashboardView& view)
{
    m_tonightHeading->setText(view.tonightHeading);
    clearLayout(m_tonightRows);
    // The text sits on the card's primary fill, so the style's own colour is replaced by white.
    const auto white = [](QLabel* label, const AppTextStyle& style) {
        applyTextStyle(label, style.withColor(Qt::white));
    };
    const AppTheme& t = appTheme();
    // Called once on either path, so the card holds a single new match button; the caller picks
    // the kind that suits the rest of the card.
    const auto newMatchButton = [this](AppButton::Kind kind) {
        auto* button = new AppButton(l10n().table<ShellTexts>().newMatchTitle(), kind);
        button->setObjectName(QStringLiteral("newMatchButton"));
        connect(button, &QPushButton::clicked, this, [this] { pushRoute(context(), AppRoutes::newMatch); });
        return button;
    };
    if (view.tonight.isEmpty()) {
        auto* none = new QLabel(texts().noLeagueNightToday());
        none->setObjectName(QStringLiteral("noLeagueNight"));
        auto* line = new QLabel(texts().openMatchWheneverLine());
        line->setWordWrap(true);
        white(none, t.text.titleLarge.withWeight(800));
        white(line, t.text.bodyMedium);
        m_tonightRows->addWidget(none);
        m_tonightRows->addWidget(line);
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 0);
        rowLayout->addWidget(newMatchButton(AppButton::Kind::filled));
        rowLayout->addStretch(1);
        m_tonightRows->addWidget(row);
        // Leaves before the league blocks and the second new match button are added.
        return;
    }
    for (const TonightLeagueView& league : view.tonight) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("tonightLeague-") + league.leagueId);
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(6);
        auto* blockRow = new QHBoxLayout;
        blockColumn->addLayout(blockRow);
        blockRow->setContentsMargins(0, 0, 0, 0);
        blockRow->setSpacing(12);
        auto* title = new QLabel(league.title);
        title->setObjectName(QStringLiteral("tonightLeagueTitle"));
        title->setWordWrap(true);
        auto* week = new QLabel(league.weekLine);
        week->setObjectName(QStringLiteral("tonightLeagueWeek"));
        white(title, t.text.titleLarge.withWeight(800));
        white(week, t.text.bodyMedium);
        auto* texts2 = new QVBoxLayout;
        texts2->setSpacing(2);
        texts2->addWidget(title);
        texts2->addWidget(week);
        blockRow->addLayout(texts2, 1);
        auto* start = new AppButton(league.buttonLabel, AppButton::Kind::filled);
        start->setObjectName(QStringLiteral("quickStartButton"));
        start->setLeadingIcon(MaterialIcon::playArrow);
        // A league that cannot be started keeps its button, greyed out, so the layout of the block
        // stays the same.
        start->setEnabled(league.startEnabled);
        // The handler keeps the id, not the view entry, which may be gone by the time of the
        // click. quickStartMatches then looks up the league as it is at that moment.
        const QString leagueId = league.leagueId;
        connect(start, &QPushButton::clicked, this, [this, leagueId] { quickStartMatches(leagueId); });
        blockRow->addWidget(start, 0, Qt::AlignVCenter);
        // The reason goes into the block's outer column, below the title and the button, so its
        // wrapped text can use the full width of the block.
        if (!league.reason.isEmpty()) {
            auto* reason = new QLabel(league.reason);
            reason->setObjectName(QStringLiteral("quickStartReason"));
            reason->setWordWrap(true);
            reason->setAlignment(Qt::AlignRight);
            applyTextStyle(reason, t.text.bodyMedium.withColor(withOpacity(Qt::white, 0.85)));
            blockColumn->addWidget(reason);
        }
        m_tonightRows->addWidget(block);
    }
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // A text button in the primary colour would vanish on this card's
    // primary fill: the tonal one keeps it readable.
    rowLayout->addWidget(newMatchButton(AppButton::Kind::tonal));
    rowLayout->addStretch(1);
    m_tonightRows->addWidget(row);
}

// Fills either match list. For the live list finalResults is false, which leaves out the close
// buttons whatever canClose says and makes a tap open the scoring page instead of the summary.
void DashboardScreen::showMatches(QVBoxLayout* rows, const QList<DashboardMatchView>& matches, bool finalResults,
                                  bool canClose)
{
    clearLayout(rows);
    for (const DashboardMatchView& match : matches) {
        // Both handlers below outlive the loop and possibly the view, so they capture this copy of
        // the id.
        const QString matchId = match.matchId;
        AppButton* close = nullptr;
        if (finalResults && canClose) {
            close = new AppButton(texts().closeMatch(), AppButton::Kind::filled);
            close->setObjectName(QStringLiteral("closeMatchButton"));
            close->setLeadingIcon(MaterialIcon::tvOff);
            connect(close, &QPushButton::clicked, this, [this, matchId] { closeOnTvs(matchId); });
        }
        // A null close button is fine here: the row then shows just the chip, the texts and the
        // chevron.
        rows->addWidget(new MatchRow(match, close, [this, matchId, finalResults] {
            if (finalResults)
                openFinalResult(matchId);
            else
                pushRoute(context(), AppRoutes::gameScoring, {matchId, 0});
        }));
    }
}

void DashboardScreen::showSteps(const DashboardView& view)
{
    m_checklistCard->setSubtitle(view.stepsSubtitle);
    // The range is set before the value because QProgressBar ignores a value outside its range.
    // With 5 steps and 3 done the bar runs from 0 to 5 and stands at 60 percent; growing from 3
    // steps to 5 with 4 done would lose the 4 in the other order.
    m_progress->setRange(0, int(view.steps.size()));
    m_progress->setValue(view.stepsDone);
    clearLayout(m_stepRows);
    for (const SetupStepView& step : view.steps) {
        AppButton* open = nullptr;
        // A finished step gets no button, and its row is given a null pointer instead.
        if (!step.done) {
            open = new AppButton(texts().openStep(), AppButton::Kind::text);
            open->setObjectName(QStringLiteral("openStepButton"));
            const QString route = step.route;
            connect(open, &QPushButton::clicked, this, [this, route] { pushRoute(context(), route); });
        }
        m_stepRows->addWidget(new StepRow(step, open));
    }
}

void DashboardScreen::openFinalResult(const QString& matchId)
{
    pushRoute(context(), AppRoutes::matchSummary, {matchId});
}

void DashboardScreen::quickStartMatches(const QString& leagueId)
{
    // Drops a click that comes while an earlier quick start is still asking or starting.
    if (m_quickStarting)
        return;
    // The league may have been removed since the button was drawn; the click then does nothing.
    const std::optional<League> league = AppScope::read(context()).leagueById(leagueId);
    if (!league)
        return;
    // Set after the lookup, so that a missing league cannot leave the flag on, and before the task
    // runs, so that a second click finds it set. From here on quickStartTask has to clear it.
    m_quickStarting = true;
    run(QStringLiteral("quickStartMatches"), quickStartTask(*league), Failure::notice(texts().couldNotStartMatches()));
}

// Takes the league by value: the task can be suspended long after the caller's local copy is gone,
// and it needs the league again after the question is answered.
QCoro::Task<> DashboardScreen::quickStartTask(League league)
{
    AppStore& store = AppScope::read(context());
    // Read once and used both to find the ready assignments and to start them. If the question
    // appears at 23:59 and is answered at 00:01, the start still uses the time for which the
    // matchups were listed.
    const DateTime now = store.now();
    const QList<LaneAssignment> ready = store.startableAssignmentsForDate(league, now);
    // The button reflects the last view, so there may be nothing left to start at the moment of
    // the click. The flag is cleared before the notice, as on the other ways out below.
    if (ready.isEmpty()) {
        m_quickStarting = false;
        notify(texts().noMatchupsReadyToday());
        co_return;
    }
    const QString name = store.leagueDisplayName(league);
    // One line for the question, one for each matchup and one for the lineups: 3 ready assignments
    // make a message of 5 lines.
    QStringList lines{texts().startTonightQuestion(int(ready.size()), name)};
    for (const LaneAssignment& assignment : ready)
        lines << texts().lanesMatchupLine(formatLanePair(assignment.lanePair), store.teamName(assignment.team1Id),
                                          store.teamName(assignment.team2Id));
    lines << texts().lineupsAutoFilled();
    ConfirmOptions question{.title = texts().startAllMatchesTitle(),
                            .message = lines.join(QLatin1Char('\n')),
                            .confirmLabel = texts().startAction(),
                            .cancelLabel = l10n().table<CommonTexts>().cancel()};
    const bool yes = co_await guard(confirm(context().overlay, std::move(question)));
    // Declining must clear the flag too, or quickStartMatches would ignore later clicks.
    if (!yes) {
        m_quickStarting = false;
        co_return;
    }
    // attempt hands a failure back in started.error instead of throwing it here, so the flag is
    // cleared after a failed start as well as after a good one.
    const Attempt<int> started = co_await guard(attempt(store.quickStartLeagueMatches(league, now)));
    // A failed start leaves the page ready for the next one and is shown by the runner.
    m_quickStarting = false;
    if (started.error)
        std::rethrow_exception(started.error);
    // Read after the error check, because a failed start has no count to show. A count of zero is
    // not an error and gets a message of its own.
    const int count = *started.value;
    notify(count == 0 ? texts().noNewMatchesStarted() : texts().matchesStartedFor(count, name));
}

// Used by the close button of a single match and by the one for all matches. A failure is only
// logged, unlike a failed quick start, which shows a notice.
void DashboardScreen::closeOnTvs(const std::optional<QString>& matchId)
{
    run(QStringLiteral("closeOnTvs"), closeTask(matchId), Failure::logOnly());
}

// Takes the id by value, since the reference that closeOnTvs receives may point to a temporary
// that is gone when the task resumes after the question.
QCoro::Task<> DashboardScreen::closeTask(std::optional<QString> matchId)
{
    AppStore& store = AppScope::read(context());
    QString message;
    // This wording serves the question about all matches; a single match replaces it with its own
    // lanes.
    QString lanes = texts().everyLaneShowingFinal();
    if (matchId) {
        const std::optional<LeagueMatch> match = store.matchById(*matchId);
        // A match that the store no longer knows ends the task before a question is shown.
        if (!match)
            co_return;
        lanes = matchLanesLabel(*match).toLower();
        // For a single match the teams come first, then a blank line, then the text shared by both
        // cases.
        message = l10n().table<TabletTexts>().teamsVersus(store.matchTeamName(*match, match->team1Id),
                                                          store.matchTeamName(*match, match->team2Id))
                  + QStringLiteral("\n\n");
    }
    message += texts().closeOnTvsMessage(lanes);
    ConfirmOptions question{.title = matchId ? texts().closeThisMatchTitle() : texts().closeAllFinishedTitle(),
                            .message = message,
                            .confirmLabel = matchId ? texts().closeMatch() : texts().closeAll(),
                            .cancelLabel = texts().keepShowing()};
    const bool yes = co_await guard(confirm(context().overlay, std::move(question)));
    if (!yes)
        co_return;
    // Makes the same choice as the title and the confirm label above, so what is closed matches
    // what was asked. The id is the one from the click, even if the lists were refilled while the
    // question was open.
    if (matchId)
        co_await guard(store.closeMatchOnTvs(*matchId));
    else
        co_await guard(store.closeAllMatchesOnTvs());
}

} // namespace velmora
