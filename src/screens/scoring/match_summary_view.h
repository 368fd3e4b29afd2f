#pragma once
// What the match summary shows, as a plain value: both teams with their
// series totals and result marbles, the detail line and one frame table per
// game. Built from the store's queries; the page renders it.
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

class AppLocalizations;
class AppStore;
struct MatchGame;

enum class SeriesResult { win, loss, tie };

// The outcome of one game for a team against the other, from the two game
// totals; a team without a score in the game counts 0.
SeriesResult gameResultForTeam(const MatchGame& game, const QString& teamId, const QString& otherTeamId);

struct RecapTeamView {
    QString name;
    int seriesTotal = 0;
    QList<SeriesResult> marbles; // the first three games
    bool operator==(const RecapTeamView&) const = default;
};

struct RecapTableRow {
    QString teamName;
    QStringList frames; // six cells; "" where the frame shows nothing
    int total = 0;
    bool won = false; // the win background; neither row on a tie
    bool operator==(const RecapTableRow&) const = default;
};

struct RecapGameView {
    int gameIndex = 0;
    QString title;             // "GAME 1"
    QList<RecapTableRow> rows; // team 1, then team 2
    bool operator==(const RecapGameView&) const = default;
};

struct MatchSummaryView {
    bool found = false;
    QString matchId;
    RecapTeamView team1;
    RecapTeamView team2;
    QString detailLine; // "Tuesday Night • Mar 3, 2026 • Lanes 1-2"
    QList<RecapGameView> games;
    bool operator==(const MatchSummaryView&) const = default;

    static MatchSummaryView from(const AppStore& store, const QString& matchId, const AppLocalizations& texts);

    // The recap sheet's width where the page has room for it; on a narrower
    // page (an upright tablet) it narrows with its frame columns, down to
    // the width that still holds every column's text, and scrolls sideways
    // only below that.
    static constexpr int kSheetWidth = 760;
    static constexpr int kMinSheetWidth = 560;
};

} // namespace velmora
