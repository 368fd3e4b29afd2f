/*
 * Describes the hub page as plain data: a title and two groups of tiles, each with its texts, an
 * icon and a route name. The texts are looked up here, so a change of language needs a new view.
 */
#include "screens/shell/setup_hub_view.h"

#include "l10n/app_localizations.h"
#include "screens/shell/app_routes.h"

namespace velmora {

SetupHubView SetupHubView::from(const AppLocalizations& texts)
{
    SetupHubView view;
    view.title = texts.clubHubTitle();
    // The values are matched to fields by position, so their order matters. All six routes take no
    // arguments, which lets a tile open its page by name alone.
    view.groups = {
        {texts.clubOperations(),
         texts.clubOperationsSubtitle(),
         {
             {texts.bowlingClubTitle(), texts.bowlingClubTileSubtitle(), MaterialIcon::house, AppRoutes::club},
             {texts.leaguesTitle(), texts.leaguesTileSubtitle(), MaterialIcon::emojiEvents, AppRoutes::leagues},
             {texts.teamsTitle(), texts.teamsTileSubtitle(), MaterialIcon::group, AppRoutes::teams},
             {texts.bowlersTitle(), texts.bowlersTileSubtitle(), MaterialIcon::person, AppRoutes::players},
         }},
        {texts.leagueOperations(),
         texts.leagueOperationsSubtitle(),
         {
             {texts.startLeagueNightTitle(), texts.startLeagueNightTileSubtitle(), MaterialIcon::signpost,
              AppRoutes::quickStart},
             {texts.deviceSetupTitle(), texts.deviceSetupTileSubtitle(), MaterialIcon::devices, AppRoutes::devices},
         }},
    };
    return view;
}

} // namespace velmora
