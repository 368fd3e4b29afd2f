/*
 * Turns the pairings of a league night into the data of the lane board, and into the rows of the
 * override dialog and back. For the dialog, overrideRowCount fixes how many rows there are,
 * overrideDrafts fills them from the current pairings, assignmentValidationMessage looks for a
 * problem in them and assignmentsFromDrafts makes records of them. In a draft an open side is an
 * empty id, in a record it is no id at all. Nothing is kept between calls.
 */
#include "screens/admin/lane_assignment_view.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "l10n/league_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/schedule_utils.h"

namespace velmora {

LaneBoardView LaneBoardView::build(const AppStore& store, const League& league, const DateTime& selectedDate,
                                   const LeagueTexts& texts)
{
    LaneBoardView view;
    view.holiday = league.skipDates.contains(dateOnly(selectedDate));
    if (view.holiday) {
        view.subtitle = texts.laneBoardHolidaySubtitle();
        view.emptyText = texts.laneBoardHoliday();
        // Leaves before the store is asked: a holiday has no cards, and overrideEnabled stays
        // false.
        return view;
    }
    view.subtitle = texts.laneBoardSubtitle();
    view.overrideEnabled = true;
    for (const LaneAssignment& assignment : store.assignmentsForDate(league, selectedDate)) {
        view.cards.append(Card{.lanePair = assignment.lanePair,
                               .title = texts.lanePairTitle(assignment.lanePair, formatLanePair(assignment.lanePair)),
                               .subtitle = store.teamName(assignment.team1Id) + QStringLiteral(" vs ")
                                           + store.teamName(assignment.team2Id),
                               .manual = assignment.isManual});
    }
    if (view.cards.isEmpty())
        view.emptyText = texts.laneBoardNoTeams();
    return view;
}

int overrideRowCount(int teamCount, int numberOfLanes)
{
    // Halves upwards, so an odd team still gets a row: 7 teams give (7 + 1) / 2 = 4.
    const int wanted = (std::max(teamCount, 0) + 1) / 2;
    // At least 1, as std::clamp needs an upper bound not below its lower one. 10 teams on 8 lanes
    // want 5 rows and get 4.
    const int pairs = std::max(numberOfLanes / 2, 1);
    return std::clamp(wanted, 1, pairs);
}

QList<AssignmentDraft> overrideDrafts(const QList<LaneAssignment>& current, int rowCount)
{
    QList<AssignmentDraft> rows;
    for (int i = 0; i < rowCount; ++i) {
        AssignmentDraft row{.lanePair = i + 1};
        for (const LaneAssignment& assignment : current) {
            // Lane pairs count from 1, the loop from 0; a pair without a pairing keeps both sides
            // open.
            if (assignment.lanePair != i + 1)
                continue;
            row.team1Id = assignment.team1Id.value_or(QString());
            row.team2Id = assignment.team2Id.value_or(QString());
            break;
        }
        rows.append(row);
    }
    return rows;
}

std::optional<QString> assignmentValidationMessage(const QList<AssignmentDraft>& rows, const QList<Team>& teams,
                                                   const LeagueTexts& texts)
{
    QHash<QString, QString> names;
    for (const Team& team : teams)
        names.insert(team.id, team.name);
    auto nameOf = [&](const QString& id) { return names.value(id, texts.selectedTeam()); };
    QSet<QString> used;
    for (const AssignmentDraft& row : rows) {
        // Tested before the set, which would otherwise report the same team as assigned twice; two
        // open sides are no clash.
        if (!row.team1Id.isEmpty() && row.team1Id == row.team2Id)
            return texts.cannotPlayItself(nameOf(row.team1Id), row.lanePair);
        for (const QString& id : {row.team1Id, row.team2Id}) {
            if (id.isEmpty())
                continue;
            // With rows A-B and C-A, A is found here at the second row.
            if (used.contains(id))
                return texts.assignedTwice(nameOf(id));
            used.insert(id);
        }
    }
    return std::nullopt;
}

QList<LaneAssignment> assignmentsFromDrafts(const QList<AssignmentDraft>& rows, const QString& day)
{
    QList<LaneAssignment> assignments;
    auto idOrNone = [](const QString& id) { return id.isEmpty() ? std::nullopt : std::optional<QString>(id); };
    for (const AssignmentDraft& row : rows)
        assignments.append(LaneAssignment{.date = day,
                                          .lanePair = row.lanePair,
                                          .team1Id = idOrNone(row.team1Id),
                                          .team2Id = idOrNone(row.team2Id),
                                          .isManual = true});
    return assignments;
}

} // namespace velmora
