#pragma once
// The inside of AppStore: its services, records and memory-only state, and
// the steps its commands share, grouped like the store's own header. Only
// the store's files (and tests that reach the steps) include it, so changing
// it recompiles src/state/, not the screens. The store owns one; `q` is the
// store itself, for its public side and its signal.
#include <QPointer>

#include "state/app_store.h"

namespace velmora {

struct StaleRows;

// Taken by a store coroutine before it waits: whether its store is still
// there when it resumes. A store may be closed and freed while one of its
// coroutines waits (a role switch, a window shut while a save ran); past a
// wait the coroutine reads or writes the store only while this holds.
class StoreAlive {
public:
    explicit StoreAlive(AppStore* store) : m_store(store) {}
    explicit operator bool() const { return !m_store.isNull(); }

private:
    QPointer<AppStore> m_store;
};

struct AppStorePrivate {
    AppStorePrivate(AppStore* store, AppStoreOptions options);
    AppStorePrivate(const AppStorePrivate&) = delete;
    AppStorePrivate& operator=(const AppStorePrivate&) = delete;

    AppStore* const q;
    DateTime now() const { return m_options.clock.now(); }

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
    // A commit with several change records, kept with its save and sent in
    // their order.
    QCoro::Task<> commitRecords(QList<SyncMutation> records);
    QCoro::Task<> runBestEffort(QString label, std::function<QCoro::Task<>()> step);
    QString createId(const QString& kind);
    // The one way the state reaches the repository. The first save (unless
    // the load said which rows it read differently), one while a snapshot is
    // installed and the one after a failed save hand it the whole snapshot;
    // the others only what changed since the last save, so a save costs what
    // changed, not the size of the club.
    QCoro::Task<> saveSnapshot();
    // The same save with change records that go into the outbox in its
    // transaction, where the repository and the outbox share a database.
    // Answers whether the records were written with it.
    QCoro::Task<bool> saveSnapshotKeeping(QList<SyncMutation> records);
    // The club just loaded is what the rows hold, apart from `stale`: the
    // next save writes only what differs from it.
    void takeLoadedAsSaved(const AppSnapshot& loaded, const StaleRows& stale);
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

    // ---- Snapshot assembly, installation, normalisation ---- app_store_install.cpp
    AppSnapshot buildSnapshot() const;
    void applySnapshot(const AppSnapshot& snapshot);
    QCoro::Task<> installSnapshot(AppSnapshot snapshot, bool isBackupRestore = false);
    void normalizeData();
    void normalizeMembershipsFromLegacyFields();
    std::optional<QString> normalizedSessionHostDeviceId() const;
    // A replacement happens whole or not at all: what it replaces is kept
    // until the new state is written, and put back when that fails.
    struct ReplacedState {
        AppSnapshot snapshot;
        RecordMap<LeagueMatch> matchBaselines;
        DeviceActivity activity = DeviceActivity::provisioning;
        std::optional<QString> activeMatchId;
        std::optional<DateTime> lastDeviceRecordAt;
        bool kioskUnlocked = false;
        std::optional<QString> loadFailure;
        QList<SyncMutation> unsentMutations;
    };
    ReplacedState replacedState() const;
    // The outbox emptied (then holding `kept`) and the installed state
    // saved; answers their failure, none when both were written. A failure
    // here starts no spell of failed saves: nothing is left unsaved.
    struct InstallWrites {
        std::exception_ptr failure;
    };
    QCoro::Task<InstallWrites> writeInstalledState(QList<SyncMutation> kept);
    // Puts the replaced state back, tells the listeners, keeps its change
    // records in the outbox again and raises ReplacementNotSaved.
    QCoro::Task<> putBackReplaced(ReplacedState replaced, std::exception_ptr cause);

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
    void beginRemoteBatch();
    QCoro::Task<> endRemoteBatch();
    QCoro::Task<> persistRemoteState();
    QCoro::Task<> drainRemotePersists();
    QCoro::Task<> handleRemoteConnectionChanged(bool connected);
    QCoro::Task<> handleRemoteReconnect();
    QCoro::Task<> applyRemoteMutation(SyncMutation mutation);
    QCoro::Task<> applyRemoteSession(ClubSession session);
    QCoro::Task<> applyRemoteDeviceUpsert(ClubDevice device);
    // Takes the name and lanes of this tablet's own record, as the admin
    // holds it, into this device's access; whether anything changed.
    bool adoptOwnAssignment(const ClubDevice& own);
    // The admin's club record, on a scorer tablet of that club; this
    // tablet's lanes are read again against it.
    QCoro::Task<> applyRemoteClub(BowlingClub club);
    QCoro::Task<> applyRemoteDeviceRemove(QString deviceId);
    QCoro::Task<> applyRemoteMatchUpsert(LeagueMatch match);
    QCoro::Task<> applyRemoteMatchRemove(QString matchId);
    // The admin refused this device's write of the match: its copy (none
    // when it holds none) replaces this device's whole.
    QCoro::Task<> applyRemoteMatchRefusal(QString matchId, std::optional<LeagueMatch> held, QString reason);
    QCoro::Task<> applyRemoteBranding(ClubBrandingSettings branding);
    QCoro::Task<> applyRemotePresentationSettings(Json settings);
    void handleClientConnected(QString deviceId);
    void applyRemotePresence(QString deviceId, bool online);
    QCoro::Task<std::optional<QString>> lookupPairedDeviceSecret(QString deviceId);
    QCoro::Task<std::optional<QString>> currentProvisioningSecret();
    QCoro::Task<> rememberHostProof();
    static bool sameDevicePersistentState(const ClubDevice& a, const ClubDevice& b);

    // ---- Change records and match-part write rights ------ app_store_mutations.cpp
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
    // Keeps how the club transport's last start ended (none: it started).
    void noteClubTransportStart(std::exception_ptr failure);

    // ---- Setup sync ------------------------------------ app_store_sync.cpp
    Json buildSetupSyncJson() const;
    // Installs the admin's setup on a scorer tablet of the same club; wakes a
    // waiting Sync Now, also with the failure of saving it.
    QCoro::Task<> applyRemoteSetup(Json setup);
    struct SyncNowWait;

    // ---- Setup push (admin device) -------------------- app_store_setup_push.cpp
    // After a commit: a change of the setup's records (none: a commit
    // without a record) goes to the linked tablets shortly after.
    void noteSetupChange(const SyncMutation* change);
    QTimer* m_setupPushTimer = nullptr; // a child of the store

    // ---- This device's record -------------------------- app_store_devices.cpp
    bool upsertCurrentDeviceRecord(bool force = false);
    QCoro::Task<> syncCurrentDeviceRecord();

    // ---- Managed devices -------------------- app_store_managed_devices.cpp
    // Lets go of the matches a device owns that it may no longer score: with
    // no lanes kept (a removed device) all of them, otherwise the live ones
    // on pairs outside those lanes. Changes memory only; the change records
    // are built at once and go with the commit that saves the change
    // (commitRecords), ahead of the device's own change.
    QList<SyncMutation> releaseOwnedMatches(const QString& deviceId,
                                            const std::optional<DeviceAccessConfig>& keptLanes);
    // On the admin device, after a change of the club: the records of
    // scorer tablets whose lanes the club no longer has are fitted to it
    // by the rule each tablet applies to itself, and they let go of their
    // live matches elsewhere. The release records, then the device records.
    QList<SyncMutation> fitDeviceLanesToClub();

    // ---- Provisioning ------------------------------ app_store_provisioning.cpp
    // Puts the matches carried by this tablet's unsent changes back over a
    // newly installed club, where it may still write them.
    void keepOwnMatchCopies(const QList<SyncMutation>& changes);
    DeviceAccessConfig provisionedDeviceAccessFor(const ClubDevice& device, const QString& adminPin,
                                                  const std::optional<QString>& hostAddress = std::nullopt) const;
    ClubDevice normalizedProvisionedDevice(const ClubDevice& device) const;

    // ---- Match creation and lineups ------------------ app_store_lineups.cpp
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
    bool canDeleteMatch(const LeagueMatch& match) const;
    // Keeps what the admin's refusal takes from this device's copy of the
    // match, before its copy replaces this one, to be told.
    void noteMatchRefusal(const QString& matchId, const std::optional<LeagueMatch>& held, const QString& reason);

    // ---- Lane display states -------------------------- app_store_display.cpp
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
    QString normalizeImportedSignupDate(const QString& text) const;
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
    bool isLaneAssignmentStartable(const LaneAssignment& assignment, const QSet<int>& busyLanePairs,
                                   const QSet<QString>& busyTeams, const DateTime& date, const League& league) const;
    QList<MatchLineupSlot> buildAutoLineup(const League& league, const QList<Player>& bowlers,
                                           int baseAbsenteeScore) const;
    std::optional<QString> scheduledMatchupIdForContext(const DateTime& date, int lanePair,
                                                        const std::optional<QString>& leagueId) const;
    bool hasExistingLeagueMatchForDateAndPair(const DateTime& date, int lanePair, const QString& leagueId) const;

    // ---- Bowler statistics and match lists ------------ app_store_stats.cpp
    bool matchMatchesFilters(const LeagueMatch& match, const std::optional<QString>& leagueId,
                             const std::optional<QString>& season) const;
    QString displayMatchKey(const LeagueMatch& match) const;
    bool preferDisplayMatch(const LeagueMatch& candidate, const LeagueMatch& kept) const;
    int displayMatchPinfall(const LeagueMatch& match) const;

    // ---- Standings and leaderboards ------------------ app_store_standings.cpp
    // The boards of the current records.
    BoardCache& boardCache() const;
    // Starts the walk for the all-time boards on the pool, so a page that
    // shows them does not make it.
    void prepareBoards() const;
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
    // What the admin refused of this device's writes and is not told yet,
    // by match id, and the serial of each match's last refusal.
    QHash<QString, match_ownership::Refusal> m_matchRefusals;
    QHash<QString, quint64> m_matchRefusalSerials;
    quint64 m_lastRefusalSerial = 0;
    QSet<QString> m_resendingMatchIds;
    bool m_kioskUnlocked = false;
    DeviceActivity m_currentActivity = DeviceActivity::provisioning;
    std::optional<QString> m_activeMatchId;
    std::optional<QString> m_selectedTeamId;
    std::optional<int> m_selectedRowIndex;
    std::optional<DateTime> m_lastDeviceRecordAt;
    QHash<QString, bool> m_presenceByDeviceId;
    bool m_disposed = false;
    // Finished by dispose()'s closing; see AppStore::closed().
    std::shared_ptr<QPromise<std::optional<QString>>> m_closing;
    // The failure the closing tells, as the error itself (AppStore::closingError).
    std::shared_ptr<std::exception_ptr> m_closingError = std::make_shared<std::exception_ptr>();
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
    // A save pass waits out its delay: its save is not handed over yet.
    bool m_persistPassWaiting = false;
    std::shared_ptr<QFuture<void>> m_persistDrain;
    // Goes at dispose, which writes what a save pass waits to write: the
    // pass waiting out its delay ends then, not a delay later.
    std::unique_ptr<QObject> m_persistWaker = std::make_unique<QObject>();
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
    std::optional<ListenFailure> m_syncListenFailure;
    QList<SyncMutation> m_unsentMutations;
    bool m_publishingMutations = false;
};

} // namespace velmora
