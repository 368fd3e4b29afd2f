#pragma once
// League-night quick start: which lane assignments can be started, the
// automatic six-slot lineup, the busy lanes and teams of live matches, the
// opening hours of the quick start and its default date. Pure.
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

#include "models/date_time.h"
#include "models/league_models.h"
#include "models/match_models.h"
#include "state/match_days.h"

namespace velmora::quickstart {

inline constexpr int kAutoLineupSize = 6;

// What live (in-progress) matches hold; planned and completed ones hold
// nothing.
QSet<int> lanePairsInLiveMatches(const MatchRefs& matches);
QSet<QString> teamsInLiveMatches(const MatchRefs& matches);
// Lanes 2p - 1 and 2p of every pair.
QSet<int> lanesOfPairs(const QSet<int>& lanePairs);

// Both teams set, lane pair accessible, neither team nor the pair busy, and
// no match of the league on that night and pair yet; tested in that order.
bool isLaneAssignmentStartable(const LaneAssignment& assignment, const QSet<int>& busyLanePairs,
                               const QSet<QString>& busyTeams, const std::function<bool(int)>& canAccessLanePair,
                               const std::function<bool(int)>& hasExistingMatchOnPair);

// The league's first absentee score, 0 without one.
int baseAbsenteeScore(const League& league);
// Six slots: the bowlers in the order given, then absent slots; a declining
// league gives an absent slot the score of its own index when it has one.
QList<MatchLineupSlot> buildAutoLineup(const League& league, const QList<Player>& bowlers, int baseAbsenteeScore);

// Whether `now` lies in the quick-start window of a league starting at
// `startTime` today: from less than 61 whole minutes before the start until
// 4 hours after it. No readable start time means all day.
bool isWithinQuickStartWindow(const std::optional<QTime>& startTime, const DateTime& now);

// The playable date on today's calendar day, else that of the current week
// (kept within the season); none without playable dates.
std::optional<DateTime> recommendedDate(const QList<DateTime>& playableDates, int currentWeek, const DateTime& today);

} // namespace velmora::quickstart
