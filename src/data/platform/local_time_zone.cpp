/*
 * Names the system zone file in TZ on Linux, leaving a TZ that is already set, even to nothing,
 * alone.
 */
#include "data/platform/local_time_zone.h"

#include <QtGlobal>

namespace velmora {

void readLocalTimeZoneOnce()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
}

} // namespace velmora
