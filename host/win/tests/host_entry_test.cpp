/*
 * Checks the UTF-8 conversion and the command-line splitting by direct calls, comparing fixed wide
 * texts with exact bytes and lists.
 */
#include <windows.h>

#include "check.h"
#include "host_entry.h"

using velmora::host::ArgumentsFromCommandLine;
using velmora::host::WideToUtf8;
using Strings = std::vector<std::string>;

WIN_TEST(WideToUtf8Cases)
{
    struct Case {
        const wchar_t* wide;
        std::string utf8;
    };
    const wchar_t highAlone[] = {L'a', 0xD800, L'b', 0};
    const wchar_t lowAlone[] = {0xDC00, 0};
    const wchar_t reversedPair[] = {0xDE00, 0xD83D, 0};
    const wchar_t highAtEnd[] = {L'x', 0xD83D, 0};
    const Case cases[] = {
        {nullptr, ""},
        {L"", ""},
        {L"plain", "plain"},
        {L"\u00fc", "\xC3\xBC"},
        {L"Stra\u00dfe \u20ac", "Stra\xC3\x9F"
                                "e \xE2\x82\xAC"},
        {L"\U0001F3B3", "\xF0\x9F\x8E\xB3"}, // a surrogate pair
        {highAlone, ""},
        {lowAlone, ""},
        {reversedPair, ""},
        {highAtEnd, ""},
    };
    for (const Case& c : cases)
        CHECK_EQ(WideToUtf8(c.wide), c.utf8);
}

WIN_TEST(ArgumentsAreSplitByWindowsRules)
{
    CHECK_EQ(ArgumentsFromCommandLine(L"velmora.exe a \"b c\""), (Strings{"a", "b c"}));
    CHECK_EQ(ArgumentsFromCommandLine(L"\"C:\\Program Files\\Velmora\\velmora.exe\""), Strings{});
    // A quoted empty text still counts as an argument.
    CHECK_EQ(ArgumentsFromCommandLine(L"velmora.exe \"\" x"), (Strings{"", "x"}));
    // Two backslashes before a quote give one backslash, and the quote still opens a quoted part;
    // a single backslash makes the quote literal.
    CHECK_EQ(ArgumentsFromCommandLine(L"velmora.exe a\\\\\"b c\" \\\"q\\\""), (Strings{"a\\b c", "\"q\""}));
    // The lone surrogate is an argument of its own and comes out as "" between x and y.
    const wchar_t broken[] = {L'v', L' ', L'x', L' ', 0xD800, L' ', L'y', 0};
    CHECK_EQ(ArgumentsFromCommandLine(broken), (Strings{"x", "", "y"}));
}
