#include "screens/general/setup_hub_view.h"

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "l10n/shell_texts.h"
#include "screens/shell/app_routes.h"

namespace velmora {

SetupHubView SetupHubView::from(const AppLocalizations& texts)
{
    SetupHubView view;
    view.title = texts.table<ClubTexts>().clubHubTitle();
    view.groups = {
        {texts.table<ClubTexts>().clubOperations(),
         texts.table<ClubTexts>().clubOperationsSubtitle(),
         {
             {texts.table<ShellTexts>().bowlingClubTitle(), texts.table<ClubTexts>().bowlingClubTileSubtitle(), MaterialIcon::house, AppRoutes::club},
             {texts.table<ShellTexts>().leaguesTitle(), texts.table<ClubTexts>().leaguesTileSubtitle(), MaterialIcon::emojiEvents, AppRoutes::leagues},
             {texts.table<ShellTexts>().teamsTitle(), texts.table<ClubTexts>().teamsTileSubtitle(), MaterialIcon::group, AppRoutes::teams},
             {texts.table<ShellTexts>().bowlersTitle(), texts.table<ClubTexts>().bowlersTileSubtitle(), MaterialIcon::person, AppRoutes::players},
         }},
        {texts.table<ClubTexts>().leagueOperations(),
         texts.table<ClubTexts>().leagueOperationsSubtitle(),
         {
             {texts.table<ShellTexts>().startLeagueNightTitle(), texts.table<ClubTexts>().startLeagueNightTileSubtitle(), MaterialIcon::signpost,
              AppRoutes::quickStart},
             {texts.table<ShellTexts>().deviceSetupTitle(), texts.table<ClubTexts>().deviceSetupTileSubtitle(), MaterialIcon::devices, AppRoutes::devices},
         }},
    };
    return view;
}

} // namespace velmora
