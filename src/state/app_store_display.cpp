// Lane display states of the club's lanes and the names bowlers appear under;
// the builders are pure (lane_display_rules.h).
#include "state/app_store.h"

#include <algorithm>

#include "models/record_support.h"
#include "state/lane_display_rules.h"

namespace velmora {

namespace {

lane_display::DisplayContext displayContext(const AppStore& store, const std::optional<QString>& sessionHostId,
                                            std::function<std::optional<DateTime>(const LeagueMatch&)> holdUntil)
{
    return lane_display::DisplayContext{store.club(),          store.settings(),      store.leagueRecords(),
                                        store.teamRecords(),   store.playerRecords(), store.deviceRecords(),
                                        sessionHostId,         now(),                 std::move(holdUntil)};
}

// A completion stamp in the plain "yyyy-MM-dd..." form whose day lies before
// `cutoffDay` (same form): long out of any hold, so its time need not be
// parsed. Any other form is left to the full test.
bool completedBefore(const QString& completedAt, const QString& cutoffDay)
{
    if (completedAt.size() < 10 || completedAt[4] != QLatin1Char('-') || completedAt[7] != QLatin1Char('-'))
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!completedAt[i].isDigit())
            return false;
    return QStringView(completedAt).left(10) < QStringView(cutoffDay);
}

} // namespace

QList<LaneDisplayState> AppStore::activeLaneDisplayStates() const
{
    // Every TV poll comes here and a club keeps thousands of finished
    // matches: only live and recently finished ones are sorted or parsed.
    const DateTime time = now();
    // The longest hold is 12 hours; two days more cover any zone offset.
    const QString cutoffDay = dateOnly(time.addSeconds(-(12 + 48) * 3600)).left(10);
    QList<LeagueMatch> live;
    QList<LeagueMatch> held;
    for (const auto& [id, match] : m_matches) {
        if (match.status != MatchStatus::completed)
            live.append(match);
        else if (!(match.completedAt && completedBefore(trimText(*match.completedAt), cutoffDay)) &&
                 isMatchFinalResultOnTvs(match, time))
            held.append(match);
    }
    std::stable_sort(live.begin(), live.end(),
                     [](const LeagueMatch& a, const LeagueMatch& b) { return a.date > b.date; });
    // Most recently completed first; ties newest match first.
    std::stable_sort(held.begin(), held.end(), [](const LeagueMatch& a, const LeagueMatch& b) {
        const QString ca = a.completedAt.value_or(QString());
        const QString cb = b.completedAt.value_or(QString());
        return ca != cb ? ca > cb : a.date > b.date;
    });
    auto ctx = displayContext(*this, normalizedSessionHostDeviceId(),
                              [this](const LeagueMatch& m) { return finalResultHoldUntil(m); });
    ctx.now = time;
    return lane_display::activeLaneDisplayStates(ctx, live, held);
}

std::optional<LaneDisplayState> AppStore::laneDisplayStateById(const QString& laneId) const
{
    if (trimText(laneId).isEmpty())
        return std::nullopt;
    return lane_display::laneDisplayStateById(activeLaneDisplayStates(), laneId);
}

QList<LaneDisplayState> AppStore::buildLaneDisplayStates(const LeagueMatch& match) const
{
    const auto ctx = displayContext(*this, normalizedSessionHostDeviceId(),
                                    [this](const LeagueMatch& m) { return finalResultHoldUntil(m); });
    return lane_display::buildLaneDisplayStates(ctx, match);
}

LaneDisplayTeamState AppStore::buildLaneDisplayTeamState(const LeagueMatch& match, const MatchGame& game,
                                                         const QString& teamId) const
{
    const auto ctx = displayContext(*this, normalizedSessionHostDeviceId(), {});
    return lane_display::buildLaneDisplayTeamState(ctx, match, game, teamId);
}

MatchGame AppStore::currentDisplayGame(const LeagueMatch& match) const
{
    return lane_display::currentDisplayGame(match);
}

QString AppStore::lineupSlotLabel(const LeagueMatch& match, const QString& teamId, int slotIndex) const
{
    return lane_display::lineupSlotLabel(m_players, match, teamId, slotIndex);
}

QString AppStore::slotDisplayName(const MatchLineupSlot& slot) const
{
    return lane_display::slotDisplayName(m_players, slot);
}

QString AppStore::playerDisplayName(const QString& playerId, bool useLastName) const
{
    return lane_display::playerDisplayName(m_players, playerId, useLastName);
}

QSet<QString> AppStore::duplicateDisplayFirstNamesForSlots(const QList<MatchLineupSlot>& lineup) const
{
    return lane_display::duplicateDisplayFirstNamesForSlots(m_players, lineup);
}

LaneDisplayState AppStore::buildIdleLaneDisplayState(int laneNumber) const
{
    const auto ctx = displayContext(*this, normalizedSessionHostDeviceId(), {});
    return lane_display::buildIdleLaneDisplayState(ctx, laneNumber);
}

LaneDisplayFinalResult AppStore::buildLaneDisplayFinalResult(const LeagueMatch& match) const
{
    const auto ctx = displayContext(*this, normalizedSessionHostDeviceId(),
                                    [this](const LeagueMatch& m) { return finalResultHoldUntil(m); });
    return lane_display::buildLaneDisplayFinalResult(ctx, match);
}

QString AppStore::displayFrameScoreValue(const std::optional<TeamGameScore>& score, int frameIndex) const
{
    return lane_display::displayFrameScoreValue(score ? &*score : nullptr, frameIndex);
}

QString AppStore::displayTotalScoreValue(const std::optional<TeamGameScore>& score, int frameIndex) const
{
    return lane_display::displayTotalScoreValue(score ? &*score : nullptr, frameIndex);
}

} // namespace velmora
