/*
 * Tests how the start-up argument text becomes a category id, and how a window show number is
 * filtered. FirstCategoryId reads the leading number as LeadingNumber does, adds 9, and rounds
 * half to even into a 32-bit id, giving nullopt when the result does not fit. CategoryOfId maps an
 * id back to a category within a catalogue of a given size. Further tests pin LeadingNumber,
 * RoundHalfEvenToInt32, LaunchWindowStyle, the numbers ShowStyle carries, and the restart switch.
 */
#include "core/StartArgument.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using core::FirstCategoryId;
using core::LaunchWindowStyle;
using core::RoundHalfEvenToInt32;
using core::ShowStyle;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(StartArgument, FirstCategoryIdFromTheArgumentText) {
    struct Case {
        std::wstring arguments;
        std::optional<std::int32_t> id;
    };
    // An empty text counts as 1 and gives 10, while text with no leading number reads as 0 and
    // gives 9. The 9 is added before rounding, so "2.5" becomes 11.5 and goes to 12, and "-0.5"
    // becomes 8.5 and goes to 8.
    const Case cases[] = {
        {L"", 10},  // no argument: category 1
        {L"2", 11},
        {L"3", 12},
        {L"2.5", 12},  // 11.5 goes to the even 12
        {L"1.5", 10},  // 10.5 goes to the even 10
        {L"0.5", 10},  // 9.5 -> 10
        {L"0.49", 9},
        {L"2.51", 12},
        {L"abc", 9},
        {L"0", 9},
        {L" ", 9},
        {L"-", 9},
        {L".", 9},
        {L"--1", 9},
        {L"+-1", 9},
        {L"  3", 12},
        {L"\t3", 12},
        {L"3abc", 12},
        {L"3 4", 12},
        {L"3.7.9", 13},
        {L"1,5", 10},  // a comma is no decimal point
        {L"1e3", 10},
        {L"+4", 13},
        {L".5", 10},
        {L"5.", 14},
        {L"-1", 8},
        {L"-9", 0},
        {L"-10", -1},
        {L"-0.5", 8},  // 8.5 -> 8
        {L"-1.5", 8},  // 7.5 -> 8
        {L"000000000000000000000000000000000000002", 11},
        {L"2.500000000000000000000000000000000000000", 12},
        {L"2147483638", kMax},
        {L"2147483638.4", kMax},
        {L"2147483638.5", std::nullopt},  // 2147483647.5 rounds to the even 2147483648
        {L"2147483639", std::nullopt},
        {L"99999999999", std::nullopt},
        {L"-2147483657", kMin},
        {L"-2147483657.5", kMin},  // -2147483648.5 rounds to the even -2147483648
        {L"-2147483657.6", std::nullopt},
        {L"-2147483658", std::nullopt},
        {L"1" + std::wstring(400, L'0'), std::nullopt},  // beyond any double
        {L"-1" + std::wstring(400, L'0'), std::nullopt},
        {L"0." + std::wstring(400, L'0') + L"1", 9},  // below any double
        {L"-0." + std::wstring(400, L'0') + L"1", 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstCategoryId(c.arguments), c.id) << "arguments: \"" << c.arguments << "\"";
    }
}

TEST(StartArgument, CategoryOfIdKeepsToTheCatalogue) {
    constexpr std::int64_t kWideMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kWideMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t id;
        int count;
        std::optional<int> category;
    };
    // The category is the id minus 9, and it is kept only when it lies from 1 to count. Ids are
    // 64-bit, so an id one past the 32-bit range gives nullopt, and kMax with a count of kMax
    // gives kMax - 9.
    const Case cases[] = {
        {10, 3, 1},             // the first category
        {12, 3, 3},             // the last
        {13, 3, std::nullopt},  // one past the catalogue
        {9, 3, std::nullopt},   // category 0 holds no entries
        {1, 3, std::nullopt},   // the fixed entries
        {3, 3, std::nullopt},
        {0, 3, std::nullopt},
        {-1, 3, std::nullopt},
        {10, 0, std::nullopt},  // no catalogue
        {10, -1, std::nullopt},
        {1009, 1000, 1000},                            // the largest catalogue
        {std::int64_t{kMax} + 1, 1000, std::nullopt},  // a command-line identifier plus one
        {std::int64_t{kMin} - 1, 1000, std::nullopt},
        {kWideMax, kMax, std::nullopt},
        {kWideMin, kMax, std::nullopt},
        {std::int64_t{kMax}, kMax, kMax - 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", count " << c.count);
        EXPECT_EQ(core::CategoryOfId(c.id, c.count), c.category);
    }
}

TEST(StartArgument, LeadingNumberReadsBlanksSignDigitsAndFraction) {
    struct Case {
        std::wstring_view text;
        double value;
    };
    // LeadingNumber skips leading blanks and takes one optional sign, digits and at most one
    // fraction. It stops at the first other character, and text with no number reads as 0.
    const Case cases[] = {
        {L"", 0.0},           {L"abc", 0.0},   {L" 12.25xyz", 12.25}, {L"-3.5", -3.5},  {L"+7", 7.0},
        {L"\t 0.125", 0.125}, {L"1.5.5", 1.5}, {L"4 2", 4.0},         {L"-.25", -0.25}, {L"x1", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::LeadingNumber(c.text), c.value) << std::wstring(c.text);
    }
}

TEST(StartArgument, RoundHalfEvenToInt32) {
    struct Case {
        double value;
        std::optional<std::int32_t> rounded;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Ties go to the even neighbour on both sides of zero, and the largest double below one half
    // still gives 0. Results outside the 32-bit range, infinities and NaN give nullopt, while
    // -2147483648.5 goes to the even kMin and is kept.
    const Case cases[] = {
        {0.0, 0},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {-3.5, -4},
        {0.49999999999999994, 0},
        {0.5000000000000001, 1},
        {1.4, 1},
        {-1.4, -1},
        {-1.6, -2},
        {2147483647.0, kMax},
        {2147483647.49, kMax},
        {2147483646.5, 2147483646},
        {2147483647.5, std::nullopt},
        {2147483648.0, std::nullopt},
        {-2147483648.0, kMin},
        {-2147483648.5, kMin},
        {-2147483648.51, std::nullopt},
        {-2147483649.0, std::nullopt},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEvenToInt32(c.value), c.rounded) << "value " << c.value;
    }
}

TEST(StartArgument, LaunchWindowStyleKeepsOnlyTheDefinedShowStyles) {
    struct Case {
        int dtool;
        ShowStyle style;
    };
    // Only 1, 2, 3, 4 and 6 pass through; 0, 5 and every other value, the int limits included,
    // become Normal.
    const Case cases[] = {
        {1, ShowStyle::Normal},
        {2, ShowStyle::Minimized},
        {3, ShowStyle::Maximized},
        {4, ShowStyle::NormalNoActivate},
        {6, ShowStyle::MinimizedNoActivate},
        {0, ShowStyle::Normal},  // hidden would start programs invisibly
        {5, ShowStyle::Normal},
        {7, ShowStyle::Normal},
        {-3, ShowStyle::Normal},
        {-1, ShowStyle::Normal},
        {10, ShowStyle::Normal},
        {INT_MIN, ShowStyle::Normal},
        {INT_MAX, ShowStyle::Normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LaunchWindowStyle(c.dtool), c.style) << "dtool " << c.dtool;
    }
}

TEST(StartArgument, ShowStylesCarryTheShellNumbers) {
    // The launcher hands these numbers straight to process start-up.
    EXPECT_EQ(static_cast<int>(ShowStyle::Hidden), 0);
    // Each accepted number comes back unchanged when its style is cast to int.
    for (const int n : {1, 2, 3, 4, 6}) {
        EXPECT_EQ(static_cast<int>(LaunchWindowStyle(n)), n);
    }
}

}  // namespace

// The switch matches case-insensitively only as a whole blank-separated word that begins with the
// slash. "/restarted", "x/restart" and a bare "restart" do not count.
TEST(StartArgument, TheRestartSwitchIsAWordOfItsOwn) {
    const struct {
        const wchar_t* arguments;
        bool restart;
    } cases[] = {
        {L"3 /restart", true}, {L"/RESTART", true}, {L"\t/Restart  2", true}, {L"", false},
        {L"3", false},         {L"/restarted", false}, {L"x/restart", false}, {L"restart", false},
    };
    for (const auto& c : cases) EXPECT_EQ(core::HasRestartSwitch(c.arguments), c.restart) << c.arguments;
    // The category still leads: the switch does not change which one shows.
    EXPECT_EQ(core::FirstCategoryId(L"3 /restart"), core::kCategoryIdBase + 3);
}
