#pragma once
// What the admin device's home page shows, built from the store without
// widgets: tonight's league nights, the live matches, the final results the
// lane TVs hold and the setup checklist.
#include <QList>
#include <QString>
#include <QStringList>

#include "models/date_time.h"

namespace velmora {

class AppStore;
class AppLocalizations;
struct League;

struct TonightLeagueView {
    QString leagueId;
    QString title;    // "Thursday League (2026)"
    QString weekLine; // "Week 9 of 12 · 19:00"
    QString buttonLabel;
    bool startEnabled = false;
    // Under a disabled start: why it cannot start now.
    QString reason;
    bool operator==(const TonightLeagueView&) const = default;
};

struct DashboardMatchView {
    QString matchId;
    QString lanes;    // "Lanes 1-2" or "Lane 3"
    QString title;    // "Team A vs Team B"
    QString subtitle; // league, and the final score of a finished match
    bool operator==(const DashboardMatchView&) const = default;
};

struct SetupStepView {
    QString label;
    bool done = false;
    QString route;
    bool next = false; // the first step not done
    bool operator==(const SetupStepView&) const = default;
};

struct DashboardView {
    QString tonightHeading; // "TONIGHT · Mar 5, 2026"
    QList<TonightLeagueView> tonight;
    QList<DashboardMatchView> live;
    QList<DashboardMatchView> finalResults;
    bool canClose = false;
    bool showCloseAll = false;
    QList<SetupStepView> steps;
    int stepsDone = 0;
    bool allStepsDone = false;
    QString stepsSubtitle; // "1 of 6 done"
    // A port another program holds: tablets or TVs cannot reach this device.
    QStringList networkProblems;
    bool operator==(const DashboardView&) const = default;

    // Two columns 8 : 5 from 900 px on, while a setup step is open.
    static bool twoColumns(int width, bool allStepsDone) { return width >= 900 && !allStepsDone; }
};

// The six setup steps, in order.
QList<SetupStepView> dashboardSetupSteps(const AppStore& store, const AppLocalizations& texts);
// The active leagues with a league night on now's calendar day, by name.
QList<League> tonightsLeagues(const AppStore& store, const DateTime& now);
// Why a league on its league night cannot quick start now; empty when it can.
QString quickStartReason(const AppStore& store, const League& league, const DateTime& now,
                         const AppLocalizations& texts);
DashboardView buildDashboardView(const AppStore& store, const DateTime& now, const AppLocalizations& texts);

} // namespace velmora
