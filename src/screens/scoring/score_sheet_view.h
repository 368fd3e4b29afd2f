#pragma once
// What the live score sheet shows, as a plain value built from the store's
// queries and the screen's own fields: which page, the flags, the header
// texts, the lane chips and each team board with its grid. The widget
// renders it; the rules here are tested without widgets.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "widgets/score_sheet/match_footer_bar.h"
#include "widgets/score_sheet/score_sheet_header.h"
#include "widgets/score_sheet/team_score_board.h"

namespace velmora {

class AppLocalizations;
class AppStore;
struct LeagueMatch;
struct MatchGame;

// The selected grid cell: the target of the score pad.
struct ScoreEntryTarget {
    QString teamId;
    int row = 0;                   // 0-based lineup row
    int frameIndex = 0;            // 0-based frame
    std::optional<int> ballChoice; // 1 or 2 when the user chose a ball to correct
    bool operator==(const ScoreEntryTarget&) const = default;
};

// The screen's fields that the view reads.
struct ScoreSheetState {
    int selectedGameIndex = 0;
    std::optional<ScoreEntryTarget> selectedTarget;
    std::optional<QString> selectedDisplayTeamId;
};

struct TeamBoardView {
    QString teamId;
    int lane = 0;
    int currentFrame = 0; // c: the frame being bowled
    int nextRow = 0;      // n: the row to bowl next in frame c
    TeamScoreBoardModel board;
    bool operator==(const TeamBoardView&) const = default;
};

struct ScoreSheetView {
    enum class Page { notFound, restricted, sheet };
    Page page = Page::notFound;
    QString matchId;

    // Clamped to the match's games.
    int gameIndex = 0;
    bool completed = false;
    bool readOnly = false;
    bool locked = false;
    bool singleLaneMode = false;
    bool presentationCapable = false;
    bool hasAttempts = false;

    QStringList orderedTeamIds;
    QStringList visibleTeamIds;
    // "" when no team is visible.
    QString selectedDisplayTeamId;

    QString title;
    QString subtitle;
    std::optional<QString> readOnlyNotice;
    // Read-only: the device that scores the match, when it is known.
    std::optional<QString> scoringDeviceName;
    QList<LaneChipView> chips;
    // Single-lane mode: the selected team's board; else the first and the
    // last ordered team's.
    QList<TeamBoardView> boards;

    MatchFooterView footer;
    // The teams of the lineup reorder sheet: the selected team in
    // single-lane mode, else the first two ordered teams.
    QStringList reorderTeamIds;

    // The detail of the "scoring" activity: the match id unless locked.
    std::optional<QString> activityDetail;
    // Absent rows that have come due are filled after the frame.
    bool wantsAutoAbsent = false;

    bool operator==(const ScoreSheetView&) const = default;

    static ScoreSheetView from(const AppStore& store, const QString& matchId, const ScoreSheetState& state,
                               const AppLocalizations& texts);

    // Pair boards stand side by side from this available width.
    static constexpr qreal kSideBySideWidth = 1380;
    static bool boardsSideBySide(qreal availableWidth) { return availableWidth >= kSideBySideWidth; }

    // The normal grid: 220 + 6 x 72 + 2 x 88 wide, rows of 72 under a 40 high
    // head row; its text scale is always 1.
    static ScoreGridMetrics boardMetrics();
    static int boardRowCount(int lineupSize) { return std::max(6, lineupSize); }

    // Team order, visibility and lanes.
    static QStringList teamOrder(const AppStore& store, const LeagueMatch& match, const MatchGame& game);
};

} // namespace velmora
