/*
 * Turns the store's current state into one plain DashboardView value that can be compared and
 * drawn without asking the store again. buildDashboardView is the entry: it takes the leagues that
 * play today from tonightsLeagues, asks quickStartReason about those that cannot start, makes the
 * match rows through matchView and counts the done steps from dashboardSetupSteps. The store is
 * read through const references and no state is kept between calls, so a refresh is simply a new
 * build.
 */
#include "screens/admin/dashboard_view.h"

#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/match_setup_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/network_problems.h"
#include "state/app_store.h"
#include "state/quick_start_rules.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"
#include "utils/scoring_utils.h"

namespace velmora {

namespace {

// The values fill DashboardMatchView by position, so their order must follow its fields. The
// subtitle is only the league name here; finished matches get their score added later.
DashboardMatchView matchView(const AppStore& store, const LeagueMatch& match, const AppLocalizations& texts)
{
    return {match.id, matchLanesLabel(match),
            texts.table<TabletTexts>().teamsVersus(store.matchTeamName(match, match.team1Id),
                                                   store.matchTeamName(match, match.team2Id)),
            store.matchLeagueName(match)};
}

} // namespace

QList<SetupStepView> dashboardSetupSteps(const AppStore& store, const AppLocalizations& texts)
{
    const auto& t = texts.table<MatchSetupTexts>();
    // Either one scorer tablet or an admin device that scores matches itself completes the scorer
    // step, so a club without tablets can finish the list.
    const bool scorers = store.scorerTabletCount() >= 1 || store.deviceAccess().adminScoresMatches;
    QList<SetupStepView> steps{
        {t.stepClubDetails(), !store.club().name.trimmed().isEmpty(), AppRoutes::club},
        {t.stepChangeAdminPin(DeviceAccessConfig::defaultAdminPin()), !store.usesDefaultAdminPin(),
         AppRoutes::applicationSettings},
        {t.stepAddLeague(), !store.leagueRecords().empty(), AppRoutes::leagues},
        {t.stepAddTeamsAndBowlers(), !store.teamRecords().empty() && !store.playerRecords().empty(), AppRoutes::teams},
        {t.stepAddScorerTablets(), scorers, AppRoutes::devices},
        {t.stepScorePracticeGame(), !store.matchRecords().empty(), AppRoutes::newMatch.name},
    };
    // Stops at the first open step: with steps 1 and 3 done, step 2 gets next while 4 to 6 stay
    // unmarked. When every step is done, none is marked.
    for (SetupStepView& step : steps)
        if (!step.done) {
            step.next = true;
            break;
        }
    return steps;
}

QList<League> tonightsLeagues(const AppStore& store, const DateTime& now)
{
    QList<League> out;
    for (const League& league : store.leagues()) {
        if (!league.isActive)
            continue;
        const QList<DateTime> dates = buildPlayableLeagueDates(league);
        // One matching date is enough, so a league is added at most once and the order of
        // store.leagues() is kept.
        if (std::any_of(dates.begin(), dates.end(), [&](const DateTime& d) { return sameDate(d, now); }))
            out << league;
    }
    return out;
}

QString quickStartReason(const AppStore& store, const League& league, const DateTime& now,
                         const AppLocalizations& texts)
{
    const MatchSetupTexts& t = texts.table<MatchSetupTexts>();
    int scheduled = 0;
    int started = 0;
    // Only pairs with both teams set count as scheduled. With three pairs, one of them with an
    // open side, scheduled is 2, and two running matches already mean that all have started.
    for (const LaneAssignment& assignment : store.assignmentsForDate(league, now)) {
        if (!assignment.team1Id || !assignment.team2Id)
            continue;
        ++scheduled;
        if (store.leagueMatchOnNight(now, assignment.lanePair, league.id))
            ++started;
    }
    // A night started elsewhere (the league page, a tablet) before the
    // window opens is started all the same: the window is no reason then.
    if (scheduled > 0 && started == scheduled)
        return t.quickStartAllStarted();
    const std::optional<QTime> start = parseTimeString(league.startTime);
    if (!quickstart::isWithinQuickStartWindow(start, now)) {
        const QString shown = formatStoredTime(league.startTime);
        // Outside the window the local time of day picks the text: for a 19:00 start, 15:00 gives
        // the "opens later" text and 23:00 the "closed" one.
        return now.toLocal().time() < *start ? t.quickStartOpensLater(shown) : t.quickStartClosed(shown);
    }
    if (scheduled == 0)
        return t.quickStartNothingScheduled();
    if (!store.startableAssignmentsForDate(league, now).isEmpty())
        return {};
    return t.quickStartWaiting();
}

DashboardView buildDashboardView(const AppStore& store, const DateTime& now, const AppLocalizations& texts)
{
    const auto& t = texts.table<MatchSetupTexts>();
    DashboardView view;
    view.tonightHeading = t.tonightHeading(formatShortDate(now));
    for (const League& league : tonightsLeagues(store, now)) {
        const bool available = store.isQuickStartAvailable(league);
        view.tonight << TonightLeagueView{
            league.id,
            store.leagueDisplayName(league),
            t.leagueWeekLine(league.currentWeek, league.totalWeeks, formatStoredTime(league.startTime)),
            available ? t.startTonightsMatches() : t.notReadyToStart(),
            available,
            available ? QString() : quickStartReason(store, league, now, texts)};
    }
    for (const LeagueMatch& match : store.displayMatches())
        if (match.status != MatchStatus::completed)
            view.live << matchView(store, match, texts);
    for (const LeagueMatch& match : store.matchesShowingFinalResult()) {
        DashboardMatchView row = matchView(store, match, texts);
        // The right side still reads the league name from matchView, then the combined line
        // replaces it.
        row.subtitle =
            t.completedMatchLine(row.subtitle, seriesTotal(match, match.team1Id), seriesTotal(match, match.team2Id));
        view.finalResults << row;
    }
    view.canClose = store.canCloseMatchesOnTvs();
    // With a single final result, closing all would do the same as closing that one.
    view.showCloseAll = view.canClose && view.finalResults.size() > 1;
    view.steps = dashboardSetupSteps(store, texts);
    view.stepsDone =
        int(std::count_if(view.steps.begin(), view.steps.end(), [](const SetupStepView& s) { return s.done; }));
    view.allStepsDone = view.stepsDone == view.steps.size();
    view.stepsSubtitle = t.stepsDone(view.stepsDone, int(view.steps.size()));
    view.networkProblems = clubNetworkProblems(store, texts, ProblemPlace::elsewhere);
    return view;
}

} // namespace velmora
