#pragma once
// What the league page shows, built from the store for one league id and
// the selected league night: the summary, standings, leaders, the season's
// date chips, the lane board of the night and the league's matches.
#include <QList>
#include <QString>
#include <utility>

#include "models/date_time.h"
#include "models/stats_models.h"
#include "screens/admin/lane_assignment_view.h"

namespace velmora {

class AppStore;
class LeagueTexts;

// The sample boards shown while a league has no completed-match rows.
const LeagueLeaderboards& previewLeagueLeaderboards();

struct LeagueDetailView {
    struct Standing {
        QString teamId;
        QString team; // "3 - Pin Pals"
        QString wins, ties, losses, pins;
        bool operator==(const Standing&) const = default;
    };
    struct LeaderLine {
        QString rank; // "1."
        QString name;
        QString detail; // empty when blank
        QString value;  // "381 Pins"
        bool operator==(const LeaderLine&) const = default;
    };
    struct LeaderCard {
        QString title;
        QString unit;
        QList<LeaderLine> lines; // none: "No data yet."
        bool operator==(const LeaderCard&) const = default;
    };
    struct Chip {
        DateTime date;
        QString label;
        bool selected = false;
        bool holiday = false;
        bool operator==(const Chip&) const = default;
    };
    struct MatchLine {
        QString matchId;
        QString title;
        QString subtitle;
        bool operator==(const MatchLine&) const = default;
    };

    bool found = false;
    QString leagueId;
    QString title;
    QList<std::pair<QString, QString>> summary; // label, value
    QList<Standing> standings;
    bool leadersPreview = false;
    QString leadersSubtitle;
    QList<LeaderCard> leaderCards;
    QList<Chip> chips;
    LaneBoardView board;
    QList<MatchLine> matches;
    bool operator==(const LeagueDetailView&) const = default;

    static LeagueDetailView build(const AppStore& store, const QString& leagueId, const DateTime& selectedDate,
                                  const LeagueTexts& texts);
    // The night the page opens on: the first of the calendar, else now.
    static DateTime initialSelectedDate(const AppStore& store, const QString& leagueId);

    // Layout by available width.
    static int summaryColumns(int width) { return width >= 900 ? 3 : width >= 600 ? 2 : 1; }
    static bool standingsBesideLeaders(int width) { return width >= 1050; }
    static int leaderCardWidth(int width) { return width >= 560 ? (width - 14) / 2 : width; }
};

} // namespace velmora
