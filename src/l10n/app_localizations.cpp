#include "l10n/app_localizations.h"

#include <stdexcept>

namespace velmora {

namespace {
// English plural rule: "one" for exactly 1, "other" otherwise.
QString plural(qint64 n, const QString& one, const QString& other)
{
    return n == 1 ? one : QString::number(n) + other;
}
} // namespace

QString AppLocalizationsEn::appTitle() const { return QStringLiteral("Velmora"); }
QString AppLocalizationsEn::add() const { return QStringLiteral("Add"); }
QString AppLocalizationsEn::name() const { return QStringLiteral("Name"); }
QString AppLocalizationsEn::startMatch() const { return QStringLiteral("Start Match"); }
QString AppLocalizationsEn::noLeagueAssignmentsAreScheduledToday() const
{
    return QStringLiteral("No league assignments are scheduled today for the assigned lanes. "
                          "You can still start a match manually on an authorized lane.");
}
QString AppLocalizationsEn::highFrame() const { return QStringLiteral("High Frame"); }
QString AppLocalizationsEn::highSeries() const { return QStringLiteral("High Series"); }
QString AppLocalizationsEn::highGame() const { return QStringLiteral("High Game"); }
QString AppLocalizationsEn::noCompletedMatchesYet() const { return QStringLiteral("No completed matches yet."); }
QString AppLocalizationsEn::whatsNewSubtitle(const QString& version) const
{
    return QStringLiteral("Version ") + version;
}

QString AppLocalizationsEn::a11yRingers(qint64 count) const
{
    return plural(count, QStringLiteral("1 ringer"), QStringLiteral(" ringers"));
}
QString AppLocalizationsEn::a11yAbsentScores(qint64 score) const
{
    return QStringLiteral("absent, scores ") + QString::number(score);
}
QString AppLocalizationsEn::a11yBowlerRow(const QString& bowlerName) const
{
    return bowlerName + QStringLiteral(", bowler row");
}
QString AppLocalizationsEn::a11yScoreCell(const QString& bowlerName, qint64 frameNumber,
                                          const QString& description) const
{
    return bowlerName + QStringLiteral(", frame ") + QString::number(frameNumber) + QStringLiteral(": ") + description;
}
QString AppLocalizationsEn::a11yBalls(const QString& firstBall, const QString& secondBall, qint64 points) const
{
    return QStringLiteral("ball 1 ") + firstBall + QStringLiteral(", ball 2 ") + secondBall + QStringLiteral(", ")
        + QString::number(points) + QStringLiteral(" points");
}
QString AppLocalizationsEn::a11yAbsentPoints(qint64 points) const
{
    return QStringLiteral("absent, ") + QString::number(points) + QStringLiteral(" points");
}

QString AppLocalizationsEn::setupTitle() const { return QStringLiteral("Setup"); }
QString AppLocalizationsEn::bowlingClubTitle() const { return QStringLiteral("Bowling Club"); }
QString AppLocalizationsEn::leaguesTitle() const { return QStringLiteral("Leagues"); }
QString AppLocalizationsEn::teamsTitle() const { return QStringLiteral("Teams"); }
QString AppLocalizationsEn::bowlersTitle() const { return QStringLiteral("Bowlers"); }
QString AppLocalizationsEn::deviceSetupTitle() const { return QStringLiteral("Device Setup"); }
QString AppLocalizationsEn::deviceSettingsTitle() const { return QStringLiteral("Device Settings"); }
QString AppLocalizationsEn::clubBrandingTitle() const { return QStringLiteral("Club Branding"); }
QString AppLocalizationsEn::settingsTitle() const { return QStringLiteral("Settings"); }
QString AppLocalizationsEn::tvDisplaysTitle() const { return QStringLiteral("TV Displays"); }
QString AppLocalizationsEn::advertisementsTitle() const { return QStringLiteral("Advertisements"); }
QString AppLocalizationsEn::presentationModeTitle() const { return QStringLiteral("Presentation Mode"); }
QString AppLocalizationsEn::advancedTitle() const { return QStringLiteral("Advanced"); }
QString AppLocalizationsEn::dataAndRecoveryTitle() const { return QStringLiteral("Data & Recovery"); }
QString AppLocalizationsEn::startLeagueNightTitle() const { return QStringLiteral("Start League Night"); }
QString AppLocalizationsEn::historyTitle() const { return QStringLiteral("History"); }
QString AppLocalizationsEn::rulesAndGuideTitle() const { return QStringLiteral("Rules & Guide"); }
QString AppLocalizationsEn::aboutTitle() const { return QStringLiteral("About"); }

QString AppLocalizationsEn::setupLockedMessage() const
{
    return QStringLiteral("Club setup is done on the admin device.");
}
QString AppLocalizationsEn::clubLockedMessage() const
{
    return QStringLiteral("Only admins can change club configuration from a scorekeeper device.");
}
QString AppLocalizationsEn::leaguesLockedMessage() const
{
    return QStringLiteral("League schedules and lane assignment administration are officer-only features.");
}
QString AppLocalizationsEn::teamsLockedMessage() const
{
    return QStringLiteral("Team management is only available to admins on this device.");
}
QString AppLocalizationsEn::bowlersLockedMessage() const
{
    return QStringLiteral("Bowler administration is locked in scorekeeper mode.");
}
QString AppLocalizationsEn::devicesLockedMessage() const
{
    return QStringLiteral("Device setup is reserved for club officers on this device.");
}
QString AppLocalizationsEn::deviceSettingsLockedMessage() const
{
    return QStringLiteral("Enter the admin PIN on this tablet to change its settings.");
}
QString AppLocalizationsEn::brandingLockedMessage() const
{
    return QStringLiteral("Branding controls are reserved for club officers on this device.");
}
QString AppLocalizationsEn::settingsLockedMessage() const { return QStringLiteral("Settings are on the admin device."); }
QString AppLocalizationsEn::tvDisplaysLockedMessage() const
{
    return QStringLiteral("TV display settings are on the admin device.");
}
QString AppLocalizationsEn::tvAdsLockedMessage() const { return QStringLiteral("TV ads are set up on the admin device."); }
QString AppLocalizationsEn::presentationLockedMessage() const
{
    return QStringLiteral("Presentation settings are on the admin device.");
}
QString AppLocalizationsEn::advancedLockedMessage() const
{
    return QStringLiteral("Advanced settings are on the admin device.");
}
QString AppLocalizationsEn::dataRecoveryLockedMessage() const
{
    return QStringLiteral("Enter the admin PIN on this tablet to open Data & Recovery.");
}
QString AppLocalizationsEn::quickStartLockedMessage() const
{
    return QStringLiteral("Starting league night is done on the admin device.");
}
QString AppLocalizationsEn::historyLockedMessage() const
{
    return QStringLiteral("Full match history is on the admin device.");
}
QString AppLocalizationsEn::rulesLockedMessage() const
{
    return QStringLiteral("Enter the admin PIN on this tablet to open the full rules screen.");
}
QString AppLocalizationsEn::aboutLockedMessage() const
{
    return QStringLiteral("Enter the admin PIN on this tablet to open About.");
}

QString AppLocalizationsEn::onTheAdminDevice() const { return QStringLiteral("On the Admin Device"); }
QString AppLocalizationsEn::scorerDeviceExplanation() const
{
    return QStringLiteral("This tablet is a scorer device. Club setup, leagues, teams, bowlers, and history are "
                          "managed on the admin device.");
}
QString AppLocalizationsEn::returnToScorekeeperHome() const { return QStringLiteral("Return to Scorekeeper Home"); }

QString AppLocalizationsEn::deviceConnected(const QString& deviceName) const
{
    return deviceName + QStringLiteral(" connected.");
}

QString AppLocalizationsEn::loadFailedTitle() const { return QStringLiteral("Saved data could not be loaded"); }
QString AppLocalizationsEn::loadFailedExplanation() const
{
    return QStringLiteral("The club data saved on this device could not be read. Nothing has been changed or "
                          "overwritten. Restore a backup, or reset this device to start again, from Data & "
                          "Recovery.");
}
QString AppLocalizationsEn::loadFailedError(const QString& error) const
{
    return QStringLiteral("Error: ") + error;
}
QString AppLocalizationsEn::openDataAndRecovery() const { return QStringLiteral("Open Data & Recovery"); }

QString AppLocalizationsEn::welcomeTitle() const { return QStringLiteral("Welcome"); }
QString AppLocalizationsEn::dashboardTitle() const { return QStringLiteral("Dashboard"); }
QString AppLocalizationsEn::scorekeeperHomeTitle() const { return QStringLiteral("Scorer Tablet"); }
QString AppLocalizationsEn::newMatchTitle() const { return QStringLiteral("New Match"); }
QString AppLocalizationsEn::deviceInfoTitle() const { return QStringLiteral("Device Info"); }
QString AppLocalizationsEn::laneDisplayTitle(const QString& laneId) const
{
    return QStringLiteral("Lane Display ") + laneId;
}
QString AppLocalizationsEn::screenNotReady() const { return QStringLiteral("This page is not available yet."); }

QString AppLocalizationsEn::navigationHome() const { return QStringLiteral("Home"); }
QString AppLocalizationsEn::navigationClub() const { return QStringLiteral("Club"); }
QString AppLocalizationsEn::tabletSettingsTooltip() const { return QStringLiteral("Tablet settings (admin PIN)"); }
QString AppLocalizationsEn::lockTabletSettingsTooltip() const { return QStringLiteral("Lock tablet settings"); }
QString AppLocalizationsEn::tabletSettingsDialogTitle() const { return QStringLiteral("Tablet Settings"); }
QString AppLocalizationsEn::tabletSettingsPinPrompt() const
{
    return QStringLiteral("Enter the admin PIN to open this tablet's Device Settings and Data & Recovery. "
                          "Club setup is done on the admin device.");
}
QString AppLocalizationsEn::adminPinLabel() const { return QStringLiteral("Admin PIN"); }
QString AppLocalizationsEn::unlock() const { return QStringLiteral("Unlock"); }
QString AppLocalizationsEn::tabletSettingsUnlocked() const { return QStringLiteral("Tablet settings unlocked."); }

QString AppLocalizationsEn::hostLinkConnected() const { return QStringLiteral("Connected to the admin device"); }
QString AppLocalizationsEn::hostLinkConnecting() const { return QStringLiteral("Connecting to the admin device..."); }
QString AppLocalizationsEn::hostLinkUnreachable() const
{
    return QStringLiteral("Can't reach the admin device. Scores are saved here and sync when it is back.");
}
QString AppLocalizationsEn::hostLinkNoNetwork() const
{
    return QStringLiteral("No Wi-Fi. Scores are saved here and sync when Wi-Fi is back.");
}

QString AppLocalizationsEn::poweredBy() const { return QStringLiteral("Powered by Quillory"); }
QString AppLocalizationsEn::makerNotice(int year) const
{
    return QStringLiteral("\u00A9 %1 Quillory. Velmora is a product of Quillory.\nAll rights reserved.").arg(year);
}

QString AppLocalizationsEn::back() const { return QStringLiteral("Back"); }
QString AppLocalizationsEn::chooseAFile() const { return QStringLiteral("Choose a file"); }
QString AppLocalizationsEn::fileTypeFilter(const QString& kinds, const QString& patterns) const
{
    return QStringLiteral("%1 files (%2)").arg(kinds, patterns);
}
QString AppLocalizationsEn::printDocument(const QString& name) const { return QStringLiteral("Print ") + name; }
QString AppLocalizationsEn::printPrepareFailed() const
{
    return QStringLiteral("The document could not be prepared for printing.");
}
QString AppLocalizationsEn::printReadFailed() const { return QStringLiteral("The document could not be read for printing."); }
QString AppLocalizationsEn::printerOpenFailed() const { return QStringLiteral("The printer could not be opened."); }
QString AppLocalizationsEn::printPageFailed(int page) const
{
    return QStringLiteral("Page %1 could not be rendered for printing.").arg(page);
}

QString AppLocalizationsEn::ok() const { return QStringLiteral("OK"); }
QString AppLocalizationsEn::cancel() const { return QStringLiteral("Cancel"); }

bool AppLocalizationsDelegate::isSupported(const QLocale& locale)
{
    return locale.language() == QLocale::English;
}

std::unique_ptr<AppLocalizations> AppLocalizationsDelegate::load(const QLocale& locale)
{
    return lookupAppLocalizations(locale);
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale)
{
    if (locale.language() == QLocale::English)
        return std::make_unique<AppLocalizationsEn>();
    throw std::invalid_argument(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".")
            .arg(locale.name())
            .toStdString());
}

const AppLocalizations& AppL10n::l10n(const AppLocalizations* registered)
{
    if (registered)
        return *registered;
    static const AppLocalizationsEn fallback;
    return fallback;
}

} // namespace velmora
