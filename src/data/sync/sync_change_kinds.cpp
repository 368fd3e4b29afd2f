/*
 * Maps the wire names of scopes and actions to enum values and back, and keeps one table that says
 * what each pair attaches, derives and demands. A received record goes through changeKindOf, which
 * finds its row or falls back to what its scope means in general. deriveChange then uses that row
 * to pick the entity id and the payload record a receiver applies. The table is built on first use
 * and only read afterwards.
 */
#include "data/sync/sync_change_kinds.h"

#include <array>

#include "data/sync/sync_models.h"
#include "models/record_support.h"

namespace velmora {

namespace {

// Position is meaning: a name's index is its enumerator's value, so "match" at index 3 is
// ChangeScope::match. Keep both lists in the same order.
constexpr std::array<const char*, 8> scopeNames{"league", "team",    "player", "match",
                                                "device", "session", "club",   "app"};

// Same rule as for the scopes: "delete" at index 2 stands for deleteEntity, and "register" at
// index 27 for registerDevice. An entry inserted in only one of the two lists shifts the names of
// those after it.
constexpr std::array<const char*, 35> actionNames{
    "create",         "update",         "delete",      "clone-season",   "save-lane-assignments",
    "toggle-holiday", "advance-week",   "set-captain", "deactivate",     "reactivate",
    "bulk-import",    "remove-team",    "assign-team", "record-attempt", "clear-attempt",
    "end-frame",      "finalize",       "add-game",    "auto-absent",    "mark-absent",
    "replace-absent", "reorder-lineup", "claim-owner", "take-over",      "release-owner",
    "close-display",  "resend-parts",   "register",    "update-access",  "remove",
    "set-host",       "refresh-host",   "clear-host",  "upsert",         "update-settings",
};
// Compares lengths only, and only while updateSettings stays the last enumerator (34 + 1 = 35).
// Two swapped names would still compile.
static_assert(actionNames.size() == std::size_t(ChangeAction::updateSettings) + 1);
static_assert(scopeNames.size() == std::size_t(ChangeScope::app) + 1);

using S = ChangeScope;
using A = ChangeAction;
using Att = ChangeAttachment;
using D = ChangeDerivation;
using E = ChangeStoreEffect;
using R = ChangeTabletRule;

// The row a scope gives an action that no command sends with it.
ChangeKind scopeDefault(ChangeScope scope, ChangeAction action)
{
    // Match, device and session changes carry a record that receivers apply as derived state.
    // League, team, player and app changes attach nothing and are refused from a scorer tablet.
    switch (scope) {
    case S::match: return {scope, action, Att::match, D::matchUpsert, E::none, R::matchWrite};
    case S::device: return {scope, action, Att::device, D::deviceUpsert, E::none, R::ownDeviceRecord};
    case S::session: return {scope, action, Att::session, D::session, E::none, R::adminOnly};
    case S::club: return {scope, action, Att::club, D::none, E::none, R::adminOnly};
    default: return {scope, action, Att::none, D::none, E::none, R::adminOnly};
    }
}

QList<ChangeKind> buildTable()
{
    // Rows that follow their scope go through `plain`; a pair that differs in any field is written
    // out in full.
    QList<ChangeKind> rows;
    auto plain = [&rows](S scope, std::initializer_list<A> actions) {
        for (A action : actions)
            rows.append(scopeDefault(scope, action));
    };
    plain(S::league, {A::create, A::update});
    rows.append({S::league, A::deleteEntity, Att::none, D::none, E::deleteLeague, R::adminOnly});
    plain(S::league, {A::cloneSeason, A::saveLaneAssignments, A::toggleHoliday, A::advanceWeek});
    plain(S::team, {A::create, A::update, A::setCaptain});
    plain(S::player, {A::create, A::update, A::deactivate, A::reactivate, A::bulkImport, A::removeTeam, A::assignTeam});
    plain(S::match, {A::create, A::recordAttempt, A::clearAttempt, A::endFrame, A::finalize, A::addGame, A::autoAbsent,
                     A::markAbsent, A::replaceAbsent, A::reorderLineup});
    // The scope's default would derive matchUpsert and so write the match back, hence a row of its
    // own with matchRemove and its own tablet rule.
    rows.append({S::match, A::deleteEntity, Att::match, D::matchRemove, E::none, R::matchDelete});
    plain(S::match, {A::claimOwner, A::takeOver, A::releaseOwner, A::closeDisplay, A::resendParts});
    plain(S::device, {A::registerDevice, A::update, A::updateAccess});
    // Other device changes are open to a tablet for its own record; a removal is the admin's
    // alone.
    rows.append({S::device, A::remove, Att::device, D::deviceRemove, E::none, R::adminOnly});
    plain(S::session, {A::setHost, A::refreshHost, A::clearHost});
    // Nothing is derived here, so the transport applies no state beforehand: the store itself
    // takes the club record from the change.
    rows.append({S::club, A::upsert, Att::club, D::none, E::clubRecord, R::adminOnly});
    rows.append({S::app, A::updateSettings, Att::none, D::none, E::presentationSettings, R::adminOnly});
    return rows;
}

template<std::size_t N>
std::optional<int> indexOfName(const std::array<const char*, N>& names, const QString& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return int(i);
    return std::nullopt;
}

} // namespace

QString changeScopeName(ChangeScope scope)
{
    return QString::fromLatin1(scopeNames[std::size_t(scope)]);
}
QString changeActionName(ChangeAction action)
{
    return QString::fromLatin1(actionNames[std::size_t(action)]);
}

std::optional<ChangeScope> changeScopeFromName(const QString& name)
{
    const auto i = indexOfName(scopeNames, name);
    return i ? std::optional<ChangeScope>(ChangeScope(*i)) : std::nullopt;
}

std::optional<ChangeAction> changeActionFromName(const QString& name)
{
    const auto i = indexOfName(actionNames, name);
    return i ? std::optional<ChangeAction>(ChangeAction(*i)) : std::nullopt;
}

const QList<ChangeKind>& changeKinds()
{
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QList<ChangeKind> table = buildTable();
    return table;
}

std::optional<ChangeKind> findChangeKind(ChangeScope scope, ChangeAction action)
{
    // A pair has at most one row in the table, so the first hit is the answer.
    for (const ChangeKind& kind : changeKinds())
        if (kind.scope == scope && kind.action == action)
            return kind;
    return std::nullopt;
}

std::optional<ChangeKind> changeKindOf(const QString& scopeName, const QString& actionName)
{
    const auto scope = changeScopeFromName(scopeName);
    if (!scope)
        return std::nullopt;
    const auto action = changeActionFromName(actionName);
    // Two cases reach the fallback below: an action name that is not in the list, and a known
    // action without a row for this scope. For example "match" with "update" has no row and is
    // read as a matchUpsert.
    if (action)
        if (auto kind = findChangeKind(*scope, *action))
            return kind;
    // An action outside the table: what the scope means for any action. The
    // action field is only a placeholder here.
    return scopeDefault(*scope, action.value_or(ChangeAction::update));
}

std::optional<ChangeKind> changeKindOf(const SyncMutation& mutation)
{
    return changeKindOf(mutation.scope, mutation.action);
}

DerivedChange deriveChange(const SyncMutation& mutation)
{
    DerivedChange out;
    const auto kind = changeKindOf(mutation);
    if (!kind || kind->derives == ChangeDerivation::none)
        return out;
    out.entityId = mutation.entityId ? trimText(*mutation.entityId) : QString();
    // A blank id ends here with kind still none, so a caller never addresses a device or match by
    // an empty key. The session is a single record and needs no id.
    if (kind->derives != ChangeDerivation::session && out.entityId.isEmpty())
        return out;
    out.kind = kind->derives;
    // Removals leave `record` null because the id is enough; read the pointer only for the three
    // kinds set here.
    switch (kind->derives) {
    case ChangeDerivation::session: out.record = &field(mutation.payload, "session"); break;
    case ChangeDerivation::deviceUpsert: out.record = &field(mutation.payload, "device"); break;
    case ChangeDerivation::matchUpsert: out.record = &field(mutation.payload, "match"); break;
    default: break;
    }
    return out;
}

} // namespace velmora
