/*
 * Builds a three-page welcome tour in a pager, with dots and a footer whose buttons change with
 * the page. Next and Back only ask the pager to move; its pageReached signal calls
 * setCurrentPage(), which brings the skip button, dots and footer into line. What depends on the
 * store goes through build() and apply(): the notice about unreadable data and the choice between
 * two callouts. updateWidth() stacks the card rows or sets them side by side. Joining a club and
 * restoring a backup are coroutines that can outlive the page, so they hold window-level objects
 * in guarded pointers and finish by going home.
 */
#include "screens/general/welcome_screen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <optional>

#include "data/platform/app_package_info.h"
#include "l10n/common_texts.h"
#include "l10n/welcome_texts.h"
#include "models/errors.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "screens/shell/welcome_setup_code.h"
#include "state/app_store.h"
#include "state/store_errors.h"
#include "theme/theme_host.h"
#include "widgets/app_background.h"
#include "widgets/app_buttons.h"
#include "widgets/app_identity_panel.h"
#include "widgets/flow_layout.h"
#include "widgets/host_link_indicator.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/panels.h"
#include "widgets/swipe_pager.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// The welcome pages' own warm palette, the same under every club palette.
constexpr quint32 kInk = kInkBrown;
constexpr quint32 kBrick = kWelcomeBrick;
// These constants carry full alpha; lighter tints are made by passing an opacity to warm().
constexpr quint32 kAmber = 0xFFC9862F;
constexpr quint32 kSand = 0xFFE7D7BC;
constexpr quint32 kGreen = 0xFF405E3C;
constexpr quint32 kBody = kWelcomeBody;

constexpr int kSurfaceMaxWidth = 1160;
// Row widths in pixels from which the cards stand side by side. updateWidth() first takes off the
// page margins, 2 * 2 = 4, so the column itself must reach 824 for the mode cards and 904 for the
// step cards.
constexpr int kModeCardsSideBySide = 820;
constexpr int kStepCardsSideBySide = 900;
// A page column's margins: 2 px at either side, 4 above and below.
constexpr int kPageSideMargin = 2;

QColor warm(quint32 argb, qreal opacity = 1)
{
    return withOpacity(argbColor(argb), opacity);
}

// The welcome cards are translucent white with a sand edge.
RoundedPanel* welcomeScreenCard(int padding = 20)
{
    // An alpha of 214 out of 255 is about 84 % opaque.
    auto* panel = new RoundedPanel(QColor(255, 255, 255, 214), warm(kSand), 20);
    // modeCard(), stepCard() and the intro page cast panel->layout() back to QVBoxLayout, so this
    // type must not change alone.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(10);
    return panel;
}

// Leaves the object name to the caller, unlike the button lambda in the constructor, which sets it
// too.
AppButton* flatButton(const QString& label, MaterialIcon icon, AppButton::Kind kind)
{
    auto* button = new AppButton(label, kind);
    button->setLeadingIcon(icon);
    return button;
}

QWidget* featurePill(MaterialIcon icon, const QString& label)
{
    auto* pill = new RoundedPanel(warm(kAmber, 0.14), warm(kAmber, 0.35), 18);
    pill->setObjectName(QStringLiteral("featurePill"));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(12, 8, 14, 8);
    row->setSpacing(8);
    row->addWidget(new MaterialIconView(icon, 18, warm(kBrick)));
    QLabel* labelText = plainTextLabel(label, appTheme().welcomeText.pill);
    // A pill keeps its label on one line; when space runs out, the flow layout moves whole pills
    // to the next row.
    labelText->setWordWrap(false);
    row->addWidget(labelText);
    return pill;
}

// A card for one device role: icon and title in a header row, then one ticked row for each string
// in lines. An empty list leaves just the header.
QWidget* modeCard(MaterialIcon icon, const QString& title, const QStringList& lines)
{
    RoundedPanel* panel = welcomeScreenCard();
    panel->setObjectName(QStringLiteral("welcomeModeCard"));
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new IconTile(icon, 44, 24, warm(kAmber, 0.18), warm(kBrick), 12));
    header->addWidget(plainTextLabel(title, appTheme().welcomeText.cardTitle), 1);
    layout->addLayout(header);
    for (const QString& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        // Keeps the tick beside the first line when the text wraps.
        row->addWidget(new MaterialIconView(MaterialIcon::checkCircle, 18, warm(kGreen)), 0, Qt::AlignTop);
        row->addWidget(plainTextLabel(line, appTheme().welcomeText.body), 1);
        layout->addLayout(row);
    }
    // Takes up spare height, so the content stays at the top when a taller neighbour stretches
    // this card.
    layout->addStretch(1);
    return panel;
}

// A numbered card for one step of the start page. The number comes in as text and is only
// displayed, so the order of the steps is the order in which the caller lists the cards.
QWidget* stepCard(const QString& number, const QString& title, const QString& body, MaterialIcon icon)
{
    RoundedPanel* panel = welcomeScreenCard();
    panel->setObjectName(QStringLiteral("welcomeStepCard"));
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    auto* top = new QHBoxLayout;
    auto* circle = new RoundedPanel(warm(kAmber, 0.20), Qt::transparent, 18);
    // A 36 px square with a corner radius of 18, half its side, comes out as a circle.
    circle->setFixedSize(36, 36);
    auto* digit = new QHBoxLayout(circle);
    digit->setContentsMargins(0, 0, 0, 0);
    QLabel* numberLabel = plainTextLabel(number, appTheme().welcomeText.stepNumber);
    numberLabel->setWordWrap(false);
    numberLabel->setAlignment(Qt::AlignCenter);
    digit->addWidget(numberLabel);
    top->addWidget(circle);
    // Pushes the icon to the right edge, opposite the number.
    top->addStretch(1);
    top->addWidget(new MaterialIconView(icon, 26, warm(kBrick)));
    layout->addLayout(top);
    layout->addWidget(plainTextLabel(title, appTheme().welcomeText.stepTitle));
    layout->addWidget(plainTextLabel(body, appTheme().welcomeText.body));
    layout->addStretch(1);
    return panel;
}

// Returns the panel type rather than QWidget because Parts keeps two of the callouts as
// RoundedPanel, for apply() to show or hide.
RoundedPanel* callout(MaterialIcon icon, const QString& title, const QString& body)
{
    auto* panel = new RoundedPanel(warm(kAmber, 0.12), warm(kAmber, 0.30), 18);
    panel->setObjectName(QStringLiteral("welcomeCallout"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    row->addWidget(new IconTile(icon, 42, 22, Qt::white, warm(kBrick), 12), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* titleLabel = plainTextLabel(title, appTheme().welcomeText.calloutTitle, QStringLiteral("calloutTitle"));
    texts->addWidget(titleLabel);
    texts->addWidget(plainTextLabel(body, appTheme().welcomeText.body));
    row->addLayout(texts, 1);
    return panel;
}

// One page of the pager: a column as tall as its content, which the
// pager takes.
QWidget* pageColumn(QVBoxLayout*& layout, const QString& objectName)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    // Handed back through the reference parameter, so the caller can fill the page; the pointer's
    // earlier value is overwritten.
    layout = new QVBoxLayout(page);
    // updateWidth() subtracts the same side margin to find the width of the card rows, so both
    // must use the one constant.
    layout->setContentsMargins(kPageSideMargin, 4, kPageSideMargin, 4);
    layout->setSpacing(14);
    return page;
}

} // namespace

// ---- WelcomeScreen ------------------------------------------------------------------

struct WelcomeScreen::Parts {
    // Parts holds the widgets that are needed again after the constructor. These are plain
    // pointers, and the struct deletes none of them.
    QWidget* column = nullptr;
    ResponsiveRow* introRow = nullptr;
    // The cards side by side once their row is wide enough, set from the
    // surface's width: a page out of sight gets no size of its own, and its
    // height must be right before it comes in.
    ResponsiveRow* modeRow = nullptr;
    ResponsiveRow* stepRow = nullptr;
    // One dot for each page; the position in the list is the page index.
    QList<PageDot*> dots;
    QWidget* footer = nullptr;
    // The footer buttons of pages 0, 1 and 2, each list in the order shown.
    QList<QAbstractButton*> introButtons, workflowButtons, startButtons;
    // apply() shows exactly one of these two callouts.
    RoundedPanel* recommended = nullptr;
    RoundedPanel* lockedForScoring = nullptr;
};

// Creates all pages and buttons at once and only shows or hides them later. The order matters at
// the end: the rows must exist before updateWidth() can run, and the skip button, dots and footer
// before setCurrentPage().
WelcomeScreen::WelcomeScreen(const ViewContext& context, QWidget* parent)
    : ViewScreen(context, parent), m_parts(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("welcomeScreen"));
    const auto& common = l10n().table<CommonTexts>();
    const AppWelcomeText style = appTheme().welcomeText;
    Parts& parts = *m_parts;

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    QLabel* heading = plainTextLabel(texts().welcomeHeading(), style.heading, QStringLiteral("welcomeHeading"));
    titles->addWidget(heading);
    titles->addWidget(plainTextLabel(texts().welcomeTagline(), style.lead));
    header->addLayout(titles, 1);
    auto* skip = flatButton(texts().skipIntro(), MaterialIcon::arrowForward, AppButton::Kind::text);
    skip->setObjectName(QStringLiteral("skipIntroButton"));
    // Kept as a member because setCurrentPage() hides it on the last page.
    m_skip = skip;
    header->addWidget(skip, 0, Qt::AlignTop);

    m_unreadable = new ErrorNotice(texts().unreadableDataNotice(), MaterialIcon::lockReset);
    m_unreadable->setObjectName(QStringLiteral("unreadableDataNotice"));
    // Stays hidden until apply() learns from the view that data was set aside.
    m_unreadable->hide();

    // Page 0: the introduction.
    QVBoxLayout* introLayout = nullptr;
    QWidget* intro = pageColumn(introLayout, QStringLiteral("welcomeIntroPage"));
    RoundedPanel* introCard = welcomeScreenCard(24);
    auto* introCardLayout = static_cast<QVBoxLayout*>(introCard->layout());
    introCardLayout->setSpacing(12);
    introCardLayout->addWidget(plainTextLabel(texts().welcomeIntroHeading(), style.sectionTitle));
    introCardLayout->addWidget(plainTextLabel(texts().welcomeIntroBody(), style.lead));
    auto* pills = new QWidget;
    auto* pillFlow = new FlowLayout(pills, 10, 10);
    pillFlow->addWidget(featurePill(MaterialIcon::business, texts().featureSingleClub()));
    pillFlow->addWidget(featurePill(MaterialIcon::group, texts().featureLeagueRoster()));
    pillFlow->addWidget(featurePill(MaterialIcon::scoreboard, texts().featureLiveScorekeeper()));
    pillFlow->addWidget(featurePill(MaterialIcon::print, texts().featurePrintReady()));
    introCardLayout->addWidget(pills);
    introCardLayout->addStretch(1);
    // The panel gets the store's clock, or a default WallClock when the context carries no store.
    m_identity = new AppIdentityPanel(context.l10n(),
                                      AppPackageInfo::versionLabel(AppPackageInfo::of(AppScope::read(context).build())),
                                      nullptr, context.store ? context.store->clock() : WallClock());
    // updateWidth() decides when the card and the panel stand side by side, going by the width of
    // the whole column.
    parts.introRow = new ResponsiveRow({introCard, m_identity}, {6, 4}, std::nullopt, 16);
    introLayout->addWidget(parts.introRow);
    introLayout->addStretch(1);

    // Page 1: the two roles.
    QVBoxLayout* workflowLayout = nullptr;
    QWidget* workflow = pageColumn(workflowLayout, QStringLiteral("welcomeWorkflowPage"));
    workflowLayout->addWidget(plainTextLabel(texts().welcomeWorkflowHeading(), style.sectionTitle));
    workflowLayout->addWidget(plainTextLabel(texts().welcomeWorkflowLine(), style.lead));
    parts.modeRow = new ResponsiveRow(
        {modeCard(MaterialIcon::adminPanelSettings, texts().adminDeviceMode(),
                  {texts().adminDeviceModeLine1(), texts().adminDeviceModeLine2(), texts().adminDeviceModeLine3()}),
         modeCard(MaterialIcon::touchApp, texts().scorerTabletMode(),
                  {texts().scorerTabletModeLine1(), texts().scorerTabletModeLine2(), texts().scorerTabletModeLine3()})},
        {1, 1}, std::nullopt, 14);
    workflowLayout->addWidget(parts.modeRow);
    workflowLayout->addWidget(callout(MaterialIcon::cast, texts().frontDeskTitle(), texts().frontDeskBody()));
    workflowLayout->addStretch(1);

    // Page 2: the start.
    QVBoxLayout* startLayout = nullptr;
    QWidget* start = pageColumn(startLayout, QStringLiteral("welcomeStartPage"));
    startLayout->addWidget(plainTextLabel(texts().welcomeStartHeading(), style.sectionTitle));
    startLayout->addWidget(plainTextLabel(texts().welcomeStartLine(), style.lead));
    parts.stepRow = new ResponsiveRow({stepCard(QStringLiteral("1"), texts().stepConfigureClub(),
                                                texts().stepConfigureClubBody(), MaterialIcon::house),
                                       stepCard(QStringLiteral("2"), texts().stepBuildLeague(),
                                                texts().stepBuildLeagueBody(), MaterialIcon::eventNote),
                                       stepCard(QStringLiteral("3"), texts().stepRunMatchNight(),
                                                texts().stepRunMatchNightBody(), MaterialIcon::sports)},
                                      {1, 1, 1}, std::nullopt, 14);
    startLayout->addWidget(parts.stepRow);
    startLayout->addWidget(
        callout(MaterialIcon::devices, texts().addingScorerTabletTitle(), texts().addingScorerTabletBody()));
    // Both callouts are built whatever the device is, so a later change of role needs only a
    // visibility switch in apply().
    parts.recommended =
        callout(MaterialIcon::settingsSuggest, texts().recommendedNextStepTitle(), texts().recommendedNextStepBody());
    parts.lockedForScoring =
        callout(MaterialIcon::lockPerson, texts().lockedForScoringTitle(), texts().lockedForScoringBody());
    startLayout->addWidget(parts.recommended);
    startLayout->addWidget(parts.lockedForScoring);
    startLayout->addStretch(1);

    // The pager is as tall as the page it shows; the surface scrolls when
    // the window is lower than the whole column.
    m_pager = new SwipePager({intro, workflow, start});
    m_pager->setObjectName(QStringLiteral("welcomePager"));
    // The state follows the pager's report rather than the button press, so it also comes right
    // when a page is reached without a button.
    connect(m_pager, &SwipePager::pageReached, this, &WelcomeScreen::setCurrentPage);

    // Dots.
    auto* dots = new QHBoxLayout;
    dots->setSpacing(8);
    dots->addStretch(1);
    // kLastPage is an index, not a count, hence the <=.
    for (int i = 0; i <= kLastPage; ++i) {
        auto* dot = new PageDot(i == 0, warm(kAmber));
        dot->setObjectName(QStringLiteral("welcomeDot"));
        parts.dots << dot;
        dots->addWidget(dot);
    }
    dots->addStretch(1);

    // Footer buttons.
    auto button = [](AppButton::Kind kind, const QString& label, MaterialIcon icon, const char* name) {
        auto* b = new AppButton(label, kind);
        b->setLeadingIcon(icon);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // Pages 0 and 1 each have their own Next, and pages 1 and 2 their own Back, under the same
    // object names. footerButton() stays unambiguous because it searches only the current page's
    // list.
    auto* next0 = button(AppButton::Kind::filled, texts().next(), MaterialIcon::arrowForward, "nextButton");
    auto* back1 = button(AppButton::Kind::outlined, common.back(), MaterialIcon::arrowBack, "backButton");
    auto* next1 = button(AppButton::Kind::filled, texts().next(), MaterialIcon::arrowForward, "nextButton");
    auto* back2 = button(AppButton::Kind::outlined, common.back(), MaterialIcon::arrowBack, "backButton");
    auto* restore = flatButton(texts().restoreBackup(), MaterialIcon::restore, AppButton::Kind::text);
    restore->setObjectName(QStringLiteral("restoreBackupButton"));
    auto* addDevice = flatButton(texts().addThisDevice(), MaterialIcon::qrCodeScanner, AppButton::Kind::tonal);
    addDevice->setObjectName(QStringLiteral("addThisDeviceButton"));
    auto* create =
        button(AppButton::Kind::filled, texts().createAClub(), MaterialIcon::addBusiness, "createClubButton");
    parts.introButtons = {next0};
    parts.workflowButtons = {back1, next1};
    parts.startButtons = {back2, restore, addDevice, create};
    parts.footer = new QWidget;
    parts.footer->setObjectName(QStringLiteral("welcomeFooter"));
    // All the buttons share one flow layout; updateFooter() leaves only the current page's
    // visible.
    auto* flow = new FlowLayout(parts.footer, 8, 8);
    flow->setRowAlignment(Qt::AlignRight);
    for (QAbstractButton* b : parts.introButtons + parts.workflowButtons + parts.startButtons)
        flow->addWidget(b);

    // The skip button and the Next and Back buttons change no state here themselves; each slot
    // works from m_currentPage or kLastPage at the time of the click.
    connect(skip, &QAbstractButton::clicked, this, &WelcomeScreen::jumpToLastPage);
    connect(next0, &QAbstractButton::clicked, this, &WelcomeScreen::nextPage);
    connect(next1, &QAbstractButton::clicked, this, &WelcomeScreen::nextPage);
    connect(back1, &QAbstractButton::clicked, this, &WelcomeScreen::previousPage);
    connect(back2, &QAbstractButton::clicked, this, &WelcomeScreen::previousPage);
    connect(restore, &QAbstractButton::clicked, this, [this] {
        run(QStringLiteral("restoreBackup"), restoreBackup(),
            Failure::everyBehind(texts().couldNotRestoreBackup(QString())));
    });
    // Format and state errors show unchanged; any other failure is named
    // for the user too.
    connect(addDevice, &QAbstractButton::clicked, this, [this] {
        Failure failure = Failure::notice(texts().couldNotAddThisDevice(QString()));
        failure.formatErrorsUnchanged = true;
        run(QStringLiteral("scanProvisioningQr"), scanProvisioningQr(), failure);
    });
    connect(create, &QAbstractButton::clicked, this, &WelcomeScreen::openClubSetup);

    // The column inside the surface.
    auto* columnWidget = new WidthWatcher;
    // A resize reaches updateWidth(), which uses all three card rows, so the callback is set only
    // after they have been created.
    columnWidget->onResize = [this] { updateWidth(); };
    parts.column = columnWidget;
    auto* column = new QVBoxLayout(parts.column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addLayout(header);
    column->addWidget(m_unreadable);
    column->addWidget(m_pager);
    column->addLayout(dots);
    column->addWidget(parts.footer);

    // The surface scrolls and ends at the footer, as every page's surface
    // does; in a taller window the background shows under it.
    auto* surface = new AppSurface(parts.column, {.insets = QMargins(24, 24, 24, 24),
                                                  .margin = QMargins(16, AppSurface::safeAreaTopInset() + 16, 16, 16),
                                                  .scrollable = true,
                                                  .maxWidth = kSurfaceMaxWidth,
                                                  .opacity = 0.96});
    surface->scrollArea()->setObjectName(QStringLiteral("welcomeScroll"));
    // The tracker wraps the whole surface, so header, pages and footer all lie inside it.
    auto* tracker =
        new DeviceActivityTracker(DeviceActivity::welcome, std::nullopt, surface, activityReporter(context));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppEmptyScaffold(context.l10n(), tracker));

    // Sets the first page's state explicitly, so the skip button, dots and footer are right
    // without waiting for a signal from the pager. Before this call the buttons of all three pages
    // are still in the footer together.
    setCurrentPage(0);
}

// Defined here because Parts is complete only in this file, and destroying the unique_ptr needs
// the complete type.
WelcomeScreen::~WelcomeScreen() = default;

// Reads the store afresh on each call and touches no widget; showing the result is left to
// apply().
WelcomeView WelcomeScreen::build()
{
    return WelcomeView::from(AppScope::read(context()));
}

// Ignores the previous view and sets all three visibilities each time, so it gives the same result
// from any earlier state.
void WelcomeScreen::apply(const WelcomeView*, const WelcomeView& view)
{
    m_unreadable->setVisible(view.dataSetAside);
    m_parts->recommended->setVisible(!view.scorerTablet);
    m_parts->lockedForScoring->setVisible(view.scorerTablet);
}

// Runs on each resize of the column. The intro row goes by the full column width, the other two by
// the width left inside a page's margins.
void WelcomeScreen::updateWidth()
{
    // The surface's column decides, once its layout has a width; every
    // page, shown or not, is laid out the pager's (the column's) width.
    const int available = m_parts->column->width();
    const bool wide = available >= kWideWidth;
    // m_wide remembers the last choice, so the row is rearranged only when the threshold is
    // crossed.
    if (wide != m_wide) {
        m_wide = wide;
        m_parts->introRow->setSideBySide(wide);
    }
    // For a column of 826 px the row is 826 - 4 = 822: the mode cards stand side by side (820 or
    // more), while the step cards stay stacked (below 900).
    const int row = available - 2 * kPageSideMargin;
    // Both rows are compared with their present state first, so resizing within one range does not
    // lay the cards out again.
    if ((row >= kModeCardsSideBySide) != m_parts->modeRow->isSideBySide())
        m_parts->modeRow->setSideBySide(row >= kModeCardsSideBySide);
    if ((row >= kStepCardsSideBySide) != m_parts->stepRow->isSideBySide())
        m_parts->stepRow->setSideBySide(row >= kStepCardsSideBySide);
}

// Records the page and updates what depends on it, but does not move the pager; whoever calls it
// for another reason than a pager report must do that too, as jumpToLastPage() does.
void WelcomeScreen::setCurrentPage(int index)
{
    m_currentPage = index;
    // On the last page there is nothing left to skip.
    m_skip->setVisible(index != kLastPage);
    for (int i = 0; i < m_parts->dots.size(); ++i)
        m_parts->dots[i]->setActive(i == index);
    updateFooter();
}

void WelcomeScreen::updateFooter()
{
    // Must list the pages in the pager's order, since the position is compared with m_currentPage.
    const QList<QList<QAbstractButton*>> pages{m_parts->introButtons, m_parts->workflowButtons, m_parts->startButtons};
    for (int page = 0; page < pages.size(); ++page)
        for (QAbstractButton* b : pages[page])
            b->setVisible(page == m_currentPage);
    // The footer's height depends on which buttons are visible, so the surrounding layout is told
    // to ask for its size again.
    m_parts->footer->updateGeometry();
}

// Gives the buttons of the current page. Any index other than 0 and 1 counts as the start page.
QList<QAbstractButton*> WelcomeScreen::footerButtons() const
{
    switch (m_currentPage) {
    case 0: return m_parts->introButtons;
    case 1: return m_parts->workflowButtons;
    default: return m_parts->startButtons;
    }
}

// Looks only among the current page's buttons, so a name that exists on another page gives null
// here.
QAbstractButton* WelcomeScreen::footerButton(const QString& objectName) const
{
    for (QAbstractButton* b : footerButtons())
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

// Reads the answer from the dots themselves rather than from m_currentPage; -1 means that no dot
// is active.
int WelcomeScreen::activeDot() const
{
    for (int i = 0; i < m_parts->dots.size(); ++i)
        if (m_parts->dots[i]->isActive())
            return i;
    return -1;
}

// Does nothing on the last page. m_currentPage changes only once the pager reports the new page,
// so a second press before that asks for the same target again instead of moving two pages on.
void WelcomeScreen::nextPage()
{
    if (m_currentPage < kLastPage)
        m_pager->animateToPage(m_currentPage + 1);
}

// The mirror of nextPage(): it stops at page 0 and leaves the state to the pager's report.
void WelcomeScreen::previousPage()
{
    if (m_currentPage > 0)
        m_pager->animateToPage(m_currentPage - 1);
}

void WelcomeScreen::jumpToLastPage()
{
    // Set before the animation, so the skip button disappears and the start buttons show at once
    // instead of waiting for the pager's report.
    setCurrentPage(kLastPage);
    m_pager->animateToPage(kLastPage);
}

// Pushes the club page on top of this one, whereas joining or restoring replaces the pages with
// home.
void WelcomeScreen::openClubSetup()
{
    pushRoute(context(), AppRoutes::club);
}

// Opens the scan page, imports the scanned package into the store, names the joined club in a
// notice and goes home. If the import throws, the coroutine ends there, with neither notice nor
// navigation, and the failure passes to run().
QCoro::Task<> WelcomeScreen::scanProvisioningQr()
{
    // Window-wide: a successful join replaces this page before the notice.
    QPointer<NoticeHost> notices = context().notices;
    // A QPointer turns null when its object is deleted. They are all taken before the first
    // co_await, while the page and its context are certain to exist.
    QPointer<Navigator> navigator = context().navigator;
    QPointer<AppStore> store = &AppScope::read(context());
    // The page may be gone by the notice; its texts are the catalogue's.
    const auto& t = texts();

    const std::optional<ProvisioningScanResult> scanned = co_await guard(QrScanScreen::open(context()));
    // Without a scan result, or with the store gone in the meantime, it ends quietly.
    if (!scanned || !store)
        co_return;
    // From this await on only locals are used and no member of the page, because the page may be
    // replaced while the import runs.
    const ClubDevice device = co_await store->importProvisioningPackage(scanned->package, scanned->host);
    // The store is checked again, as it may have gone during the import. A name of only spaces
    // trims to nothing, and the notice then uses theClub().
    const QString clubName = store ? store->club().name.trimmed() : QString();
    if (notices)
        notices->showNotice(t.deviceJoinedClub(device.name, clubName.isEmpty() ? t.theClub() : clubName));
    // Comes last and needs its own check: notice host and navigator can disappear independently of
    // each other.
    if (navigator)
        navigator->replaceAllNamed(AppRoutes::home);
}

// Has the store restore a backup, names the file in a notice and goes home. As in the scan, an
// exception skips both and reaches run().
QCoro::Task<> WelcomeScreen::restoreBackup()
{
    // The restored club replaces this page at the start route; the notice
    // and the navigation belong to the window.
    QPointer<NoticeHost> notices = context().notices;
    QPointer<Navigator> navigator = context().navigator;
    QPointer<AppStore> store = &AppScope::read(context());
    // The page may be gone by the notice; its texts are the catalogue's.
    const auto& t = texts();
    const std::optional<QString> fileName = co_await store->restoreBackup();
    // No file name means nothing was restored, so the welcome page stays as it is, without a
    // notice.
    if (!fileName)
        co_return;
    if (notices)
        notices->showNotice(t.backupRestoredFrom(*fileName));
    if (navigator)
        navigator->replaceAllNamed(AppRoutes::home);
}

} // namespace velmora
