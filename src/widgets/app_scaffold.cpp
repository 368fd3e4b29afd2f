/*
 * Builds the page frame and keeps it in step with the store. The AppScaffold constructor stacks
 * the app bar, the page background with body and footer, and the section navigation; the bar, link
 * indicator and navigation exist only when the options, the store or the section call for them, so
 * later code tests their pointers. refresh() boils the store down to a ScaffoldFacts, and
 * applyFacts() turns that into texts, icons and visibility. A tap on the navigation travels as an
 * index through destinationSelected to sectionForDestination() and goToSection(), which asks the
 * shell for the route and the navigator to switch.
 */
#include "widgets/app_scaffold.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/shell_texts.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/app_background.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/host_link_indicator.h"
#include "widgets/navigator.h"

namespace velmora {

namespace {

struct Destination {
    QString (*label)(const AppLocalizations&);
    MaterialIcon icon;
    AppSection section;
};
// The position in this table is the navigation index used for labels, rectangles, highlight and
// taps. The counting loops below, the clamp in sectionForDestination() and the width split in
// destinationRect() count on exactly four entries, so a fifth needs changes in each of them.
constexpr Destination kDestinations[] = {
    {&textOf<&ShellTexts::navigationHome>, MaterialIcon::home, AppSection::home},
    {&textOf<&ShellTexts::navigationClub>, MaterialIcon::homeWork, AppSection::setup},
    {&textOf<&ShellTexts::historyTitle>, MaterialIcon::history, AppSection::history},
    {&textOf<&ShellTexts::settingsTitle>, MaterialIcon::settings, AppSection::settings},
};

// What the frame shows of the store.
ScaffoldFacts scaffoldFactsOf(const AppStore& store)
{
    ScaffoldFacts facts;
    const QString name = store.club().name.trimmed();
    if (!name.isEmpty())
        facts.clubName = name;
    facts.scorerTablet = !store.isAdminSession();
    facts.kioskUnlocked = store.isKioskUnlocked();
    facts.hostLink = store.hostLink().has_value();
    return facts;
}

} // namespace

// Rules gives 3, the place of settings; newMatch is in no row and gives nullopt, and the scaffold
// then builds no navigation bar at all.
std::optional<int> navigationIndexFor(AppSection section)
{
    if (section == AppSection::rules || section == AppSection::about)
        section = AppSection::settings;
    for (int i = 0; i < 4; ++i)
        if (kDestinations[i].section == section)
            return i;
    return std::nullopt;
}

// Clamped, so -1 gives home and 9 gives settings rather than a read outside the table.
AppSection sectionForDestination(int index)
{
    return kDestinations[std::clamp(index, 0, 3)].section;
}

AppNavigationBar::AppNavigationBar(int selected, QStringList labels, QWidget* parent)
    : QWidget(parent), m_selected(selected), m_labels(std::move(labels))
{
    setObjectName(QStringLiteral("appNavigationBar"));
    setFixedHeight(80);
    setCursor(Qt::PointingHandCursor);
    connect(&ThemeHost::instance(), &ThemeHost::changed, this, [this] { update(); });
}

void AppNavigationBar::setSelected(int index)
{
    m_selected = index;
    update();
}

// The last destination takes the rounding remainder: at a width of 402 the first three are 100
// wide and the fourth 102, so no strip at the right edge is left dead to taps.
QRect AppNavigationBar::destinationRect(int index) const
{
    const int w = width() / 4;
    return QRect(index * w, 0, index == 3 ? width() - 3 * w : w, height());
}

void AppNavigationBar::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), t.pageBackground);
    p.fillRect(rect(), t.navigationBar.background);
    for (int i = 0; i < 4; ++i) {
        const QRect area = destinationRect(i);
        const bool selected = i == m_selected;
        const QRectF pill(area.center().x() - 32, 12, 64, 32);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.navigationBar.indicator);
            p.drawRoundedRect(pill, 16, 16);
        }
        paintMaterialIcon(p, pill, kDestinations[i].icon, 24, t.navigationBar.label, !selected);
        AppTextStyle label = t.text.labelMedium.withSize(t.navigationBar.labelSize).withColor(t.navigationBar.label);
        label = label.withWeight(selected ? t.navigationBar.selectedWeight : t.navigationBar.unselectedWeight);
        p.setFont(label.font());
        p.setPen(label.color);
        p.drawText(QRectF(area.left(), 48, area.width(), 20), Qt::AlignCenter, m_labels.value(i));
    }
}

// Only the release position counts. The bar does not move its own highlight; that changes through
// setSelected().
void AppNavigationBar::mouseReleaseEvent(QMouseEvent* event)
{
    for (int i = 0; i < 4; ++i) {
        if (destinationRect(i).contains(event->position().toPoint())) {
            emit destinationSelected(i);
            return;
        }
    }
}

AppScaffold::AppScaffold(Options options, QWidget* parent)
    : StoreView(options.context, parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("appScaffold"));
    const AppLocalizations& texts = l10n();
    AppStore* store = context().store;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_options.showAppBar) {
        QList<QWidget*> actions = m_options.actions;
        if (store) {
            // The indicator asks through a QPointer, so if the store is destroyed first it gets no
            // link instead of reading a dangling store.
            m_hostLink = new HostLinkIndicator(
                texts, [store = QPointer<AppStore>(store)] { return store ? store->hostLink() : std::nullopt; },
                store->clock());
            m_hostLink->hide();
            actions.append(m_hostLink);
        }
        m_adminAccess = new AppIconButton(MaterialIcon::adminPanelSettings, QString());
        m_adminAccess->setObjectName(QStringLiteral("adminAccessButton"));
        m_adminAccess->hide();
        connect(m_adminAccess, &QAbstractButton::clicked, this, &AppScaffold::adminAccessRequested);
        connect(m_adminAccess, &QAbstractButton::clicked, this, [this] {
            if (context().shell)
                context().shell->openAdminAccess(context());
        });
        actions.append(m_adminAccess);
        m_appBar =
            new AppAppBar(texts, m_options.title, std::nullopt, actions, store ? store->clock() : m_options.clock);
        connect(m_appBar, &AppAppBar::backRequested, this, [this] {
            if (Navigator* navigator = Navigator::of(this))
                navigator->pop();
        });
        column->addWidget(m_appBar);
    }
    // The page goes in first and the body into it: a body moved twice
    // (into the page, then the page into the scaffold) has every styled
    // widget in it polished again each time.
    auto* page = new AppBackground(this);
    column->addWidget(page, 1);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    // The layout makes the body a child of the page. Without a body the stretch keeps the footer
    // at the bottom.
    if (m_options.body)
        pageColumn->addWidget(m_options.body, 1);
    else
        pageColumn->addStretch(1);
    pageColumn->addWidget(new AppPoweredByFooter(texts));
    if (const std::optional<int> index = navigationIndexFor(m_options.section)) {
        QStringList labels;
        for (const Destination& destination : kDestinations)
            labels << (destination.label)(texts);
        m_navigation = new AppNavigationBar(*index, labels);
        m_navigation->hide();
        connect(m_navigation, &AppNavigationBar::destinationSelected, this,
                [this](int i) { goToSection(sectionForDestination(i)); });
        column->addWidget(m_navigation);
    }
    if (store)
        watch(store);
    // Last, because applyFacts() uses the widgets built above. Without a store the default facts
    // apply: no club name, no padlock and no link, and the navigation shows if the options ask for
    // it.
    refresh();
}

void AppScaffold::refresh()
{
    applyFacts(context().store ? scaffoldFactsOf(*context().store) : ScaffoldFacts{});
}

void AppScaffold::showEvent(QShowEvent* event)
{
    StoreView::showEvent(event);
    updateBackArrow();
}

// The arrow needs this scaffold inside the navigator's current page, so a scaffold on another page
// gets none even when canPop() is true. The answer can change once the scaffold is placed in a
// page, hence the further call from showEvent().
void AppScaffold::updateBackArrow()
{
    if (!m_appBar)
        return;
    Navigator* navigator = Navigator::of(this);
    m_appBar->setCanGoBack(navigator && navigator->canPop() && navigator->currentPage()
                           && navigator->currentPage()->isAncestorOf(this));
}

void AppScaffold::applyFacts(const ScaffoldFacts& facts)
{
    if (m_appBar) {
        const auto& t = l10n().table<ShellTexts>();
        m_appBar->setClubName(facts.clubName);
        updateBackArrow();
        if (m_hostLink) {
            m_hostLink->setVisible(facts.hostLink);
            m_hostLink->rebuild();
        }
        m_adminAccess->setVisible(facts.scorerTablet);
        // The unlocked state counts only on a scorer tablet. The button was built without a
        // tooltip, so its text and accessible name come from here.
        const bool unlocked = facts.scorerTablet && facts.kioskUnlocked;
        m_adminAccess->setIcon(unlocked ? MaterialIcon::lockOpen : MaterialIcon::adminPanelSettings, true);
        const QString tip = unlocked ? t.lockTabletSettingsTooltip() : t.tabletSettingsTooltip();
        m_adminAccess->setToolTip(tip);
        m_adminAccess->setAccessibleName(tip);
    }
    // Scorer tablets never show the section navigation.
    if (m_navigation)
        m_navigation->setVisible(m_options.showNavigation && !facts.scorerTablet);
}

// Does nothing without a navigator or a shell. Routes are compared by name, not by highlighted
// destination, so a rules page with a route of its own still leads to settings when that
// destination is tapped.
void AppScaffold::goToSection(AppSection section)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator || !context().shell)
        return;
    const QString route = context().shell->routeForSection(section);
    if (navigator->routeNameOf(this) == route)
        return;
    navigator->switchToSection(route);
}

} // namespace velmora
