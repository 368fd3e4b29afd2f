#pragma once
// The information page: release notes, the legal documents, the setup
// guide and feedback links, the club's identity card, the product panel
// with the Windows update action, and the legal notices.
#include <QUrl>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/platform/update_check.h"
#include "models/club_models.h"
#include "screens/general/about_view.h"
#include "screens/shell/view_screen.h"
#include "widgets/asset_bundle.h"

class QLabel;

namespace velmora {

class AboutTexts;

class AppButton;
class AppIdentityPanel;
class BrandingImage;
class SettingTile;
struct ClubBrandingSettings;

// The services the page and its update action use; tests hand in their own.
struct AboutServices {
    std::function<QCoro::Task<AppUpdateCheckResult>()> checkForUpdate;
    std::function<QCoro::Task<>(HostedAppUpdate)> openDownloadPage;
    // Opens an address with the system; false when it could not.
    std::function<bool(const QUrl&)> openLink;
    AssetBundle assets = AssetBundle::standard();

    // The build's update feed, the system's browser and mail program, and
    // the program's assets.
    static AboutServices platform(const BuildSettings& build);
};

// Checks the hosted update feed and opens the download page.
class WindowsUpdateAction : public QWidget {
    Q_OBJECT
public:
    WindowsUpdateAction(const ViewContext& context, AboutServices services, QWidget* parent = nullptr);

    bool isChecking() const { return m_checking; }
    const std::optional<AppUpdateCheckResult>& lastResult() const { return m_lastResult; }
    AppButton* checkButton() const { return m_check; }
    AppButton* downloadButton() const { return m_download; }

    // Checks the feed unless a check is running; a found update opens its
    // dialog, any other result shows its message.
    void checkForUpdates();
    // Opens the last found update's download page.
    void openDownloadPage();

private:
    void refresh();
    QCoro::Task<> check();
    QCoro::Task<> showUpdateDialog(HostedAppUpdate update);
    void run(const QString& label, QCoro::Task<> command, Failure failure = Failure::logOnly());

    ViewContext m_context;
    const AboutTexts& m_texts;
    AboutServices m_services;
    bool m_checking = false;
    std::optional<AppUpdateCheckResult> m_lastResult;
    AppButton* m_check;
    AppButton* m_download;
};

// The club's card: logo, name, contact lines and opening hours.
class ClubIdentitySection : public QWidget {
    Q_OBJECT
public:
    explicit ClubIdentitySection(const AppLocalizations& texts, QWidget* parent = nullptr);
    // Updates what differs from the card shown.
    void show(const AboutClubView& club);

    QLabel* nameLabel() const { return m_name; }
    QStringList detailLines() const;
    QStringList hoursLines() const;

private:
    std::optional<AboutClubView> m_shown;
    QWidget* m_logoHost;
    QWidget* m_logo = nullptr;
    QLabel* m_name;
    QWidget* m_details;
    QWidget* m_hours;
};

class AboutScreen : public ViewScreen<AboutView, AboutTexts> {
    Q_OBJECT
public:
    // With the platform's services for the store's build.
    explicit AboutScreen(const ViewContext& context, QWidget* parent = nullptr);
    AboutScreen(const ViewContext& context, AboutServices services, QWidget* parent = nullptr);

    SettingTile* whatsNewTile() const { return m_whatsNew; }
    ClubIdentitySection* clubSection() const { return m_club; }
    AppIdentityPanel* identityPanel() const { return m_identity; }
    WindowsUpdateAction* updateAction() const { return m_update; }
    std::optional<QString> packageVersion() const { return m_view.version; }

private:
    AboutView build() override;
    void apply(const AboutView* old, const AboutView& view) override;
    void openLink(const QUrl& url);

    AboutServices m_services;
    SettingTile* m_whatsNew = nullptr;
    ClubIdentitySection* m_club = nullptr;
    AppIdentityPanel* m_identity = nullptr;
    WindowsUpdateAction* m_update = nullptr;
};

// The legal notices page: the program's name and version, the maker and the
// licences of the components; `year` is the maker notice's (the store's clock).
QWidget* createLegalNoticesPage(const AppLocalizations& texts, const QString& versionLabel, int year);

} // namespace velmora
