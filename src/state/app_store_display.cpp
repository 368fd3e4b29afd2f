// Lane display states of the club's lanes.
#include "state/app_store.h"

namespace velmora {

// Placeholders until the lane display builders exist: no lane shows a state.
QList<LaneDisplayState> AppStore::activeLaneDisplayStates() const { return {}; }

std::optional<LaneDisplayState> AppStore::laneDisplayStateById(const QString&) const { return std::nullopt; }

} // namespace velmora
