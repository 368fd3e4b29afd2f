#include "screens/scoring/history_view.h"

#include <QHash>
#include <QTimeZone>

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
    row.leagueLine =
        texts.leagueAndDate(store.leagueName(match.leagueId), date ? formatShortDate(date->toLocal()) : match.date);
    row.seriesLine = texts.seriesLine(seriesTotal(match, match.team1Id), seriesTotal(match, match.team2Id));
    row.completed = match.status == MatchStatus::completed;
    return row;
}

namespace {

// A row made on an earlier refresh with what it was made of. The game list
// is held, so its storage tells an unchanged match: a scored ball gives the
// match a list of its own.
struct MadeHistoryRow {
    MatchStatus status = MatchStatus::inProgress;
    QList<MatchGame> games;
    QString date;
    QString team1Id;
    QString team2Id;
    QString team1;
    QString team2;
    QString league;
    HistoryMatchRow row;
    quint64 pass = 0;

    bool madeFrom(const LeagueMatch& match, const QString& team1_, const QString& team2_, const QString& league_) const
    {
        return status == match.status && games.constData() == match.gameSets.constData()
               && games.size() == match.gameSets.size() && date == match.date && team1Id == match.team1Id
               && team2Id == match.team2Id && team1 == team1_ && team2 == team2_ && league == league_;
    }
};

// The page refreshes on every change of the store, a ball in any live match
// among them, and formatting thousands of rows (dates above all) takes
// longer than a frame: rows whose match and names are the same are kept.
struct MadeHistoryRows {
    QHash<QString, MadeHistoryRow> rows;
    QByteArray timeZone;
    quint64 pass = 0;
};

MadeHistoryRows& madeHistoryRows()
{
    static MadeHistoryRows made;
    return made;
}

} // namespace

HistoryView HistoryView::from(const AppStore& store, HistoryFilter filter, const HistoryTexts& texts)
{
    HistoryView view;
    view.filter = filter;
    view.pinfall = store.lifetimePinfallLeaderboards();
    const PlayerLeaderboards players = store.lifetimePlayerLeaderboards();
    view.ringers = players.ringers;
    view.splits = players.splits;
    MadeHistoryRows& made = madeHistoryRows();
    // Dates show in local time.
    if (const QByteArray zone = QTimeZone::systemTimeZoneId(); zone != made.timeZone) {
        made.rows.clear();
        made.timeZone = zone;
    }
    const quint64 pass = ++made.pass;
    for (const LeagueMatch* match : store.displayMatchRefs()) {
        if (!passes(filter, *match))
            continue;
        QString team1 = store.matchTeamName(*match, match->team1Id);
        QString team2 = store.matchTeamName(*match, match->team2Id);
        QString league = store.leagueName(match->leagueId);
        MadeHistoryRow& row = made.rows[match->id];
        if (row.pass == 0 || !row.madeFrom(*match, team1, team2, league)) {
            row = {match->status,    match->gameSets,   match->date,
                   match->team1Id,   match->team2Id,    std::move(team1),
                   std::move(team2), std::move(league), rowFor(store, *match, texts)};
        }
        row.pass = pass;
        view.matches.append(row.row);
    }
    // Rows of matches no longer listed go.
    made.rows.removeIf([pass](const auto& entry) { return entry.value().pass != pass; });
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
