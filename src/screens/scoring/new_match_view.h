#pragma once
// The match setup page without widgets: what the user has chosen so far
// (NewMatchSetup, with one handler per choice) and what the page shows of
// it (NewMatchView). A build only settles the lane and the pair against
// the current choices; the automatic team assignment and the lineup
// synchronisation run in the handlers and in the one-time initialisation.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "models/date_time.h"
#include "models/enums.h"
#include "screens/scoring/lineup_rules.h"
#include "screens/shell/app_routes.h"

namespace velmora {

class AppStore;
class AppLocalizations;
struct BowlingClub;

struct DropdownChoice {
    QString label;
    QString value;
    bool operator==(const DropdownChoice&) const = default;
};

struct TeamSelectorView {
    QString label; // "Lane 3 Team"
    QString key;   // "team-selector-<label>-<team id or none>"
    QList<DropdownChoice> choices;
    std::optional<QString> value;
    bool operator==(const TeamSelectorView&) const = default;
};

struct NewMatchView {
    QString setupSubtitle;
    MatchType matchType = MatchType::league;
    bool showLeague = true;
    QList<DropdownChoice> leagueChoices;
    std::optional<QString> leagueValue;
    QString dateLine;                  // "Match Date: Mar 5, 2026"
    QList<DropdownChoice> laneChoices; // lanes or lane pairs
    std::optional<QString> laneValue;
    bool laneEnabled = true;
    // Under an empty "Lanes" drop-down: why nothing is offered.
    std::optional<QString> laneHelper;
    QList<TeamSelectorView> teamSelectors;
    // Under the team selectors: the teams they leave out as already playing,
    // and where.
    std::optional<QString> teamsPlayingNote;
    bool showLineups = false;
    bool showClubSubs = true;
    QString clubSubsText;
    QList<LineupEditorView> editors;
    // The side each editor edits: 0 the first (odd-lane) team, 1 the second.
    QList<int> editorSides;
    QString startLabel;
    bool startEnabled = false;
    // One line under a disabled start saying what holds it back.
    QString startReason;
    bool operator==(const NewMatchView&) const = default;
};

// What createMatch is called with.
struct NewMatchStart {
    DateTime date;
    int lanePair = 1;
    std::optional<QString> leagueId;
    MatchType matchType = MatchType::league;
    QString team1Id;
    QList<MatchLineupSlot> team1Slots;
    QString team2Id;
    QList<MatchLineupSlot> team2Slots;
    std::optional<int> scoringLaneNumber;
    bool claimOwnership = true;
};

// An open day of the club: its weekday's hours exist and are not closed.
bool isOpenMatchDay(const BowlingClub& club, QDate day);
// The selectable day nearest to `initial` within [first, last]; a later day
// wins over an earlier one at the same distance.
std::optional<QDate> nearestSelectableDate(QDate first, QDate initial, QDate last,
                                           const std::function<bool(QDate)>& test);
inline const QDate kFirstMatchDate{2024, 1, 1};
inline const QDate kLastMatchDate{2100, 1, 1};

class NewMatchSetup {
public:
    enum class Side { first, second };

    NewMatchSetup(NewMatchRequest arguments, const DateTime& now);

    // Once, before the first build.
    void initialize(const AppStore& store);
    bool isInitialized() const { return m_initialized; }

    // The handlers of the page's controls.
    void chooseMatchType(const AppStore& store, MatchType type);
    void chooseLeague(const AppStore& store, const QString& leagueId);
    void chooseDate(const AppStore& store, QDate day);
    // A lane in the single-lane layout, a lane pair otherwise.
    void chooseLaneOrPair(const AppStore& store, int value);
    // The team of a selector (the visible team in the single-lane layout).
    void chooseTeam(const AppStore& store, Side side, const QString& teamId);
    void editLineup(const AppStore& store, Side side, int slot, const LineupEdit& edit);
    void setShowClubSubs(bool on) { m_showClubSubs = on; }

    // Settles the lane and pair, then builds the page's value.
    NewMatchView build(const AppStore& store, const AppLocalizations& texts);
    // What the start button creates; none while it is not enabled.
    std::optional<NewMatchStart> startRequest(const AppStore& store);

    // The current choices, for tests.
    MatchType matchType() const { return m_matchType; }
    const std::optional<QString>& leagueId() const { return m_leagueId; }
    const DateTime& matchDate() const { return m_matchDate; }
    int lanePair() const { return m_lanePair; }
    const std::optional<int>& lane() const { return m_lane; }
    const std::optional<QString>& firstTeamId() const { return m_firstTeamId; }
    const std::optional<QString>& secondTeamId() const { return m_secondTeamId; }
    const LineupDraft& firstLineup() const { return m_firstLineup; }
    const LineupDraft& secondLineup() const { return m_secondLineup; }
    bool showClubSubs() const { return m_showClubSubs; }

    bool singleLaneLayout(const AppStore& store) const;
    QList<int> pairChoices(const AppStore& store) const;
    QList<int> laneChoices(const AppStore& store) const;
    QList<Team> selectableTeams(const AppStore& store) const;
    // The live matches of the teams the selectors leave out, each with those
    // of its teams, in lane order.
    struct PlayingTeams {
        LeagueMatch match;
        QStringList teamIds;
    };
    QList<PlayingTeams> teamsLeftOutAsPlaying(const AppStore& store) const;

    // What holds the start back, the first that applies; none when it may start.
    enum class StartBlock {
        none,
        noLanes,
        noLaneFree,
        noPairing,
        chooseTeams,
        noTeamFree, // a team is missing and every team left to choose is playing
        sameTeam,
        teamPlaying,
        slotEmpty
    };
    struct StartCheck {
        StartBlock block = StartBlock::none;
        QString teamId; // teamPlaying, slotEmpty
        int slot = 0;   // slotEmpty, 1-based
    };
    StartCheck startCheck(const AppStore& store) const;

private:
    QList<int> allowedPairs(const AppStore& store) const;
    bool singleLaneClub(const AppStore& store) const;
    bool selectedLaneIsOdd() const;
    std::optional<League> selectedLeague(const AppStore& store) const;
    QList<int> allowedLanesForSetup(const AppStore& store) const;
    void settleLaneAndPair(const AppStore& store);
    void applyAutoAssignment(const AppStore& store);
    void syncLineupState(const AppStore& store);
    void clearTeams();

    NewMatchRequest m_arguments;
    MatchType m_matchType = MatchType::league;
    std::optional<QString> m_leagueId;
    DateTime m_matchDate;
    int m_lanePair = 1;
    std::optional<int> m_lane;
    std::optional<QString> m_firstTeamId;
    std::optional<QString> m_secondTeamId;
    LineupDraft m_firstLineup;
    LineupDraft m_secondLineup;
    bool m_showClubSubs = true;
    bool m_initialized = false;
};

} // namespace velmora
