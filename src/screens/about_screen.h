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
#include "screens/screen_base.h"
#include "widgets/asset_bundle.h"

class QLabel;

namespace velmora {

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
    static AboutServices platform();
};

// Checks the hosted update feed and opens the download page.
class WindowsUpdateAction : public QWidget {
    Q_OBJECT
public:
    explicit WindowsUpdateAction(AboutServices services, QWidget* parent = nullptr);

    bool isChecking() const { return m_checking; }
    const std::optional<AppUpdateCheckResult>& lastResult() const { return m_lastResult; }
    AppButton* checkButton() const { return m_check; }
    AppButton* downloadButton() const { return m_download; }

    QCoro::Task<> checkForUpdates();

private:
    void refresh();
    static QCoro::Task<> showUpdateDialog(QPointer<WindowsUpdateAction> self, HostedAppUpdate update);
    static QCoro::Task<> openDownloadPage(QPointer<WindowsUpdateAction> self);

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
    ClubIdentitySection(QWidget* parent = nullptr);
    void setClub(const BowlingClub& club, const ClubBrandingSettings& branding);

    QLabel* nameLabel() const { return m_name; }
    QStringList detailLines() const;
    QStringList hoursLines() const;

    // One line per group of days with equal hours, in the order the groups
    // first occur from Monday; a single line when no day has both times.
    static QStringList hoursSummary(const BowlingClub& club);
    // The first day, or the first and last day of a group.
    static QString dayRangeLabel(const QStringList& days);

private:
    QWidget* m_logoHost;
    QWidget* m_logo = nullptr;
    std::optional<QString> m_iconUrl;
    bool m_logoBuilt = false;
    QLabel* m_name;
    QWidget* m_details;
    QWidget* m_hours;
};

class AboutScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit AboutScreen(const ViewContext& context, AboutServices services = AboutServices::platform(),
                         QWidget* parent = nullptr);

    SettingTile* whatsNewTile() const { return m_whatsNew; }
    ClubIdentitySection* clubSection() const { return m_club; }
    AppIdentityPanel* identityPanel() const { return m_identity; }
    WindowsUpdateAction* updateAction() const { return m_update; }
    std::optional<QString> packageVersion() const { return m_version; }

protected:
    void refresh() override;

private:
    void openLink(const QUrl& url);
    void packageInfoKnown(const QString& version, const QString& label);

    AboutServices m_services;
    std::optional<QString> m_version;
    SettingTile* m_whatsNew = nullptr;
    ClubIdentitySection* m_club = nullptr;
    AppIdentityPanel* m_identity = nullptr;
    WindowsUpdateAction* m_update = nullptr;
};

} // namespace velmora
