#include "screens/scoring/history_view.h"

#include "l10n/history_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/date_utils.h"
#include "utils/scoring_utils.h"

namespace velmora {

bool HistoryView::passes(HistoryFilter filter, const LeagueMatch& match)
{
    switch (filter) {
    case HistoryFilter::all: return true;
    case HistoryFilter::inProgress: return match.status != MatchStatus::completed;
    case HistoryFilter::completed: return match.status == MatchStatus::completed;
    }
    return true;
}

bool HistoryView::passes(HistoryFilter filter, const HistoryMatchRow& row)
{
    switch (filter) {
    case HistoryFilter::all: return true;
    case HistoryFilter::inProgress: return !row.completed;
    case HistoryFilter::completed: return row.completed;
    }
    return true;
}

HistoryMatchRow HistoryView::rowFor(const AppStore& store, const LeagueMatch& match, const HistoryTexts& texts)
{
    HistoryMatchRow row;
    row.matchId = match.id;
    row.title = texts.matchTitle(store.matchTeamName(match, match.team1Id), store.matchTeamName(match, match.team2Id));
    const std::optional<DateTime> date = tryParseDate(match.date);
    row.leagueLine = texts.leagueAndDate(store.leagueName(match.leagueId), date ? formatShortDate(date->toLocal()) : match.date);
    row.seriesLine = texts.seriesLine(seriesTotal(match, match.team1Id), seriesTotal(match, match.team2Id));
    row.completed = match.status == MatchStatus::completed;
    return row;
}

HistoryView HistoryView::from(const AppStore& store, HistoryFilter filter, const HistoryTexts& texts)
{
    HistoryView view;
    view.filter = filter;
    view.pinfall = store.lifetimePinfallLeaderboards();
    const PlayerLeaderboards players = store.lifetimePlayerLeaderboards();
    view.ringers = players.ringers;
    view.splits = players.splits;
    for (const LeagueMatch& match : store.displayMatches())
        if (passes(filter, match))
            view.matches.append(rowFor(store, match, texts));
    return view;
}

qreal HistoryView::leaderboardCardWidth(qreal w)
{
    if (w >= 1200)
        return (w - 36) / 4;
    if (w >= 900)
        return (w - 24) / 3;
    if (w >= 600)
        return (w - 12) / 2;
    return w;
}

QList<LeagueLeaderboardEntry> HistoryView::shownEntries(const QList<LeagueLeaderboardEntry>& entries, bool expanded)
{
    return entries.mid(0, expanded ? 25 : 3);
}

} // namespace velmora
