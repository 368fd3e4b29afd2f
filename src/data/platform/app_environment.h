#pragma once
// The platform services and settings the application reaches, chosen once by
// the composition root and handed down from there: nothing below it reads
// the process environment or the build header, or swaps a service behind its
// callers' backs.
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "data/files/file_export_target_io.h"
#include "data/platform/build_settings.h"
#include "data/platform/crash_reporting.h"
#include "data/platform/device_info.h"
#include "data/platform/network_info.h"
#include "data/platform/update_check.h"
#include "models/date_time.h"

namespace velmora {

class FirebaseRuntime;
class SecureStorage;

struct AppEnvironment {
    // The test run: in-memory stores and database, no-op transport and
    // publisher, no timers, no TV display server.
    bool testRun = false;
    // Loopback mode (VELMORA_LOOPBACK=1): addresses and servers on 127.0.0.1
    // only, for end-to-end runs of several programs on one machine.
    bool loopbackOnly = false;
    BuildSettings build;                      // what the program was built with
    WallClock clock;                          // what the store and the views read the time from
    ExportTargets exports;                    // documents folder, file picker, print service
    NetworkInterfaceLister listInterfaces;    // none: the platform's interfaces
    std::shared_ptr<DeviceFacts> deviceFacts; // this computer's facts, read once
    AddressOpener openAddress;                // none: the platform's URL launcher
    CrashClientFactory crashClient;           // none: the standard client
    // From the service registry (takePlatformServices); none: the desktop
    // keyring, and a cloud runtime that stays off.
    std::shared_ptr<SecureStorage> secureStorage;
    std::shared_ptr<FirebaseRuntime> cloudRuntime;
    // A wait for another program's database lock that passes this delay
    // prints a warning through printConsole (none: standard output).
    std::chrono::milliseconds databaseLockWarningDelay{10000};
    std::function<void(const QString&)> printConsole;

    // This process: the test-run flag (VELMORA_TEST), read here and nowhere
    // else, and this computer's facts. The composition root adds the build
    // settings and the registry's services.
    static AppEnvironment fromProcess();

    // Makes the process-wide parts this environment's, for the readers it
    // is not handed to: the process clock behind now(), the default admin
    // PIN of new settings and the loopback mode.
    void apply() const;
};

} // namespace velmora
