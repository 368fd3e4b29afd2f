#pragma once
// What the team page shows, built from the store for one team id: the
// lock, the summary, the best game, frame and series of the team's
// completed matches, the captain choice and the roster rows.
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "models/match_models.h"

namespace velmora {

class AppLocalizations;
class AppStore;

// (label, value) entries of a drop-down or a pick-one dialog.
using ChoiceEntries = QList<std::pair<QString, QString>>;

struct TeamAchievementsView {
    bool hasCompletedMatches = false;
    // Each "<value> (<detail>)", the value alone without a detail, or "—".
    QString highGame;
    QString highSeries;
    QString highFrame;
    bool operator==(const TeamAchievementsView&) const = default;

    // `matches` newest first; only the completed ones of the team count.
    static TeamAchievementsView from(const QList<LeagueMatch>& matches, const QString& teamId,
                                     const AppLocalizations& texts);
};

struct TeamDetailView {
    struct RosterRow {
        QString playerId;
        QString name;
        QString subtitle;
        bool isCaptain = false;
        bool operator==(const RosterRow&) const = default;
    };

    bool found = false;
    QString teamId;
    QString teamName;
    bool locked = false;
    // The banner's "Admin Override": locked, on a device that is no tablet.
    bool offersOverride = false;
    QString leagueName;
    QString captainName;
    QString rosterSize;
    std::optional<QString> captainId;
    // "No captain assigned" (empty value) and the active bowlers by name.
    ChoiceEntries captainChoices;
    QString hint;
    QList<RosterRow> roster;
    // Bowlers who can join: "<name> (<id>)  -  <rosters>" and their ids.
    ChoiceEntries assignable;
    // The same bowlers by name only (the override dialog).
    ChoiceEntries assignableByName;
    TeamAchievementsView achievements;
    bool operator==(const TeamDetailView&) const = default;

    static TeamDetailView build(const AppStore& store, const QString& teamId, const AppLocalizations& texts);
};

} // namespace velmora
