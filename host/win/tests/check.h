/*
 * Collects test functions during static initialization and gives them macros that report failed
 * conditions. WIN_TEST defines a function together with a static object whose constructor appends
 * it to the shared list. A failed check passes its file, line and text to one reporting function;
 * CHECK_EQ first turns both values into text.
 */
#pragma once
// A small test harness for the Windows test program that runs under wine
// (GoogleTest is not available for mingw-w64 here). A failed check is
// reported and the test goes on; REQUIRE ends the test.
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace velmora::wintest {

struct TestCase {
    const char* name;
    void (*run)();
};

// Called from static constructors in several source files, whose order is not fixed, so the list
// has to exist by the first call.
std::vector<TestCase>& tests();
void fail(const char* file, int line, const std::string& what);

struct Registration {
    // Keeps the name's pointer, not a copy; WIN_TEST passes a string literal, which lives as long
    // as the program.
    Registration(const char* name, void (*run)()) { tests().push_back({name, run}); }
};

// Picks the text form at compile time. The string case must come first, because a std::string also
// has begin and end and would otherwise print as a list of characters. Items go through show
// again, so a vector of a and an empty string gives ["a", ""].
template<class T>
std::string show(const T& value)
{
    std::ostringstream s;
    if constexpr (std::is_convertible_v<const T&, std::string>) {
        s << '"' << std::string(value) << '"';
    } else if constexpr (requires {
                             value.begin();
                             value.end();
                         }) {
        s << '[';
        bool first = true;
        for (const auto& item : value) {
            s << (first ? "" : ", ") << show(item);
            first = false;
        }
        s << ']';
    } else {
        // Other types need an operator<< that argument-dependent lookup can find, or a CHECK_EQ on
        // them does not compile.
        s << value;
    }
    return s.str();
}

} // namespace velmora::wintest

// Ends in an open function header, so the braces after the macro become the test's body. The name
// must be unique within its source file.
#define WIN_TEST(name)                                                                                                 \
    static void name();                                                                                                \
    static const velmora::wintest::Registration name##Registration(#name, name);                                       \
    static void name()

#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            velmora::wintest::fail(__FILE__, __LINE__, "CHECK(" #condition ")");                                       \
    } while (0)

// The return leaves just the function it stands in, which must return void, and skips any cleanup
// further down.
#define REQUIRE(condition)                                                                                             \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            velmora::wintest::fail(__FILE__, __LINE__, "REQUIRE(" #condition ")");                                     \
            return;                                                                                                    \
        }                                                                                                              \
    } while (0)

// Binding both arguments to references evaluates each once, though the comparison and the message
// use them. An argument with commas in braces needs parentheses around it, as in (Strings{"a",
// "b"}).
#define CHECK_EQ(actual, expected)                                                                                     \
    do {                                                                                                               \
        const auto& checkActual = (actual);                                                                            \
        const auto& checkExpected = (expected);                                                                        \
        if (!(checkActual == checkExpected))                                                                           \
            velmora::wintest::fail(__FILE__, __LINE__,                                                                 \
                                   #actual " == " #expected "\n      actual:   " + velmora::wintest::show(checkActual) \
                                       + "\n      expected: " + velmora::wintest::show(checkExpected));                \
    } while (0)
