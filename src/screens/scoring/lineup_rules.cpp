/*
 * Holds the rules that clean, fill, preview and edit lineup drafts, and builds both the editor's
 * view and the final match slots from them. The functions take drafts by const reference and
 * return new ones, so callers must keep the result. Cleaning compares a lineup with the team's
 * pool and with the other team's lineup, and synchronising runs it for both teams in a set order.
 * Absentee scores depend on how many absent slots come before, so they are worked out again after
 * changes instead of being carried along.
 */
#include "screens/scoring/lineup_rules.h"

#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/match_setup_texts.h"
#include "l10n/score_entry_texts.h"
#include "state/app_store.h"

namespace velmora {

TeamPlayerPool TeamPlayerPool::of(const AppStore& store, const std::optional<QString>& teamId)
{
    TeamPlayerPool pool;
    const AppStore* source = &store;
    // The lambda keeps a pointer to the store, so findPlayer must not be called after the store is
    // gone. It is set even without a team, when the lists stay empty.
    pool.findPlayer = [source](const QString& id) { return source->playerById(id); };
    if (!teamId)
        return pool;
    pool.roster = store.playersForTeam(*teamId);
    // Excluding nobody: the exclusions of a slot are applied to this list,
    // which keeps the store's order.
    pool.available = store.availableMatchPlayersForTeam(*teamId, {});
    pool.teamPlaying = store.teamsInActiveMatches().contains(*teamId);
    return pool;
}

bool TeamPlayerPool::rosterHas(const QString& playerId) const
{
    return std::any_of(roster.begin(), roster.end(), [&](const Player& p) { return p.id == playerId; });
}

bool TeamPlayerPool::isAvailable(const QString& playerId) const
{
    return std::any_of(available.begin(), available.end(), [&](const Player& p) { return p.id == playerId; });
}

// The bowler remembered by an absent slot does not count as selected, so another slot or the other
// team may take him.
QSet<QString> selectedPlayerIds(const LineupDraft& lineup)
{
    QSet<QString> ids;
    for (const LineupSlotDraft& slot : lineup)
        if (!slot.absent && slot.playerId)
            ids.insert(*slot.playerId);
    return ids;
}

LineupDraft normalizedSlots(const LineupDraft& lineup, const LineupDraft& other, const std::optional<QString>& teamId,
                            const TeamPlayerPool& pool, const std::optional<League>& league)
{
    LineupDraft drafts;
    for (int i = 0; i < kLineupSlotCount; ++i)
        drafts << (i < lineup.size() ? lineup[i] : LineupSlotDraft::open());
    // Without a team the drafts are only brought to six slots; bowlers and scores stay as they
    // came in.
    if (!teamId)
        return drafts;

    const QSet<QString> otherIds = selectedPlayerIds(other);
    QSet<QString> available;
    for (const Player& player : pool.available)
        available.insert(player.id);

    QSet<QString> used;
    bool anyBowler = false;
    for (LineupSlotDraft& slot : drafts) {
        if (slot.absent) {
            // Rebuilding the slot drops its old score but keeps the remembered bowler; the score
            // is set again on return.
            slot = LineupSlotDraft::absentSlot(slot.lastPlayerId);
            continue;
        }
        // Slots are checked from the top, so when a bowler appears twice the first slot keeps him
        // and the later one opens.
        if (!slot.playerId || !available.contains(*slot.playerId) || otherIds.contains(*slot.playerId)
            || used.contains(*slot.playerId)) {
            slot = LineupSlotDraft::open();
            continue;
        }
        slot = LineupSlotDraft::bowler(*slot.playerId);
        used.insert(*slot.playerId);
        anyBowler = true;
    }

    // Filling happens only when no slot holds a bowler, so one opened beside a remaining bowler
    // stays open. Take roster A, B, C with B in the other lineup, and slots absent, open, open,
    // open: the result is absent, A, C, open. next only moves forward, so a roster entry is used
    // at most once.
    if (!anyBowler) {
        qsizetype next = 0;
        for (LineupSlotDraft& slot : drafts) {
            if (!slot.isOpen())
                continue;
            while (next < pool.roster.size()
                   && (otherIds.contains(pool.roster[next].id) || !available.contains(pool.roster[next].id)))
                ++next;
            if (next >= pool.roster.size())
                break;
            slot = LineupSlotDraft::bowler(pool.roster[next++].id);
        }
    }
    return applyAbsenteePreviewScores(league, drafts);
}

LineupDraft applyAbsenteePreviewScores(const std::optional<League>& league, const LineupDraft& lineup)
{
    LineupDraft out;
    // Counts absent slots, not positions: if the second and fifth slots are absent, they get the
    // scores for orders 1 and 2.
    int order = 0;
    for (const LineupSlotDraft& slot : lineup) {
        if (slot.absent) {
            ++order;
            out << LineupSlotDraft{std::nullopt, true, league ? league->absenteeScoreForOrder(order) : 0,
                                   slot.lastPlayerId};
        } else {
            // A slot that is not absent also loses its remembered bowler here.
            out << LineupSlotDraft{slot.playerId, false, std::nullopt, std::nullopt};
        }
    }
    return out;
}

LineupDraft autoReadyHiddenSlots(const LineupDraft& lineup, const LineupDraft& other,
                                 const std::optional<QString>& teamId, const TeamPlayerPool& pool,
                                 const std::optional<League>& league)
{
    LineupDraft drafts = normalizedSlots(lineup, other, teamId, pool, league);
    // Without a team there is nothing to ready; marking its slots absent
    // would leave the next team of that lane with no bowler filled in.
    if (!teamId)
        return drafts;
    for (LineupSlotDraft& slot : drafts)
        if (slot.isOpen())
            slot = LineupSlotDraft::absentSlot();
    // Newly absent slots shift the order of those after them, so scores are computed again. With
    // an open slot before an absent one, the latter moves from order 1 to order 2.
    return applyAbsenteePreviewScores(league, drafts);
}

std::pair<LineupDraft, LineupDraft> syncLineups(const LineupSyncInput& in)
{
    // Static, so the references below stay valid. A missing pool acts as an empty one: with a team
    // set, its bowlers are all cleared.
    static const TeamPlayerPool none;
    const TeamPlayerPool& firstPool = in.firstPool ? *in.firstPool : none;
    const TeamPlayerPool& secondPool = in.secondPool ? *in.secondPool : none;
    // The order settles conflicts. The first lineup is cleaned against the second as given, so
    // with both teams set a bowler in both leaves the first and stays in the second if available
    // there. The second is then cleaned against the result, so it cannot take a bowler just filled
    // into the first.
    const LineupDraft first = normalizedSlots(in.first, in.second, in.firstTeamId, firstPool, in.league);
    const LineupDraft second = normalizedSlots(in.second, first, in.secondTeamId, secondPool, in.league);
    if (!in.singleLaneLayout)
        return {first, second};
    // On an odd lane the first team is shown and the second is made ready; on an even lane it is
    // the other way round.
    if (in.selectedLaneIsOdd)
        return {first, autoReadyHiddenSlots(second, first, in.secondTeamId, secondPool, in.league)};
    return {autoReadyHiddenSlots(first, second, in.firstTeamId, firstPool, in.league), second};
}

bool lineupReady(const LineupDraft& lineup)
{
    // An empty lineup counts as ready, since all_of is true for an empty range.
    return std::all_of(lineup.begin(), lineup.end(), [](const LineupSlotDraft& slot) { return !slot.isOpen(); });
}

QList<MatchLineupSlot> buildLineupSlots(const std::optional<League>& league, const LineupDraft& lineup,
                                        const std::function<QString(const QString&)>& playerName)
{
    QList<MatchLineupSlot> made;
    const LineupDraft preview = applyAbsenteePreviewScores(league, lineup);
    for (int i = 0; i < preview.size(); ++i) {
        const LineupSlotDraft& slot = preview[i];
        // A slot still open becomes an absent one with score 0, so each draft yields a match slot
        // at its own index. Scores come from the fresh preview, not from the caller's drafts.
        if (slot.absent || !slot.playerId)
            made << MatchLineupSlot::absent(i, slot.absenteeScore.value_or(0));
        else
            made << MatchLineupSlot::present(playerName(*slot.playerId), *slot.playerId, i);
    }
    return made;
}

LineupEditorView buildLineupEditorView(const TeamPlayerPool& pool, const QSet<QString>& otherSelectedIds,
                                       const std::optional<League>& league, bool showClubSubs,
                                       const LineupDraft& lineup, const QString& teamId, const QString& title,
                                       const AppLocalizations& texts)
{
    const auto& setup = texts.table<MatchSetupTexts>();
    LineupEditorView view;
    view.teamId = teamId;
    view.key = QStringLiteral("lineup-editor-") + teamId;
    view.title = title;
    view.absentLabel = setup.absentLabel();
    QSet<QString> rosterIds;
    for (const Player& player : pool.roster)
        rosterIds.insert(player.id);
    const LineupDraft preview = applyAbsenteePreviewScores(league, lineup);
    // Only rostered bowlers free to play count: those in a live match or in
    // the other team's lineup cannot fill a slot here.
    QSet<QString> eligible;
    for (const Player& player : pool.roster)
        if (pool.isAvailable(player.id) && !otherSelectedIds.contains(player.id))
            eligible.insert(player.id);
    const int eligibleCount = int(eligible.size());
    view.hint = eligibleCount > 0 ? setup.lineupRosterHint() : setup.lineupNoRosterHint();
    if (eligibleCount < preview.size() && !pool.teamPlaying) {
        // The warning names only the slots no free rostered bowler can take,
        // and goes once none is left.
        const int slotCount = int(preview.size());
        int openSlots = 0;
        QSet<QString> placed;
        for (const LineupSlotDraft& d : preview) {
            // Only eligible rostered bowlers count as placed; a substitute fills a slot without
            // using up one of them.
            if (d.isOpen())
                ++openSlots;
            else if (!d.absent && d.playerId && eligible.contains(*d.playerId))
                placed.insert(*d.playerId);
        }
        // With six slots, four eligible bowlers, three of them placed, one slot absent and two
        // open, one bowler is still free, so 2 - (4 - 3) = 1 slot is missing. The reserved text
        // would name 6 - 4 = 2.
        const int missing = std::max(0, openSlots - (eligibleCount - int(placed.size())));
        auto warningFor = [&](int remaining) {
            return eligibleCount == 0 ? setup.lineupNoRosterWarning()
                                      : setup.lineupShortRosterWarning(eligibleCount, remaining);
        };
        // Depends on the slot and eligible counts alone, so toggling a slot does not change the
        // reserved text.
        view.reservedWarning = warningFor(slotCount - eligibleCount);
        if (missing > 0)
            view.warning = warningFor(missing);
    }

    for (int i = 0; i < preview.size(); ++i) {
        const LineupSlotDraft& slot = preview[i];
        const std::optional<QString> own = slot.absent ? std::nullopt : slot.playerId;
        QSet<QString> excluded = otherSelectedIds;
        for (int j = 0; j < preview.size(); ++j)
            if (j != i && !preview[j].absent && preview[j].playerId)
                excluded.insert(*preview[j].playerId);
        // The slot's own bowler stays selectable even if another slot or the other team also holds
        // him.
        if (own)
            excluded.remove(*own);

        QList<Player> candidates;
        for (const Player& player : pool.available) {
            if (excluded.contains(player.id))
                continue;
            // With substitutes switched off, one already in this slot is still listed. If own is
            // empty the last comparison is true, so it lets no extra player through.
            if (!showClubSubs && !rosterIds.contains(player.id) && player.id != own)
                continue;
            candidates << player;
        }
        // A bowler who is no longer available is looked up by id and put first, so the row's value
        // still has a matching choice. An unknown id adds nothing.
        if (own && std::none_of(candidates.begin(), candidates.end(), [&](const Player& p) { return p.id == *own; })) {
            if (const std::optional<Player> found = pool.findPlayer ? pool.findPlayer(*own) : std::nullopt)
                candidates.prepend(*found);
        }

        LineupRowView row;
        row.index = i;
        row.label = setup.lineupSlotLabel(i + 1);
        row.absent = slot.absent;
        // The key includes the slot's state, so it changes when the slot is opened, filled or
        // marked absent.
        const QString state = slot.absent ? QStringLiteral("absent") : own ? *own : QStringLiteral("open");
        row.key = QStringLiteral("lineup-") + teamId + QStringLiteral("-slot-") + QString::number(i) + QLatin1Char('-')
                  + state;
        row.choices << LineupChoice{setup.openSlot(), std::nullopt};
        QSet<QString> seen;
        for (const Player& player : candidates) {
            if (seen.contains(player.id))
                continue;
            seen.insert(player.id);
            const QString name = player.name();
            row.choices << LineupChoice{
                rosterIds.contains(player.id) ? name : texts.table<ScoreEntryTexts>().substituteName(name), player.id};
        }
        if (slot.absent) {
            row.fieldLabel = setup.absentLabel();
            row.helper = setup.absenteeScorePreview(slot.absenteeScore.value_or(0));
        } else {
            row.fieldLabel = setup.selectBowler();
            row.value = own;
            if (!own) {
                row.needsBowler = true;
                row.helper = setup.slotNeedsBowler();
            }
        }
        view.rows << row;
    }
    return view;
}

LineupDraft applyLineupEdit(const std::optional<League>& league, const LineupDraft& lineup, int index,
                            const LineupEdit& edit)
{
    LineupDraft edited = applyAbsenteePreviewScores(league, lineup);
    if (index < 0 || index >= edited.size())
        return edited;
    LineupSlotDraft& slot = edited[index];
    if (edit.kind == LineupEdit::Kind::choose) {
        // Replaces the whole draft, so choosing a bowler on an absent slot also ends the absence.
        slot = edit.playerId ? LineupSlotDraft::bowler(*edit.playerId) : LineupSlotDraft::open();
    } else if (edit.absent) {
        // A slot already absent is left alone: its playerId is empty, so marking it again would
        // erase the remembered bowler.
        if (!slot.absent)
            slot = LineupSlotDraft::absentSlot(slot.playerId);
    } else if (slot.absent) {
        // Copied first because slot refers into edited and is overwritten below. The scan may
        // include this slot, since it is still absent and cannot match.
        const std::optional<QString> last = slot.lastPlayerId;
        const bool taken = last && std::any_of(edited.begin(), edited.end(), [&](const LineupSlotDraft& d) {
                               return !d.absent && d.playerId == last;
                           });
        slot = last && !taken ? LineupSlotDraft::bowler(*last) : LineupSlotDraft::open();
    }
    // The edit can change the order of later absences: with slots 1 and 3 absent, bringing slot 1
    // back moves slot 3 from order 2 to order 1.
    return applyAbsenteePreviewScores(league, edited);
}

} // namespace velmora
