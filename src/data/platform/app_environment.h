#pragma once
// The platform services the application reaches, chosen once by the
// composition root and handed down from there: nothing below it reads the
// process environment or swaps a service behind its callers' backs.
#include <functional>
#include <memory>

#include "data/files/file_export_target_io.h"
#include "data/platform/crash_reporting.h"
#include "data/platform/device_info.h"
#include "data/platform/network_info.h"
#include "data/platform/update_check.h"
#include "models/date_time.h"

namespace velmora {

struct AppEnvironment {
    // The test run: in-memory stores and database, no-op transport and
    // publisher, no timers, no TV display server.
    bool testRun = false;
    std::function<DateTime()> clock;          // the source of now(); none: the system clock
    ExportTargets exports;                    // documents folder, file picker, print service
    NetworkInterfaceLister listInterfaces;    // none: the platform's interfaces
    std::shared_ptr<DeviceFacts> deviceFacts; // this computer's facts, read once
    AddressOpener openAddress;                // none: the platform's URL launcher
    CrashClientFactory crashClient;           // none: the standard client

    // This process: the test-run flag (VELMORA_TEST), read here and nowhere
    // else, and the platform's services. The UI adds its file picker and
    // print service.
    static AppEnvironment fromProcess();

    // Makes `clock` the source of now() for the whole process.
    void applyClock() const;
};

} // namespace velmora
