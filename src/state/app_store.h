#pragma once
// AppStore: the one state holder of the application and its whole command
// surface. This header is the table of contents: every command and query is
// declared here, grouped by concern, and each group lives in its own
// app_store_<concern>.cpp. Rules that read only records are pure functions in
// their own files (lane_access.h, store_normalization.h, ...); the members
// below forward to them. The records, services and the steps the commands
// share are in app_store_private.h, which only the store's own files include:
// a change inside the store does not recompile the screens.
//
// Ownership: the store owns its services, the TV display server, the device
// pairing and every record. Records are immutable values; a command replaces
// them in their maps and ends in one commit(). A command makes its whole
// in-memory change and its commit notifies (changed()) before the first
// co_await; the waits after that only save and publish.
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/app_persistence_services.h"
#include "data/display/tv_ad_library.h"
#include "data/files/file_export_target_io.h"
#include "data/models/app_snapshot.h"
#include "data/platform/build_settings.h"
#include "data/servers/tv_display_server.h"
#include "data/sync/sync_change_kinds.h"
#include "data/sync/sync_models.h"
#include "data/transport/club_transport.h"
#include "models/date_time.h"
#include "models/lane_display_models.h"
#include "models/stats_models.h"
#include "state/device_pairing.h"
#include "state/host_link_state.h"
#include "state/match_ownership_rules.h"
#include "state/tracked_records.h"
#include "utils/bowler_import_utils.h"

namespace velmora {

struct AppStorePrivate;
class AppRepository;
class BoardCache;
struct LaneStateSources;
class SyncService;
class DisplayPublisher;
class LanClubTransport;
struct AppEnvironment;

// The waits of Sync Now: the link is polled while it comes up, then the
// admin device's setup is awaited.
struct SyncNowTimings {
    std::chrono::milliseconds poll = std::chrono::milliseconds(250);
    std::chrono::milliseconds connectWait = std::chrono::seconds(6);
    std::chrono::milliseconds setupWait = std::chrono::seconds(10);
};

// How a store is run.
struct AppStoreOptions {
    // Test run: no version label, no TV display server start, no timers, TV
    // server addressed as 127.0.0.1.
    bool testRun = false;
    TvDisplayServerOptions tvServerOptions = {};
    // The TV ad library's folder ("TV Ads" in the application data folder
    // when none).
    std::optional<QString> tvAdDefaultFolder = std::nullopt;
    SyncNowTimings syncNowTimings = {};
    // Where backups go and where restores are picked from.
    ExportTargets exports = {};
    // Opens an address in the system browser; none: the platform's launcher.
    std::function<bool(const QUrl&)> openAddress = {};
    // What the store reads the time from; the default follows the process
    // clock.
    WallClock clock = {};
    // What the program was built with: its version and update feed.
    BuildSettings build = {};

    // The environment's test-run flag, export targets, clock and build
    // settings.
    static AppStoreOptions from(const AppEnvironment& environment);
};

// A club network service that could not listen when it last started.
struct ListenFailure {
    int port = 0;
    bool portInUse = false; // another program holds the port
    QString error;          // the error's text form
    bool operator==(const ListenFailure&) const = default;
};

// One start-up step that failed; initialize() records it and goes on.
struct StoreStepFailure {
    QString label; // e.g. "initialize loadSnapshot"
    QString error; // the error's text form
    bool operator==(const StoreStepFailure&) const = default;
};

// An observable optional text (the last client device that connected).
class ObservableText : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<QString>& value() const { return m_value; }
    // Notifies only when the value differs.
    void setValue(const std::optional<QString>& value);
signals:
    void valueChanged();

private:
    std::optional<QString> m_value;
};

class AppStore : public QObject {
    Q_OBJECT
public:
    // The services of createPersistenceServices(environment) and its
    // test-run flag. Does no input or output.
    explicit AppStore(const AppEnvironment& environment, QObject* parent = nullptr);
    // Given services (tests, benchmarks). Does no input or output.
    AppStore(AppPersistenceServices services, AppStoreOptions options, QObject* parent = nullptr);
    ~AppStore() override;

    AppStore(const AppStore&) = delete;
    AppStore& operator=(const AppStore&) = delete;

signals:
    // Every change of the state that views show.
    void changed();
    // The admin device refused a write of this device: takeMatchRefusals()
    // holds what to tell.
    void matchRefused();

public:
    // The store's clock, which views read the time from as well.
    const WallClock& clock() const;
    DateTime now() const { return clock().now(); }
    // The build settings the store was given, for the views as well.
    const BuildSettings& build() const;

    // ---- Start-up, disposal and load state ------------ app_store_startup.cpp
    QCoro::Task<> initialize();
    // Writes what memory holds that the file does not yet, as dispose()
    // would, but closes nothing: a window asked to close learns here whether
    // it can go without losing changes, and stays usable when it cannot.
    // Throws the first write that failed.
    QCoro::Task<> saveBeforeClose();
    // Writes what memory holds that the file does not yet, then closes the
    // services; started here, ended by closed().
    void dispose();
    // How the closing ends: none once everything is written and the database
    // closed, else what could not be written. Unfinished before dispose().
    QFuture<std::optional<QString>> closed() const;
    // The failure whose text closed() answers, for the words a window tells
    // it in; none before the closing ends or when everything was written.
    std::exception_ptr closingError() const;
    Json snapshot() const;
    bool hasConfiguredClub() const;
    QCoro::Task<QString> tvAdFolder();
    bool isInitialized() const;
    bool isDisposed() const;
    bool savedDataSetAside() const;
    const std::optional<QString>& appVersionLabel() const;
    // Where this device's exported files go and how it prints them.
    const ExportTargets& exportTargets() const;
    // The environment's address opener (none: the platform's launcher).
    const std::function<bool(const QUrl&)>& addressOpener() const;
    // The stored club could not be loaded: the store runs empty and
    // read-only until a backup is restored or the data is reset.
    bool isLoadFailed() const;
    const std::optional<QString>& loadFailureText() const;
    // Steps of initialize() that failed, in order.
    const QList<StoreStepFailure>& startupFailures() const;

    // ---- Read-only state for views ------------------------------ app_store.cpp
    const BowlingClub& club() const;
    const ApplicationSettings& settings() const;
    const ClubBrandingSettings& branding() const;
    const TvAdSettings& tvAdSettings() const;
    const DeviceAccessConfig& deviceAccess() const;
    const ClubSession& session() const;
    bool hasCompletedWelcome() const;
    qint64 nextGeneratedId() const;
    qint64 nextPlayerSequence() const;
    DeviceActivity currentActivity() const;
    const std::optional<QString>& activeMatchId() const;
    const std::optional<QString>& selectedTeamId() const;
    const std::optional<int>& selectedRowIndex() const;
    bool isRemoteConnected() const;
    // The transport's live link to the club network (the flag above).
    bool isRemoteSyncConnected() const;
    bool isInstallingSnapshot() const;
    ObservableText& connectedClientId();
    const RecordMap<League>& leagueRecords() const;
    const RecordMap<Team>& teamRecords() const;
    const RecordMap<Player>& playerRecords() const;
    const RecordMap<TeamMembership>& membershipRecords() const;
    const RecordMap<LeagueMatchup>& matchupRecords() const;
    const RecordMap<LeagueMatch>& matchRecords() const;
    const RecordMap<ClubDevice>& deviceRecords() const;
    const RecordMap<LeagueMatch>& matchBaselines() const;
    // Change records whose publishing failed, oldest first; sent again
    // before the next one and on reconnect.
    const QList<SyncMutation>& unsentMutations() const;

    // ---- Lane access ------------------------------------- app_store_lanes.cpp
    QList<int> allLanes() const;
    QList<int> allLanePairs() const;
    QList<int> lanesForPair(int pair) const;
    QList<int> accessibleLanes() const;
    QList<int> accessibleLanePairs() const;
    bool canAccessLanePair(int pair) const;
    int laneNumberForTeam(const LeagueMatch& match, const MatchGame& game, const QString& teamId) const;

    // ---- Backups, reset, demonstration data -------- app_store_backup.cpp
    QCoro::Task<QString> exportBackup(QString label = QStringLiteral("backup"));
    QCoro::Task<std::optional<QString>> restoreBackup();
    QCoro::Task<> restoreBackupJson(QString text);
    QCoro::Task<> resetAll(bool backup = true);
    QCoro::Task<> loadDemoData();

    // ---- Club, settings, branding, TV ads ---------- app_store_settings.cpp
    QCoro::Task<> saveClub(BowlingClub club);
    QCoro::Task<> saveApplicationSettings(ApplicationSettings settings);
    QCoro::Task<> saveClubBrandingSettings(ClubBrandingSettings branding);
    QCoro::Task<> saveTvAdSettings(TvAdSettings settings);

    // ---- Transport queries -------------------------- app_store_binding.cpp
    // On a scorer tablet whose LAN client is enabled, started and bound:
    // its link to the admin device; none on an admin device, with another
    // transport or before start.
    std::optional<HostLinkState> hostLink() const;
    bool isRemoteSyncConfigured() const;
    std::optional<QString> connectedHostAddress() const;
    // Why tablet sync is not running on this device (its last start failed);
    // none while it runs or never tried.
    std::optional<ListenFailure> tabletSyncListenFailure() const;
    // The TV pages' port that another program held at the server's last start.
    std::optional<int> tvDisplayPortInUse() const;

    // ---- Setup sync and Sync Now --------------------- app_store_sync.cpp
    // Sync Now on a scorer tablet and the admin device's push to one tablet
    // answer the text to show; they raise only unexpected failures.
    QCoro::Task<QString> syncNow();
    QCoro::Task<QString> syncDevice(QString deviceId);
    // Local ISO time of the last admin setup installed ("Last Sync").
    const std::optional<QString>& lastSetupReceivedAt() const;

    // ---- This device's record, activity, presence --- app_store_devices.cpp
    QCoro::Task<> noteCurrentDeviceActivity(DeviceActivity activity, std::optional<QString> activeMatchId);
    QCoro::Task<> noteCurrentSelectedBowler(QString matchId, int rowIndex, QString teamId);
    std::optional<ClubDevice> currentDevice() const;
    DevicePresenceStatus devicePresenceStatus(const ClubDevice& device) const;
    QString devicePresenceLabel(const ClubDevice& device) const;
    QString sessionRoleLabelFor(const ClubDevice& device) const;
    QString deviceLastSeenLabel(const ClubDevice& device) const;
    QList<ClubDevice> devices() const;
    int scorerTabletCount() const;
    // "Devices: " and the scorer tablets plus one (the admin device).
    QString deviceCountLabel() const;
    int onlineScorerTabletCount() const;
    QList<ClubDevice> otherAdminDevices() const;
    bool startsScoringOnThisDevice() const;

    // ---- Provisioning packages -------------------- app_store_provisioning.cpp
    QCoro::Task<QString> buildProvisioningPackage(QString deviceId);
    QCoro::Task<ClubDevice> importProvisioningPackage(QString packageText, std::optional<QString> hostAddress);

    // ---- Session host, admin PIN, admin unlock -------- app_store_session.cpp
    QCoro::Task<> setSessionHost(QString deviceId);
    QCoro::Task<> clearSessionHost();
    bool hasSessionHost() const;
    bool hasActiveLiveSession() const;
    bool isCurrentDeviceSessionHost() const;
    std::optional<ClubDevice> sessionHostDevice() const;
    QString sessionHostLabel() const;
    bool matchesAdminPin(const QString& entered);
    bool isPinLockedOut() const;
    QString pinErrorText() const;
    bool usesDefaultAdminPin() const;
    bool unlockAdmin(const QString& entered);
    void lockToKiosk();
    bool isAdminSession() const;
    bool isKioskUnlocked() const;
    bool canManageThisDevice() const;

    // ---- Match creation and lineups ------------------ app_store_lineups.cpp
    // Why createMatch refuses to start a match there with these teams (none
    // when it starts it): every caller, screens and quick start alike, gets
    // the same answer. `teamId` names the team already playing.
    struct MatchStartRefusal {
        enum class Reason { noLaneAccess, sameTeam, unknownTeam, pairBusy, teamPlaying, leagueNightTaken };
        Reason reason = Reason::noLaneAccess;
        QString teamId;
        bool operator==(const MatchStartRefusal&) const = default;
    };
    std::optional<MatchStartRefusal> matchStartRefusal(const DateTime& date, int lanePair,
                                                       const std::optional<QString>& leagueId, MatchType matchType,
                                                       const QString& team1Id, const QString& team2Id) const;
    QCoro::Task<std::optional<LeagueMatch>> createMatch(DateTime date, int lanePair, std::optional<QString> leagueId,
                                                        MatchType matchType, QString team1Id,
                                                        QList<MatchLineupSlot> team1Slots, QString team2Id,
                                                        QList<MatchLineupSlot> team2Slots, bool claimOwnership = true,
                                                        std::optional<int> scoringLaneNumber = std::nullopt);
    QCoro::Task<> markLineupSlotAbsent(int gameIndex, QString matchId, int slotIndex, QString teamId);
    QCoro::Task<> replaceAbsentSlot(int gameIndex, QString matchId, QString playerId, int slotIndex, QString teamId);
    QCoro::Task<> reorderLineupSlots(QString matchId, QList<MatchLineupSlot> slots, QString teamId);
    QCoro::Task<> ensureAutoAbsentProgress(int gameIndex, QString matchId);
    QList<Player> availableReplacementPlayersForMatch(const LeagueMatch& match, const QString& teamId,
                                                      int slotPosition) const;

    // ---- Scoring commands ----------------------------- app_store_scoring.cpp
    QCoro::Task<> recordAttempt(BowlerAttempt attempt, int frameIndex, int gameIndex, int lineupIndex, QString matchId,
                                QString teamId);
    QCoro::Task<> clearAttemptBall(int ball, int frameIndex, int gameIndex, int lineupIndex, QString matchId,
                                   QString teamId);
    QCoro::Task<> endFrame(int gameIndex, QString matchId, QString teamId);
    QCoro::Task<> finalizeMatch(QString matchId);
    QCoro::Task<> addGameToMatch(QString matchId);

    // ---- Match lists, ownership, access, deletion ---- app_store_matches.cpp
    QList<LeagueMatch> matches() const;
    std::optional<LeagueMatch> matchById(const QString& matchId) const;
    QList<LeagueMatch> accessibleMatches() const;
    bool canAccessMatch(const QString& matchId) const;
    bool canEditMatch(const QString& matchId) const;
    bool canTakeOverMatch(const QString& matchId) const;
    bool canReleaseMatchOwnership(const QString& matchId) const;
    std::optional<ClubDevice> matchOwnerDevice(const LeagueMatch& match) const;
    QString matchOwnerLabel(const LeagueMatch& match) const;
    // What the admin device refused of this device's writes, and why, until
    // it is told: of one match, or all, oldest first, taken to be told.
    std::optional<match_ownership::Refusal> matchRefusal(const QString& matchId) const;
    QList<match_ownership::Refusal> takeMatchRefusals();
    // The serial of the match's last refusal, told or not; 0 when none.
    quint64 lastMatchRefusalSerial(const QString& matchId) const;
    QCoro::Task<> claimMatchOwnership(QString matchId);
    QCoro::Task<> releaseMatchOwnership(QString matchId);
    QCoro::Task<> deleteMatch(QString matchId);
    QCoro::Task<QString> printMatchPdf(QString matchId);

    // ---- Lane display states -------------------------- app_store_display.cpp
    QList<LaneDisplayState> activeLaneDisplayStates() const;
    std::optional<LaneDisplayState> laneDisplayStateById(const QString& laneId) const;
    QList<LaneDisplayState> buildLaneDisplayStates(const LeagueMatch& match) const;
    LaneDisplayTeamState buildLaneDisplayTeamState(const LeagueMatch& match, const MatchGame& game,
                                                   const QString& teamId) const;
    MatchGame currentDisplayGame(const LeagueMatch& match) const;
    QString lineupSlotLabel(const LeagueMatch& match, const QString& teamId, int slotIndex) const;
    QString slotDisplayName(const MatchLineupSlot& slot) const;
    QString playerDisplayName(const QString& playerId, bool useLastName = false) const;

    // ---- Final-result hold and TV display services ----- app_store_tv.cpp
    std::optional<DateTime> finalResultHoldUntil(const LeagueMatch& match) const;
    bool isMatchFinalResultOnTvs(const LeagueMatch& match, const DateTime& time) const;
    QList<LeagueMatch> matchesShowingFinalResult() const;
    bool canCloseMatchesOnTvs() const;
    QCoro::Task<> closeMatchOnTvs(QString matchId);
    QCoro::Task<> closeAllMatchesOnTvs();
    QCoro::Task<std::optional<Json>> tvAdsForLane(std::optional<LaneDisplayState> state, QString laneId);
    std::optional<QString> tvDisplayUrlForLane(const QString& laneId) const;
    std::optional<QString> tvDisplayAvailabilityMessage() const;
    bool isTvDisplayServerAvailable() const;

    // ---- Leagues and seasons -------------------------- app_store_leagues.cpp
    // saveLeague answers the placeholder teams made, cloneLeagueSeason the
    // teams copied (0 for an unknown source, with no commit).
    QCoro::Task<int> saveLeague(League league, bool autoCreateTeamsFromMax);
    QCoro::Task<int> cloneLeagueSeason(League league, QString sourceLeagueId);
    QCoro::Task<> deleteLeague(QString leagueId);
    QList<League> leagues() const;
    std::optional<League> leagueById(const std::optional<QString>& leagueId) const;
    QString leagueName(const std::optional<QString>& leagueId) const;
    QString leagueDisplayName(const League& league) const;

    // ---- Teams, bowlers and memberships --------------- app_store_rosters.cpp
    // A locked roster (its team plays a match in progress) refuses the
    // bowler commands unless adminOverride; refusals are silent. An unknown
    // team to rename or bowler to update throws ArgumentError.
    QCoro::Task<> saveTeam(QString leagueId, QString name, std::optional<QString> teamId);
    QCoro::Task<> setCaptain(QString teamId, std::optional<QString> playerId);
    QCoro::Task<> addExistingPlayerToTeam(QString playerId, QString teamId, bool adminOverride = false);
    QCoro::Task<> removePlayerFromTeam(QString playerId, QString teamId, bool adminOverride = false);
    struct PlayerFields {
        QString firstName;
        QString lastName;
        QString nickname;
        QString phone;
        QString email;
        std::optional<PlayerSex> sex;
        QString signupDate;
        std::optional<QString> playerId;
        std::optional<QString> teamId;
        bool adminOverride = false;
    };
    QCoro::Task<> savePlayer(PlayerFields fields);
    QCoro::Task<> deactivatePlayer(QString playerId);
    QCoro::Task<> reactivatePlayer(QString playerId);
    QList<Team> teams() const;
    QList<Team> teamsForLeague(const QString& leagueId) const;
    std::optional<Team> teamById(const std::optional<QString>& teamId) const;
    QString teamName(const std::optional<QString>& teamId) const;
    QString matchTeamName(const LeagueMatch& match, const QString& teamId) const;
    QList<Player> players() const;
    std::optional<Player> playerById(const std::optional<QString>& playerId) const;
    QString playerName(const std::optional<QString>& playerId) const;
    QList<TeamMembership> memberships() const;
    QList<TeamMembership> membershipsForTeam(const QString& teamId) const;
    QList<TeamMembership> membershipsForPlayer(const QString& playerId) const;
    std::optional<TeamMembership> activeMembershipForPlayerOnTeam(const QString& playerId, const QString& teamId) const;
    std::optional<TeamMembership> activeMembershipForPlayerInLeague(const QString& playerId,
                                                                    const QString& leagueId) const;
    QList<Player> playersForTeam(const QString& teamId, bool includeInactive = false) const;
    QList<Player> assignablePlayersForTeam(const QString& teamId) const;
    QList<Player> availableMatchPlayersForTeam(const QString& teamId, const QSet<QString>& excludedPlayerIds,
                                               const std::optional<QString>& excludingMatchId = std::nullopt) const;
    QList<Player> availableSubstitutePlayersForTeam(const QString& teamId, const QSet<QString>& excludedPlayerIds,
                                                    const std::optional<QString>& ignoredMatchId) const;
    bool isTeamRosterLocked(const QString& teamId) const;
    QString playerRosterSummary(const QString& playerId) const;
    QList<Player> searchPlayers(const QString& query, bool includeInactive) const;

    // ---- Bowler import ---------------------------------- app_store_import.cpp
    QCoro::Task<BowlerImportResult> importPlayers(QList<BowlerImportDraft> rows,
                                                  std::optional<QString> selectedLeagueId);

    // ---- Scheduled matchups and lane assignments ------ app_store_schedule.cpp
    // The rules are in schedule_rules.h. The commands do nothing for an
    // unknown league.
    QList<LaneAssignment> assignmentsForDate(const League& league, const DateTime& date) const;
    std::optional<LaneAssignment> assignmentForDateAndPair(const League& league, const DateTime& date,
                                                           int lanePair) const;
    std::optional<LeagueMatchup> matchupById(const QString& matchupId) const;
    // The league's match of that night on that pair, finished or not: while
    // there is one, createMatch refuses another league match there.
    std::optional<LeagueMatch> leagueMatchOnNight(const DateTime& date, int lanePair, const QString& leagueId) const;
    QCoro::Task<> saveLaneAssignments(QList<LaneAssignment> assignments, DateTime date, QString leagueId);
    QCoro::Task<> toggleHoliday(QString leagueId, DateTime date);
    QCoro::Task<> advanceWeek(QString leagueId);

    // ---- League-night quick start -------------------- app_store_quick_start.cpp
    QCoro::Task<int> quickStartLeagueMatches(League league, DateTime date);
    QList<LaneAssignment> startableAssignmentsForDate(const League& league, const DateTime& date) const;
    QList<LaneAssignment> accessibleAssignmentsForDate(const League& league, const DateTime& date) const;
    bool isQuickStartAvailable(const League& league) const;
    std::optional<DateTime> recommendedQuickStartDateForLeague(const League& league) const;
    QSet<int> lanePairsInActiveMatches() const;
    QSet<QString> teamsInActiveMatches() const;
    QSet<int> lanesInActiveMatches() const;

    // ---- Standings and leaderboards ------------------ app_store_standings.cpp
    QList<StandingRow> standingsForLeague(const QString& leagueId) const;
    LeagueLeaderboards leagueLeaderboardsForLeague(const QString& leagueId) const;
    QList<LeagueLeaderboardEntry> lifetimePinfallLeaderboards() const;
    PlayerLeaderboards lifetimePlayerLeaderboards() const;
    PlayerLifetimeStandings lifetimeStandingsForPlayer(const QString& playerId) const;

    // ---- Bowler statistics and match lists ------------ app_store_stats.cpp
    PlayerStats statsForPlayer(const QString& playerId, const std::optional<QString>& leagueId,
                               const std::optional<QString>& season) const;
    QList<LeagueMatch> matchesForPlayer(const QString& playerId, const std::optional<QString>& leagueId = std::nullopt,
                                        const std::optional<QString>& season = std::nullopt) const;
    QList<LeagueMatch> matchesForLeague(const QString& leagueId) const;
    QString matchLeagueName(const LeagueMatch& match) const;
    QList<LeagueMatch> displayMatches(const std::optional<QList<LeagueMatch>>& source = std::nullopt) const;
    // The same list as pointers into the store's matches, kept between
    // writes: valid until the next change of the store.
    QList<const LeagueMatch*> displayMatchRefs() const;

    // ---- Managed devices and lane labels ------------- app_store_managed_devices.cpp
    QCoro::Task<QString> addPlannedDevice(QList<int> lanePairs, QList<int> lanes, DeviceMode mode, QString name,
                                          QString notes);
    QCoro::Task<> updatePlannedDevice(ClubDevice device);
    QCoro::Task<> updateManagedDevice(ClubDevice device);
    QCoro::Task<> removePlannedDevice(QString deviceId);
    QCoro::Task<> saveDeviceAccess(DeviceAccessConfig access, std::optional<QString> notes = std::nullopt);
    struct LaneSharing {
        ClubDevice device;
        QList<int> sharedLanes;
    };
    QList<LaneSharing> scorerDevicesSharingLanes(const QString& deviceId, const QList<int>& lanePairs,
                                                 const QList<int>& lanes) const;
    QList<int> lanesForScope(const QList<int>& lanePairs, const QList<int>& lanes) const;
    static QString laneNumbersLabel(const QList<int>& lanes);
    std::optional<QString> deviceLaneOverlapNote(const ClubDevice& device) const;
    QString deviceLaneScopeLabel(const ClubDevice& device) const;
    QString assignedLaneScopeLabel(const DeviceAccessConfig& access) const;

private:
    // Tests reach the private steps (commit, ids, installation) through it.
    friend class AppStoreTestAccess;
    friend class StoreTransportBinding;
    // Tests of change records, write rights and match commands.
    friend class MatchWritesTestAccess;
    // Its coroutines reach it through a QPointer<AppStore>, which tells them
    // whether the store is still there.
    friend struct AppStorePrivate;

    // Everything else the store holds (the classic d-pointer): its records,
    // services and memory-only state, and the steps its commands share.
    std::unique_ptr<AppStorePrivate> d;
};

} // namespace velmora
