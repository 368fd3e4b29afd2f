#pragma once
// The lane assignment board of one league night and the rows of its
// override dialog: how many rows, what they start with, the first problem
// among them and the assignments they save.
#include <QList>
#include <QString>
#include <optional>

#include "models/date_time.h"
#include "models/league_models.h"

namespace velmora {

class AppStore;
class LeagueTexts;

struct LaneBoardView {
    struct Card {
        int lanePair = 1;
        QString title;    // "Lane Pair 2 (3-4)"
        QString subtitle; // "Team A vs Team B"
        bool manual = false;
        bool operator==(const Card&) const = default;
    };

    bool holiday = false;
    QString subtitle;
    bool overrideEnabled = false;
    // The empty-state text when no card shows.
    QString emptyText;
    QList<Card> cards;
    bool operator==(const LaneBoardView&) const = default;

    static LaneBoardView build(const AppStore& store, const League& league, const DateTime& selectedDate,
                               const LeagueTexts& texts);
};

// One editable row of the override: its lane pair and the two team ids
// (empty for "Open").
struct AssignmentDraft {
    int lanePair = 1;
    QString team1Id;
    QString team2Id;
    bool operator==(const AssignmentDraft&) const = default;
};

// One row per two teams, at least one, at most one per lane pair of the club.
int overrideRowCount(int teamCount, int numberOfLanes);
// The rows, each starting with the night's current pairing of its lane pair.
QList<AssignmentDraft> overrideDrafts(const QList<LaneAssignment>& current, int rowCount);
// The first problem of the rows in row order, or none.
std::optional<QString> assignmentValidationMessage(const QList<AssignmentDraft>& rows, const QList<Team>& teams,
                                                   const LeagueTexts& texts);
// Every row as a manual assignment of the night `day` (date-only text).
QList<LaneAssignment> assignmentsFromDrafts(const QList<AssignmentDraft>& rows, const QString& day);

} // namespace velmora
