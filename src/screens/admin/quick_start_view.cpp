/*
 * Turns the store's active leagues into the cards of the start page, and into the batches of a
 * start-all run. Both paths walk the same sorted league list and take their date from the same
 * QuickStartDates, so a batch starts the date its card shows. Asking for a date can also store
 * one, which is why both take the dates by mutable reference.
 */
#include "screens/admin/quick_start_view.h"

#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/match_setup_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"

namespace velmora {

QList<League> quickStartLeagues(const AppStore& store)
{
    QList<League> leagues;
    for (const League& league : store.leagues())
        if (league.isActive)
            leagues << league;
    // Stable, so leagues that match in season and name, ignoring case, keep the store's order.
    std::stable_sort(leagues.begin(), leagues.end(), [](const League& a, const League& b) {
        const int season = a.season.compare(b.season, Qt::CaseInsensitive);
        if (season != 0)
            return season < 0;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return leagues;
}

// A stored choice counts only while it is still among the league's playable dates. Once the
// schedule drops it, the recommended date replaces it, or the first playable one if there is no
// recommendation. A league without playable dates gets nullopt and nothing is stored.
std::optional<DateTime> QuickStartDates::selectedFor(const AppStore& store, const League& league)
{
    const QList<DateTime> dates = buildPlayableLeagueDates(league);
    if (dates.isEmpty())
        return std::nullopt;
    const auto stored = m_dates.constFind(league.id);
    if (stored != m_dates.constEnd()
        && std::any_of(dates.begin(), dates.end(), [&](const DateTime& d) { return sameDate(d, *stored); }))
        return *stored;
    const DateTime chosen = store.recommendedQuickStartDateForLeague(league).value_or(dates.first());
    m_dates.insert(league.id, chosen);
    return chosen;
}

QuickStartView buildQuickStartView(const AppStore& store, QuickStartDates& dates, bool busy,
                                   const AppLocalizations& texts)
{
    const auto& setup = texts.table<MatchSetupTexts>();
    QuickStartView view;
    for (const League& league : quickStartLeagues(store)) {
        QuickStartCardView card;
        card.leagueId = league.id;
        card.title = store.leagueDisplayName(league);
        card.subtitle = setup.quickStartLeagueSubtitle(league.season, league.currentWeek, league.totalWeeks,
                                                       formatStoredTime(league.startTime));
        card.datesEnabled = !busy;
        const std::optional<DateTime> selected = dates.selectedFor(store, league);
        card.hasDates = selected.has_value();
        if (!selected) {
            card.message = setup.noPlayableScheduledDates();
            view.cards << card;
            continue;
        }
        const QList<DateTime> playable = buildPlayableLeagueDates(league);
        // The label counts from 1, so the third playable date is numbered 3.
        for (int i = 0; i < playable.size(); ++i)
            card.dates << QuickStartDateItem{setup.scheduledDateItem(formatShortDate(playable[i]), i + 1),
                                             dateOnly(playable[i])};
        card.dateValue = dateOnly(*selected);

        for (const LaneAssignment& assignment : store.assignmentsForDate(league, *selected))
            if (assignment.team1Id && assignment.team2Id)
                ++card.scheduled;
        const QList<LaneAssignment> ready = store.startableAssignmentsForDate(league, *selected);
        card.ready = int(ready.size());
        // With 5 matchups that have both teams and 3 of them startable, 2 count as already
        // started. The clamp keeps the figure at 0 if the ready list is the longer one.
        card.alreadyStarted = std::max(0, card.scheduled - card.ready);
        for (const LaneAssignment& assignment : ready)
            card.readyRows << QuickStartMatchupView{
                setup.laneMatchupTitle(formatLanePair(assignment.lanePair)),
                texts.table<TabletTexts>().teamsVersus(store.teamName(assignment.team1Id),
                                                       store.teamName(assignment.team2Id))};
        if (card.scheduled == 0)
            card.message = setup.noScheduledMatchups();
        else if (card.ready == 0)
            card.message = setup.nothingReadyOnDate();
        card.startLabel = setup.startCountMatches(card.ready);
        card.startEnabled = !busy && card.ready > 0;
        view.cards << card;
    }
    // Asks for a card, not for a ready match, so quickStartBatches() can still come back empty
    // after this was enabled.
    view.startAllEnabled = !busy && !view.cards.isEmpty();
    return view;
}

QList<QuickStartBatch> quickStartBatches(const AppStore& store, QuickStartDates& dates)
{
    QList<QuickStartBatch> batches;
    for (const League& league : quickStartLeagues(store)) {
        const std::optional<DateTime> date = dates.selectedFor(store, league);
        if (!date)
            continue;
        // Leagues with nothing to start are left out, so a batch has a ready count of at least 1.
        const int ready = int(store.startableAssignmentsForDate(league, *date).size());
        if (ready > 0)
            batches << QuickStartBatch{league, *date, ready};
    }
    return batches;
}

} // namespace velmora
