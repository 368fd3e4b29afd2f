#pragma once
// AppStore: the one state holder of the application and its whole command
// surface. This header is the table of contents: every command and query is
// declared here, grouped by concern, and each group lives in its own
// app_store_<concern>.cpp. Rules that read only records are pure functions in
// their own files (lane_access.h, store_normalization.h, ...); the members
// below forward to them.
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
#include <QPromise>
#include <QPointer>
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
#include "data/servers/tv_display_server.h"
#include "data/sync/sync_change_kinds.h"
#include "data/sync/sync_models.h"
#include "data/transport/club_transport.h"
#include "models/date_time.h"
#include "models/lane_display_models.h"
#include "models/stats_models.h"
#include "state/device_pairing.h"
#include "state/host_link_state.h"
#include "state/tracked_records.h"
#include "utils/bowler_import_utils.h"

namespace velmora {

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

    // The environment's test-run flag and export targets.
    static AppStoreOptions from(const AppEnvironment& environment);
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

public:
    // ---- Start-up, disposal and load state ------------ app_store_startup.cpp
    QCoro::Task<> initialize();
    void dispose();
    Json snapshot() const;
    bool hasConfiguredClub() const;
    QCoro::Task<QString> tvAdFolder();
    bool isInitialized() const { return m_initialized; }
    bool isDisposed() const { return m_disposed; }
    bool savedDataSetAside() const { return m_savedDataSetAside; }
    const std::optional<QString>& appVersionLabel() const { return m_appVersionLabel; }
    // Where this device's exported files go and how it prints them.
    const ExportTargets& exportTargets() const { return m_options.exports; }
    // The environment's address opener (none: the platform's launcher).
    const std::function<bool(const QUrl&)>& addressOpener() const { return m_options.openAddress; }
    // The stored club could not be loaded: the store runs empty and
    // read-only until a backup is restored or the data is reset.
    bool isLoadFailed() const { return m_loadFailure.has_value(); }
    const std::optional<QString>& loadFailureText() const { return m_loadFailure; }
    // Steps of initialize() that failed, in order.
    const QList<StoreStepFailure>& startupFailures() const { return m_startupFailures; }

    // ---- Read-only state for views ------------------------------------------
    const BowlingClub& club() const { return m_club; }
    const ApplicationSettings& settings() const { return m_settings; }
    const ClubBrandingSettings& branding() const { return m_branding; }
    const TvAdSettings& tvAdSettings() const { return m_tvAdSettings; }
    const DeviceAccessConfig& deviceAccess() const { return m_deviceAccess; }
    const ClubSession& session() const { return m_session; }
    bool hasCompletedWelcome() const { return m_hasCompletedWelcome; }
    qint64 nextGeneratedId() const { return m_nextGeneratedId; }
    qint64 nextPlayerSequence() const { return m_nextPlayerSequence; }
    DeviceActivity currentActivity() const { return m_currentActivity; }
    const std::optional<QString>& activeMatchId() const { return m_activeMatchId; }
    const std::optional<QString>& selectedTeamId() const { return m_selectedTeamId; }
    const std::optional<int>& selectedRowIndex() const { return m_selectedRowIndex; }
    bool isRemoteConnected() const { return m_remoteConnected; }
    // The transport's live link to the club network (the flag above).
    bool isRemoteSyncConnected() const { return m_remoteConnected; }
    bool isInstallingSnapshot() const { return m_installingSnapshot; }
    ObservableText& connectedClientId() { return *m_connectedClientId; }
    const RecordMap<League>& leagueRecords() const { return m_leagues; }
    const RecordMap<Team>& teamRecords() const { return m_teams; }
    const RecordMap<Player>& playerRecords() const { return m_players; }
    const RecordMap<TeamMembership>& membershipRecords() const { return m_memberships; }
    const RecordMap<LeagueMatchup>& matchupRecords() const { return m_matchups; }
    const RecordMap<LeagueMatch>& matchRecords() const { return m_matches; }
    const RecordMap<ClubDevice>& deviceRecords() const { return m_devices; }
    const RecordMap<LeagueMatch>& matchBaselines() const { return m_matchBaselines; }
    // Change records whose publishing failed, oldest first; sent again
    // before the next one and on reconnect.
    const QList<SyncMutation>& unsentMutations() const { return m_unsentMutations; }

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
    // implemented in app_store_settings.cpp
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

    // ---- Setup sync and Sync Now --------------------- app_store_sync.cpp
    // implemented in app_store_sync.cpp
    // Sync Now on a scorer tablet and the admin device's push to one tablet
    // answer the text to show; they raise only unexpected failures.
    QCoro::Task<QString> syncNow();
    QCoro::Task<QString> syncDevice(QString deviceId);
    // Local ISO time of the last admin setup installed ("Last Sync").
    const std::optional<QString>& lastSetupReceivedAt() const { return m_lastSetupReceivedAt; }

    // ---- This device's record, activity, presence --- app_store_devices.cpp
    // implemented in app_store_devices.cpp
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
    // implemented in app_store_provisioning.cpp
    QCoro::Task<QString> buildProvisioningPackage(QString deviceId);
    QCoro::Task<ClubDevice> importProvisioningPackage(QString packageText, std::optional<QString> hostAddress);

    // ---- Session host, admin PIN, admin unlock -------- app_store_session.cpp
    // implemented in app_store_session.cpp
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
    // implemented in app_store_lineups.cpp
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
    // implemented in app_store_scoring.cpp
    QCoro::Task<> recordAttempt(BowlerAttempt attempt, int frameIndex, int gameIndex, int lineupIndex,
                                QString matchId, QString teamId);
    QCoro::Task<> clearAttemptBall(int ball, int frameIndex, int gameIndex, int lineupIndex, QString matchId,
                                   QString teamId);
    QCoro::Task<> endFrame(int gameIndex, QString matchId, QString teamId);
    QCoro::Task<> finalizeMatch(QString matchId);
    QCoro::Task<> addGameToMatch(QString matchId);

    // ---- Match lists, ownership, access, deletion ---- app_store_matches.cpp
    // implemented in app_store_matches.cpp
    QList<LeagueMatch> matches() const;
    std::optional<LeagueMatch> matchById(const QString& matchId) const;
    QList<LeagueMatch> accessibleMatches() const;
    bool canAccessMatch(const QString& matchId) const;
    bool canEditMatch(const QString& matchId) const;
    bool canTakeOverMatch(const QString& matchId) const;
    bool canReleaseMatchOwnership(const QString& matchId) const;
    std::optional<ClubDevice> matchOwnerDevice(const LeagueMatch& match) const;
    QString matchOwnerLabel(const LeagueMatch& match) const;
    QCoro::Task<> claimMatchOwnership(QString matchId);
    QCoro::Task<> releaseMatchOwnership(QString matchId);
    QCoro::Task<> deleteMatch(QString matchId);
    QCoro::Task<QString> printMatchPdf(QString matchId);

    // ---- Lane display states -------------------------- app_store_display.cpp
    // implemented in app_store_display.cpp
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
    // implemented in app_store_tv.cpp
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
    std::optional<TeamMembership> activeMembershipForPlayerOnTeam(const QString& playerId,
                                                                  const QString& teamId) const;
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
    QCoro::Task<> saveLaneAssignments(QList<LaneAssignment> assignments, DateTime date, QString leagueId);
    QCoro::Task<> toggleHoliday(QString leagueId, DateTime date);
    QCoro::Task<> advanceWeek(QString leagueId);

    // ---- League-night quick start -------------------- app_store_quick_start.cpp
    // implemented in app_store_quick_start.cpp
    QCoro::Task<int> quickStartLeagueMatches(League league, DateTime date);
    QList<LaneAssignment> startableAssignmentsForDate(const League& league, const DateTime& date) const;
    QList<LaneAssignment> accessibleAssignmentsForDate(const League& league, const DateTime& date) const;
    bool isQuickStartAvailable(const League& league) const;
    std::optional<DateTime> recommendedQuickStartDateForLeague(const League& league) const;
    QSet<int> lanePairsInActiveMatches() const;
    QSet<QString> teamsInActiveMatches() const;
    QSet<int> lanesInActiveMatches() const;

    // ---- Standings and leaderboards ------------------ app_store_standings.cpp
    // implemented in app_store_standings.cpp
    QList<StandingRow> standingsForLeague(const QString& leagueId) const;
    LeagueLeaderboards leagueLeaderboardsForLeague(const QString& leagueId) const;
    QList<LeagueLeaderboardEntry> lifetimePinfallLeaderboards() const;
    PlayerLeaderboards lifetimePlayerLeaderboards() const;
    PlayerLifetimeStandings lifetimeStandingsForPlayer(const QString& playerId) const;

    // ---- Bowler statistics and match lists ------------ app_store_stats.cpp
    // implemented in app_store_stats.cpp
    PlayerStats statsForPlayer(const QString& playerId, const std::optional<QString>& leagueId,
                               const std::optional<QString>& season) const;
    QList<LeagueMatch> matchesForPlayer(const QString& playerId, const std::optional<QString>& leagueId = std::nullopt,
                                        const std::optional<QString>& season = std::nullopt) const;
    QList<LeagueMatch> matchesForLeague(const QString& leagueId) const;
    QString matchLeagueName(const LeagueMatch& match) const;
    QList<LeagueMatch> displayMatches(const std::optional<QList<LeagueMatch>>& source = std::nullopt) const;

    // ---- Managed devices and lane labels ------------- app_store_managed_devices.cpp
    // implemented in app_store_managed_devices.cpp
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

    // ---- Start-up ------------------------------------- app_store_startup.cpp
    QString activeTransportClubId() const;
    DeviceActivity bootstrapDeviceActivity() const;
    void ensureCurrentDeviceIdentity();
    void notifyListeners();
    // Logs "AppStore.initialize <step> failed: <error>" and keeps it for
    // startupFailures(); reported ones also go to crash reporting.
    void recordStartupFailure(const QString& step, const QString& error, bool report);
    void enterLoadFailedState(const QString& error);
    // Throws a state error while the stored club could not be loaded. Every
    // command calls it before it changes anything; commit() and
    // saveSnapshot() call it too, so nothing is written in that state.
    void requireWritable() const;

    // ---- Commit and best effort ------------------------ app_store_commit.cpp
    QCoro::Task<> commit(std::optional<SyncMutation> mutation = std::nullopt);
    QCoro::Task<> runBestEffort(QString label, std::function<QCoro::Task<>()> step);
    QString createId(const QString& kind);
    // The one way the state reaches the repository. The first save, one
    // while a snapshot is installed and the one after a failed save hand it
    // the whole snapshot; the others only what changed since the last save,
    // so a save costs what changed, not the size of the club.
    QCoro::Task<> saveSnapshot();
    // What the repository was last handed (shares its data with the records).
    struct SavedState;
    // Sends the unsent change records in order; stops at the first failure.
    // Also to be run when the transport reconnects.
    QCoro::Task<> publishPendingMutations(QString label);
    // Starts a task without waiting; `keepAlive` lives until it ends, and its
    // failure is logged under the label.
    static void startDetached(std::shared_ptr<void> keepAlive, QCoro::Task<> task, QString label);
    // Prints "AppStore.<label> failed: <error>"; a non-empty context also
    // goes to crash reporting with the error.
    static void logFailure(const QString& label, const QString& error, const QString& crashContext);

    // ---- Snapshot assembly, installation, normalisation -- app_store_install.cpp
    AppSnapshot buildSnapshot() const;
    void applySnapshot(const AppSnapshot& snapshot);
    QCoro::Task<> installSnapshot(AppSnapshot snapshot, bool isBackupRestore = false);
    void normalizeData();
    void normalizeMembershipsFromLegacyFields();
    std::optional<QString> normalizedMatchOwnerDeviceId(const LeagueMatch& match) const;
    std::optional<QString> normalizedSessionHostDeviceId() const;

    // ---- Backups, reset, demonstration data -------- app_store_backup.cpp
    // Installs a replacing state; a failure after the state was saved is
    // logged under the label, not raised.
    QCoro::Task<> installReplacement(AppSnapshot snapshot, bool isBackupRestore, QString label);

    // ---- Lane access ------------------------------------- app_store_lanes.cpp
    QList<int> normalizeAssignedLanePairs(const QList<int>& pairs, const QList<int>& assignedLanes = {}) const;
    QList<int> normalizeAssignedLanes(const QList<int>& lanes, const QList<int>& pairs) const;

    // ---- Transport binding and remote changes ------------ app_store_binding.cpp
    // Forgets presence flags and answers the store's one binding (it lives
    // as long as the store; its reads are live).
    ClubTransportBinding& buildTransportBinding();
    // implemented in app_store_binding.cpp
    void beginRemoteBatch();
    QCoro::Task<> endRemoteBatch();
    QCoro::Task<> persistRemoteState();
    QCoro::Task<> drainRemotePersists();
    QCoro::Task<> handleRemoteConnectionChanged(bool connected);
    QCoro::Task<> handleRemoteReconnect();
    QCoro::Task<> applyRemoteMutation(SyncMutation mutation);
    QCoro::Task<> applyRemoteSession(ClubSession session);
    QCoro::Task<> applyRemoteDeviceUpsert(ClubDevice device);
    QCoro::Task<> applyRemoteDeviceRemove(QString deviceId);
    QCoro::Task<> applyRemoteMatchUpsert(LeagueMatch match);
    QCoro::Task<> applyRemoteMatchRemove(QString matchId);
    QCoro::Task<> applyRemoteBranding(ClubBrandingSettings branding);
    QCoro::Task<> applyRemotePresentationSettings(Json settings);
    void handleClientConnected(QString deviceId);
    void applyRemotePresence(QString deviceId, bool online);
    QCoro::Task<std::optional<QString>> lookupPairedDeviceSecret(QString deviceId);
    QCoro::Task<std::optional<QString>> currentProvisioningSecret();
    QCoro::Task<> rememberHostProof();
    static bool sameDevicePersistentState(const ClubDevice& a, const ClubDevice& b);

    // ---- Change records and match-part write rights ------ app_store_mutations.cpp
    // implemented in app_store_mutations.cpp
    SyncMutation buildMutation(ChangeAction action, ChangeScope scope,
                               const std::optional<QString>& entityId = std::nullopt,
                               const Json& payload = Json::object());
    bool canWriteMatchPart(const LeagueMatch& match, const QString& partKey) const;
    void resendMatchParts(const QString& matchId);

    // ---- Club, settings, branding, TV ads ---------- app_store_settings.cpp
    // After a saved change: restarts the TV display server and/or the club
    // transport; a failure is logged as "AppStore.<label> restart ..." and
    // never fails the save.
    QCoro::Task<> restartServicesAfterSave(QString label, bool tvDisplayServer, bool clubTransport);

    // ---- Setup sync ------------------------------------ app_store_sync.cpp
    // implemented in app_store_sync.cpp
    Json buildSetupSyncJson() const;
    // Installs the admin's setup on a scorer tablet of the same club; wakes a
    // waiting Sync Now, also with the failure of saving it.
    QCoro::Task<> applyRemoteSetup(Json setup);
    struct SyncNowWait;

    // ---- This device's record -------------------------- app_store_devices.cpp
    bool upsertCurrentDeviceRecord(bool force = false);
    // implemented in app_store_devices.cpp
    QCoro::Task<> syncCurrentDeviceRecord();

    // ---- Provisioning ------------------------------ app_store_provisioning.cpp
    // implemented in app_store_provisioning.cpp
    DeviceAccessConfig provisionedDeviceAccessFor(const ClubDevice& device, const QString& adminPin,
                                                  const std::optional<QString>& hostAddress = std::nullopt) const;
    ClubDevice normalizedProvisionedDevice(const ClubDevice& device) const;

    // ---- Match creation and lineups ------------------ app_store_lineups.cpp
    // implemented in app_store_lineups.cpp
    std::optional<LeagueMatch> prepareMatchForWrite(const QString& matchId);
    bool matchHasAnyRecordedAttempts(const LeagueMatch& match) const;
    LeagueMatch applyAutoAbsentToMatch(const LeagueMatch& match, int gameIndex) const;
    TeamGameScore fillAutoAbsentAttemptsForTeam(const TeamGameScore& score, const QList<MatchLineupSlot>& slots) const;
    ScoreFrame fillAbsentAttemptsForFrame(const ScoreFrame& frame, const QList<MatchLineupSlot>& slots) const;
    LeagueMatch copyMatchWithLineupSlots(const LeagueMatch& match, const QString& teamId,
                                         const QList<MatchLineupSlot>& slots) const;
    MatchGame reorderGameAttemptsForTeam(const MatchGame& game, const QList<MatchLineupSlot>& slots,
                                         const QString& teamId) const;
    static bool listEqualsBowlerAttempts(const QList<BowlerAttempt>& a, const QList<BowlerAttempt>& b);

    // ---- Match ownership ------------------------------- app_store_matches.cpp
    // implemented in app_store_matches.cpp
    bool canDeleteMatch(const LeagueMatch& match) const;

    // ---- Lane display states -------------------------- app_store_display.cpp
    // implemented in app_store_display.cpp
    QSet<QString> duplicateDisplayFirstNamesForSlots(const QList<MatchLineupSlot>& slots) const;
    LaneDisplayState buildIdleLaneDisplayState(int laneNumber) const;
    LaneDisplayFinalResult buildLaneDisplayFinalResult(const LeagueMatch& match) const;
    QString displayFrameScoreValue(const std::optional<TeamGameScore>& score, int frameIndex) const;
    QString displayTotalScoreValue(const std::optional<TeamGameScore>& score, int frameIndex) const;
    // What the kept lane states (and the held results) are built from.
    LaneStateSources laneStateSources() const;

    // ---- Final-result hold and TV display services ------- app_store_tv.cpp
    QList<LeagueMatch> matchesWithFinalResultOnTvs(const DateTime& time) const;
    QSet<QString> currentFinalResultMatchIds() const;
    void startFinalResultTimer();
    // One tick of the timer: notifies and republishes when the held set changed.
    void finalResultTimerTick();
    QCoro::Task<> closeMatchesOnTvs(std::function<bool(const LeagueMatch&)> test);
    QCoro::Task<> publishLaneDisplayStates();
    std::shared_ptr<TvDisplayServer> buildTvDisplayServer();
    QCoro::Task<> restartTvDisplayServer();

    // ---- Leagues ------------------------------------- app_store_leagues.cpp
    // The removal without a commit; also for a deletion from a peer.
    bool deleteLeagueFromState(const QString& leagueId);
    League normalizeLeagueForSave(const League& league, const QString& id) const;
    int seedLeagueTeamsFromMaxTeams(const League& league);

    // ---- Rosters ------------------------------------- app_store_rosters.cpp
    void refreshMembershipDerivedState();
    void activateMembershipForTeam(const QString& playerId, const QString& teamId);
    QString createPlayerId();
    // Membership order: active first, league display name, team number,
    // creation time.
    bool compareMemberships(const TeamMembership& a, const TeamMembership& b) const;
    bool playerIsInProgressMatch(const QString& playerId, const std::optional<QString>& ignoredMatchId) const;

    // ---- Bowler import -------------------------------- app_store_import.cpp
    std::optional<Player> findExistingPlayerForImport(const QString& email, const QString& firstName,
                                                      const QString& lastName, const QString& phone) const;
    static QString normalizeImportLookup(const QString& text);
    static QString normalizeImportedSignupDate(const QString& text);
    static std::optional<PlayerSex> parseImportedPlayerSex(const QString& text);
    std::optional<QString> resolveImportTeamId(const QString& teamText, const std::optional<QString>& leagueId,
                                               int rowNumber, QStringList& notes) const;
    struct PlayerImportMergeResult {
        bool assigned = false; // the bowler was newly put on the row's team
        QString summary;
    };
    PlayerImportMergeResult mergeImportedPlayerIntoExisting(const QString& email, const Player& existing,
                                                            const QString& nickname, const QString& phone,
                                                            const std::optional<PlayerSex>& sex,
                                                            const QString& signupDate,
                                                            const std::optional<QString>& teamId);

    // ---- Schedules ------------------------------------ app_store_schedule.cpp
    void rebuildScheduledMatchups();
    void refreshScheduledMatchupsForLeague(const std::optional<QString>& leagueId);
    static QString scheduledMatchupId(const DateTime& date, int lanePair, const QString& leagueId);
    static MatchupStatus matchupStatusForMatch(const LeagueMatch& match);
    std::optional<LeagueMatch> linkedMatchForScheduledMatchup(const DateTime& date, int lanePair,
                                                              const QString& leagueId) const;

    // ---- Quick start ----------------------------- app_store_quick_start.cpp
    // implemented in app_store_quick_start.cpp
    bool isLaneAssignmentStartable(const LaneAssignment& assignment, const QSet<int>& busyLanePairs,
                                   const QSet<QString>& busyTeams, const DateTime& date, const League& league) const;
    QList<MatchLineupSlot> buildAutoLineup(const League& league, const QList<Player>& bowlers,
                                           int baseAbsenteeScore) const;
    std::optional<QString> scheduledMatchupIdForContext(const DateTime& date, int lanePair,
                                                        const std::optional<QString>& leagueId) const;
    bool hasExistingLeagueMatchForDateAndPair(const DateTime& date, int lanePair, const QString& leagueId) const;

    // ---- Standings and statistics ------- app_store_standings.cpp, app_store_stats.cpp
    // implemented there
    bool matchMatchesFilters(const LeagueMatch& match, const std::optional<QString>& leagueId,
                             const std::optional<QString>& season) const;
    QString displayMatchKey(const LeagueMatch& match) const;
    bool preferDisplayMatch(const LeagueMatch& candidate, const LeagueMatch& kept) const;
    int displayMatchPinfall(const LeagueMatch& match) const;
    // The boards of the current records (app_store_standings.cpp).
    BoardCache& boardCache() const;
    mutable std::shared_ptr<BoardCache> m_boardCache;

    // ---- Services (each assigned once) -------------------------------------
    std::shared_ptr<AppRepository> m_appRepository;
    std::shared_ptr<SyncService> m_syncService;
    std::shared_ptr<DisplayPublisher> m_displayPublisher;
    std::shared_ptr<ClubTransport> m_clubTransport;
    std::unique_ptr<DevicePairing> m_pairing;
    std::shared_ptr<TvDisplayServer> m_tvDisplayServer;
    // Shared with the transport's closing, which may still call it after the
    // store is gone (it then answers nothing).
    std::shared_ptr<ClubTransportBinding> m_transportBinding;
    AppStoreOptions m_options;

    // ---- Club state (persisted through buildSnapshot) -----------------------
    BowlingClub m_club = BowlingClub::empty();
    ApplicationSettings m_settings;
    ClubBrandingSettings m_branding;
    TvAdSettings m_tvAdSettings;
    TrackedRecords<League> m_leagues;
    TrackedRecords<Team> m_teams;
    TrackedRecords<Player> m_players;
    TrackedRecords<TeamMembership> m_memberships;
    TrackedRecords<LeagueMatchup> m_matchups;
    TrackedRecords<LeagueMatch> m_matches;
    TrackedRecords<ClubDevice> m_devices;
    ClubSession m_session;
    DeviceAccessConfig m_deviceAccess;
    bool m_hasCompletedWelcome = false;
    qint64 m_nextGeneratedId = 1;
    qint64 m_nextPlayerSequence = 1;

    // ---- Memory-only state --------------------------------------------------
    std::unique_ptr<TvAdLibrary> m_tvAdLibrary;
    std::unique_ptr<QTimer> m_finalResultTimer;
    QSet<QString> m_finalResultMatchIds;
    bool m_initialized = false;
    bool m_tvServerEnabled = true;
    RecordMap<LeagueMatch> m_matchBaselines;
    QSet<QString> m_resendingMatchIds;
    bool m_kioskUnlocked = false;
    DeviceActivity m_currentActivity = DeviceActivity::provisioning;
    std::optional<QString> m_activeMatchId;
    std::optional<QString> m_selectedTeamId;
    std::optional<int> m_selectedRowIndex;
    std::optional<DateTime> m_lastDeviceRecordAt;
    QHash<QString, bool> m_presenceByDeviceId;
    bool m_disposed = false;
    std::optional<QString> m_appVersionLabel;
    bool m_remoteConnected = false;
    bool m_installingSnapshot = false;
    // Raised once an installed snapshot is saved (installSnapshot).
    quint64 m_installedSnapshotSaves = 0;
    QSet<QString> m_publishedLaneIds;
    std::unique_ptr<ObservableText> m_connectedClientId;
    int m_remoteBatchDepth = 0;
    bool m_persistAfterBatch = false;
    bool m_persistRequested = false;
    std::shared_ptr<QFuture<void>> m_persistDrain;
    std::shared_ptr<SyncNowWait> m_syncNowCompleter;
    std::optional<QString> m_lastSetupReceivedAt;
    int m_failedPinAttempts = 0;
    std::optional<DateTime> m_pinLockedUntil;
    bool m_savedDataSetAside = false;
    // Compared against by saveSnapshot(); none before the first save.
    std::shared_ptr<SavedState> m_savedState;

    // Load failure (read-only until restore or reset), start-up failures,
    // change records still to send.
    std::optional<QString> m_loadFailure;
    QList<StoreStepFailure> m_startupFailures;
    QList<SyncMutation> m_unsentMutations;
    bool m_publishingMutations = false;
};

} // namespace velmora
