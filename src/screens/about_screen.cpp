/*
 * Builds the information page and runs the actions behind its rows. The page is assembled once in
 * its constructor; club data and package details are then filled in through separate paths, the
 * first on refresh from the store, the second when a future finishes. The update action runs as
 * coroutines that may outlive the widget, so they hold a guarded pointer and test it again after a
 * wait before touching the screen. Links, update checks and downloads go through the replaceable
 * services, and failures come back to the user as notices.
 */
#include "screens/about_screen.h"

#include <QDate>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include "data/platform/app_package_info.h"
#include "models/branding_models.h"
#include "models/errors.h"
#include "screens/app_scope.h"
#include "screens/document_viewer_screen.h"
#include "screens/whats_new_screen.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/branding/club_logo_tile.h"
#include "widgets/common_views.h"
#include "widgets/dialogs.h"
#include "widgets/divider.h"
#include "widgets/info_page_bar.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// Where the product's quick-start guide and its support mail live.
constexpr char kSetupGuideUrl[] = "https://quillory.com/velmora/docs/quick-start";
constexpr char kFeedbackUrl[] = "mailto:support@quillory.com?subject=Velmora%20feedback";

constexpr char16_t kNewReleasesIcon = 0xe031;
constexpr char16_t kGavelIcon = 0xe90e;
constexpr char16_t kPrivacyIcon = 0xf0dc;
constexpr char16_t kBookIcon = 0xea19;
constexpr char16_t kMailIcon = 0xe158;
constexpr char16_t kSystemUpdateIcon = 0xe62a;
constexpr char16_t kOpenInNewIcon = 0xe89e;
constexpr char16_t kInfoIcon = 0xe88e;
constexpr int kDialogWidth = 420;

// These English names are both the lookup keys into the club's hours and the text shown in the day
// labels, so changing one here also stops its hours from being found. The order decides which
// group of days is listed first.
const char* const kWeekDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

MaterialIcon glyph(char16_t code) { return MaterialIcon(code); }

// Without a notice host around the widget the text is dropped silently, so nothing may depend on
// the notice having been seen.
void showNotice(QWidget* from, const QString& text)
{
    if (NoticeHost* notices = NoticeHost::of(from))
        notices->showNotice(text);
}

// Returns a label without a parent; the layout it is added to gives it one. Plain text format
// matters because club details are typed in by users, and QLabel would otherwise detect markup and
// render it. The object name is also how the identity section finds its labels again when the
// theme changes.
QLabel* plainLabel(const QString& text, const char* objectName)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Deletes at once rather than with deleteLater, so that a following findChildren sees just the new
// labels. takeAt hands over the layout item, and deleting that item does not delete its widget,
// hence the two deletes. An item without a widget gives null, which delete ignores.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

// ---- Services ----------------------------------------------------------------

AboutServices AboutServices::platform()
{
    // The assets field is not set here and keeps its default from the struct, the standard bundle.
    AboutServices services;
    services.checkForUpdate = [] { return AppUpdateService::checkForWindowsUpdate(); };
    services.openDownloadPage = [](HostedAppUpdate update) { return AppUpdateService::openDownloadPage(std::move(update)); };
    services.openLink = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return services;
}

// ---- WindowsUpdateAction ---------------------------------------------------------

WindowsUpdateAction::WindowsUpdateAction(AboutServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("windowsUpdateAction"));
    const AppLocalizations& texts = AppL10n::l10n();
    m_check = new AppButton(texts.updateCheckForUpdates(), AppButton::Kind::text);
    m_check->setLeadingIcon(glyph(kSystemUpdateIcon));
    m_check->setObjectName(QStringLiteral("checkForUpdates"));
    m_download = new AppButton(texts.updateOpenDownload(), AppButton::Kind::text);
    m_download->setLeadingIcon(glyph(kOpenInNewIcon));
    m_download->setObjectName(QStringLiteral("openDownload"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_check, 0, Qt::AlignHCenter);
    column->addWidget(m_download, 0, Qt::AlignHCenter);
    // The click handlers drop the returned tasks. A QCoro task starts at once and runs on without
    // its handle, so nobody is left to receive an exception; both coroutines therefore turn
    // standard exceptions into text themselves.
    connect(m_check, &QAbstractButton::clicked, this, [this] { checkForUpdates(); });
    connect(m_download, &QAbstractButton::clicked, this, [this] { openDownloadPage(this); });
    // Called last because it works on both buttons. With no result yet it hides the download
    // button, which appears once a check has found an update.
    refresh();
}

// Derives the look of both buttons from m_checking and m_lastResult, so it has to run after either
// changes. The last result is kept while a new check runs, so a download offered earlier stays
// available until the new result replaces it.
void WindowsUpdateAction::refresh()
{
    const AppLocalizations& texts = AppL10n::l10n();
    m_check->setText(m_checking ? texts.updateChecking() : texts.updateCheckForUpdates());
    m_check->setEnabled(!m_checking);
    m_check->setBusy(m_checking);
    // The two captions differ in length, so the layout is told to ask for the button's size again.
    m_check->updateGeometry();
    m_download->setVisible(m_lastResult && m_lastResult->status == AppUpdateCheckStatus::updateAvailable &&
                           m_lastResult->update.has_value());
}

// Runs one check at a time: the flag is set before the first wait, so a second click during the
// check returns immediately. Whatever the outcome, it is stored as the last result, which also
// decides whether the download button shows.
QCoro::Task<> WindowsUpdateAction::checkForUpdates()
{
    if (m_checking)
        co_return;
    // Leaving the page during the wait can destroy this widget. The guarded pointer then becomes
    // null, and after the wait members are reached through it instead of through this.
    QPointer<WindowsUpdateAction> self(this);
    m_checking = true;
    refresh();
    AppUpdateCheckResult result;
    try {
        QCoro::Task<AppUpdateCheckResult> checking = m_services.checkForUpdate();
        result = co_await checking;
    } catch (const std::exception& error) {
        // Only the package information can fail here; show it as a result.
        result.status = AppUpdateCheckStatus::error;
        result.message = errorText(error);
    }
    if (!self)
        co_return;
    // The flag is cleared and the result stored before the refresh, since the refresh reads both.
    // This also happens before the dialog opens, so the button is usable again and does not stay
    // busy while the dialog waits for an answer.
    self->m_checking = false;
    self->m_lastResult = result;
    self->refresh();
    // The same test as for the download button: an update status without update details opens no
    // dialog and falls to the notice with the result's message.
    if (result.status == AppUpdateCheckStatus::updateAvailable && result.update) {
        QCoro::Task<> dialog = showUpdateDialog(self, *result.update);
        co_await dialog;
    } else {
        showNotice(self, result.message);
    }
}

// Static, with the update passed by value, so the coroutine owns what it shows and does not rely
// on the widget staying alive. If the widget is gone or has no overlay above it, no dialog
// appears, but the stored result still keeps the download button visible.
QCoro::Task<> WindowsUpdateAction::showUpdateDialog(QPointer<WindowsUpdateAction> self, HostedAppUpdate update)
{
    ModalOverlay* overlay = self ? ModalOverlay::of(self) : nullptr;
    if (!overlay)
        co_return;
    const AppLocalizations& texts = AppL10n::l10n();
    auto* dialog = new DialogPanel(texts.updateAvailableTitle(), kDialogWidth);
    dialog->setObjectName(QStringLiteral("updateDialog"));
    dialog->addMessage(update.versionLabel())->setObjectName(QStringLiteral("updateVersion"));
    if (update.publishedAt)
        dialog->addMessage(texts.updatePublished(*update.publishedAt))->setObjectName(QStringLiteral("updatePublished"));
    // Trimming is used just for the test; notes made of blanks add no paragraph, while real notes
    // are shown as they came.
    if (update.notes && !update.notes->trimmed().isEmpty())
        dialog->addMessage(*update.notes)->setObjectName(QStringLiteral("updateNotes"));
    dialog->addAnswer(texts.updateLater(), false, AppButton::Kind::outlined, QStringLiteral("updateLater"));
    dialog->addAnswer(texts.updateOpenDownload(), true, AppButton::Kind::filled, QStringLiteral("updateOpenDownload"));
    const bool openDownload = co_await overlay->ask<bool>(dialog, ModalKind::dialog, false);
    // The widget may have disappeared while the dialog was open, so it is tested again before the
    // download starts.
    if (openDownload && self) {
        QCoro::Task<> opening = openDownloadPage(self);
        co_await opening;
    }
}

// Shared by the download button and the dialog. It takes the update from the last stored result,
// so checkForUpdates must have stored its result before the dialog can lead here.
QCoro::Task<> WindowsUpdateAction::openDownloadPage(QPointer<WindowsUpdateAction> self)
{
    if (!self || !self->m_lastResult || !self->m_lastResult->update)
        co_return;
    // The update and the function are copied into the coroutine, so both remain valid if the
    // widget is destroyed while the page is being opened.
    const HostedAppUpdate update = *self->m_lastResult->update;
    auto open = self->m_services.openDownloadPage;
    QString failure;
    try {
        QCoro::Task<> opening = open(update);
        co_await opening;
    } catch (const VelmoraError& error) {
        // This handler stands before the general one so that the program's own errors are reported
        // with their message() text.
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // An empty text stands for success. On failure the notice also needs the widget, as it is what
    // leads to the notice host.
    if (!failure.isEmpty() && self)
        showNotice(self, AppL10n::l10n().updateCouldNotOpenDownloadPage(failure));
}

// ---- ClubIdentitySection ---------------------------------------------------------

QString ClubIdentitySection::dayRangeLabel(const QStringList& days)
{
    // Looks at the ends of the list alone: Monday gives "Monday", and Monday, Tuesday, Wednesday
    // give "Monday - Wednesday". hoursSummary starts each group with a day, so its calls never
    // reach the empty case.
    if (days.isEmpty())
        return {};
    if (days.size() == 1)
        return days.first();
    return days.first() + QStringLiteral(" - ") + days.last();
}

QStringList ClubIdentitySection::hoursSummary(const BowlingClub& club)
{
    // Two parallel lists: groups.at(i) holds the days whose hours read keys.at(i), so both must
    // grow together. A list of keys keeps the order of first occurrence, which a sorted map would
    // lose. With 10:00 to 22:00 from Monday to Friday and 10:00 to 23:00 at the weekend, the keys
    // are "10:00-22:00" and "10:00-23:00", and the lines become "Monday - Friday: 10:00-22:00" and
    // "Saturday - Sunday: 10:00-23:00".
    QStringList keys;
    QList<QStringList> groups;
    for (const char* name : kWeekDays) {
        const QString day = QString::fromLatin1(name);
        const auto found = club.hoursOfOperation.find(day);
        // A day missing from the map gets default hours and goes through the same blank test as a
        // stored one.
        const DailyHours hours = found != club.hoursOfOperation.end() ? found->second : DailyHours{};
        // One blank time is enough to leave the day out; it then belongs to no group.
        if (hours.open.trimmed().isEmpty() || hours.close.trimmed().isEmpty())
            continue;
        // The key doubles as the text printed after the days, so its format is visible to the
        // user.
        const QString key = hours.open + QLatin1Char('-') + hours.close;
        const qsizetype at = keys.indexOf(key);
        if (at < 0) {
            keys << key;
            groups << QStringList{day};
        } else {
            groups[at] << day;
        }
    }
    if (keys.isEmpty())
        return {AppL10n::l10n().aboutHoursNotConfigured()};
    QStringList lines;
    for (qsizetype i = 0; i < keys.size(); ++i)
        lines << dayRangeLabel(groups.at(i)) + QStringLiteral(": ") + keys.at(i);
    return lines;
}

// Builds the fixed frame only. The logo, detail and hours hosts stay empty until setClub fills
// them, and each gets its layout here because setClub adds to those layouts without checking.
ClubIdentitySection::ClubIdentitySection(QWidget* parent)
    : QWidget(parent), m_logoHost(new QWidget), m_name(plainLabel({}, "clubIdentityName")), m_details(new QWidget),
      m_hours(new QWidget)
{
    setObjectName(QStringLiteral("clubIdentitySection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 20);
    column->setSpacing(8);
    auto* logoLayout = new QHBoxLayout(m_logoHost);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_logoHost, 0, Qt::AlignHCenter);
    column->addWidget(m_name);
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(2);
    column->addWidget(m_details);

    auto* hoursPanel = new QWidget;
    hoursPanel->setObjectName(QStringLiteral("hoursPanel"));
    auto* hoursColumn = new QVBoxLayout(hoursPanel);
    hoursColumn->setContentsMargins(16, 12, 16, 12);
    hoursColumn->setSpacing(4);
    QLabel* heading = plainLabel(AppL10n::l10n().aboutHoursOfOperation(), "hoursHeading");
    hoursColumn->addWidget(heading);
    auto* lines = new QVBoxLayout(m_hours);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    hoursColumn->addWidget(m_hours);
    column->addSpacing(8);
    hoursPanel->setMinimumWidth(280);
    column->addWidget(hoursPanel, 0, Qt::AlignHCenter);
    // The heading and the panel live as long as the section, so their pointers can be captured.
    // The detail and hours labels are replaced by every setClub call, so they are looked up by
    // name each time; captured pointers would dangle.
    followTheme(this, [this, heading, hoursPanel] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_name, t.text.titleLarge.withWeight(700));
        applyTextStyle(heading, t.text.titleSmall.withWeight(700));
        for (QLabel* label : findChildren<QLabel*>(QStringLiteral("clubIdentityDetail")))
            applyTextStyle(label, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        for (QLabel* label : findChildren<QLabel*>(QStringLiteral("clubHoursLine")))
            applyTextStyle(label, t.text.bodyMedium);
        // The selectors name the object, which keeps the background and rounded corners from
        // spreading to the child widgets.
        hoursPanel->setStyleSheet(QStringLiteral("#hoursPanel { background: %1; border-radius: 12px; }")
                                      .arg(t.role(&MaterialScheme::surfaceContainerHighest).name()));
        setStyleSheet(QStringLiteral("#clubIdentitySection { background: %1; border-radius: 16px; }")
                          .arg(t.role(&MaterialScheme::surface).name()));
    });
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the card's colour and corners would not show.
    setAttribute(Qt::WA_StyledBackground);
}

// May be called repeatedly: the text lines are rebuilt each time, while the logo tile is replaced
// only when its address changes, so an ordinary refresh leaves the picture alone.
void ClubIdentitySection::setClub(const BowlingClub& club, const ClubBrandingSettings& branding)
{
    // The address starts out as none, which equals that of a club without an icon. Without the
    // separate flag, the first call for such a club would see no change and create no tile at all.
    if (!m_logoBuilt || branding.clubIconUrl != m_iconUrl) {
        m_logoBuilt = true;
        m_iconUrl = branding.clubIconUrl;
        delete m_logo;
        m_logo = new ClubLogoTile(m_iconUrl);
        m_logoHost->layout()->addWidget(m_logo);
    }
    const QString name = club.name.trimmed();
    m_name->setText(name.isEmpty() ? AppL10n::l10n().aboutClubNotConfiguredYet() : name);

    const AppTheme& t = appTheme();
    clearLayout(m_details->layout());
    // The contact is tested before it is put into its sentence; otherwise a blank contact would
    // still yield a non-empty line and pass the filter below.
    const QStringList details{club.address.trimmed(), club.phone.trimmed(), club.website.trimmed(),
                              club.pointOfContact.trimmed().isEmpty()
                                  ? QString()
                                  : AppL10n::l10n().aboutContactLine(club.pointOfContact.trimmed())};
    for (const QString& line : details) {
        if (line.isEmpty())
            continue;
        QLabel* label = plainLabel(line, "clubIdentityDetail");
        // Labels created here missed the last theme pass, so they are styled directly, with the
        // same styles as in the theme callback. Change both places together.
        applyTextStyle(label, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        m_details->layout()->addWidget(label);
    }
    clearLayout(m_hours->layout());
    for (const QString& line : hoursSummary(club)) {
        QLabel* label = plainLabel(line, "clubHoursLine");
        // Turns off the wrapping set by plainLabel, so the days and their times stay on one line.
        label->setWordWrap(false);
        applyTextStyle(label, t.text.bodyMedium);
        m_hours->layout()->addWidget(label);
    }
}

// Reads the texts back from the labels, so it reports what is on display rather than the club's
// data. Adding a label to the layout makes it a child of this host, which is why findChildren
// reaches it.
QStringList ClubIdentitySection::detailLines() const
{
    QStringList lines;
    for (QLabel* label : m_details->findChildren<QLabel*>())
        lines << label->text();
    return lines;
}

QStringList ClubIdentitySection::hoursLines() const
{
    QStringList lines;
    for (QLabel* label : m_hours->findChildren<QLabel*>())
        lines << label->text();
    return lines;
}

// ---- Legal notices ---------------------------------------------------------------

namespace {

// The software components the program is built from, with their licences.
const std::pair<const char*, const char*> kComponents[] = {
    {"Qt 6", "GNU LGPL version 3"},
    {"QCoro", "MIT License"},
    {"nlohmann/json", "MIT License"},
    {"tsl::ordered_map", "MIT License"},
    {"OpenSSL 3", "Apache License 2.0"},
    {"SQLite", "Public domain"},
    {"QtKeychain", "BSD 3-Clause License"},
    {"libqrencode", "GNU LGPL version 2.1"},
    {"libHaru", "zlib/libpng License"},
    {"Roboto font", "Apache License 2.0"},
    {"Material Icons font", "Apache License 2.0"},
};

// A self-contained page whose texts are fixed when it is built; only colours and text styles
// follow the theme afterwards.
class LegalNoticesScreen : public QWidget {
public:
    // The version label is copied as it reads at that moment; it may be empty, and a page already
    // open does not pick up a later one.
    explicit LegalNoticesScreen(const QString& versionLabel)
    {
        setObjectName(QStringLiteral("legalNoticesScreen"));
        const AppLocalizations& texts = AppL10n::l10n();
        auto* page = new QVBoxLayout(this);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(0);
        page->addWidget(new InfoPageBar(texts.aboutLegalNotices(), texts.back()));
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(6);
        QLabel* name = plainLabel(texts.appTitle(), "legalAppName");
        QLabel* version = plainLabel(versionLabel, "legalVersion");
        QLabel* notice = plainLabel(texts.makerNotice(QDate::currentDate().year()), "legalMakerNotice");
        column->addWidget(name);
        column->addWidget(version);
        column->addWidget(notice);
        column->addSpacing(16);
        QList<QLabel*> rows;
        for (const auto& [component, licence] : kComponents) {
            QLabel* row = plainLabel(QString::fromUtf8(component) + QStringLiteral(" — ") + QString::fromUtf8(licence),
                                     "legalComponent");
            rows << row;
            column->addWidget(row);
        }
        column->addStretch(1);
        page->addWidget(body, 1);
        // The rows are never rebuilt, so their pointers can be captured by value, unlike the
        // replaceable labels of the identity section.
        followTheme(this, [this, name, version, notice, rows] {
            const AppTheme& t = appTheme();
            applyTextStyle(name, t.text.headlineSmall.withWeight(700));
            applyTextStyle(version, t.text.bodyMedium);
            applyTextStyle(notice, t.text.bodySmall);
            for (QLabel* row : rows)
                applyTextStyle(row, t.text.bodyMedium);
            // A plain child widget paints no background of its own, so filling is switched on and
            // the palette's window colour set to the theme's surface.
            setAutoFillBackground(true);
            QPalette p = palette();
            p.setColor(QPalette::Window, t.role(&MaterialScheme::surface));
            setPalette(p);
        });
    }
};

} // namespace

// ---- AboutScreen ---------------------------------------------------------------------

AboutScreen::AboutScreen(const ViewContext& context, AboutServices services, QWidget* parent)
    : ScreenBase(context, parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("aboutScreen"));
    const AppLocalizations& texts = l10n();
    AppScope::of(this);

    auto* entries = new QWidget;
    entries->setObjectName(QStringLiteral("aboutEntries"));
    auto* list = new QVBoxLayout(entries);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // The release notes tile gets a host of its own so that packageInfoKnown can swap it by way of
    // its parent's layout without touching the other rows.
    auto* whatsNewHost = new QWidget;
    auto* whatsNewLayout = new QVBoxLayout(whatsNewHost);
    whatsNewLayout->setContentsMargins(0, 0, 0, 0);
    // Going through this->context() avoids the constructor parameter of the same name, a reference
    // that may no longer be valid when the tile is tapped.
    const auto pushWhatsNew = [this] {
        if (Navigator* navigator = this->context().navigator)
            navigator->push(new WhatsNewScreen(this->context(), m_services.assets));
    };
    m_whatsNew = new SettingTile(texts.aboutWhatsNew(), glyph(kNewReleasesIcon), std::nullopt, pushWhatsNew);
    m_whatsNew->setObjectName(QStringLiteral("aboutWhatsNew"));
    whatsNewLayout->addWidget(m_whatsNew);
    list->addWidget(whatsNewHost);
    // Returns the tap action for one document. Title and asset are copied into the inner function
    // because the outer one's parameters are gone by the time of the tap. The export targets are
    // read from the store on the tap, not when the page is built.
    const auto pushDocument = [this](QString title, QString asset) {
        return [this, title, asset] {
            if (Navigator* navigator = this->context().navigator)
                navigator->push(new DocumentPdfScreen(this->context(), title, asset, m_services.assets,
                                                      DocumentActions::from(this->context().store->exportTargets())));
        };
    };
    const struct {
        QString title;
        char16_t icon;
        std::function<void()> tap;
        const char* name;
    } tiles[] = {
        {texts.aboutEndUserAgreement(), kGavelIcon,
         pushDocument(texts.aboutEndUserLicenseAgreementTitle(), QStringLiteral("docs/End User License Agreement.pdf")),
         "aboutEula"},
        {texts.aboutPrivacyPolicy(), kPrivacyIcon,
         pushDocument(texts.aboutPrivacyPolicy(), QStringLiteral("docs/Online Privacy Policy.pdf")), "aboutPrivacy"},
        {texts.aboutSetupGuide(), kBookIcon, [this] { openLink(QUrl(QString::fromLatin1(kSetupGuideUrl))); },
         "aboutSetupGuide"},
        {texts.aboutFeedback(), kMailIcon, [this] { openLink(QUrl(QString::fromLatin1(kFeedbackUrl))); },
         "aboutFeedback"},
    };
    // Each row brings the divider above it, so the first one also separates the list from the
    // release notes tile.
    for (const auto& tile : tiles) {
        list->addWidget(new Divider);
        auto* row = new SettingTile(tile.title, glyph(tile.icon), std::nullopt, tile.tap);
        row->setObjectName(QLatin1String(tile.name));
        list->addWidget(row);
    }

    m_club = new ClubIdentitySection;
    m_update = new WindowsUpdateAction(m_services);
    m_identity = new AppIdentityPanel(std::nullopt, m_update);
    auto* legal = new AppButton(texts.aboutLegalNotices(), AppButton::Kind::text);
    legal->setLeadingIcon(glyph(kInfoIcon));
    legal->setObjectName(QStringLiteral("aboutLegalNotices"));
    // The version is read from the panel on the click, so a label that arrived after the page was
    // built is included.
    connect(legal, &QAbstractButton::clicked, this, [this] {
        if (Navigator* navigator = this->context().navigator)
            navigator->push(new LegalNoticesScreen(m_identity->versionText()->text()));
    });
    auto* legalRow = new QWidget;
    auto* legalLayout = new QHBoxLayout(legalRow);
    legalLayout->setContentsMargins(0, 0, 0, 0);
    legalLayout->addWidget(legal, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = texts.aboutTitle(),
                                       .section = AppSection::about,
                                       .body = new PageBody({entries, m_club, m_identity, legalRow}),
                                       .showNavigation = true}));

    // The package information may come later; until then no version shows.
    QFuture<AppPackageInfo> info = AppPackageInfo::current();
    // The watcher is a child of the screen: if the screen closes first, the watcher goes with it
    // and the callback never runs on a destroyed page.
    auto* watcher = new QFutureWatcher<AppPackageInfo>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, info] {
        // The watcher is still emitting its signal here, so its deletion is put off until control
        // returns to the event loop.
        watcher->deleteLater();
        try {
            // result() throws again whatever exception the future carries. In that case the page
            // stays usable, with the first release notes tile and no version.
            const AppPackageInfo package = QFuture<AppPackageInfo>(info).result();
            packageInfoKnown(package.version, AppPackageInfo::versionLabel(package));
        } catch (const std::exception& error) {
            qInfo().noquote() << "AboutScreen: package information unavailable:" << error.what();
        }
    });
    // Set after the connection, as Qt requires, so that the finished signal of a future that is
    // already done is not missed.
    watcher->setFuture(info);
    // Runs after m_club has been created, because refresh uses it without a null test.
    refresh();
}

// Replaces the release notes tile with one that has the version as its subtitle, and gives the
// longer label to the identity panel. A pointer obtained earlier from whatsNewTile() is invalid
// afterwards.
void AboutScreen::packageInfoKnown(const QString& version, const QString& label)
{
    m_version = version;
    QWidget* host = m_whatsNew->parentWidget();
    auto* tile = new SettingTile(l10n().aboutWhatsNew(), glyph(kNewReleasesIcon), l10n().whatsNewSubtitle(version),
                                 [this] {
                                     if (Navigator* navigator = context().navigator)
                                         navigator->push(new WhatsNewScreen(context(), m_services.assets));
                                 });
    tile->setObjectName(QStringLiteral("aboutWhatsNew"));
    // The old tile must still exist at this point, since the layout finds the place by it. The
    // swap does not delete the old widget, so that is done by hand next.
    host->layout()->replaceWidget(m_whatsNew, tile);
    delete m_whatsNew;
    m_whatsNew = tile;
    m_identity->setVersionLabel(label);
}

void AboutScreen::refresh()
{
    const AppStore& store = AppScope::read(context());
    m_club->setClub(store.club(), store.branding());
}

void AboutScreen::openLink(const QUrl& url)
{
    // An unset function counts as a failed opening; calling it would throw instead.
    const bool opened = m_services.openLink && m_services.openLink(url);
    if (!opened)
        showNotice(this, l10n().aboutUnableToOpenLink());
}

} // namespace velmora
