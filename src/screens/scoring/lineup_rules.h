#pragma once
// The two lineups of the match setup page as drafts of six slots: how they
// are cleaned against the bowlers who may play, filled from the roster,
// made ready for the team a single-lane tablet does not show, previewed
// with absentee scores and turned into the slots a match is created with.
// Pure functions over records; the store is read once per team into a
// TeamPlayerPool.
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "models/league_models.h"
#include "models/match_models.h"

namespace velmora {

class AppStore;
class AppLocalizations;

inline constexpr int kLineupSlotCount = 6;

// One slot being set up: open (no bowler), a bowler, or absent.
struct LineupSlotDraft {
    std::optional<QString> playerId;
    bool absent = false;
    // The previewed absentee score of an absent slot (0 when unset).
    std::optional<int> absenteeScore;
    // An absent slot: the bowler it held before, who comes back when
    // "Absent" is switched off again.
    std::optional<QString> lastPlayerId;

    static LineupSlotDraft open() { return {}; }
    static LineupSlotDraft bowler(const QString& id) { return {id, false, std::nullopt, std::nullopt}; }
    static LineupSlotDraft absentSlot(std::optional<QString> last = std::nullopt)
    {
        return {std::nullopt, true, std::nullopt, std::move(last)};
    }
    bool isOpen() const { return !absent && !playerId; }
    bool operator==(const LineupSlotDraft&) const = default;
};
using LineupDraft = QList<LineupSlotDraft>;

// The bowlers a team may field: its rostered bowlers (by name) and, in the
// store's order, the bowlers free to play for it (rostered ones not in a
// live match, then the club substitutes). Read once per team and build.
struct TeamPlayerPool {
    QList<Player> roster;
    QList<Player> available;
    // Finds any bowler of the club by id.
    std::function<std::optional<Player>(const QString&)> findPlayer;
    // The team itself plays in a live match: none of its bowlers is free,
    // and marking slots absent would not make it startable.
    bool teamPlaying = false;

    static TeamPlayerPool of(const AppStore& store, const std::optional<QString>& teamId);
    bool rosterHas(const QString& playerId) const;
    bool isAvailable(const QString& playerId) const;
};

QSet<QString> selectedPlayerIds(const LineupDraft& lineup);

// Six drafts cleaned against the pool and `other` (the other team's
// lineup); with no bowler left, the open slots are filled from the roster.
LineupDraft normalizedSlots(const LineupDraft& lineup, const LineupDraft& other, const std::optional<QString>& teamId,
                            const TeamPlayerPool& pool, const std::optional<League>& league);
// The n-th absent slot gets the league's absentee score for order n (0
// without a league); other slots lose any score.
LineupDraft applyAbsenteePreviewScores(const std::optional<League>& league, const LineupDraft& lineup);
// normalizedSlots with every open slot marked absent: always ready.
LineupDraft autoReadyHiddenSlots(const LineupDraft& lineup, const LineupDraft& other,
                                 const std::optional<QString>& teamId, const TeamPlayerPool& pool,
                                 const std::optional<League>& league);

// What the two lineups of the page are synchronised with.
struct LineupSyncInput {
    LineupDraft first;
    LineupDraft second;
    std::optional<QString> firstTeamId;
    std::optional<QString> secondTeamId;
    const TeamPlayerPool* firstPool = nullptr;
    const TeamPlayerPool* secondPool = nullptr;
    std::optional<League> league;
    // Single-lane layout: the team of the other lane is hidden and made
    // ready by itself; which one is hidden follows the lane's parity.
    bool singleLaneLayout = false;
    bool selectedLaneIsOdd = true;
};
std::pair<LineupDraft, LineupDraft> syncLineups(const LineupSyncInput& input);

// Every slot names a bowler or is absent.
bool lineupReady(const LineupDraft& lineup);

QList<MatchLineupSlot> buildLineupSlots(const std::optional<League>& league, const LineupDraft& lineup,
                                        const std::function<QString(const QString&)>& playerName);

// ---- The editor of one team ---------------------------------------------

struct LineupChoice {
    QString label;
    std::optional<QString> playerId; // none for "Open Slot"
    bool operator==(const LineupChoice&) const = default;
};

struct LineupRowView {
    int index = 0;
    QString label; // "Slot 1"
    QString key;   // "lineup-<team>-slot-<i>-<absent|open|id>"
    QList<LineupChoice> choices;
    std::optional<QString> value;
    QString fieldLabel;            // "Select Bowler" or "Absent"
    std::optional<QString> helper; // "Absentee score: n" on an absent slot
    bool absent = false;
    // An open slot: its helper line asks for a bowler.
    bool needsBowler = false;
    bool operator==(const LineupRowView&) const = default;
};

struct LineupEditorView {
    QString teamId;
    QString key; // "lineup-editor-<team>"
    QString title;
    QString hint;
    // While the team's free rostered bowlers cannot fill its open slots: it
    // names those bowlers and the slots that must be marked absent.
    std::optional<QString> warning;
    // While the roster is short: the warning whose room the editor keeps even
    // when none shows, so the rows stay put as slots are toggled.
    QString reservedWarning;
    QString absentLabel; // over each row's switch
    QList<LineupRowView> rows;
    bool operator==(const LineupEditorView&) const = default;
};

LineupEditorView buildLineupEditorView(const TeamPlayerPool& pool, const QSet<QString>& otherSelectedIds,
                                       const std::optional<League>& league, bool showClubSubs,
                                       const LineupDraft& lineup, const QString& teamId, const QString& title,
                                       const AppLocalizations& texts);

// One edit of a row: a chosen bowler (none for "Open Slot"), or the switch.
struct LineupEdit {
    enum class Kind { choose, setAbsent };
    Kind kind = Kind::choose;
    std::optional<QString> playerId;
    bool absent = false;
};
// The edited copy of the previewed lineup, previewed again. Switching
// "Absent" off gives the slot back its last bowler unless another slot of
// the lineup has taken him meanwhile.
LineupDraft applyLineupEdit(const std::optional<League>& league, const LineupDraft& lineup, int index,
                            const LineupEdit& edit);

} // namespace velmora
