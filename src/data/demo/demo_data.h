#pragma once
// A complete demonstration club: one league in its fourth week, four teams
// of six bowlers, three free agents and six finished league matches with
// every ball filled in. Pure: equal arguments give equal snapshots.
#include "data/models/app_snapshot.h"

namespace velmora {

AppSnapshot buildDemoSnapshot(const ApplicationSettings& settings, const DeviceAccessConfig& deviceAccess);

} // namespace velmora
