// Runs every registered test; the exit code is the number of failed tests.
#include <cstdio>
#include <exception>

#include "check.h"

namespace velmora::wintest {

namespace {
// Counts failed checks over the whole run; wmain compares it before and after a test.
int s_failures = 0;
}

std::vector<TestCase>& tests()
{
    // Created on the first call, so code that runs during another file's static initialisation
    // finds it ready.
    static std::vector<TestCase> all;
    return all;
}

void fail(const char* file, int line, const std::string& what)
{
    ++s_failures;
    std::printf("  %s:%d: failed: %s\n", file, line, what.c_str());
}

} // namespace velmora::wintest

int wmain()
{
    using namespace velmora::wintest;
    int failedTests = 0;
    for (const TestCase& test : tests()) {
        const int before = s_failures;
        std::printf("[ RUN      ] %s\n", test.name);
        // Flushed before the test starts, so its name is still seen if the test crashes the
        // process.
        std::fflush(stdout);
        try {
            test.run();
        } catch (const std::exception& e) {
            fail(__FILE__, __LINE__, std::string("exception: ") + e.what());
        }
        // Three failed checks in one test still add only one to the exit code.
        const bool ok = s_failures == before;
        failedTests += ok ? 0 : 1;
        std::printf("[ %s ] %s\n", ok ? "      OK" : "  FAILED", test.name);
        std::fflush(stdout);
    }
    std::printf("%d Windows host tests, %d failed\n", int(tests().size()), failedTests);
    return failedTests;
}
