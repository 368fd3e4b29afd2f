/*
 * Builds the about page and the legal notices page, and runs the update check offered on the
 * first. What the about page shows arrives as an AboutView value: build() makes one from the
 * store, and apply() compares it with the previous one so that unchanged widgets are left alone.
 * Links, the update check and the download page go through the functions in AboutServices, which a
 * caller can replace. An update check is a coroutine that raises a busy flag, stores its result
 * and then ends in a dialog or a notice. The download button and the dialog's answer both work
 * from that stored result.
 */
#include "screens/general/about_screen.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <qcoro/qcorofuture.h>

#include "data/platform/app_package_info.h"
#include "l10n/about_texts.h"
#include "l10n/common_texts.h"
#include "l10n/shell_texts.h"
#include "models/branding_models.h"
#include "models/errors.h"
#include "screens/general/document_viewer_screen.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/error_words.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_identity_panel.h"
#include "widgets/app_scaffold.h"
#include "widgets/branding/club_logo_tile.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"
#include "widgets/divider.h"
#include "widgets/info_page_bar.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// Where the product's quick-start guide and its support mail live.
constexpr char kSetupGuideUrl[] = "https://quillory.com/velmora/docs/quick-start";
// The subject is percent-encoded, with %20 for its space, because a mailto address may not contain
// a plain one.
constexpr char kFeedbackUrl[] = "mailto:support@quillory.com?subject=Velmora%20feedback";

// These code points lie in Unicode's private use area, so they draw as symbols only in an icon
// font that assigns them. Each fits a single char16_t.
constexpr char16_t kNewReleasesIcon = 0xe031;
constexpr char16_t kGavelIcon = 0xe90e;
constexpr char16_t kPrivacyIcon = 0xf0dc;
constexpr char16_t kBookIcon = 0xea19;
constexpr char16_t kMailIcon = 0xe158;
constexpr char16_t kSystemUpdateIcon = 0xe62a;
constexpr char16_t kOpenInNewIcon = 0xe89e;
constexpr char16_t kInfoIcon = 0xe88e;
constexpr int kAboutScreenDialogWidth = 420;

MaterialIcon glyph(char16_t code)
{
    return MaterialIcon(code);
}

// Empties a layout so that it can be filled again. takeAt(0) moves the remaining items down, so
// index 0 stays right until it returns null. Deleting a layout item does not delete its widget, so
// the widget is deleted first, while the item can still name it. For a spacer item widget() is
// null, and deleting null does nothing.
void deleteLayoutItems(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

// ---- Services ----------------------------------------------------------------

AboutServices AboutServices::platform(const BuildSettings& build)
{
    AboutServices services;
    // The options are worked out once, here, and kept inside the closure, which therefore holds no
    // reference to `build` and can be called after this function has returned.
    services.checkForUpdate = [options = AppUpdateCheckOptions::fromBuild(build)] {
        return AppUpdateService::checkForWindowsUpdate(options);
    };
    services.openDownloadPage = [](HostedAppUpdate update) {
        return AppUpdateService::openDownloadPage(std::move(update));
    };
    services.openLink = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return services;
}

// ---- WindowsUpdateAction ---------------------------------------------------------

WindowsUpdateAction::WindowsUpdateAction(const ViewContext& context, AboutServices services, QWidget* parent)
    : QWidget(parent), m_context(context), m_texts(context.l10n().table<AboutTexts>()), m_services(std::move(services))
{
    setObjectName(QStringLiteral("windowsUpdateAction"));
    // The buttons start without a parent. Adding them to the column below makes them children of
    // this widget, which then deletes them.
    m_check = new AppButton(m_texts.updateCheckForUpdates(), AppButton::Kind::text);
    m_check->setLeadingIcon(glyph(kSystemUpdateIcon));
    m_check->setObjectName(QStringLiteral("checkForUpdates"));
    m_download = new AppButton(m_texts.updateOpenDownload(), AppButton::Kind::text);
    m_download->setLeadingIcon(glyph(kOpenInNewIcon));
    m_download->setObjectName(QStringLiteral("openDownload"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_check, 0, Qt::AlignHCenter);
    column->addWidget(m_download, 0, Qt::AlignHCenter);
    connect(m_check, &QAbstractButton::clicked, this, [this] { checkForUpdates(); });
    connect(m_download, &QAbstractButton::clicked, this, [this] { openDownloadPage(); });
    // Sets the first state: no check is running, so the check button is enabled, and there is no
    // result yet, so the download button is hidden.
    refresh();
}

// Hands a coroutine to runCommand with this widget as its owner and a label that carries the class
// name, such as "WindowsUpdateAction.checkForUpdates". Callers that pass no Failure get the
// log-only one from the declaration.
void WindowsUpdateAction::run(const QString& label, QCoro::Task<> command, Failure failure)
{
    runCommand(this, m_context, QStringLiteral("WindowsUpdateAction.") + label, std::move(command), std::move(failure));
}

// Derives both buttons entirely from m_checking and m_lastResult, so it has to run after either of
// them changes. During a repeated check m_lastResult still holds the earlier result, so a download
// button that was visible stays visible until the new result is stored.
void WindowsUpdateAction::refresh()
{
    m_check->setText(m_checking ? m_texts.updateChecking() : m_texts.updateCheckForUpdates());
    m_check->setEnabled(!m_checking);
    m_check->setBusy(m_checking);
    // The two captions differ in length, so the layout is told to ask for the button's size again.
    m_check->updateGeometry();
    // Both conditions are needed: the status alone does not prove that there is an update to open.
    m_download->setVisible(m_lastResult && m_lastResult->status == AppUpdateCheckStatus::updateAvailable
                           && m_lastResult->update.has_value());
}

void WindowsUpdateAction::checkForUpdates()
{
    // A QCoro task starts running when it is called, so check() has set the flag before run()
    // receives it. A second click then finds m_checking set and starts nothing.
    if (!m_checking)
        run(QStringLiteral("checkForUpdates"), check());
}

// Runs one check from start to end. Success and failure are both turned into an
// AppUpdateCheckResult, so everything after the wait handles a single kind of value.
QCoro::Task<> WindowsUpdateAction::check()
{
    m_checking = true;
    // Shows the busy state before the first wait; otherwise the button would look idle while the
    // feed is being read.
    refresh();
    // Only the package information can fail here; show it as a result.
    Attempt<AppUpdateCheckResult> checked = co_await guarded(this, attempt(m_services.checkForUpdate()));
    AppUpdateCheckResult result;
    if (checked.value) {
        result = *checked.value;
    } else {
        // A failed check becomes a result with the error status and a readable message. It is
        // stored like any other result and reaches the user through the notice below.
        result.status = AppUpdateCheckStatus::error;
        result.message = errorInPlainWords(checked.error);
    }
    // The flag and the result are both set before refresh() reads them. All of this comes before
    // the dialog is awaited, or the button would look busy for as long as the dialog stayed open.
    m_checking = false;
    m_lastResult = result;
    refresh();
    // An available status without update details does not open the dialog but falls through to the
    // notice. The local copy is used here, so a later change of m_lastResult cannot alter what is
    // shown.
    if (result.status == AppUpdateCheckStatus::updateAvailable && result.update)
        co_await showUpdateDialog(*result.update);
    else if (m_context.notices)
        m_context.notices->showNotice(result.message);
}

// Shows the found update and waits for the answer. The parameter is taken by value because the
// coroutine outlives the call that started it, and a reference could dangle across the wait.
QCoro::Task<> WindowsUpdateAction::showUpdateDialog(HostedAppUpdate update)
{
    // Without an overlay around this widget there is no dialog. The update can still be opened,
    // since check() has already stored it and made the download button visible.
    ModalOverlay* overlay = ModalOverlay::of(this);
    if (!overlay)
        co_return;
    auto* dialog = new DialogPanel(m_texts.updateAvailableTitle(), kAboutScreenDialogWidth);
    dialog->setObjectName(QStringLiteral("updateDialog"));
    dialog->addMessage(update.versionLabel())->setObjectName(QStringLiteral("updateVersion"));
    if (update.publishedAt)
        dialog->addMessage(m_texts.updatePublished(*update.publishedAt))
            ->setObjectName(QStringLiteral("updatePublished"));
    // Notes made only of white space would add an empty paragraph, so they are tested trimmed. The
    // text itself is shown untrimmed.
    if (update.notes && !update.notes->trimmed().isEmpty())
        dialog->addMessage(*update.notes)->setObjectName(QStringLiteral("updateNotes"));
    // Each button carries the value that the wait below yields: false for later, true for opening
    // the download page.
    dialog->addAnswer(m_texts.updateLater(), false, AppButton::Kind::outlined, QStringLiteral("updateLater"));
    dialog->addAnswer(m_texts.updateOpenDownload(), true, AppButton::Kind::filled,
                      QStringLiteral("updateOpenDownload"));
    const bool openDownload = co_await guarded(this, overlay->ask<bool>(dialog, ModalKind::dialog, false));
    if (openDownload)
        openDownloadPage();
}

// Serves the download button and the dialog's answer alike. Both take the update from
// m_lastResult, so check() must have stored its result before either can lead anywhere.
void WindowsUpdateAction::openDownloadPage()
{
    // Returns quietly before the first check and after a check that found no update. This also
    // makes the optional accesses below valid.
    if (!m_lastResult || !m_lastResult->update)
        return;
    run(QStringLiteral("openDownloadPage"), m_services.openDownloadPage(*m_lastResult->update),
        Failure::everyBehind(m_texts.updateCouldNotOpenDownloadPage(QString())));
}

// ---- ClubIdentitySection ---------------------------------------------------------

ClubIdentitySection::ClubIdentitySection(const AppLocalizations& texts, QWidget* parent)
    : QWidget(parent), m_logoHost(new QWidget), m_name(plainTextLabel({}, QStringLiteral("clubIdentityName"))),
      m_details(new QWidget), m_hours(new QWidget)
{
    // The logo, detail and hours containers keep their places in the column for the life of the
    // card, and show() replaces only what is inside them. That way a rebuilt part cannot end up in
    // a different position.
    setObjectName(QStringLiteral("clubIdentitySection"));
    m_name->setAlignment(Qt::AlignCenter);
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
    QLabel* heading = plainTextLabel(texts.table<AboutTexts>().aboutHoursOfOperation(), QStringLiteral("hoursHeading"));
    heading->setAlignment(Qt::AlignCenter);
    hoursColumn->addWidget(heading);
    auto* lines = new QVBoxLayout(m_hours);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    hoursColumn->addWidget(m_hours);
    column->addSpacing(8);
    hoursPanel->setMinimumWidth(280);
    column->addWidget(hoursPanel, 0, Qt::AlignHCenter);
    // The callback captures only widgets that live as long as the card. Detail and hours labels
    // are looked up by object name on each run, because show() deletes and recreates them and
    // captured pointers would dangle.
    followTheme(this, [this, heading, hoursPanel] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_name, t.text.titleLarge.withWeight(700));
        applyTextStyle(heading, t.text.titleSmall.withWeight(700));
        for (QLabel* label : findChildren<QLabel*>(QStringLiteral("clubIdentityDetail")))
            applyTextStyle(label, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        for (QLabel* label : findChildren<QLabel*>(QStringLiteral("clubHoursLine")))
            applyTextStyle(label, t.text.bodyMedium);
        // The id selector keeps the background and the rounded corners on the panel itself. A bare
        // declaration would also apply to the labels inside it.
        hoursPanel->setStyleSheet(QStringLiteral("#hoursPanel { background: %1; border-radius: 12px; }")
                                      .arg(t.role(&MaterialScheme::surfaceContainerHighest).name()));
        setStyleSheet(QStringLiteral("#clubIdentitySection { background: %1; border-radius: 16px; }")
                          .arg(t.role(&MaterialScheme::surface).name()));
    });
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the card's colour and corners would not appear.
    setAttribute(Qt::WA_StyledBackground);
}

// Compares the new card with m_shown part by part. The first call finds m_shown empty and fills
// everything; later, a changed phone number rebuilds the detail labels but leaves the logo and the
// hours alone.
void ClubIdentitySection::show(const AboutClubView& club)
{
    if (!m_shown || m_shown->iconUrl != club.iconUrl) {
        // The tile is replaced as a whole when its address changes. On the first call m_logo is
        // null and the delete does nothing; later the deleted tile also leaves its layout by
        // itself.
        delete m_logo;
        m_logo = new ClubLogoTile(club.iconUrl);
        m_logoHost->layout()->addWidget(m_logo);
    }
    if (m_name->text() != club.name)
        m_name->setText(club.name);
    // New labels are styled as they are made, because the theme callback reached only the labels
    // that existed when it last ran.
    const AppTheme& t = appTheme();
    if (!m_shown || m_shown->details != club.details) {
        deleteLayoutItems(m_details->layout());
        for (const QString& line : club.details) {
            QLabel* label = plainTextLabel(line, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)),
                                           QStringLiteral("clubIdentityDetail"));
            label->setAlignment(Qt::AlignCenter);
            m_details->layout()->addWidget(label);
        }
    }
    if (!m_shown || m_shown->hours != club.hours) {
        deleteLayoutItems(m_hours->layout());
        for (const QString& line : club.hours) {
            QLabel* label = plainTextLabel(line, QStringLiteral("clubHoursLine"));
            label->setAlignment(Qt::AlignCenter);
            // Keeps a day range and its times together on one line.
            label->setWordWrap(false);
            applyTextStyle(label, t.text.bodyMedium);
            m_hours->layout()->addWidget(label);
        }
    }
    // Stored last, since each test above needs the previous card.
    m_shown = club;
}

// Reads the lines back from the labels themselves, so it reports what is on display. The labels
// are created and added in order, and findChildren follows that order. The list is empty before
// the first show().
QStringList ClubIdentitySection::detailLines() const
{
    QStringList lines;
    for (QLabel* label : m_details->findChildren<QLabel*>())
        lines << label->text();
    return lines;
}

// Searches m_hours and not the panel around it, so the heading is left out. When no hours are set,
// the result holds the one line that says so.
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

// The legal page's texts are fixed when it is built, and only its styling follows the theme. The
// class is local to the source file, and callers get it as a plain QWidget from
// createLegalNoticesPage.
class LegalNoticesScreen : public QWidget {
public:
    LegalNoticesScreen(const AppLocalizations& texts, const QString& versionLabel, int year)
    {
        setObjectName(QStringLiteral("legalNoticesScreen"));
        const auto& common = texts.table<CommonTexts>();
        auto* page = new QVBoxLayout(this);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(0);
        page->addWidget(new InfoPageBar(texts.table<AboutTexts>().aboutLegalNotices(), common.back()));
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(6);
        QLabel* name = plainTextLabel(common.appTitle(), QStringLiteral("legalAppName"));
        QLabel* version = plainTextLabel(versionLabel, QStringLiteral("legalVersion"));
        QLabel* notice =
            plainTextLabel(texts.table<ShellTexts>().makerNotice(year), QStringLiteral("legalMakerNotice"));
        QList<QLabel*> rows;
        // Each pair becomes one line, for example "QCoro — MIT License". The rows are collected
        // first, so alignment, placing and theming can all go through the same list.
        for (const auto& [component, licence] : kComponents) {
            const QString line = QString::fromUtf8(component) + QStringLiteral(" — ") + QString::fromUtf8(licence);
            rows << plainTextLabel(line, QStringLiteral("legalComponent"));
        }
        for (QLabel* label : QList<QLabel*>{name, version, notice} + rows)
            label->setAlignment(Qt::AlignCenter);
        column->addWidget(name);
        column->addWidget(version);
        column->addWidget(notice);
        column->addSpacing(16);
        for (QLabel* row : rows)
            column->addWidget(row);
        // The stretch takes up the spare height and keeps the lines together at the top.
        column->addStretch(1);
        page->addWidget(body, 1);
        followTheme(this, [this, name, version, notice, rows] {
            const AppTheme& t = appTheme();
            applyTextStyle(name, t.text.headlineSmall.withWeight(700));
            applyTextStyle(version, t.text.bodyMedium);
            applyTextStyle(notice, t.text.bodySmall);
            for (QLabel* row : rows)
                applyTextStyle(row, t.text.bodyMedium);
            setAutoFillBackground(true);
            // palette() gives read access only, so a copy is changed and set back. The Window
            // colour is painted because autoFillBackground is on.
            QPalette p = palette();
            p.setColor(QPalette::Window, t.role(&MaterialScheme::surface));
            setPalette(p);
        });
    }
};

} // namespace

// The page comes back without a parent, so the caller has to place it in a parent or delete it.
QWidget* createLegalNoticesPage(const AppLocalizations& texts, const QString& versionLabel, int year)
{
    return new LegalNoticesScreen(texts, versionLabel, year);
}

// ---- AboutScreen ---------------------------------------------------------------------

AboutScreen::AboutScreen(const ViewContext& context, QWidget* parent)
    : AboutScreen(context, AboutServices::platform(AppScope::read(context).build()), parent)
{
}

// Builds the whole page once; apply() fills in the club and version texts afterwards. The update
// action gets its own copy of the services and is made before the identity panel, which takes it
// as a constructor argument.
AboutScreen::AboutScreen(const ViewContext& context, AboutServices services, QWidget* parent)
    : ViewScreen(context, parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("aboutScreen"));

    auto* entries = new QWidget;
    entries->setObjectName(QStringLiteral("aboutEntries"));
    auto* list = new QVBoxLayout(entries);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // The tap handlers run long after the constructor, when its `context` parameter may be gone,
    // so they ask the screen for its own context through `this`.
    const auto pushWhatsNew = [this] { pushRoute(this->context(), AppRoutes::whatsNew, {m_services.assets}); };
    m_whatsNew = new SettingTile(texts().aboutWhatsNew(), glyph(kNewReleasesIcon), std::nullopt, pushWhatsNew);
    m_whatsNew->setObjectName(QStringLiteral("aboutWhatsNew"));
    list->addWidget(m_whatsNew);
    // Returns the tap handler instead of pushing at once. Title and asset are captured by value,
    // because the arguments are gone by the time of the tap.
    const auto pushDocument = [this](QString title, QString asset) {
        return [this, title, asset] {
            pushRoute(this->context(), AppRoutes::document, {title, asset, m_services.assets});
        };
    };
    // One entry per row, in display order. The agreement uses two texts, one for the tile and
    // another for the title of the opened document; the privacy policy uses one text for both.
    const struct {
        QString title;
        char16_t icon;
        std::function<void()> tap;
        const char* name;
    } tiles[] = {
        {texts().aboutEndUserAgreement(), kGavelIcon,
         pushDocument(texts().aboutEndUserLicenseAgreementTitle(),
                      QStringLiteral("docs/End User License Agreement.pdf")),
         "aboutEula"},
        {texts().aboutPrivacyPolicy(), kPrivacyIcon,
         pushDocument(texts().aboutPrivacyPolicy(), QStringLiteral("docs/Online Privacy Policy.pdf")), "aboutPrivacy"},
        {texts().aboutSetupGuide(), kBookIcon, [this] { openLink(QUrl(QString::fromLatin1(kSetupGuideUrl))); },
         "aboutSetupGuide"},
        {texts().aboutFeedback(), kMailIcon, [this] { openLink(QUrl(QString::fromLatin1(kFeedbackUrl))); },
         "aboutFeedback"},
    };
    for (const auto& tile : tiles) {
        // Placed before each row, so the first divider separates the table from the release notes
        // tile and none follows the last row.
        list->addWidget(new Divider);
        auto* row = new SettingTile(tile.title, glyph(tile.icon), std::nullopt, tile.tap);
        row->setObjectName(QLatin1String(tile.name));
        list->addWidget(row);
    }

    m_club = new ClubIdentitySection(l10n());
    m_update = new WindowsUpdateAction(context, m_services);
    // The panel starts without a version label, which apply() supplies once it is known. Without a
    // store a default WallClock stands in for the store's clock.
    m_identity = new AppIdentityPanel(this->l10n(), std::nullopt, m_update,
                                      context.store ? context.store->clock() : WallClock());
    auto* legal = new AppButton(texts().aboutLegalNotices(), AppButton::Kind::text);
    legal->setLeadingIcon(glyph(kInfoIcon));
    legal->setObjectName(QStringLiteral("aboutLegalNotices"));
    // The version text is read from the panel at the click, not when the page is built, because
    // apply() may set it later.
    connect(legal, &QAbstractButton::clicked, this,
            [this] { pushRoute(this->context(), AppRoutes::legalNotices, {m_identity->versionText()->text()}); });
    auto* legalRow = new QWidget;
    auto* legalLayout = new QHBoxLayout(legalRow);
    legalLayout->setContentsMargins(0, 0, 0, 0);
    legalLayout->addWidget(legal, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = l10n().table<ShellTexts>().aboutTitle(),
                                       .section = AppSection::about,
                                       .body = new PageBody({entries, m_club, m_identity, legalRow}),
                                       .showNavigation = true}));
}

// Gathers the inputs for the pure function AboutView::from and keeps no state of its own. While
// the package information has no value, the view's version fields stay unset.
AboutView AboutScreen::build()
{
    const AppStore& store = AppScope::read(context());
    return AboutView::from(store, l10n(), AppPackageInfo::of(store.build()));
}

// `old` is null the first time, which counts as nothing shown yet. The club card is passed on
// without a test here, because show() makes its own comparison.
void AboutScreen::apply(const AboutView* old, const AboutView& view)
{
    m_club->show(view.club);
    const std::optional<QString> shownSubtitle = old ? old->whatsNewSubtitle : std::nullopt;
    // On the first call a missing subtitle equals the assumed earlier state, so the tile stays as
    // the constructor made it, without one. When a subtitle disappears later, its text is cleared
    // and its line hidden.
    if (view.whatsNewSubtitle != shownSubtitle) {
        m_whatsNew->setTexts(texts().aboutWhatsNew(), view.whatsNewSubtitle.value_or(QString()));
        m_whatsNew->setSubtitleShown(view.whatsNewSubtitle.has_value());
    }
    const std::optional<QString> shownVersion = old ? old->versionLabel : std::nullopt;
    // A label is written only when there is one and it differs. A missing label leaves the panel's
    // current text in place.
    if (view.versionLabel && view.versionLabel != shownVersion)
        m_identity->setVersionLabel(*view.versionLabel);
}

// An unset openLink function counts as a failure, just like one that returns false, and both lead
// to the same notice. Without a notice host the failure passes silently.
void AboutScreen::openLink(const QUrl& url)
{
    const bool opened = m_services.openLink && m_services.openLink(url);
    if (!opened && context().notices)
        context().notices->showNotice(texts().aboutUnableToOpenLink());
}

} // namespace velmora
