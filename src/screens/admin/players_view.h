#pragma once
// What the bowler directory shows for a search text, the deactivated switch
// and the league filter: a flat list, or the bowlers of one league grouped
// under its teams.
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace velmora {

class AppStore;
class BowlerTexts;

// The filter value of "Unassigned / Free Agents".
inline const QString kUnassignedFilter = QStringLiteral("__unassigned__");

struct PlayersView {
    struct Row {
        QString playerId;
        QString name;
        QString subtitle;
        bool active = true;
        bool operator==(const Row&) const = default;
    };
    struct Group {
        QString teamId;
        QString teamName;
        QList<Row> rows;
        bool operator==(const Group&) const = default;
    };

    // "All Leagues" (empty value), "Unassigned / Free Agents", the leagues.
    QList<std::pair<QString, QString>> filterEntries;
    // The filter in force: empty for all leagues, also when the chosen
    // league is gone.
    QString filterValue;
    bool grouped = false;
    QList<Row> rows;     // the flat list
    QList<Group> groups; // the groups of a chosen league
    // Shown when no bowler is left; empty otherwise.
    QString emptyText;
    bool operator==(const PlayersView&) const = default;

    bool isEmpty() const { return emptyText.size() > 0; }

    static PlayersView build(const AppStore& store, const QString& search, bool showInactive,
                             const std::optional<QString>& leagueFilter, const QString& allLeagues,
                             const BowlerTexts& texts);
};

} // namespace velmora
