/*
 * A record is checked here by finding its row from the scope and action names it carries, then
 * comparing its payload keys with that row's keys as ordered lists. Rows hold enum values while
 * records hold text, so the lookup goes through the name functions. The table is built on first
 * use and then shared, so pointers to its rows stay good while tests run. Only key names and their
 * order are compared; the values under them are left to the calling test.
 */
#pragma once
// The wire contract of change records with the club's other devices: every
// (scope, action) pair a command sends, the payload keys the command puts in
// (in order), and the key the record builder adds last. Commands' tests check
// the records they publish against this one table.
#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include "data/sync/sync_change_kinds.h"
#include "data/sync/sync_models.h"

namespace velmora::testing {

struct ChangeRecordContract {
    ChangeScope scope;
    ChangeAction action;
    QStringList payloadKeys;
    QString added; // "" when the builder adds nothing
};

inline const QList<ChangeRecordContract>& changeRecordContract()
{
    using S = ChangeScope;
    using A = ChangeAction;
    // The order of rows does not matter, but each pair belongs here once: the lookup stops at the
    // first match, so a second row for the same pair would never be used.
    static const QList<ChangeRecordContract> rows = {
        {S::league, A::create, {"autoCreatedTeams"}, ""},
        {S::league, A::update, {"autoCreatedTeams"}, ""},
        {S::league, A::deleteEntity, {"deleted"}, ""},
        {S::league, A::cloneSeason, {"sourceLeagueId", "copiedTeams"}, ""},
        {S::league, A::saveLaneAssignments, {"date", "laneCount"}, ""},
        {S::league, A::toggleHoliday, {"date"}, ""},
        {S::league, A::advanceWeek, {"currentWeek"}, ""},
        {S::team, A::create, {"leagueId"}, ""},
        {S::team, A::update, {"leagueId"}, ""},
        {S::team, A::setCaptain, {"captainId"}, ""},
        {S::player, A::create, {"teamId"}, ""},
        {S::player, A::update, {"teamId"}, ""},
        {S::player, A::deactivate, {}, ""},
        {S::player, A::reactivate, {}, ""},
        {S::player, A::bulkImport, {"count", "assignedCount", "unassignedCount"}, ""},
        {S::player, A::removeTeam, {"teamId", "membershipId"}, ""},
        {S::player, A::assignTeam, {"teamId"}, ""},
        {S::match, A::create, {"leagueId", "lanePair"}, "match"},
        {S::match, A::recordAttempt, {"gameIndex", "teamId", "frameIndex", "lineupIndex"}, "match"},
        {S::match, A::clearAttempt, {"gameIndex", "teamId", "frameIndex", "lineupIndex", "ball"}, "match"},
        {S::match, A::endFrame, {"gameIndex", "teamId", "frameIndex"}, "match"},
        {S::match, A::finalize, {}, "match"},
        {S::match, A::addGame, {"gameCount"}, "match"},
        {S::match, A::autoAbsent, {"gameIndex"}, "match"},
        {S::match, A::markAbsent, {"teamId", "slotIndex", "gameIndex"}, "match"},
        {S::match, A::replaceAbsent, {"teamId", "slotIndex", "playerId", "gameIndex"}, "match"},
        {S::match, A::reorderLineup, {"teamId", "slotIds"}, "match"},
        {S::match, A::deleteEntity, {}, "deleted"},
        {S::match, A::claimOwner, {"ownerDeviceId"}, "match"},
        {S::match, A::takeOver, {"ownerDeviceId"}, "match"},
        {S::match, A::releaseOwner, {}, "match"},
        {S::match, A::closeDisplay, {}, "match"},
        {S::match, A::resendParts, {}, "match"},
        {S::device, A::registerDevice, {"name", "mode", "assignedLanePairs", "assignedLanes"}, "device"},
        {S::device, A::update, {"name", "mode", "assignedLanePairs", "assignedLanes"}, "device"},
        {S::device, A::updateAccess, {"deviceId", "name", "mode", "assignedLanePairs", "assignedLanes"}, "device"},
        {S::device, A::remove, {}, "deleted"},
        {S::session, A::setHost, {"hostDeviceId"}, "session"},
        {S::session, A::refreshHost, {"hostDeviceId"}, "session"},
        {S::session, A::clearHost, {}, "session"},
        {S::club, A::upsert, {}, "club"},
        // The application settings' own keys, whatever they are.
        {S::app, A::updateSettings, {"*settings"}, ""},
    };
    return rows;
}

// Returns null for a pair that is not in the table, so callers check before reading the row.
inline const ChangeRecordContract* contractFor(const QString& scope, const QString& action)
{
    for (const ChangeRecordContract& row : changeRecordContract())
        if (changeScopeName(row.scope) == scope && changeActionName(row.action) == action)
            return &row;
    return nullptr;
}

// The keys come out in the order the payload yields them. Rows such as cloneSeason, with
// sourceLeagueId before copiedTeams, are not alphabetical, so they match only while Json keeps
// insertion order.
inline QStringList payloadKeysOf(const SyncMutation& mutation)
{
    QStringList keys;
    for (const auto& [key, value] : mutation.payload.items())
        keys.append(QString::fromStdString(key));
    return keys;
}

// The record's payload keys are the row's keys, then the added key.
inline void expectMatchesContract(const SyncMutation& mutation)
{
    // Not for app settings records: their row holds the marker "*settings", which would be
    // compared as if it were a real key.
    const ChangeRecordContract* row = contractFor(mutation.scope, mutation.action);
    // A failed ASSERT leaves only this helper, before the null row is read; the calling test goes
    // on.
    ASSERT_NE(row, nullptr) << mutation.scope.toStdString() << " " << mutation.action.toStdString();
    QStringList expected = row->payloadKeys;
    if (!row->added.isEmpty())
        expected.append(row->added);
    // For a recorded attempt the expected list is gameIndex, teamId, frameIndex, lineupIndex,
    // match. A missing, extra or misplaced key fails.
    EXPECT_EQ(payloadKeysOf(mutation), expected)
        << mutation.scope.toStdString() << " " << mutation.action.toStdString();
}

} // namespace velmora::testing
