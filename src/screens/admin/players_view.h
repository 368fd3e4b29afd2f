#pragma once
// What the bowler directory shows for a search text, the deactivated switch
// and the league filter: a flat list, or the bowlers of one league grouped
// under its teams.
#include <QList>
#include <QMetaType>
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
    // One line of the shown list: a team's heading or a bowler, keyed by
    // headingKey(team id) or the bowler's id.
    struct Entry {
        QString key;
        bool heading = false;
        QString title; // the team's or the bowler's name
        QString subtitle;
        QString status; // "Active" / "Inactive"; empty for a heading
        bool operator==(const Entry&) const = default;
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
    // The groups' headings and rows, or the flat rows, in display order.
    QList<Entry> entries(const BowlerTexts& texts) const;
    static QString headingKey(const QString& teamId) { return QStringLiteral("team:") + teamId; }

    static PlayersView build(const AppStore& store, const QString& search, bool showInactive,
                             const std::optional<QString>& leagueFilter, const QString& allLeagues,
                             const BowlerTexts& texts);
};

// The New Bowler dialog's starting teams as (label, team id), every team of
// every league in store order. A name that more than one team has is
// followed by its league's name, so the two entries can be told apart.
QList<std::pair<QString, QString>> startingTeamEntries(const AppStore& store, const BowlerTexts& texts);

} // namespace velmora

Q_DECLARE_METATYPE(velmora::PlayersView::Entry)
