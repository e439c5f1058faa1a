/*
 * Checks the two clock texts built from a ClockTime given as year, month, day, hour, minute and
 * second. The text-mode line is the user's text followed by the date and a 12-hour time with an AM
 * or PM marker; the search-mode clock is a 24-hour HH:MM:SS.
 */
#include "core/ClockText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::ClockTime;
using core::SearchModeClock;
using core::TextModeLine;

TEST(ClockText, ExampleFromTheBarMatchesExactly) {
    const core::ClockTime t{2009, 3, 5, 14, 7, 9};
    EXPECT_EQ(core::TextModeLine(L"你好", t), L"你好2009年03月05日 PM 02时07分09秒");
    EXPECT_EQ(core::SearchModeClock(t), L"14:07:09");
}

// Midnight and noon are the edges: hour 0 reads AM 12, hour 12 reads PM 12 and hour 13 becomes PM
// 01. Every field is zero-padded, the year to four digits (999 gives 0999).
TEST(ClockText, TwelveHourMarkerAndTwentyFourHourClockAroundTheDay) {
    struct Case {
        ClockTime time;
        std::wstring_view textLine;  // with an empty user text
        std::wstring_view searchClock;
    };
    const Case cases[] = {
        {{2009, 3, 5, 0, 0, 0}, L"2009年03月05日 AM 12时00分00秒", L"00:00:00"},
        {{2009, 3, 5, 0, 30, 5}, L"2009年03月05日 AM 12时30分05秒", L"00:30:05"},
        {{2009, 3, 5, 1, 2, 3}, L"2009年03月05日 AM 01时02分03秒", L"01:02:03"},
        {{2009, 3, 5, 9, 59, 0}, L"2009年03月05日 AM 09时59分00秒", L"09:59:00"},
        {{2009, 3, 5, 11, 59, 59}, L"2009年03月05日 AM 11时59分59秒", L"11:59:59"},
        {{2009, 3, 5, 12, 0, 0}, L"2009年03月05日 PM 12时00分00秒", L"12:00:00"},
        {{2009, 3, 5, 12, 59, 59}, L"2009年03月05日 PM 12时59分59秒", L"12:59:59"},
        {{2009, 3, 5, 13, 0, 0}, L"2009年03月05日 PM 01时00分00秒", L"13:00:00"},
        {{2009, 3, 5, 22, 10, 10}, L"2009年03月05日 PM 10时10分10秒", L"22:10:10"},
        {{2009, 3, 5, 23, 59, 59}, L"2009年03月05日 PM 11时59分59秒", L"23:59:59"},
        {{1999, 12, 31, 23, 59, 59}, L"1999年12月31日 PM 11时59分59秒", L"23:59:59"},
        {{2024, 1, 1, 0, 0, 1}, L"2024年01月01日 AM 12时00分01秒", L"00:00:01"},
        {{2024, 10, 10, 10, 10, 10}, L"2024年10月10日 AM 10时10分10秒", L"10:10:10"},
        {{999, 2, 9, 8, 7, 6}, L"0999年02月09日 AM 08时07分06秒", L"08:07:06"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextModeLine(L"", c.time), c.textLine);
        EXPECT_EQ(SearchModeClock(c.time), c.searchClock);
    }
}

TEST(ClockText, UserTextIsPrintedUnchangedDirectlyBeforeTheYear) {
    const ClockTime t{2009, 3, 5, 14, 7, 9};
    constexpr std::wstring_view kTail = L"2009年03月05日 PM 02时07分09秒";
    const std::wstring texts[] = {L"",
                                  L"你好",
                                  L"abc 123 ",
                                  L"  ",
                                  L"年月日 AM PM",
                                  L"%s %d {0}",
                                  L"\U0001F600",
                                  std::wstring(300, L'长')};
    // The user's text is put in front exactly as given: it is not trimmed, % and braces are not
    // treated as formatting, and a surrogate pair or a 300-character text is kept whole.
    for (const std::wstring& text : texts) {
        EXPECT_EQ(TextModeLine(text, t), text + std::wstring(kTail));
    }
}

}  // namespace
