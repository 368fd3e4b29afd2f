// Lane display states of the club's lanes and the names bowlers appear under;
// the builders are pure (lane_display_rules.h).
#include "state/app_store_private.h"

#include <algorithm>

#include "models/record_support.h"
#include "state/app_store_lane_states.h"
#include "state/lane_display_rules.h"

namespace velmora {

namespace {

// Gathers what the pure builders need into one value, including the time, so a builder works from
// a single reading of the clock. The hold function is moved in; callers that have no use for it
// pass an empty one.
lane_display::DisplayContext displayContext(const AppStore& store, const std::optional<QString>& sessionHostId,
                                            std::function<std::optional<DateTime>(const LeagueMatch&)> holdUntil)
{
    return lane_display::DisplayContext{store.club(),        store.settings(),      store.leagueRecords(),
                                        store.teamRecords(), store.playerRecords(), store.deviceRecords(),
                                        sessionHostId,       store.now(),           std::move(holdUntil)};
}

} // namespace

LaneStateSources AppStorePrivate::laneStateSources() const
{
    // Both callbacks capture this store by pointer, so the sources must not be used after the
    // store is gone. The time is read once here and travels with the records.
    return LaneStateSources{
        LaneStateRecords{m_matches, m_leagues, m_teams, m_players, m_devices},
        m_club,
        m_settings,
        normalizedSessionHostDeviceId(),
        now(),
        [this](const LeagueMatch& m) { return q->finalResultHoldUntil(m); },
        [this](const LeagueMatch& m, const DateTime& time) { return q->isMatchFinalResultOnTvs(m, time); }};
}

QList<LaneDisplayState> AppStore::activeLaneDisplayStates() const
{
    // Every ball and every TV poll comes here and a club keeps thousands of
    // finished matches: the cache looks only at the records written since.
    return LaneStateCache::of(*this).states(d->laneStateSources());
}

std::optional<LaneDisplayState> AppStore::laneDisplayStateById(const QString& laneId) const
{
    // A blank id is answered before the states of all lanes are fetched. Otherwise the id goes on
    // as given; the trimmed text serves only this test.
    if (trimText(laneId).isEmpty())
        return std::nullopt;
    return lane_display::laneDisplayStateById(activeLaneDisplayStates(), laneId);
}

QList<LaneDisplayState> AppStore::buildLaneDisplayStates(const LeagueMatch& match) const
{
    // The final-result hold time depends on store state, so it is handed over as a callback and
    // the builder itself needs no access to the store.
    const auto ctx = displayContext(*this, d->normalizedSessionHostDeviceId(),
                                    [this](const LeagueMatch& m) { return finalResultHoldUntil(m); });
    return lane_display::buildLaneDisplayStates(ctx, match);
}

LaneDisplayTeamState AppStore::buildLaneDisplayTeamState(const LeagueMatch& match, const MatchGame& game,
                                                         const QString& teamId) const
{
    // The hold function is empty here. Calling an empty std::function throws
    // std::bad_function_call, so a builder reached this way must not call it without testing it
    // first.
    const auto ctx = displayContext(*this, d->normalizedSessionHostDeviceId(), {});
    return lane_display::buildLaneDisplayTeamState(ctx, match, game, teamId);
}

MatchGame AppStore::currentDisplayGame(const LeagueMatch& match) const
{
    return lane_display::currentDisplayGame(match);
}

QString AppStore::lineupSlotLabel(const LeagueMatch& match, const QString& teamId, int slotIndex) const
{
    // The naming helpers get the player records and their own arguments, no display context, so
    // their results do not depend on time, session host or settings.
    return lane_display::lineupSlotLabel(d->m_players, match, teamId, slotIndex);
}

QString AppStore::slotDisplayName(const MatchLineupSlot& slot) const
{
    return lane_display::slotDisplayName(d->m_players, slot);
}

QString AppStore::playerDisplayName(const QString& playerId, bool useLastName) const
{
    return lane_display::playerDisplayName(d->m_players, playerId, useLastName);
}

QSet<QString> AppStorePrivate::duplicateDisplayFirstNamesForSlots(const QList<MatchLineupSlot>& lineup) const
{
    return lane_display::duplicateDisplayFirstNamesForSlots(m_players, lineup);
}

LaneDisplayState AppStorePrivate::buildIdleLaneDisplayState(int laneNumber) const
{
    // An idle lane has no match to hold on screen, so no hold function is given. The context still
    // carries the club, the settings and the session host.
    const auto ctx = displayContext(*q, normalizedSessionHostDeviceId(), {});
    return lane_display::buildIdleLaneDisplayState(ctx, laneNumber);
}

LaneDisplayFinalResult AppStorePrivate::buildLaneDisplayFinalResult(const LeagueMatch& match) const
{
    // Unlike the idle lane, the final result gets the real hold callback, the same one
    // buildLaneDisplayStates uses, so both take the hold time from finalResultHoldUntil.
    const auto ctx = displayContext(*q, normalizedSessionHostDeviceId(),
                                    [this](const LeagueMatch& m) { return q->finalResultHoldUntil(m); });
    return lane_display::buildLaneDisplayFinalResult(ctx, match);
}

QString AppStorePrivate::displayFrameScoreValue(const std::optional<TeamGameScore>& score, int frameIndex) const
{
    // Turns the optional into the nullable pointer the rule expects: nullptr stands for no score.
    // The pointer aims into the caller's object and is valid only for this call.
    return lane_display::displayFrameScoreValue(score ? &*score : nullptr, frameIndex);
}

QString AppStorePrivate::displayTotalScoreValue(const std::optional<TeamGameScore>& score, int frameIndex) const
{
    // Uses the same nullptr convention as displayFrameScoreValue, so a missing score must be
    // handled by the rule and is not replaced by a zero here.
    return lane_display::displayTotalScoreValue(score ? &*score : nullptr, frameIndex);
}

} // namespace velmora
