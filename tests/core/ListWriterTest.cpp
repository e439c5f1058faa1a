/*
 * Checks that the editing side of core writes lists the reading side reads back as meant. RunList
 * edits the button lines of a run text in place. Catalogue holds a category list together with one
 * run text per category. Both must return their text byte for byte when nothing was edited.
 * Storable-field checks keep separators out of edited fields, and results are read again with
 * LaunchEntries, CategoryCount and CategoryAt.
 */
#include "core/ListWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::Catalogue;
using core::CatalogueProblem;
using core::CategoryField;
using core::RunField;
using core::RunList;

// The texts of odd but valid run files: each must come back byte for byte.
const std::wstring_view kRunTexts[] = {
    L"",
    L"\r\n",
    L"1=记事本|notepad.ico||C:\\Windows\\notepad.exe||打开记事本",
    L"1=a|b|c|d|e|f\r\n",
    L"a\nb\r\n\r\nx=|||\r\n",
    L"k=a|b|c|d|e|f|g|h\r\nno value line\r\n=\r\n==\r\nk=a=b=c",
    L" 1 = spaced | x |\r\n",
};

// Builds count lines of the form "<prefix><i>=c<i>|", joined with JoinLines. Each line has caption
// c<i>, so LaunchEntries shows it.
std::wstring Lines(int count, const std::wstring& prefix) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(prefix + std::to_wstring(i) + L"=c" + std::to_wstring(i) + L"|");
    return core::JoinLines(lines);
}

// JoinLines puts CR LF between lines and none after the last. It therefore undoes SplitLines
// exactly, even for empty text, a lone CR LF, or line feeds inside a line.
TEST(ListWriter, JoinLinesUndoesSplitLines) {
    for (const std::wstring_view text : kRunTexts) {
        std::vector<std::wstring> lines;
        for (const auto line : core::SplitLines(text)) lines.emplace_back(line);
        EXPECT_EQ(core::JoinLines(lines), text);
    }
}

// WithRunField rewrites one field of the value and keeps the key, field 2, the fields after the
// sixth, and any text from a second equals sign on. A line without an equals sign is replaced by a
// fresh line with the key given last, "9" here.
TEST(ListWriter, WithRunFieldKeepsWhatItDoesNotEdit) {
    struct Case {
        std::wstring_view line;
        RunField field;
        std::wstring_view value;
        std::wstring_view expected;
    };
    // In "1=a|b||p|x=y|tip" the value is "a|b||p|x", which has five fields. A sixth, empty field
    // is added before the kept "=y|tip".
    const Case cases[] = {
        // key, field 2 and the fields after the sixth stay
        {L"k7=a|b|keep|d|e|f|x|y", RunField::kCaption, L"新", L"k7=新|b|keep|d|e|f|x|y"},
        {L"k7=a|b|keep|d|e|f|x|y", RunField::kTooltip, L"T", L"k7=a|b|keep|d|e|T|x|y"},
        // short values are padded to the six fields
        {L"1=a|b", RunField::kPath, L"C:\\p.exe", L"1=a|b||C:\\p.exe||"},
        {L"1=", RunField::kCaption, L"x", L"1=x|||||"},
        // text from a second "=" is outside the value and stays behind it
        {L"1=a|b||p|x=y|tip", RunField::kCaption, L"z", L"1=z|b||p|x|=y|tip"},
        // a line without "=" has no value: it gets the new key
        {L"", RunField::kCaption, L"x", L"9=x|||||"},
        {L"junk", RunField::kArguments, L"-v", L"9=||||-v|"},
        // blanks are part of keys and fields
        {L" 1 = a |b", RunField::kImage, L" i ", L" 1 = a | i ||||"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::WithRunField(c.line, c.field, c.value, L"9"), c.expected) << std::wstring(c.line);
    }
}

// A run field may hold no bar and no equals sign, since either would shift the later fields or end
// the value. A category field may hold an equals sign. Neither may hold CR or LF. The Storable
// forms drop the refused characters, while RunList refuses the edit and leaves its text as it was.
TEST(ListWriter, FieldsRefuseSeparatorsAndLineEnds) {
    struct Case {
        std::wstring_view text;
        bool run;
        bool category;
    };
    const Case cases[] = {
        {L"普通 text", true, true}, {L"", true, true},       {L"a|b", false, false},  {L"a=b", false, true},
        {L"a\r\nb", false, false},  {L"a\nb", false, false}, {L"a\rb", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::IsStorableRunField(c.text), c.run) << std::wstring(c.text);
        EXPECT_EQ(core::IsStorableCategoryField(c.text), c.category) << std::wstring(c.text);
    }
    EXPECT_EQ(core::StorableRunField(L"a|b=c\r\nd"), L"abcd");
    EXPECT_EQ(core::StorableCategoryField(L"a|b=c\r\nd"), L"ab=cd");

    RunList list(L"1=a|||p||");
    EXPECT_FALSE(list.SetField(0, RunField::kArguments, L"x|y"));
    EXPECT_FALSE(list.SetField(0, RunField::kArguments, L"x=y"));
    // Buttons are numbered 0 to 23, so 24 and -1 are refused, as is an empty caption, which would
    // give a hidden line.
    EXPECT_FALSE(list.SetField(24, RunField::kCaption, L"x"));
    EXPECT_FALSE(list.SetField(-1, RunField::kCaption, L"x"));
    EXPECT_FALSE(list.AddEntry(L"a|b"));
    EXPECT_FALSE(list.AddEntry(L""));
    EXPECT_EQ(list.Text(), L"1=a|||p||");
}

// Keeps odd content as is: bare line feeds, lines without a value, extra fields, and the six lines
// past the buttons in a 30-line list.
TEST(ListWriter, UntouchedRunListGivesItsTextBack) {
    for (const std::wstring_view text : kRunTexts) EXPECT_EQ(RunList(text).Text(), text);
    const std::wstring long_list = Lines(30, L"k");
    EXPECT_EQ(RunList(long_list).Text(), long_list);
}

TEST(ListWriter, EditedRunListReadsBackByTheShellsRules) {
    RunList list(
        L"1=记事本|notepad.ico|f2|C:\\Windows\\notepad.exe||旧提示|extra\r\nhidden\r\n3=计算器|calc.ico||"
        L"calc.exe||");
    ASSERT_TRUE(list.SetField(0, RunField::kTooltip, L"新提示"));
    ASSERT_TRUE(list.SetField(0, RunField::kArguments, L"/a b.txt"));
    ASSERT_TRUE(list.SetField(5, RunField::kCaption, L"第六个"));
    ASSERT_TRUE(list.SetField(5, RunField::kPath, L"D:\\新 建\\x.exe"));

    EXPECT_EQ(list.Text(),
              L"1=记事本|notepad.ico|f2|C:\\Windows\\notepad.exe|/a b.txt|新提示|extra\r\nhidden\r\n"
              L"3=计算器|calc.ico||calc.exe||\r\n\r\n\r\n6=第六个|||D:\\新 建\\x.exe||");
    // Reading back with LaunchEntries checks the result as the reader sees it: the "hidden" line
    // and the padding lines give empty slots.
    const auto entries = core::LaunchEntries(list.Text());
    ASSERT_TRUE(entries[0]);
    EXPECT_EQ(entries[0]->caption, L"记事本");
    EXPECT_EQ(entries[0]->CommandLine(), L"C:\\Windows\\notepad.exe  /a b.txt");
    EXPECT_EQ(entries[0]->tooltip, L"新提示");
    EXPECT_FALSE(entries[1]);
    ASSERT_TRUE(entries[2]);
    EXPECT_EQ(entries[2]->caption, L"计算器");
    EXPECT_FALSE(entries[3]);
    EXPECT_FALSE(entries[4]);
    ASSERT_TRUE(entries[5]);
    EXPECT_EQ(entries[5]->caption, L"第六个");
    EXPECT_EQ(entries[5]->path, L"D:\\新 建\\x.exe");
    EXPECT_EQ(list.FieldText(0, RunField::kArguments), L"/a b.txt");
}

TEST(ListWriter, LinesAfterTheButtonsStayWhereTheyAre) {
    const std::wstring text = Lines(30, L"k");
    RunList list(text);
    ASSERT_TRUE(list.SetField(23, RunField::kCaption, L"last"));
    list.Swap(0, 23);
    list.Clear(1);
    const std::wstring saved = list.Text();
    const auto lines = core::SplitLines(saved);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0], L"k23=last|||||");
    EXPECT_EQ(lines[1], L"k1=");
    EXPECT_EQ(lines[23], L"k0=c0|");
    for (int i = 24; i < 30; ++i) {
        EXPECT_EQ(lines[i], L"k" + std::to_wstring(i) + L"=c" + std::to_wstring(i) + L"|");
    }
    EXPECT_FALSE(list.Entry(1));
    EXPECT_FALSE(list.Entry(24));  // the shell never shows line 24 on
}

TEST(ListWriter, AddEntryTakesTheFirstFreeButtonAndStartsItEmpty) {
    RunList list(L"1=a|||||\r\n2=|old.ico||old.exe|-x|old tip|more\r\n3=c|||||");
    ASSERT_EQ(list.AddEntry(L"新"), 1);
    EXPECT_EQ(list.Text(), L"1=a|||||\r\n2=新|||||\r\n3=c|||||");
    EXPECT_EQ(list.AddEntry(L"d"), 3);

    RunList full(Lines(24, L""));
    EXPECT_FALSE(full.AddEntry(L"x"));
    full.Clear(7);
    EXPECT_EQ(full.AddEntry(L"x"), 7);
}

// Swapping with a button past the end first pads the text with empty lines, then moves the line
// whole, arguments included.
TEST(ListWriter, SwapMovesWholeLinesAndPadsShortLists) {
    RunList list(L"k1=a|i||p|args|tip");
    list.Swap(0, 2);
    EXPECT_EQ(list.Text(), L"\r\n\r\nk1=a|i||p|args|tip");
    EXPECT_FALSE(list.Entry(0));
    ASSERT_TRUE(list.Entry(2));
    EXPECT_EQ(list.Entry(2)->arguments, L"args");
}

// StatedCount returns no count and names the problem for any first line that is not a plain count
// of at most 1000, where CategoryCount would quietly give 0 or clamp. A leading byte-order mark
// also fails. Parse fails exactly when StatedCount does, and an accepted count must equal what
// CategoryCount reads.
TEST(ListWriter, CategoryCountMustSayWhatTheShellReads) {
    struct Case {
        std::wstring_view text;
        std::optional<int> count;
        CatalogueProblem problem;
    };
    const Case cases[] = {
        {L"", 0, CatalogueProblem::kNone},
        {L"0", 0, CatalogueProblem::kNone},
        {L"2\r\na|b\r\nc|d", 2, CatalogueProblem::kNone},
        {L"+3", 3, CatalogueProblem::kNone},
        {L"007", 7, CatalogueProblem::kNone},
        {L"1000", 1000, CatalogueProblem::kNone},
        {L"1001", std::nullopt, CatalogueProblem::kCountTooLarge},
        {L"99999999999999999999", std::nullopt, CatalogueProblem::kCountTooLarge},
        {L"-1", std::nullopt, CatalogueProblem::kCountNotNumber},
        {L"abc", std::nullopt, CatalogueProblem::kCountNotNumber},
        {L" 2", std::nullopt, CatalogueProblem::kCountNotNumber},
        {L"2\n", std::nullopt, CatalogueProblem::kCountNotNumber},
        {L"\r\n2", std::nullopt, CatalogueProblem::kCountNotNumber},
        {L"+", std::nullopt, CatalogueProblem::kCountNotNumber},
        {L"\xFEFF"
         L"2",
         std::nullopt, CatalogueProblem::kCountNotNumber},
    };
    for (const Case& c : cases) {
        CatalogueProblem problem = CatalogueProblem::kNone;
        EXPECT_EQ(Catalogue::StatedCount(c.text, &problem), c.count) << std::wstring(c.text);
        EXPECT_EQ(problem, c.problem) << std::wstring(c.text);
        EXPECT_EQ(Catalogue::Parse(c.text, {}, nullptr).has_value(), c.count.has_value());
        if (c.count) {
            EXPECT_EQ(*c.count, core::CategoryCount(core::SplitLines(c.text).front()));
        }
    }
}

// The text comes back unchanged even when the count promises more lines than exist, has a plus
// sign, or is followed by extra fields, lines or a trailing CR LF. Each category keeps the run
// text given for it, in order.
TEST(ListWriter, UntouchedCatalogueGivesItsTextsBack) {
    const std::wstring_view texts[] = {
        L"",
        L"0",
        L"2\r\n工具|tools.ico\r\n游戏|games.ico",
        L"3\r\nonly one|x",
        L"+1\r\na|b|c|d\r\nextra line\r\n",
        L"1\r\n",
    };
    for (const std::wstring_view text : texts) {
        const std::vector<std::wstring> runs = {L"1=a|||||\r\n", L"", L"x"};
        const auto catalogue = Catalogue::Parse(text, runs, nullptr);
        ASSERT_TRUE(catalogue) << std::wstring(text);
        EXPECT_EQ(catalogue->ItemListText(), text);
        for (int i = 0; i < catalogue->Count(); ++i) EXPECT_EQ(catalogue->Run(i).Text(), runs[i]);
    }
}

// The count line is rewritten only when the number of categories changes. Swapping categories
// swaps their run texts, a new category starts with an empty run text, and the trailing
// non-category line stays last.
TEST(ListWriter, CategoryEditsReadBackByTheShellsRules) {
    auto catalogue = *Catalogue::Parse(L"+2\r\n工具|tools.ico|x|y\r\n游戏|games.ico\r\nnot a category\r\n",
                                       {L"1=t|||||", L"1=g|||||"}, nullptr);
    ASSERT_TRUE(catalogue.SetCategoryField(0, CategoryField::kCaption, L"常用工具"));
    // The count is unchanged, so its line stays as written.
    EXPECT_EQ(catalogue.ItemListText(),
              L"+2\r\n常用工具|tools.ico|x|y\r\n游戏|games.ico\r\nnot a category\r\n");

    ASSERT_TRUE(catalogue.AddCategory(L"网络"));
    ASSERT_TRUE(catalogue.SetCategoryField(2, CategoryField::kPicture, L"net.ico"));
    catalogue.SwapCategories(0, 1);
    const std::wstring text = catalogue.ItemListText();
    EXPECT_EQ(text, L"3\r\n游戏|games.ico\r\n常用工具|tools.ico|x|y\r\n网络|net.ico\r\nnot a category\r\n");
    EXPECT_EQ(core::CategoryCount(core::SplitLines(text).front()), 3);
    EXPECT_EQ(core::CategoryAt(text, 1).caption, L"游戏");
    EXPECT_EQ(core::CategoryAt(text, 3).picture, L"net.ico");
    EXPECT_EQ(catalogue.Run(0).Text(), L"1=g|||||");
    EXPECT_EQ(catalogue.Run(1).Text(), L"1=t|||||");
    EXPECT_EQ(catalogue.Run(2).Text(), L"");

    // Back at two categories: the count line is the one read.
    catalogue.RemoveCategory(0);
    EXPECT_EQ(catalogue.ItemListText(),
              L"+2\r\n常用工具|tools.ico|x|y\r\n网络|net.ico\r\nnot a category\r\n");
    EXPECT_EQ(catalogue.Run(0).Text(), L"1=t|||||");

    EXPECT_FALSE(catalogue.SetCategoryField(0, CategoryField::kCaption, L"a|b"));
    EXPECT_FALSE(catalogue.AddCategory(L"a\r\nb"));
    EXPECT_TRUE(catalogue.SetCategoryField(0, CategoryField::kCaption, L"a=b"));
}

// Count 3 with one category line: category 2 reads as empty. Editing it writes an empty line for
// category 1 first, and the empty picture still gets its bar.
TEST(ListWriter, CategoriesWithoutTheirOwnLineGetOneWhenTheListChanges) {
    auto catalogue = *Catalogue::Parse(L"3\r\nA|a.ico", {}, nullptr);
    ASSERT_EQ(catalogue.Count(), 3);
    EXPECT_EQ(catalogue.Category(2).caption, L"");
    ASSERT_TRUE(catalogue.SetCategoryField(2, CategoryField::kCaption, L"C"));
    EXPECT_EQ(catalogue.ItemListText(), L"3\r\nA|a.ico\r\n\r\nC|");
}

// The limit is 1000 categories, the largest count StatedCount accepts. Removing one makes room,
// and the new category goes to the end at index 999.
TEST(ListWriter, NoMoreCategoriesThanTheShellLoads) {
    auto catalogue = *Catalogue::Parse(L"1000", {}, nullptr);
    EXPECT_FALSE(catalogue.AddCategory(L"one too many"));
    catalogue.RemoveCategory(999);
    EXPECT_TRUE(catalogue.AddCategory(L"last"));
    EXPECT_EQ(catalogue.Category(999).caption, L"last");
}

}  // namespace
