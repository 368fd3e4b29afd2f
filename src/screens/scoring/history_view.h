#pragma once
// What the match history page shows: the club's lifetime leaders and the
// list of matches under a status filter, as plain values.
#include <QList>
#include <QMetaType>
#include <QString>

#include "models/stats_models.h"

namespace velmora {

class AppStore;
class HistoryTexts;
struct LeagueMatch;

enum class HistoryFilter { all, inProgress, completed };

// One card of the match list.
struct HistoryMatchRow {
    QString matchId;
    QString title;      // "A vs B"
    QString leagueLine; // "league • date"
    QString seriesLine; // "Series: a - b"
    bool completed = false;
    bool operator==(const HistoryMatchRow&) const = default;
};

struct HistoryView {
    QList<LeagueLeaderboardEntry> pinfall;
    QList<LeagueLeaderboardEntry> ringers;
    QList<LeagueLeaderboardEntry> splits;
    HistoryFilter filter = HistoryFilter::all;
    QList<HistoryMatchRow> matches; // the filtered list, in the store's order

    static HistoryView from(const AppStore& store, HistoryFilter filter, const HistoryTexts& texts);
    static HistoryMatchRow rowFor(const AppStore& store, const LeagueMatch& match, const HistoryTexts& texts);
    static bool passes(HistoryFilter filter, const LeagueMatch& match);
    static bool passes(HistoryFilter filter, const HistoryMatchRow& row);

    // The width of one leaderboard card in a section `available` wide.
    static qreal leaderboardCardWidth(qreal available);
    // The entries a card shows: the first 3, or the first 25 when expanded.
    static QList<LeagueLeaderboardEntry> shownEntries(const QList<LeagueLeaderboardEntry>& entries, bool expanded);
    // Whether the card offers its "Show Top 25" / "Show Top 3" toggle.
    static bool hasToggle(const QList<LeagueLeaderboardEntry>& entries) { return entries.size() > 3; }

    bool operator==(const HistoryView&) const = default;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::HistoryMatchRow)
