#pragma once
// What the scorer tablet's home page shows, built from the store without
// widgets: its lanes, the live matches on them and today's pairings.
#include <QList>
#include <QString>
#include <optional>

#include "models/date_time.h"
#include "models/league_models.h"
#include "models/match_models.h"
#include "screens/shell/app_routes.h"

namespace velmora {

class AppStore;
class AppLocalizations;

struct LaneCardView {
    QString label; // "Lane Pair 2" or "Lane 5"
    QString value; // "3-4" or "Lanes 5-6"
    bool operator==(const LaneCardView&) const = default;
};

struct LiveMatchView {
    QString matchId;
    QString title;    // "Team A vs Team B"
    QString subtitle; // league | Lanes 3-4 | date and time
    bool operator==(const LiveMatchView&) const = default;
};

struct AssignmentView {
    QString key; // league id and lane pair
    QString title;
    QString subtitle;
    // Continue: the match of this pairing already under way today.
    std::optional<QString> existingMatchId;
    // Neither button, a note instead: the league's match on this pair tonight
    // is finished or plays other teams (the store starts no second one), or
    // the pair or a team is in a live match now.
    std::optional<QString> playedNote;
    // Open Lineup otherwise; the date is put in when the button is pressed.
    NewMatchRequest lineup;
    bool operator==(const AssignmentView&) const = default;
};

// Only what the page shows: the day, not the instant, so that a view built
// a second later is equal and the rows stay.
struct ScorekeeperHomeView {
    QDate day;
    QString title; // the tablet's name
    QString lanesSubtitle;
    QList<LaneCardView> laneCards;
    QList<LiveMatchView> liveMatches;
    QList<AssignmentView> assignments;
    // "Start Match" when there is no assignment today (no date either).
    NewMatchRequest startMatch;
    // Disabled while every lane of the tablet has a live match; the note says so.
    bool startMatchEnabled = true;
    QString startMatchNote;
    bool operator==(const ScorekeeperHomeView&) const = default;
};

ScorekeeperHomeView buildScorekeeperHomeView(const AppStore& store, const AppLocalizations& texts, const DateTime& now);

// A request of the view as the button sends it: dated with the time of the press.
NewMatchRequest datedRequest(NewMatchRequest request, const DateTime& pressed);

// The match already playing this assignment today: same league and lane
// pair, the same teams in the same order, today's date and not completed;
// the newest of `matches` (newest first) wins.
std::optional<LeagueMatch> findExistingMatch(const QList<LeagueMatch>& matches, const QString& leagueId,
                                             const LaneAssignment& assignment, const DateTime& now);

} // namespace velmora
