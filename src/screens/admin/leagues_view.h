#pragma once
// What the leagues page shows: the switch for deactivated leagues and one
// row per league, built from the store and the switch.
#include <QList>
#include <QString>

#include "models/league_models.h"

namespace velmora {

class AppStore;
class LeagueTexts;

struct LeaguesView {
    struct Row {
        QString leagueId;
        QString title;
        QString subtitle;
        int teamCount = 0;
        bool active = true;
        bool operator==(const Row&) const = default;
    };

    bool hasLeagues = false;
    bool anyInactive = false;
    bool showInactive = false;
    QString switchSubtitle;
    QList<Row> rows;
    // The empty-state text when no row shows.
    QString emptyText;
    bool operator==(const LeaguesView&) const = default;

    static LeaguesView build(const AppStore& store, bool showInactive, const LeagueTexts& texts);
    // "ABS 0/frame" or "ABS declining 10/8/6".
    static QString absenteeSummary(const League& league, const LeagueTexts& texts);
};

} // namespace velmora
