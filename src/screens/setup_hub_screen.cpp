/*
 * Builds a page with two cards of tiles, where tapping a tile pushes its named route on the
 * navigator. The constructor does all the work: two lists of specs go through one lambda that
 * turns each list into a column of tiles. The columns go into cards, the cards into a page body,
 * the body into an activity tracker, and the tracker into the scaffold. Along the way each tile is
 * recorded with its route in m_entries, in the order shown.
 */
#include "screens/setup_hub_screen.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "screens/app_routes.h"
#include "screens/app_scope.h"
#include "theme/theme_host.h"
#include "widgets/app_scaffold.h"
#include "widgets/common_views.h"
#include "widgets/divider.h"
#include "widgets/host_link_indicator.h"
#include "widgets/navigator.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// One tile before its widget exists; `route` is the name pushed when it is tapped.
struct TileSpec {
    QString title;
    QString subtitle;
    MaterialIcon icon;
    QString route;
};

} // namespace

SetupScreen::SetupScreen(const ViewContext& context, QWidget* parent) : ScreenBase(context, parent)
{
    setObjectName(QStringLiteral("setupScreen"));
    const AppLocalizations& texts = l10n();
    const QList<TileSpec> clubOperations{
        {texts.bowlingClubTitle(), texts.bowlingClubTileSubtitle(), MaterialIcon::house, AppRoutes::club},
        {texts.leaguesTitle(), texts.leaguesTileSubtitle(), MaterialIcon::emojiEvents, AppRoutes::leagues},
        {texts.teamsTitle(), texts.teamsTileSubtitle(), MaterialIcon::group, AppRoutes::teams},
        {texts.bowlersTitle(), texts.bowlersTileSubtitle(), MaterialIcon::person, AppRoutes::players},
    };
    const QList<TileSpec> leagueOperations{
        {texts.startLeagueNightTitle(), texts.startLeagueNightTileSubtitle(), MaterialIcon::signpost,
         AppRoutes::quickStart},
        {texts.deviceSetupTitle(), texts.deviceSetupTileSubtitle(), MaterialIcon::devices, AppRoutes::devices},
    };

    // Besides returning the column, each call appends its tiles to m_entries, so calling it twice
    // for one list would record them twice.
    auto tiles = [this](const QList<TileSpec>& specs) {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (qsizetype i = 0; i < specs.size(); ++i) {
            // Dividers go between tiles only: four tiles get three, and none sits above the first.
            if (i > 0)
                layout->addWidget(new Divider);
            // The callback keeps its own copy of the route, because the spec lists are locals of
            // the constructor and are gone by the time of a tap.
            const QString route = specs[i].route;
            QPointer<SetupScreen> self = this;
            auto* tile = new SettingTile(specs[i].title, specs[i].icon, specs[i].subtitle, [self, route] {
                // The navigator is looked up at the tap, not at construction; with the screen
                // destroyed or no navigator in its context the tap does nothing.
                if (Navigator* navigator = self ? self->context().navigator : nullptr)
                    navigator->pushNamed(route);
            });
            layout->addWidget(tile);
            m_entries.append({tile, route});
        }
        return column;
    };

    // A braced list is evaluated left to right, so the club tiles enter m_entries before the
    // league ones.
    auto* body = new PageBody({new SectionCard(texts.clubOperations(), tiles(clubOperations), texts.clubOperationsSubtitle()),
                               new SectionCard(texts.leagueOperations(), tiles(leagueOperations),
                                               texts.leagueOperationsSubtitle())});
    auto* tracker = new DeviceActivityTracker(DeviceActivity::setup, std::nullopt, body, activityReporter(context));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = texts.clubHubTitle(),
                                       .section = AppSection::setup,
                                       .body = tracker,
                                       .showNavigation = true}));
}

} // namespace velmora
