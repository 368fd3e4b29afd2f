/*
 * Turns the groups of SetupHubView into section cards whose tiles push a route when tapped. The
 * constructor does all the work: the view is read once, each group becomes a column of tiles, and
 * the cards end up in a page body inside an activity tracker inside the scaffold.
 */
#include "screens/general/setup_hub_screen.h"

#include <QVBoxLayout>

#include "screens/general/setup_hub_view.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/divider.h"
#include "widgets/host_link_indicator.h"
#include "widgets/page_surface.h"

namespace velmora {

SetupScreen::SetupScreen(const ViewContext& context, QWidget* parent) : ScreenBase(context, parent)
{
    setObjectName(QStringLiteral("setupScreen"));
    const SetupHubView view = SetupHubView::from(l10n());

    // Besides returning the column, each call appends its tiles to m_entries, so the groups must
    // be built in display order.
    auto tiles = [this](const QList<SetupHubView::Entry>& entries) {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // Dividers go only between tiles: four entries get three.
            if (i > 0)
                layout->addWidget(new Divider);
            // Copied for the lambda, since entries belongs to a local view that ends with the
            // constructor.
            const QString route = entries[i].route;
            // The tile is this screen's child: its tap never outlives it.
            auto* tile = new SettingTile(entries[i].title, entries[i].icon, entries[i].subtitle,
                                         [this, route] { pushRoute(this->context(), route); });
            // The route makes the name different for each tile, as long as no two entries share a
            // route.
            tile->setObjectName(QStringLiteral("setupTile") + route);
            layout->addWidget(tile);
            m_entries.append({tile, route});
        }
        return column;
    };

    QList<QWidget*> cards;
    for (const SetupHubView::Group& group : view.groups)
        cards << new SectionCard(group.title, tiles(group.entries), group.subtitle);
    auto* body = new PageBody(cards);
    auto* tracker = new DeviceActivityTracker(DeviceActivity::setup, std::nullopt, body, activityReporter(context));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = view.title,
                                       .section = AppSection::setup,
                                       .body = tracker,
                                       .showNavigation = true}));
}

} // namespace velmora
