// Scheduled matchups and lane assignments.
#include "state/app_store.h"

namespace velmora {

// Placeholder until the season schedules are built: the stored matchups stay.
void AppStore::rebuildScheduledMatchups() {}

} // namespace velmora
