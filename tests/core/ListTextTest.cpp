/*
 * Checks the text readers in core against tables of input and expected output. SplitLines, the
 * splitter shared with SplitAt, is the reference: CategoryAt and LaunchEntries take line k of its
 * result and cut it into fields with Field or the value rules of RunLineValue. Several tests build
 * their expectation from one reader and compare another. The last test, outside the anonymous
 * namespace, checks which icon names IsIconFolderName accepts as staying inside the folder.
 */
#include "core/ListText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using core::CategoryAt;
using core::CategoryCount;
using core::Field;
using core::LaunchEntries;
using core::ParseLaunchEntry;
using core::RunLineValue;
using core::SplitLines;

// SplitLines yields string views; copying them into std::wstring gives a vector that compares with
// the expected vectors of owned strings.
std::vector<std::wstring> Owned(const std::vector<std::wstring_view>& views) {
    return {views.begin(), views.end()};
}

// Only the pair CR LF ends a line, and a lone CR or LF stays inside it. There is one more line
// than there are CR LF pairs, so empty text gives one empty line and a trailing CR LF gives an
// empty last line.
TEST(ListText, SplitLinesEndsLinesAtCrLfOnly) {
    struct Case {
        std::wstring_view text;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"", {L""}},
        {L"a", {L"a"}},
        {L"a\r\nb", {L"a", L"b"}},
        {L"a\r\n", {L"a", L""}},
        {L"\r\n", {L"", L""}},
        {L"\r\n\r\n", {L"", L"", L""}},
        {L"a\nb\nc", {L"a\nb\nc"}},
        {L"a\rb", {L"a\rb"}},
        {L"a\r\r\nb", {L"a\r", L"b"}},
        {L"a\n\r\nb", {L"a\n", L"b"}},
        {L"a\r\n\nb", {L"a", L"\nb"}},
        {L"\n\r", {L"\n\r"}},
        {L" a \r\n b ", {L" a ", L" b "}},
        {L"工具|a.ico\r\n游戏|b.ico", {L"工具|a.ico", L"游戏|b.ico"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Owned(SplitLines(c.text)), c.lines) << std::wstring(c.text);
    }
}

// For every limit from zero to one past the line count, the result must be exactly the first
// min(limit, count) lines of the unlimited split.
TEST(ListText, SplitLinesWithALimitGivesTheFirstLinesOnly) {
    for (const std::wstring_view text :
         {std::wstring_view(L""), std::wstring_view(L"a"), std::wstring_view(L"a\r\nb\r\nc"),
          std::wstring_view(L"\r\n\r\n\r\n"), std::wstring_view(L"3\r\n工具|a.ico\r\n游戏\nb\r\n")}) {
        const std::vector<std::wstring> all = Owned(SplitLines(text));
        // "a\r\nb\r\nc" has three lines and is tried with limits 0 to 4. Limits 3 and 4 both give
        // all three lines.
        for (std::size_t limit = 0; limit <= all.size() + 1; ++limit) {
            const std::vector<std::wstring> expected(all.begin(),
                                                     all.begin() + static_cast<std::ptrdiff_t>(std::min(limit, all.size())));
            EXPECT_EQ(Owned(SplitLines(text, limit)), expected) << std::wstring(text) << " limit " << limit;
        }
    }
    // A text of a million lines gives only what is asked for.
    std::wstring many;
    // Three million characters. The limited call must still return exactly 1001 lines, each "x"
    // without its CR LF.
    for (int i = 0; i < 1000000; ++i) many += L"x\r\n";
    const auto first = SplitLines(many, 1001);
    ASSERT_EQ(first.size(), 1001u);
    EXPECT_EQ(first.back(), L"x");
}

// One splitter for lines and fields: every separator makes one more piece, empty pieces
// kept, and a limit keeps the first pieces.
TEST(ListText, SplitAtCutsAtEverySeparatorAndKeepsEmptyPieces) {
    struct Case {
        std::wstring_view text, separator;
        std::size_t max;
        std::vector<std::wstring_view> pieces;
    };
    // Converting -1 to size_t gives its largest value, used here as "no limit".
    const std::size_t all = static_cast<std::size_t>(-1);
    // An empty separator leaves the text whole instead of cutting between characters. A limit of 0
    // gives no pieces, not even the single empty one.
    const Case cases[] = {
        {L"a|b||c", L"|", all, {L"a", L"b", L"", L"c"}},
        {L"|", L"|", all, {L"", L""}},
        {L"", L"|", all, {L""}},
        {L"no bar", L"|", all, {L"no bar"}},
        {L"a|b|c", L"|", 2, {L"a", L"b"}},
        {L"a|b", L"|", 0, {}},
        {L"x\r\ny\nz\r\n", L"\r\n", all, {L"x", L"y\nz", L""}},
        {L"a\r\r\nb", L"\r\n", all, {L"a\r", L"b"}},
        {L"abc", L"", all, {L"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::SplitAt(c.text, c.separator, c.max), c.pieces) << "case " << (&c - cases);
    // Lines are the pieces between CR LF pairs.
    EXPECT_EQ(core::SplitLines(L"1\r\n2\n\r\n"), core::SplitAt(L"1\r\n2\n\r\n", L"\r\n"));
}

// Field counts bar-separated pieces from 0. Any index past the last piece, SIZE_MAX included,
// gives an empty view, so callers need no bounds check. Blanks and CR LF stay inside a field.
TEST(ListText, FieldsSplitAtBarWithMissingFieldsEmpty) {
    struct Case {
        std::wstring_view text;
        std::size_t index;
        std::wstring_view field;
    };
    const Case cases[] = {
        {L"a|b|c", 0, L"a"},
        {L"a|b|c", 1, L"b"},
        {L"a|b|c", 2, L"c"},
        {L"a|b|c", 3, L""},
        {L"a|b|c", SIZE_MAX, L""},
        {L"abc", 0, L"abc"},
        {L"abc", 1, L""},
        {L"", 0, L""},
        {L"", 4, L""},
        {L"|", 0, L""},
        {L"|", 1, L""},
        {L"|", 2, L""},
        {L"a||c", 1, L""},
        {L"a||c", 2, L"c"},
        {L"|x", 1, L"x"},
        {L" a | b ", 1, L" b "},
        {L"a\r\nb|c", 0, L"a\r\nb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Field(c.text, c.index), c.field) << std::wstring(c.text) << L" #" << c.index;
    }
}

// The value runs from just after the first equals sign to the second one or the end. Bars before
// the first equals sign belong to the key, so "a|b=c" gives "c". A line without an equals sign
// gives nullopt, not the empty value of "k=".
TEST(ListText, RunLineValueIsBetweenFirstAndSecondEquals) {
    struct Case {
        std::wstring_view line;
        std::optional<std::wstring_view> value;
    };
    const Case cases[] = {
        {L"k=v", L"v"},
        {L"=v", L"v"},
        {L"k=", L""},
        {L"=", L""},
        {L"k=a=b", L"a"},
        {L"k==b", L""},
        {L"k=a|b|c=d|e", L"a|b|c"},
        {L"a|b=c", L"c"},
        {L"k", std::nullopt},
        {L"", std::nullopt},
        {L"a|b|c", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunLineValue(c.line), c.value) << std::wstring(c.line);
    }
}

// Only an optional single plus sign followed by decimal digits and nothing else is read, and
// leading zeros are allowed ("007" is 7). Blanks, a line feed, a minus sign, other number forms
// and non-ASCII digits all give 0, so a malformed first line means no categories.
TEST(ListText, CategoryCountTakesOnlyAWholeDecimalNumber) {
    struct Case {
        std::wstring_view firstLine;
        int count;
    };
    const Case cases[] = {
        {L"2", 2},
        {L"1", 1},
        {L"007", 7},
        {L"+3", 3},
        {L"999", 999},
        {L"1000", 1000},
        {L"0", 0},
        {L"-0", 0},
        {L"-1", 0},
        {L"-2147483648", 0},
        {L"-99999999999999999999999", 0},
        {L"", 0},
        {L"+", 0},
        {L"-", 0},
        {L" 2", 0},
        {L"2 ", 0},
        {L"2\t", 0},
        {L"2a", 0},
        {L"a2", 0},
        {L"1.0", 0},
        {L"1e3", 0},
        {L"0x10", 0},
        {L"2|x", 0},
        {L"2\n", 0},
        {L"2\nk=a", 0},
        {L"++2", 0},
        {L"\uFF12", 0},  // a full-width digit two
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CategoryCount(c.firstLine), c.count) << std::wstring(c.firstLine);
    }
}

// "1000" reads as itself in the test above, while every larger count, however many digits it has,
// gives kMaxCategories instead of overflowing.
TEST(ListText, CategoryCountIsClampedSoACorruptCountCannotExhaustMemory) {
    const std::wstring_view cases[] = {L"1001", L"2147483647", L"2147483648", L"4294967296",
                                       L"99999999999999999999999999999999999999"};
    for (const std::wstring_view text : cases) {
        EXPECT_EQ(CategoryCount(text), core::kMaxCategories) << std::wstring(text);
    }
    EXPECT_EQ(CategoryCount(std::wstring(100000, L'9')), core::kMaxCategories);
}

TEST(ListText, CategoryAtReadsCaptionAndPictureOfLineK) {
    constexpr std::wstring_view kList = L"3\r\n工具|tools.ico|ignored\r\n办公\r\n|only.ico";
    struct Case {
        int k;
        std::wstring caption;
        std::wstring picture;
    };
    const Case cases[] = {
        {1, L"工具", L"tools.ico"},
        {2, L"办公", L""},  // no "|": the whole line is the caption
        {3, L"", L"only.ico"},
        {4, L"", L""},  // the count promises more lines than there are
        {1000, L"", L""},
        {0, L"", L""},  // the count line is no category
        {-1, L"", L""},
        {INT_MIN, L"", L""},
    };
    for (const Case& c : cases) {
        const core::CategoryLine line = CategoryAt(kList, c.k);
        EXPECT_EQ(line.caption, c.caption) << "k=" << c.k;
        EXPECT_EQ(line.picture, c.picture) << "k=" << c.k;
    }
}

TEST(ListText, CategoryAtAgreesWithTheLineSplitter) {
    // CategoryAt does not stop at the stated count. In the last text the count is 1, yet k=2 must
    // still give "d" and "e".
    const std::wstring_view texts[] = {
        L"",
        L"2\r\na|b\r\n",
        L"2\r\n\r\nx|y|z\r\n\r\n",
        L"2\na|b\nc|d",  // line feeds alone: one single line
        L"1\r\na\nb|c\r\nd|e",
    };
    for (const std::wstring_view text : texts) {
        const auto lines = SplitLines(text);
        // k runs one past the last line so that missing lines are checked too. An index past the
        // end is compared against an empty line.
        for (int k = 1; k < static_cast<int>(lines.size()) + 2; ++k) {
            const auto index = static_cast<std::size_t>(k);
            const std::wstring_view line = index < lines.size() ? lines[index] : std::wstring_view{};
            const core::CategoryLine got = CategoryAt(text, k);
            EXPECT_EQ(got.caption, Field(line, 0)) << "k=" << k;
            EXPECT_EQ(got.picture, Field(line, 1)) << "k=" << k;
        }
    }
}

// With bare line feeds the whole text is one line, and its trailing text after the digit makes
// CategoryCount give 0. There is also no second line for CategoryAt to read.
TEST(ListText, ListSavedWithLineFeedsAloneHasNoCategories) {
    constexpr std::wstring_view kList = L"2\na|a.ico\nb|b.ico";
    EXPECT_EQ(CategoryCount(SplitLines(kList).front()), 0);
    EXPECT_EQ(CategoryAt(kList, 1).caption, L"");
}

struct EntryCase {
    std::wstring_view line;
    bool shown;
    std::wstring caption, image, path, arguments, tooltip;
};

// The value is split at bars. Field 2 is skipped, fields 0, 1, 3, 4 and 5 become caption, image,
// path, arguments and tooltip, and later fields are dropped. An entry exists only when field 0 is
// non-empty; a blank counts as non-empty, while "k=", "k==cap" and lines without an equals sign
// give nullopt.
TEST(ListText, ParseLaunchEntryTakesFieldsZeroOneThreeFourFive) {
    const EntryCase cases[] = {
        {L"k=记事本|n.ico|skip|C:\\Windows\\notepad.exe|a.txt|编辑文本", true, L"记事本", L"n.ico",
         L"C:\\Windows\\notepad.exe", L"a.txt", L"编辑文本"},
        {L"=cap", true, L"cap", L"", L"", L"", L""},
        {L"k=cap|img", true, L"cap", L"img", L"", L"", L""},
        {L"k=cap|img|x|p|a|t|extra|more", true, L"cap", L"img", L"p", L"a", L"t"},
        // An "=" in the arguments cuts them and everything after.
        {L"k=cap|img|x|p.exe|/opt=1|tip", true, L"cap", L"img", L"p.exe", L"/opt", L""},
        {L"k=cap=rest|img", true, L"cap", L"", L"", L"", L""},
        // The key is never read, even when it holds bars.
        {L"a|b|c=cap|img", true, L"cap", L"img", L"", L"", L""},
        {L"k= |img", true, L" ", L"img", L"", L"", L""},
        {L"k=|img|x|p|a|t", false},
        {L"k=", false},
        {L"k==cap", false},
        {L"cap|img|x|p|a|t", false},
        {L"", false},
    };
    for (const EntryCase& c : cases) {
        const auto entry = ParseLaunchEntry(c.line);
        ASSERT_EQ(entry.has_value(), c.shown) << std::wstring(c.line);
        if (!entry)
            continue;
        EXPECT_EQ(entry->caption, c.caption) << std::wstring(c.line);
        EXPECT_EQ(entry->image, c.image) << std::wstring(c.line);
        EXPECT_EQ(entry->path, c.path) << std::wstring(c.line);
        EXPECT_EQ(entry->arguments, c.arguments) << std::wstring(c.line);
        EXPECT_EQ(entry->tooltip, c.tooltip) << std::wstring(c.line);
    }
}

// Exactly two blanks separate path and arguments even when either is empty. The quoted form wraps
// only the path and leaves the arguments as written, their own quotes included.
TEST(ListText, CommandLinesJoinPathAndArgumentsWithTwoBlanks) {
    struct Case {
        std::wstring path, arguments, plain, quoted;
    };
    const Case cases[] = {
        {L"C:\\Windows\\notepad.exe", L"a.txt", L"C:\\Windows\\notepad.exe  a.txt",
         L"\"C:\\Windows\\notepad.exe\"  a.txt"},
        {L"p.exe", L"", L"p.exe  ", L"\"p.exe\"  "},
        {L"", L"", L"  ", L"\"\"  "},
        {L"C:\\Program Files\\x y.exe", L"-a \"b c\"", L"C:\\Program Files\\x y.exe  -a \"b c\"",
         L"\"C:\\Program Files\\x y.exe\"  -a \"b c\""},
    };
    for (const Case& c : cases) {
        core::LaunchEntry entry;
        entry.caption = L"cap";
        entry.path = c.path;
        entry.arguments = c.arguments;
        EXPECT_EQ(entry.CommandLine(), c.plain);
        EXPECT_EQ(entry.QuotedCommandLine(), c.quoted);
    }
}

// With only a caption and an icon, the command line is just the two blanks, so a non-empty command
// line does not show there is anything to run.
TEST(ListText, ParsedEntryWithCaptionAndIconOnlyHasCommandOfTwoBlanks) {
    const auto entry = ParseLaunchEntry(L"1=只有图标|i.ico");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->CommandLine(), L"  ");
    EXPECT_EQ(entry->tooltip, L"");
}

// Line i has key k<i>, caption cap<i> and all six fields, so each such line yields a shown entry.
std::wstring RunLine(int i) {
    return L"k" + std::to_wstring(i) + L"=cap" + std::to_wstring(i) + L"|i.ico|x|p|a|t";
}

TEST(ListText, LaunchEntriesGivesTwentyFourSlotsAndIgnoresLaterLines) {
    std::wstring text;
    for (int i = 0; i < 30; ++i) text += RunLine(i) + L"\r\n";
    const auto entries = LaunchEntries(text);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(core::kButtonCount));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_TRUE(entries[i].has_value()) << i;
        EXPECT_EQ(entries[i]->caption, L"cap" + std::to_wstring(i));
    }
}

// A missing line, an empty one, one without an equals sign, or one with an empty caption hides its
// own slot without moving later entries up.
TEST(ListText, LaunchEntriesHidesMissingEmptyAndCaptionlessLines) {
    struct Case {
        std::wstring_view text;
        std::vector<std::wstring> captions;  // the shown slots from 0 on; "" for hidden
    };
    const Case cases[] = {
        {L"", {}},
        {L"k=a", {L"a"}},
        {L"k=a\r\n", {L"a", L""}},
        {L"k=a\r\nk=b\r\nk=c", {L"a", L"b", L"c"}},
        {L"k=a\r\n\r\nk=c", {L"a", L"", L"c"}},
        {L"k=a\r\nno equals\r\nk=|img|x|p\r\nk=d", {L"a", L"", L"", L"d"}},
        // Line feeds alone do not end lines: one entry, cut at its second "=".
        {L"k=a\nk=b\nk=c", {L"a\nk"}},
    };
    for (const Case& c : cases) {
        const auto entries = LaunchEntries(c.text);
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(core::kButtonCount));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::wstring expected = i < c.captions.size() ? c.captions[i] : L"";
            if (expected.empty()) {
                EXPECT_FALSE(entries[i].has_value()) << "slot " << i << " of " << std::wstring(c.text);
            } else {
                ASSERT_TRUE(entries[i].has_value()) << "slot " << i << " of " << std::wstring(c.text);
                EXPECT_EQ(entries[i]->caption, expected);
            }
        }
    }
}

// The value of "k=a|b\nk=c|d" is "a|b\nk", so the rest of the text is lost and slot 1 stays empty.
TEST(ListText, LaunchEntriesOfALineFeedOnlyFileKeepTheLineFeedInsideTheField) {
    const auto entries = LaunchEntries(L"k=a|b\nk=c|d");
    ASSERT_TRUE(entries[0].has_value());
    EXPECT_EQ(entries[0]->caption, L"a");
    EXPECT_EQ(entries[0]->image, L"b\nk");  // the value stops at the second "="
    EXPECT_FALSE(entries[1].has_value());
}

}  // namespace

// Accepted names are relative and use backslashes. Rejected: a drive, root, network or device
// prefix, a forward slash, a colon, any piece of dots alone (with or without trailing blanks), and
// any piece whose base name is a device name such as con, nul, aux, com1, lpt9 or CONOUT$, even
// with an extension, trailing blanks or a superscript digit. Names that only contain such words,
// like "console.ico", "com10.ico" or "a..b.ico", pass.
TEST(ListText, IconFolderNamesStayInTheFolder) {
    struct Case {
        const wchar_t* name;
        bool inside;
    };
    const Case cases[] = {
        {L"tools.ico", true},
        {L"记事本.ico", true},
        {L"sub\\a.ico", true},
        {L"a..b.ico", true},
        {L"console.ico", true},
        {L"com10.ico", true},
        {L"", false},
        {L"C:\\x\\y.ico", false},        // absolute
        {L"\\y.ico", false},             // rooted on the current drive
        {L"D:y.ico", false},             // drive-relative
        {L"\\\\host\\share\\y.ico", false},  // network
        {L"\\\\?\\C:\\y.ico", false},     // device namespace
        {L"..\\y.ico", false},
        {L"sub\\..\\..\\y.ico", false},
        {L"sub\\..", false},
        {L"...\\y.ico", false},           // Windows trims it to ".."
        {L".. \\y.ico", false},
        {L".\\y.ico", false},
        {L"../y.ico", false},
        {L"sub/y.ico", false},
        {L"y.ico:stream", false},
        {L"con", false},
        {L"NUL.ico", false},
        {L"sub\\aux .ico", false},
        {L"com1", false},
        {L"LPT9.txt", false},
        {L"com\u00B9.ico", false},
        {L"CONOUT$", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::IsIconFolderName(c.name), c.inside) << testing::PrintToString(std::wstring(c.name));
}
