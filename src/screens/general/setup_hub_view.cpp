/*
 * Describes the setup hub as plain data, without any widgets: a title and two groups of entries,
 * drawn from two text tables. SetupScreen turns the result into cards and tiles and keeps the
 * order given here.
 */
#include "screens/general/setup_hub_view.h"

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "l10n/shell_texts.h"
#include "screens/shell/app_routes.h"

namespace velmora {

SetupHubView SetupHubView::from(const AppLocalizations& texts)
{
    const auto& club = texts.table<ClubTexts>();
    const auto& shell = texts.table<ShellTexts>();
    SetupHubView view;
    view.title = club.clubHubTitle();
    // The entries are filled by position: title, subtitle, icon, route. Title and subtitle are
    // both strings, so swapping them would still compile. Entry titles come from the shell table,
    // subtitles from the club table.
    view.groups = {
        {club.clubOperations(),
         club.clubOperationsSubtitle(),
         {
             {shell.bowlingClubTitle(), club.bowlingClubTileSubtitle(), MaterialIcon::house, AppRoutes::club},
             {shell.leaguesTitle(), club.leaguesTileSubtitle(), MaterialIcon::emojiEvents, AppRoutes::leagues},
             {shell.teamsTitle(), club.teamsTileSubtitle(), MaterialIcon::group, AppRoutes::teams},
             {shell.bowlersTitle(), club.bowlersTileSubtitle(), MaterialIcon::person, AppRoutes::players},
         }},
        {club.leagueOperations(),
         club.leagueOperationsSubtitle(),
         {
             {shell.startLeagueNightTitle(), club.startLeagueNightTileSubtitle(), MaterialIcon::signpost,
              AppRoutes::quickStart},
             {shell.deviceSetupTitle(), club.deviceSetupTileSubtitle(), MaterialIcon::devices, AppRoutes::devices},
         }},
    };
    return view;
}

} // namespace velmora
