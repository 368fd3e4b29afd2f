#pragma once
// The catalogue of user-visible texts. One member per distinct text: a
// getter for a fixed text, a function for a text with parameters. English
// is the only language; screens take every text from here.
#include <QList>
#include <QLocale>
#include <QStringList>
#include <optional>
#include <utility>
#include <QString>
#include <memory>

namespace velmora {

// One card of the rules guide: its title, optional subtitle and content.
// Bullets, paragraphs and club names use `texts`; subsections, definitions
// and questions use `pairs` (title or term or question, then its text).
struct GuideCardText {
    enum class Kind { bullets, paragraphs, subsections, definitions, clubs, questions };
    QString title;
    std::optional<QString> subtitle;
    Kind kind = Kind::bullets;
    QStringList texts;
    QList<std::pair<QString, QString>> pairs;
};

class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    virtual QString localeName() const = 0;

    // Application.
    virtual QString appTitle() const = 0;

    // Shared words.
    virtual QString add() const = 0;
    virtual QString name() const = 0;
    virtual QString startMatch() const = 0;
    virtual QString noLeagueAssignmentsAreScheduledToday() const = 0;
    virtual QString highFrame() const = 0;
    virtual QString highSeries() const = 0;
    virtual QString highGame() const = 0;
    virtual QString noCompletedMatchesYet() const = 0;
    virtual QString whatsNewSubtitle(const QString& version) const = 0;

    // Screen-reader labels of the score sheet.
    virtual QString a11yRingers(qint64 count) const = 0;
    virtual QString a11yAbsentScores(qint64 score) const = 0;
    virtual QString a11yBowlerRow(const QString& bowlerName) const = 0;
    virtual QString a11yScoreCell(const QString& bowlerName, qint64 frameNumber, const QString& description) const = 0;
    virtual QString a11yBalls(const QString& firstBall, const QString& secondBall, qint64 points) const = 0;
    virtual QString a11yAbsentPoints(qint64 points) const = 0;
    virtual QString a11yNotBowledYet() const = 0;
    virtual QString a11yNotBowled() const = 0;
    virtual QString a11yMiss() const = 0;

    // Live score sheet and lane display board.
    virtual QString matchNotFound() const = 0;
    virtual QString liveScoringTitle() const = 0;
    virtual QString laneAccessRestrictedTitle() const = 0;
    virtual QString laneAccessRestrictedSubtitle() const = 0;
    virtual QString laneAccessRestrictedMessage() const = 0;
    virtual QString readOnlyScoringNotice() const = 0;
    virtual QString endFrame() const = 0;
    virtual QString activeFrame(int frameNumber) const = 0;
    virtual QString laneLabel(int lane) const = 0;
    virtual QString lanesLabel(const QString& lanes) const = 0;
    virtual QString gameNumberLabel(int gameNumber) const = 0;
    virtual QString gameOfLabel(int gameNumber, int totalGames) const = 0;
    virtual QString scoreSheetBowlerHeader() const = 0;
    virtual QString scoreSheetFrameScoreHeader() const = 0;
    virtual QString scoreSheetTotalScoreHeader() const = 0;
    virtual QString waitingForLiveScoring() const = 0;
    virtual QString finalResultBadge() const = 0;
    virtual QString versusLabel() const = 0;
    virtual QString finalGameTitle(int gameNumber) const = 0;
    virtual QString finalTotalsHeader() const = 0;

    // Score entry, match actions and the match summary.
    virtual QString scorePadTitle(const QString& slot, int frameNumber, int ball) const = 0;
    virtual QString scorePadReplaceTitle(const QString& slot, int frameNumber) const = 0;
    virtual QString replaceAbsentBowler() const = 0;
    virtual QString replaceAbsentHint() const = 0;
    virtual QString clearBall(int ball) const = 0;
    virtual QString markAbsent() const = 0;
    virtual QString lineupChangesHint() const = 0;
    virtual QString cannotClearBall1Title() const = 0;
    virtual QString cannotClearBall1Message() const = 0;
    virtual QString correctWhichBallTitle() const = 0;
    virtual QString correctWhichBallMessage() const = 0;
    virtual QString ballLabel(int ball) const = 0;
    virtual QString noReplacementBowlers() const = 0;
    virtual QString substituteName(const QString& name) const = 0;
    virtual QString endFrameEarlyTitle() const = 0;
    virtual QString endFrameEarlyMessage(int openSpots, int frameNumber) const = 0;
    virtual QString reorder() const = 0;
    virtual QString addGame() const = 0;
    virtual QString releaseClaim() const = 0;
    virtual QString takeOverMatch() const = 0;
    virtual QString finalizeMatch() const = 0;
    virtual QString matchFinalized() const = 0;
    virtual QString exitScoring() const = 0;
    virtual QString reorderLineupTitle() const = 0;
    virtual QString reorderLineupHint() const = 0;
    virtual QString done() const = 0;
    virtual QString absentSlotSubtitle() const = 0;
    virtual QString slotNumber(int number) const = 0;
    virtual QString finalizeMatchTitle() const = 0;
    virtual QString finalizeMatchMessage() const = 0;
    virtual QString finalize() const = 0;
    virtual QString matchSummaryTitle() const = 0;
    virtual QString matchRecapTitle() const = 0;
    virtual QString matchRecapSubtitle() const = 0;
    virtual QString matchRecapHint() const = 0;
    virtual QString matchRecapDetail(const QString& league, const QString& date, const QString& lanes) const = 0;
    virtual QString frameLabel() const = 0;
    virtual QString printScorecard() const = 0;

    // Page titles (also the titles of their locked pages).
    virtual QString setupTitle() const = 0;
    virtual QString bowlingClubTitle() const = 0;
    virtual QString leaguesTitle() const = 0;
    virtual QString teamsTitle() const = 0;
    virtual QString bowlersTitle() const = 0;
    virtual QString deviceSetupTitle() const = 0;
    virtual QString deviceSettingsTitle() const = 0;
    virtual QString clubBrandingTitle() const = 0;
    virtual QString settingsTitle() const = 0;
    virtual QString tvDisplaysTitle() const = 0;
    virtual QString advertisementsTitle() const = 0;
    virtual QString presentationModeTitle() const = 0;
    virtual QString advancedTitle() const = 0;
    virtual QString dataAndRecoveryTitle() const = 0;
    virtual QString startLeagueNightTitle() const = 0;
    virtual QString historyTitle() const = 0;
    virtual QString rulesAndGuideTitle() const = 0;
    virtual QString aboutTitle() const = 0;

    // Locked-page messages of the route guards.
    virtual QString setupLockedMessage() const = 0;
    virtual QString clubLockedMessage() const = 0;
    virtual QString leaguesLockedMessage() const = 0;
    virtual QString teamsLockedMessage() const = 0;
    virtual QString bowlersLockedMessage() const = 0;
    virtual QString devicesLockedMessage() const = 0;
    virtual QString deviceSettingsLockedMessage() const = 0;
    virtual QString brandingLockedMessage() const = 0;
    virtual QString settingsLockedMessage() const = 0;
    virtual QString tvDisplaysLockedMessage() const = 0;
    virtual QString tvAdsLockedMessage() const = 0;
    virtual QString presentationLockedMessage() const = 0;
    virtual QString advancedLockedMessage() const = 0;
    virtual QString dataRecoveryLockedMessage() const = 0;
    virtual QString quickStartLockedMessage() const = 0;
    virtual QString historyLockedMessage() const = 0;
    virtual QString rulesLockedMessage() const = 0;
    virtual QString aboutLockedMessage() const = 0;

    // Admin-locked page.
    virtual QString onTheAdminDevice() const = 0;
    virtual QString scorerDeviceExplanation() const = 0;
    virtual QString returnToScorekeeperHome() const = 0;

    // A scorer tablet joined the club network.
    virtual QString deviceConnected(const QString& deviceName) const = 0;

    // Saved data that could not be loaded.
    virtual QString loadFailedTitle() const = 0;
    virtual QString loadFailedExplanation() const = 0;
    virtual QString loadFailedError(const QString& error) const = 0;
    virtual QString openDataAndRecovery() const = 0;

    // Pages that are still being built.
    virtual QString welcomeTitle() const = 0;
    virtual QString dashboardTitle() const = 0;
    virtual QString scorekeeperHomeTitle() const = 0;
    virtual QString newMatchTitle() const = 0;
    virtual QString deviceInfoTitle() const = 0;
    virtual QString laneDisplayTitle(const QString& laneId) const = 0;
    virtual QString screenNotReady() const = 0;

    // Page frame: section navigation and the tablet's admin access.
    virtual QString navigationHome() const = 0;
    virtual QString navigationClub() const = 0;
    virtual QString tabletSettingsTooltip() const = 0;
    virtual QString lockTabletSettingsTooltip() const = 0;
    virtual QString tabletSettingsDialogTitle() const = 0;
    virtual QString tabletSettingsPinPrompt() const = 0;
    virtual QString adminPinLabel() const = 0;
    virtual QString unlock() const = 0;
    virtual QString tabletSettingsUnlocked() const = 0;

    // The scorer tablet's link to the admin device.
    virtual QString hostLinkConnected() const = 0;
    virtual QString hostLinkConnecting() const = 0;
    virtual QString hostLinkUnreachable() const = 0;
    virtual QString hostLinkNoNetwork() const = 0;

    // Page chrome and the product identity.
    virtual QString poweredBy() const = 0;
    virtual QString makerNotice(int year) const = 0;

    // Files and printing.
    virtual QString back() const = 0;
    virtual QString chooseAFile() const = 0;
    virtual QString fileTypeFilter(const QString& kinds, const QString& patterns) const = 0;
    virtual QString printDocument(const QString& name) const = 0;
    virtual QString printPrepareFailed() const = 0;
    virtual QString printReadFailed() const = 0;
    virtual QString printerOpenFailed() const = 0;
    virtual QString printPageFailed(int page) const = 0;

    // Dialog answers.
    virtual QString ok() const = 0;
    virtual QString cancel() const = 0;

    // Setup hub.
    virtual QString clubHubTitle() const = 0;
    virtual QString clubOperations() const = 0;
    virtual QString clubOperationsSubtitle() const = 0;
    virtual QString bowlingClubTileSubtitle() const = 0;
    virtual QString leaguesTileSubtitle() const = 0;
    virtual QString teamsTileSubtitle() const = 0;
    virtual QString bowlersTileSubtitle() const = 0;
    virtual QString leagueOperations() const = 0;
    virtual QString leagueOperationsSubtitle() const = 0;
    virtual QString startLeagueNightTileSubtitle() const = 0;
    virtual QString deviceSetupTileSubtitle() const = 0;

    // Setting changes, the support report and the lane overlap question.
    virtual QString settingSaveFailed(const QString& error) const = 0;
    virtual QString diagnosticsAppVersion() const = 0;
    virtual QString diagnosticsRole() const = 0;
    virtual QString diagnosticsDeviceId() const = 0;
    virtual QString diagnosticsSessionRole() const = 0;
    virtual QString diagnosticsClubNetwork() const = 0;
    virtual QString diagnosticsAdminDeviceIp() const = 0;
    virtual QString diagnosticsIpAddress() const = 0;
    virtual QString diagnosticsPlatform() const = 0;
    virtual QString diagnosticsOsVersion() const = 0;
    virtual QString diagnosticsHardwareId() const = 0;
    virtual QString diagnosticsPorts(int tvPort, int syncPort) const = 0;
    virtual QString diagnosticsUnavailable() const = 0;
    virtual QString diagnosticsScorerTablet() const = 0;
    virtual QString diagnosticsAdminDevice() const = 0;
    virtual QString diagnosticsNotProvisioned() const = 0;
    virtual QString diagnosticsUnregistered() const = 0;
    virtual QString diagnosticsNetworkOff() const = 0;
    virtual QString diagnosticsConnected() const = 0;
    virtual QString diagnosticsNotConnected() const = 0;
    virtual QString diagnosticsNotSet() const = 0;
    virtual QString diagnosticsLoading() const = 0;
    virtual QString copyForSupport() const = 0;
    virtual QString copiedForSupport() const = 0;
    virtual QString lanesAlreadyAssigned() const = 0;
    virtual QString deviceAlreadyScores(const QString& deviceName, const QString& lanes) const = 0;
    virtual QString laneOverlapQuestion() const = 0;
    virtual QString assignAnyway() const = 0;

    // Settings hub, admin PIN, advanced, presentation and TV display settings.
    virtual QString settingsGroupThisDevice() const = 0;
    virtual QString settingsGroupLookAndTv() const = 0;
    virtual QString settingsGroupData() const = 0;
    virtual QString settingsGroupHelp() const = 0;
    virtual QString settingsDeviceRow() const = 0;
    virtual QString settingsDeviceRowSubtitle() const = 0;
    virtual QString settingsRoleScorerTablet(const QString& laneScope) const = 0;
    virtual QString settingsRoleAdminScoresHere() const = 0;
    virtual QString settingsRoleAdminNoLane() const = 0;
    virtual QString settingsAdminPinDefaultSubtitle(const QString& defaultPin) const = 0;
    virtual QString settingsAdminPinSubtitle() const = 0;
    virtual QString settingsAdminPinDefault() const = 0;
    virtual QString settingsAdminPinSet() const = 0;
    virtual QString settingsBrandingSubtitle() const = 0;
    virtual QString settingsTvDisplaysSubtitle() const = 0;
    virtual QString settingsTvDisplaysValue(const QString& themeName, bool waitingScreen) const = 0;
    virtual QString settingsPresentationSubtitle() const = 0;
    virtual QString presentationAlwaysOn() const = 0;
    virtual QString presentationAskOnIpad() const = 0;
    virtual QString presentationOff() const = 0;
    virtual QString settingsPresentationValue(const QString& mode, const QString& sizeLabel) const = 0;
    virtual QString settingsDataRecoverySubtitle() const = 0;
    virtual QString settingsRulesSubtitle() const = 0;
    virtual QString settingsAboutSubtitle() const = 0;
    virtual QString settingsAboutValue(const QString& version, const QString& build) const = 0;
    virtual QString settingsAdvancedLink() const = 0;
    virtual QString adminPinDialogHelper() const = 0;
    virtual QString confirmAdminPinLabel() const = 0;
    virtual QString adminPinRequired() const = 0;
    virtual QString pinsMustMatch() const = 0;
    virtual QString save() const = 0;
    virtual QString adminPinSaved() const = 0;
    virtual QString clubNetworkPorts() const = 0;
    virtual QString clubNetworkPortsNotice() const = 0;
    virtual QString tvDisplayPortLabel() const = 0;
    virtual QString tvDisplayPortHelper() const = 0;
    virtual QString tabletSyncPortLabel() const = 0;
    virtual QString tabletSyncPortHelper() const = 0;
    virtual QString portOutOfRange() const = 0;
    virtual QString portsMustDiffer() const = 0;
    virtual QString savePorts() const = 0;
    virtual QString resetPorts() const = 0;
    virtual QString portsSaved() const = 0;
    virtual QString networkStatusTitle() const = 0;
    virtual QString networkSyncOff() const = 0;
    virtual QString networkConnectedToAdmin() const = 0;
    virtual QString networkNotConnectedToAdmin() const = 0;
    virtual QString networkHostingNoTablets() const = 0;
    virtual QString networkHostingTablets(int online, int total) const = 0;
    virtual QString openDeviceSetup() const = 0;
    virtual QString diagnosticsTitle() const = 0;
    virtual QString diagnosticsSubtitle() const = 0;
    virtual QString presentationSingleLaneGroup() const = 0;
    virtual QString presentationAskOnIpadSubtitle() const = 0;
    virtual QString presentationAlwaysStart() const = 0;
    virtual QString presentationAlwaysStartSubtitle() const = 0;
    virtual QString presentationTvOutputHelp() const = 0;
    virtual QString presentationTvOutputHelpSubtitle() const = 0;
    virtual QString scoreTextSizeTitle() const = 0;
    virtual QString scoreTextSizeSubtitle() const = 0;
    virtual QString scoreSheetPreviewBowler() const = 0;
    virtual QString tvThemeTitle() const = 0;
    virtual QString tvThemeSubtitle() const = 0;
    virtual QString tvThemeSaveFailed(const QString& error) const = 0;
    virtual QString lanesWithNoMatch() const = 0;
    virtual QString showWaitingScreen() const = 0;
    virtual QString showWaitingScreenSubtitle() const = 0;
    virtual QString useBackgroundImage() const = 0;
    virtual QString useBackgroundImageSubtitle() const = 0;
    virtual QString finishedMatches() const = 0;
    virtual QString returnToWaiting() const = 0;
    virtual QString returnToWaitingOnSubtitle() const = 0;
    virtual QString returnToWaitingOffSubtitle() const = 0;
    virtual QString showFinalResultFor() const = 0;
    virtual QString showFinalResultForSubtitle() const = 0;
    virtual QString holdMinutesLabel(int minutes) const = 0;
    virtual QString playAdsOnTvs() const = 0;
    virtual QString playAdsOnTvsSubtitle() const = 0;
    virtual QString manageAds() const = 0;
    virtual QString manageAdsSubtitle() const = 0;
    virtual QString adSecondsEach(int seconds) const = 0;
    virtual QString tvSettingsFooter() const = 0;

    // Welcome pages.
    virtual QString welcomeHeading() const = 0;
    virtual QString welcomeTagline() const = 0;
    virtual QString skipIntro() const = 0;
    virtual QString next() const = 0;
    virtual QString restoreBackup() const = 0;
    virtual QString addThisDevice() const = 0;
    virtual QString createAClub() const = 0;
    virtual QString welcomeIntroHeading() const = 0;
    virtual QString welcomeIntroBody() const = 0;
    virtual QString featureSingleClub() const = 0;
    virtual QString featureLeagueRoster() const = 0;
    virtual QString featureLiveScorekeeper() const = 0;
    virtual QString featurePrintReady() const = 0;
    virtual QString welcomeWorkflowHeading() const = 0;
    virtual QString welcomeWorkflowLine() const = 0;
    virtual QString adminDeviceMode() const = 0;
    virtual QString adminDeviceModeLine1() const = 0;
    virtual QString adminDeviceModeLine2() const = 0;
    virtual QString adminDeviceModeLine3() const = 0;
    virtual QString scorerTabletMode() const = 0;
    virtual QString scorerTabletModeLine1() const = 0;
    virtual QString scorerTabletModeLine2() const = 0;
    virtual QString scorerTabletModeLine3() const = 0;
    virtual QString frontDeskTitle() const = 0;
    virtual QString frontDeskBody() const = 0;
    virtual QString welcomeStartHeading() const = 0;
    virtual QString welcomeStartLine() const = 0;
    virtual QString stepConfigureClub() const = 0;
    virtual QString stepConfigureClubBody() const = 0;
    virtual QString stepBuildLeague() const = 0;
    virtual QString stepBuildLeagueBody() const = 0;
    virtual QString stepRunMatchNight() const = 0;
    virtual QString stepRunMatchNightBody() const = 0;
    virtual QString addingScorerTabletTitle() const = 0;
    virtual QString addingScorerTabletBody() const = 0;
    virtual QString recommendedNextStepTitle() const = 0;
    virtual QString recommendedNextStepBody() const = 0;
    virtual QString lockedForScoringTitle() const = 0;
    virtual QString lockedForScoringBody() const = 0;
    virtual QString unreadableDataNotice() const = 0;
    virtual QString deviceJoinedClub(const QString& deviceName, const QString& clubName) const = 0;
    virtual QString theClub() const = 0;
    virtual QString backupRestoredFrom(const QString& fileName) const = 0;
    virtual QString couldNotRestoreBackup(const QString& error) const = 0;
    virtual QString couldNotAddThisDevice(const QString& error) const = 0;
    // Setup code dialog.
    virtual QString provisioningDialogTitle(const QString& deviceName) const = 0;
    virtual QString provisioningScanHint() const = 0;
    virtual QString provisioningPackageReceived() const = 0;
    virtual QString adminIpAddressLabel() const = 0;
    virtual QString joinCodeUsed() const = 0;
    virtual QString noValueDash() const = 0;
    virtual QString roleLabel() const = 0;
    virtual QString roleAdminDevice() const = 0;
    virtual QString roleScorerTablet() const = 0;
    virtual QString scopeLabel() const = 0;
    virtual QString close() const = 0;
    virtual QString deviceNotFound() const = 0;
    // Scorer tablet device page.
    virtual QString connectionCardTitle() const = 0;
    virtual QString sessionHostLabel() const = 0;
    virtual QString hostSyncLabel() const = 0;
    virtual QString hostSyncNotConfigured() const = 0;
    virtual QString hostSyncConnected() const = 0;
    virtual QString hostSyncDisconnected() const = 0;
    virtual QString hostIpLabel() const = 0;
    virtual QString lastCheckInLabel() const = 0;
    virtual QString lastSyncLabel() const = 0;
    virtual QString syncNow() const = 0;
    virtual QString syncing() const = 0;
    virtual QString rescanSetupQr() const = 0;
    virtual QString rescanSetupQrPrompt() const = 0;
    virtual QString scan() const = 0;
    virtual QString deviceReprovisioned(const QString& deviceName) const = 0;
    virtual QString tabletToolsTitle() const = 0;
    virtual QString tabletToolsSubtitle() const = 0;
    virtual QString rulesButton() const = 0;
    virtual QString thisDeviceTitle() const = 0;
    virtual QString deviceIdLabel() const = 0;
    virtual QString modeLabel() const = 0;
    virtual QString modeAdmin() const = 0;
    virtual QString modeScorekeeper() const = 0;
    virtual QString assignedScopeLabel() const = 0;
    virtual QString networkTitle() const = 0;
    virtual QString ipAddressLabel() const = 0;
    virtual QString platformLabel() const = 0;
    virtual QString deviceLabel() const = 0;
    virtual QString appCardTitle() const = 0;
    // Scorer tablet home.
    virtual QString assignedLanesTitle() const = 0;
    virtual QString assignedLanePairSubtitle() const = 0;
    virtual QString assignedSingleLaneSubtitle() const = 0;
    virtual QString lanePairCardLabel(int pair) const = 0;
    virtual QString laneCardLabel(int lane) const = 0;
    virtual QString lanesValue(const QString& lanes) const = 0;
    virtual QString scorekeeperAccessEnabled() const = 0;
    virtual QString liveMatchesTitle() const = 0;
    virtual QString liveMatchesSubtitle() const = 0;
    virtual QString noLiveMatchesOnDevice() const = 0;
    virtual QString teamsVersus(const QString& first, const QString& second) const = 0;
    virtual QString matchPlaceLine(const QString& league, const QString& lanes, const QString& date) const = 0;
    virtual QString continueMatch() const = 0;
    virtual QString todaysLaneBoardTitle() const = 0;
    virtual QString todaysLaneBoardSubtitle() const = 0;
    virtual QString openLineup() const = 0;
    virtual QString deviceCardTitle() const = 0;

    // Setup-code entry.
    virtual QString enterSetupCodeTitle() const = 0;
    virtual QString setupCodeInstructions() const = 0;
    virtual QString adminDeviceIpAddress() const = 0;
    virtual QString adminDeviceIpHint() const = 0;
    virtual QString adminDeviceIpInvalid() const = 0;
    virtual QString joinCode() const = 0;
    virtual QString joinCodeHint() const = 0;
    virtual QString joinCodeInvalid() const = 0;
    virtual QString connect() const = 0;
    virtual QString setupCodeAlreadyUsed() const = 0;
    virtual QString setupCodeTooManyTries() const = 0;
    virtual QString setupCodeNoMatch() const = 0;
    virtual QString setupCodeUnreachable() const = 0;
    virtual QString setupCodeConnectionFailed() const = 0;
    virtual QString setupCodeTimedOut() const = 0;
    virtual QString setupCodeAnswerTooLarge() const = 0;
    // About, update action, what's new, document viewer, rules guide and
    // branding views.
    virtual QString brandingCouldNotLoadImage() const = 0;
    virtual QString brandingNoImageSelected() const = 0;
    virtual QString brandingUploading() const = 0;
    virtual QString brandingRemove() const = 0;
    virtual QString brandingClubAppPreview() const = 0;
    virtual QString brandingUpcomingMatchEvent() const = 0;
    virtual QString brandingFeatured() const = 0;
    virtual QString brandingPrimaryAction() const = 0;
    virtual QString brandingSecondary() const = 0;
    virtual QString brandingClubTvDisplay() const = 0;
    virtual QString brandingWelcomeMembers() const = 0;
    virtual QString brandingTonightMainEvent() const = 0;
    virtual QString brandingLivePreview() const = 0;
    virtual QString brandingSelected() const = 0;
    virtual QString brandingClubTv() const = 0;
    virtual QString brandingTonightsEvent() const = 0;
    virtual QString brandingDoorsOpen() const = 0;
    virtual QString aboutWhatsNew() const = 0;
    virtual QString aboutEndUserAgreement() const = 0;
    virtual QString aboutEndUserLicenseAgreementTitle() const = 0;
    virtual QString aboutPrivacyPolicy() const = 0;
    virtual QString aboutSetupGuide() const = 0;
    virtual QString aboutFeedback() const = 0;
    virtual QString aboutUnableToOpenLink() const = 0;
    virtual QString aboutClubNotConfiguredYet() const = 0;
    virtual QString aboutContactLine(const QString& contact) const = 0;
    virtual QString aboutHoursOfOperation() const = 0;
    virtual QString aboutHoursNotConfigured() const = 0;
    virtual QString aboutLegalNotices() const = 0;
    virtual QString updateChecking() const = 0;
    virtual QString updateCheckForUpdates() const = 0;
    virtual QString updateOpenDownload() const = 0;
    virtual QString updateAvailableTitle() const = 0;
    virtual QString updatePublished(const QString& publishedAt) const = 0;
    virtual QString updateLater() const = 0;
    virtual QString updateCouldNotOpenDownloadPage(const QString& error) const = 0;
    virtual QString whatsNewNoReleaseNotes() const = 0;
    virtual QString documentUnavailable() const = 0;
    virtual QString documentPrint() const = 0;
    virtual QString documentSave() const = 0;
    virtual QString documentSaved(const QString& path) const = 0;
    virtual QString documentSaveFailed(const QString& error) const = 0;
    virtual QString documentPrintUnavailable() const = 0;
    virtual QList<GuideCardText> rulesGuide() const = 0;
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("en"); }

    QString appTitle() const override;
    QString add() const override;
    QString name() const override;
    QString startMatch() const override;
    QString noLeagueAssignmentsAreScheduledToday() const override;
    QString highFrame() const override;
    QString highSeries() const override;
    QString highGame() const override;
    QString noCompletedMatchesYet() const override;
    QString whatsNewSubtitle(const QString& version) const override;

    QString a11yRingers(qint64 count) const override;
    QString a11yAbsentScores(qint64 score) const override;
    QString a11yBowlerRow(const QString& bowlerName) const override;
    QString a11yScoreCell(const QString& bowlerName, qint64 frameNumber, const QString& description) const override;
    QString a11yBalls(const QString& firstBall, const QString& secondBall, qint64 points) const override;
    QString a11yAbsentPoints(qint64 points) const override;
    QString a11yNotBowledYet() const override;
    QString a11yNotBowled() const override;
    QString a11yMiss() const override;
    QString matchNotFound() const override;
    QString liveScoringTitle() const override;
    QString laneAccessRestrictedTitle() const override;
    QString laneAccessRestrictedSubtitle() const override;
    QString laneAccessRestrictedMessage() const override;
    QString readOnlyScoringNotice() const override;
    QString endFrame() const override;
    QString activeFrame(int frameNumber) const override;
    QString laneLabel(int lane) const override;
    QString lanesLabel(const QString& lanes) const override;
    QString gameNumberLabel(int gameNumber) const override;
    QString gameOfLabel(int gameNumber, int totalGames) const override;
    QString scoreSheetBowlerHeader() const override;
    QString scoreSheetFrameScoreHeader() const override;
    QString scoreSheetTotalScoreHeader() const override;
    QString waitingForLiveScoring() const override;
    QString finalResultBadge() const override;
    QString versusLabel() const override;
    QString finalGameTitle(int gameNumber) const override;
    QString finalTotalsHeader() const override;
    QString scorePadTitle(const QString& slot, int frameNumber, int ball) const override;
    QString scorePadReplaceTitle(const QString& slot, int frameNumber) const override;
    QString replaceAbsentBowler() const override;
    QString replaceAbsentHint() const override;
    QString clearBall(int ball) const override;
    QString markAbsent() const override;
    QString lineupChangesHint() const override;
    QString cannotClearBall1Title() const override;
    QString cannotClearBall1Message() const override;
    QString correctWhichBallTitle() const override;
    QString correctWhichBallMessage() const override;
    QString ballLabel(int ball) const override;
    QString noReplacementBowlers() const override;
    QString substituteName(const QString& name) const override;
    QString endFrameEarlyTitle() const override;
    QString endFrameEarlyMessage(int openSpots, int frameNumber) const override;
    QString reorder() const override;
    QString addGame() const override;
    QString releaseClaim() const override;
    QString takeOverMatch() const override;
    QString finalizeMatch() const override;
    QString matchFinalized() const override;
    QString exitScoring() const override;
    QString reorderLineupTitle() const override;
    QString reorderLineupHint() const override;
    QString done() const override;
    QString absentSlotSubtitle() const override;
    QString slotNumber(int number) const override;
    QString finalizeMatchTitle() const override;
    QString finalizeMatchMessage() const override;
    QString finalize() const override;
    QString matchSummaryTitle() const override;
    QString matchRecapTitle() const override;
    QString matchRecapSubtitle() const override;
    QString matchRecapHint() const override;
    QString matchRecapDetail(const QString& league, const QString& date, const QString& lanes) const override;
    QString frameLabel() const override;
    QString printScorecard() const override;

    QString setupTitle() const override;
    QString bowlingClubTitle() const override;
    QString leaguesTitle() const override;
    QString teamsTitle() const override;
    QString bowlersTitle() const override;
    QString deviceSetupTitle() const override;
    QString deviceSettingsTitle() const override;
    QString clubBrandingTitle() const override;
    QString settingsTitle() const override;
    QString tvDisplaysTitle() const override;
    QString advertisementsTitle() const override;
    QString presentationModeTitle() const override;
    QString advancedTitle() const override;
    QString dataAndRecoveryTitle() const override;
    QString startLeagueNightTitle() const override;
    QString historyTitle() const override;
    QString rulesAndGuideTitle() const override;
    QString aboutTitle() const override;

    QString setupLockedMessage() const override;
    QString clubLockedMessage() const override;
    QString leaguesLockedMessage() const override;
    QString teamsLockedMessage() const override;
    QString bowlersLockedMessage() const override;
    QString devicesLockedMessage() const override;
    QString deviceSettingsLockedMessage() const override;
    QString brandingLockedMessage() const override;
    QString settingsLockedMessage() const override;
    QString tvDisplaysLockedMessage() const override;
    QString tvAdsLockedMessage() const override;
    QString presentationLockedMessage() const override;
    QString advancedLockedMessage() const override;
    QString dataRecoveryLockedMessage() const override;
    QString quickStartLockedMessage() const override;
    QString historyLockedMessage() const override;
    QString rulesLockedMessage() const override;
    QString aboutLockedMessage() const override;

    QString onTheAdminDevice() const override;
    QString scorerDeviceExplanation() const override;
    QString returnToScorekeeperHome() const override;

    QString deviceConnected(const QString& deviceName) const override;

    QString loadFailedTitle() const override;
    QString loadFailedExplanation() const override;
    QString loadFailedError(const QString& error) const override;
    QString openDataAndRecovery() const override;

    QString welcomeTitle() const override;
    QString dashboardTitle() const override;
    QString scorekeeperHomeTitle() const override;
    QString newMatchTitle() const override;
    QString deviceInfoTitle() const override;
    QString laneDisplayTitle(const QString& laneId) const override;
    QString screenNotReady() const override;

    QString navigationHome() const override;
    QString navigationClub() const override;
    QString tabletSettingsTooltip() const override;
    QString lockTabletSettingsTooltip() const override;
    QString tabletSettingsDialogTitle() const override;
    QString tabletSettingsPinPrompt() const override;
    QString adminPinLabel() const override;
    QString unlock() const override;
    QString tabletSettingsUnlocked() const override;

    QString hostLinkConnected() const override;
    QString hostLinkConnecting() const override;
    QString hostLinkUnreachable() const override;
    QString hostLinkNoNetwork() const override;

    QString poweredBy() const override;
    QString makerNotice(int year) const override;

    QString back() const override;
    QString chooseAFile() const override;
    QString fileTypeFilter(const QString& kinds, const QString& patterns) const override;
    QString printDocument(const QString& name) const override;
    QString printPrepareFailed() const override;
    QString printReadFailed() const override;
    QString printerOpenFailed() const override;
    QString printPageFailed(int page) const override;

    QString ok() const override;
    QString cancel() const override;

    QString clubHubTitle() const override;
    QString clubOperations() const override;
    QString clubOperationsSubtitle() const override;
    QString bowlingClubTileSubtitle() const override;
    QString leaguesTileSubtitle() const override;
    QString teamsTileSubtitle() const override;
    QString bowlersTileSubtitle() const override;
    QString leagueOperations() const override;
    QString leagueOperationsSubtitle() const override;
    QString startLeagueNightTileSubtitle() const override;
    QString deviceSetupTileSubtitle() const override;

    QString settingSaveFailed(const QString& error) const override;
    QString diagnosticsAppVersion() const override;
    QString diagnosticsRole() const override;
    QString diagnosticsDeviceId() const override;
    QString diagnosticsSessionRole() const override;
    QString diagnosticsClubNetwork() const override;
    QString diagnosticsAdminDeviceIp() const override;
    QString diagnosticsIpAddress() const override;
    QString diagnosticsPlatform() const override;
    QString diagnosticsOsVersion() const override;
    QString diagnosticsHardwareId() const override;
    QString diagnosticsPorts(int tvPort, int syncPort) const override;
    QString diagnosticsUnavailable() const override;
    QString diagnosticsScorerTablet() const override;
    QString diagnosticsAdminDevice() const override;
    QString diagnosticsNotProvisioned() const override;
    QString diagnosticsUnregistered() const override;
    QString diagnosticsNetworkOff() const override;
    QString diagnosticsConnected() const override;
    QString diagnosticsNotConnected() const override;
    QString diagnosticsNotSet() const override;
    QString diagnosticsLoading() const override;
    QString copyForSupport() const override;
    QString copiedForSupport() const override;
    QString lanesAlreadyAssigned() const override;
    QString deviceAlreadyScores(const QString& deviceName, const QString& lanes) const override;
    QString laneOverlapQuestion() const override;
    QString assignAnyway() const override;
    QString settingsGroupThisDevice() const override;
    QString settingsGroupLookAndTv() const override;
    QString settingsGroupData() const override;
    QString settingsGroupHelp() const override;
    QString settingsDeviceRow() const override;
    QString settingsDeviceRowSubtitle() const override;
    QString settingsRoleScorerTablet(const QString& laneScope) const override;
    QString settingsRoleAdminScoresHere() const override;
    QString settingsRoleAdminNoLane() const override;
    QString settingsAdminPinDefaultSubtitle(const QString& defaultPin) const override;
    QString settingsAdminPinSubtitle() const override;
    QString settingsAdminPinDefault() const override;
    QString settingsAdminPinSet() const override;
    QString settingsBrandingSubtitle() const override;
    QString settingsTvDisplaysSubtitle() const override;
    QString settingsTvDisplaysValue(const QString& themeName, bool waitingScreen) const override;
    QString settingsPresentationSubtitle() const override;
    QString presentationAlwaysOn() const override;
    QString presentationAskOnIpad() const override;
    QString presentationOff() const override;
    QString settingsPresentationValue(const QString& mode, const QString& sizeLabel) const override;
    QString settingsDataRecoverySubtitle() const override;
    QString settingsRulesSubtitle() const override;
    QString settingsAboutSubtitle() const override;
    QString settingsAboutValue(const QString& version, const QString& build) const override;
    QString settingsAdvancedLink() const override;
    QString adminPinDialogHelper() const override;
    QString confirmAdminPinLabel() const override;
    QString adminPinRequired() const override;
    QString pinsMustMatch() const override;
    QString save() const override;
    QString adminPinSaved() const override;
    QString clubNetworkPorts() const override;
    QString clubNetworkPortsNotice() const override;
    QString tvDisplayPortLabel() const override;
    QString tvDisplayPortHelper() const override;
    QString tabletSyncPortLabel() const override;
    QString tabletSyncPortHelper() const override;
    QString portOutOfRange() const override;
    QString portsMustDiffer() const override;
    QString savePorts() const override;
    QString resetPorts() const override;
    QString portsSaved() const override;
    QString networkStatusTitle() const override;
    QString networkSyncOff() const override;
    QString networkConnectedToAdmin() const override;
    QString networkNotConnectedToAdmin() const override;
    QString networkHostingNoTablets() const override;
    QString networkHostingTablets(int online, int total) const override;
    QString openDeviceSetup() const override;
    QString diagnosticsTitle() const override;
    QString diagnosticsSubtitle() const override;
    QString presentationSingleLaneGroup() const override;
    QString presentationAskOnIpadSubtitle() const override;
    QString presentationAlwaysStart() const override;
    QString presentationAlwaysStartSubtitle() const override;
    QString presentationTvOutputHelp() const override;
    QString presentationTvOutputHelpSubtitle() const override;
    QString scoreTextSizeTitle() const override;
    QString scoreTextSizeSubtitle() const override;
    QString scoreSheetPreviewBowler() const override;
    QString tvThemeTitle() const override;
    QString tvThemeSubtitle() const override;
    QString tvThemeSaveFailed(const QString& error) const override;
    QString lanesWithNoMatch() const override;
    QString showWaitingScreen() const override;
    QString showWaitingScreenSubtitle() const override;
    QString useBackgroundImage() const override;
    QString useBackgroundImageSubtitle() const override;
    QString finishedMatches() const override;
    QString returnToWaiting() const override;
    QString returnToWaitingOnSubtitle() const override;
    QString returnToWaitingOffSubtitle() const override;
    QString showFinalResultFor() const override;
    QString showFinalResultForSubtitle() const override;
    QString holdMinutesLabel(int minutes) const override;
    QString playAdsOnTvs() const override;
    QString playAdsOnTvsSubtitle() const override;
    QString manageAds() const override;
    QString manageAdsSubtitle() const override;
    QString adSecondsEach(int seconds) const override;
    QString tvSettingsFooter() const override;

    QString welcomeHeading() const override;
    QString welcomeTagline() const override;
    QString skipIntro() const override;
    QString next() const override;
    QString restoreBackup() const override;
    QString addThisDevice() const override;
    QString createAClub() const override;
    QString welcomeIntroHeading() const override;
    QString welcomeIntroBody() const override;
    QString featureSingleClub() const override;
    QString featureLeagueRoster() const override;
    QString featureLiveScorekeeper() const override;
    QString featurePrintReady() const override;
    QString welcomeWorkflowHeading() const override;
    QString welcomeWorkflowLine() const override;
    QString adminDeviceMode() const override;
    QString adminDeviceModeLine1() const override;
    QString adminDeviceModeLine2() const override;
    QString adminDeviceModeLine3() const override;
    QString scorerTabletMode() const override;
    QString scorerTabletModeLine1() const override;
    QString scorerTabletModeLine2() const override;
    QString scorerTabletModeLine3() const override;
    QString frontDeskTitle() const override;
    QString frontDeskBody() const override;
    QString welcomeStartHeading() const override;
    QString welcomeStartLine() const override;
    QString stepConfigureClub() const override;
    QString stepConfigureClubBody() const override;
    QString stepBuildLeague() const override;
    QString stepBuildLeagueBody() const override;
    QString stepRunMatchNight() const override;
    QString stepRunMatchNightBody() const override;
    QString addingScorerTabletTitle() const override;
    QString addingScorerTabletBody() const override;
    QString recommendedNextStepTitle() const override;
    QString recommendedNextStepBody() const override;
    QString lockedForScoringTitle() const override;
    QString lockedForScoringBody() const override;
    QString unreadableDataNotice() const override;
    QString deviceJoinedClub(const QString& deviceName, const QString& clubName) const override;
    QString theClub() const override;
    QString backupRestoredFrom(const QString& fileName) const override;
    QString couldNotRestoreBackup(const QString& error) const override;
    QString couldNotAddThisDevice(const QString& error) const override;
    // Setup code dialog.
    QString provisioningDialogTitle(const QString& deviceName) const override;
    QString provisioningScanHint() const override;
    QString provisioningPackageReceived() const override;
    QString adminIpAddressLabel() const override;
    QString joinCodeUsed() const override;
    QString noValueDash() const override;
    QString roleLabel() const override;
    QString roleAdminDevice() const override;
    QString roleScorerTablet() const override;
    QString scopeLabel() const override;
    QString close() const override;
    QString deviceNotFound() const override;
    // Scorer tablet device page.
    QString connectionCardTitle() const override;
    QString sessionHostLabel() const override;
    QString hostSyncLabel() const override;
    QString hostSyncNotConfigured() const override;
    QString hostSyncConnected() const override;
    QString hostSyncDisconnected() const override;
    QString hostIpLabel() const override;
    QString lastCheckInLabel() const override;
    QString lastSyncLabel() const override;
    QString syncNow() const override;
    QString syncing() const override;
    QString rescanSetupQr() const override;
    QString rescanSetupQrPrompt() const override;
    QString scan() const override;
    QString deviceReprovisioned(const QString& deviceName) const override;
    QString tabletToolsTitle() const override;
    QString tabletToolsSubtitle() const override;
    QString rulesButton() const override;
    QString thisDeviceTitle() const override;
    QString deviceIdLabel() const override;
    QString modeLabel() const override;
    QString modeAdmin() const override;
    QString modeScorekeeper() const override;
    QString assignedScopeLabel() const override;
    QString networkTitle() const override;
    QString ipAddressLabel() const override;
    QString platformLabel() const override;
    QString deviceLabel() const override;
    QString appCardTitle() const override;
    // Scorer tablet home.
    QString assignedLanesTitle() const override;
    QString assignedLanePairSubtitle() const override;
    QString assignedSingleLaneSubtitle() const override;
    QString lanePairCardLabel(int pair) const override;
    QString laneCardLabel(int lane) const override;
    QString lanesValue(const QString& lanes) const override;
    QString scorekeeperAccessEnabled() const override;
    QString liveMatchesTitle() const override;
    QString liveMatchesSubtitle() const override;
    QString noLiveMatchesOnDevice() const override;
    QString teamsVersus(const QString& first, const QString& second) const override;
    QString matchPlaceLine(const QString& league, const QString& lanes, const QString& date) const override;
    QString continueMatch() const override;
    QString todaysLaneBoardTitle() const override;
    QString todaysLaneBoardSubtitle() const override;
    QString openLineup() const override;
    QString deviceCardTitle() const override;

    QString enterSetupCodeTitle() const override;
    QString setupCodeInstructions() const override;
    QString adminDeviceIpAddress() const override;
    QString adminDeviceIpHint() const override;
    QString adminDeviceIpInvalid() const override;
    QString joinCode() const override;
    QString joinCodeHint() const override;
    QString joinCodeInvalid() const override;
    QString connect() const override;
    QString setupCodeAlreadyUsed() const override;
    QString setupCodeTooManyTries() const override;
    QString setupCodeNoMatch() const override;
    QString setupCodeUnreachable() const override;
    QString setupCodeConnectionFailed() const override;
    QString setupCodeTimedOut() const override;
    QString setupCodeAnswerTooLarge() const override;
    QString brandingCouldNotLoadImage() const override;
    QString brandingNoImageSelected() const override;
    QString brandingUploading() const override;
    QString brandingRemove() const override;
    QString brandingClubAppPreview() const override;
    QString brandingUpcomingMatchEvent() const override;
    QString brandingFeatured() const override;
    QString brandingPrimaryAction() const override;
    QString brandingSecondary() const override;
    QString brandingClubTvDisplay() const override;
    QString brandingWelcomeMembers() const override;
    QString brandingTonightMainEvent() const override;
    QString brandingLivePreview() const override;
    QString brandingSelected() const override;
    QString brandingClubTv() const override;
    QString brandingTonightsEvent() const override;
    QString brandingDoorsOpen() const override;
    QString aboutWhatsNew() const override;
    QString aboutEndUserAgreement() const override;
    QString aboutEndUserLicenseAgreementTitle() const override;
    QString aboutPrivacyPolicy() const override;
    QString aboutSetupGuide() const override;
    QString aboutFeedback() const override;
    QString aboutUnableToOpenLink() const override;
    QString aboutClubNotConfiguredYet() const override;
    QString aboutContactLine(const QString& contact) const override;
    QString aboutHoursOfOperation() const override;
    QString aboutHoursNotConfigured() const override;
    QString aboutLegalNotices() const override;
    QString updateChecking() const override;
    QString updateCheckForUpdates() const override;
    QString updateOpenDownload() const override;
    QString updateAvailableTitle() const override;
    QString updatePublished(const QString& publishedAt) const override;
    QString updateLater() const override;
    QString updateCouldNotOpenDownloadPage(const QString& error) const override;
    QString whatsNewNoReleaseNotes() const override;
    QString documentUnavailable() const override;
    QString documentPrint() const override;
    QString documentSave() const override;
    QString documentSaved(const QString& path) const override;
    QString documentSaveFailed(const QString& error) const override;
    QString documentPrintUnavailable() const override;
    QList<GuideCardText> rulesGuide() const override;
};

// Loads the catalogue for a locale; the application registers it first.
class AppLocalizationsDelegate {
public:
    // True for English; deprecated language codes are mapped by QLocale.
    static bool isSupported(const QLocale& locale);
    // A new catalogue, at once.
    static std::unique_ptr<AppLocalizations> load(const QLocale& locale);
    static bool shouldReload() { return false; }
};

// A new English catalogue for "en"; any other language is a programming
// error (std::invalid_argument naming the locale).
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale);

class AppL10n {
public:
    AppL10n() = delete;
    // The catalogue given, or the built-in English one (made once, on first
    // use, kept for the life of the process) when there is none.
    static const AppLocalizations& l10n(const AppLocalizations* registered = nullptr);
};

} // namespace velmora
