// Shared main of the test binaries: a Qt application object exists for the
// whole run so sockets, timers and widgets work inside tests.
#include <gtest/gtest.h>

#ifdef VELMORA_TEST_DOMAIN
#include "models/settings_models.h"
#include "velmora/build_config.h"
#endif

#ifdef VELMORA_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// Sanitizer defaults for every test binary. Leak reports are off: Qt and
// OpenSSL keep per-thread and per-process state for the life of the process.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:abort_on_error=1";
}
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Defined only in the binaries that link the data layer.
__attribute__((weak)) void velmoraTestEnvironment();

int main(int argc, char** argv)
{
    // Must be set before the application object exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VELMORA_TEST"))
        qputenv("VELMORA_TEST", "1");
    // Child processes that tests start inherit these.
    if (qEnvironmentVariableIsEmpty("ASAN_OPTIONS"))
        qputenv("ASAN_OPTIONS", __asan_default_options());
    if (qEnvironmentVariableIsEmpty("UBSAN_OPTIONS"))
        qputenv("UBSAN_OPTIONS", __ubsan_default_options());
    TestApplication app(argc, argv);
#ifdef VELMORA_TEST_DOMAIN
    // What the composition root hands the domain at start-up.
    velmora::setDefaultAdminPin(QString::fromUtf8(velmora::build::defaultAdminPin));
#endif
    // Binaries above the domain also take the build settings, as the
    // composition root hands them down (test_environment.cpp).
    if (velmoraTestEnvironment)
        velmoraTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
