// Scheduled matchups and lane assignments.
#include "state/app_store.h"

namespace velmora {

// Placeholder until the season schedules are built: the stored matchups stay.
void AppStore::rebuildScheduledMatchups() {}

// The rebuild covers every league; a match without a league causes none.
void AppStore::refreshScheduledMatchupsForLeague(const std::optional<QString>& leagueId)
{
    if (leagueId && m_leagues.contains(*leagueId))
        rebuildScheduledMatchups();
}

} // namespace velmora
