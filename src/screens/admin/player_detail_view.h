#pragma once
// What the bowler page shows, built from the store for one bowler id and
// the page's season and league filters: the record's rows, the active
// rosters, the lifetime places, the statistics and the match history.
#include <QList>
#include <QString>
#include <optional>

#include "models/league_models.h"
#include "screens/admin/team_detail_view.h"

namespace velmora {

class AppLocalizations;
class AppStore;

// The league filter after a season was chosen: kept only when one of the
// bowler's leagues has that id and that season (any season for none).
std::optional<QString> leagueFilterAfterSeason(const QList<League>& bowlerLeagues,
                                               const std::optional<QString>& leagueFilter,
                                               const std::optional<QString>& season);

// "150.3": total pins per game with one decimal; "0.0" without games.
QString averagePerGame(int totalScore, int games);

struct PlayerDetailView {
    struct Row {
        QString label;
        QString value;
        bool operator==(const Row&) const = default;
    };
    struct MembershipRow {
        QString league;
        QString season;
        QString teamNumber;
        QString teamName;
        bool operator==(const MembershipRow&) const = default;
    };
    struct StandingRow {
        QString label;
        QString place;
        QString total;
        bool operator==(const StandingRow&) const = default;
    };
    struct MatchRow {
        QString matchId;
        QString title;
        QString subtitle;
        bool operator==(const MatchRow&) const = default;
    };

    bool found = false;
    QString title;
    bool active = true;
    QList<Row> details;
    QList<MembershipRow> memberships;
    QList<StandingRow> standings;
    // Drop-down entries; an empty value is "All Seasons" / "All Leagues".
    ChoiceEntries seasonChoices;
    ChoiceEntries leagueChoices;
    QList<Row> stats;
    QList<MatchRow> history;
    bool operator==(const PlayerDetailView&) const = default;

    // The bowler's leagues: those of every match the bowler is in, sorted
    // by season, then name, ignoring case.
    static QList<League> bowlerLeagues(const AppStore& store, const QString& playerId);
    static PlayerDetailView build(const AppStore& store, const QString& playerId, const std::optional<QString>& season,
                                  const std::optional<QString>& leagueId, const AppLocalizations& texts);
};

} // namespace velmora
