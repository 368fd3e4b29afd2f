#pragma once
// What the teams page shows: the league filter's entries and the team rows
// of all leagues or of the chosen one.
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace velmora {

class AppStore;
class TeamTexts;

struct TeamsView {
    struct Row {
        QString teamId;
        QString name;
        QString subtitle; // "<league> • <n> bowlers"
        bool locked = false;
        bool operator==(const Row&) const = default;
    };

    bool hasTeams = false;
    // "All Leagues" (empty value), then the leagues by display name.
    QList<std::pair<QString, QString>> filterEntries;
    // The filter in force: empty for all leagues (also when the chosen
    // league is gone).
    QString filterValue;
    QList<Row> rows;
    // Shown in place of the rows when there are none.
    QString emptyText;
    bool operator==(const TeamsView&) const = default;

    static TeamsView build(const AppStore& store, const std::optional<QString>& leagueFilter, const QString& allLeagues,
                           const TeamTexts& texts);
};

} // namespace velmora
