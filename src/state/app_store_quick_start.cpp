// League-night quick start: busy lanes and teams, startable assignments, the
// automatic lineups and the start of the night's matches.
#include "state/app_store.h"

#include "state/quick_start_rules.h"

namespace velmora {

QSet<int> AppStore::lanePairsInActiveMatches() const { return quickstart::lanePairsInLiveMatches(refsOf(m_matches)); }

QSet<QString> AppStore::teamsInActiveMatches() const { return quickstart::teamsInLiveMatches(refsOf(m_matches)); }

QSet<int> AppStore::lanesInActiveMatches() const { return quickstart::lanesOfPairs(lanePairsInActiveMatches()); }

QList<MatchLineupSlot> AppStore::buildAutoLineup(const League& league, const QList<Player>& bowlers,
                                                 int baseAbsenteeScore) const
{
    return quickstart::buildAutoLineup(league, bowlers, baseAbsenteeScore);
}

} // namespace velmora
