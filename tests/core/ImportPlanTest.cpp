/*
 * Checks the import helpers one at a time, each against a table of inputs and the exact result
 * expected. The helpers covered decide which file names are taken, the order names sort in, the
 * categories a folder fills, the free places items go to, which items start checked and the
 * summary text. LaunchKey builds the keys that InitialChecks compares, so the case rules tested
 * for LaunchKey also decide which items start unchecked.
 */
#include "core/ImportPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(ImportPlan, TakesShortcutsProgramsAndInternetShortcuts) {
    const struct {
        const wchar_t* name;
        bool taken;
    } cases[] = {
        {L"记事本.lnk", true}, {L"TOOL.EXE", true},  {L"主页.Url", true},     {L"a.lnk.txt", false},
        {L"readme.txt", false}, {L"desktop.ini", false}, {L".lnk", false}, {L"x.lnk ", false},
        {L"setup.msi", false},  {L"a.exe.lnk", true},
    };
    for (const auto& c : cases) EXPECT_EQ(core::IsImportableName(c.name), c.taken) << std::wstring(c.name).size();
}

TEST(ImportPlan, NamesAreInOrderWithoutRegardToCase) {
    std::vector<std::wstring> names = {L"b.lnk", L"A.lnk", L"a.lnk", L"C.exe", L"记事本.lnk", L"Ärger.lnk", L"zeta.url"};
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) { return core::NameLess(a, b); });
    // std::sort is not stable, so A.lnk can only come before a.lnk if NameLess itself breaks the
    // case tie with the capital first. Ä and 记 sort after every ASCII letter.
    const std::vector<std::wstring> expected = {L"A.lnk", L"a.lnk", L"b.lnk", L"C.exe", L"zeta.url", L"Ärger.lnk", L"记事本.lnk"};
    EXPECT_EQ(names, expected);
    // NameLess must be irreflexive, as a strict weak ordering for std::sort requires.
    EXPECT_FALSE(core::NameLess(L"a", L"a"));
}

// Each category takes up to 24 items, and the later ones get " 2", " 3" and so on. For 49 items
// that is ceil(49/24) = 3 names. With 0 items there are no categories. A '|' is removed from the
// name, and a name left empty becomes 导入.
TEST(ImportPlan, AFolderMakesACategoryFor24ItemsEach) {
    const struct {
        const wchar_t* folder;
        int count;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"附件", 0, {}},
        {L"附件", 1, {L"附件"}},
        {L"附件", 24, {L"附件"}},
        {L"附件", 25, {L"附件", L"附件 2"}},
        {L"附件", 49, {L"附件", L"附件 2", L"附件 3"}},
        {L"a|b", 3, {L"ab"}},
        {L"", 2, {L"导入"}},
        {L"|", 2, {L"导入"}},
    };
    for (const auto& c : cases) EXPECT_EQ(core::FolderCategoryNames(c.folder, c.count), c.names) << c.count;
}

// Free places are given in rising index order. The count left over after the free places run out
// becomes notFitting: 5 items with 3 free places leave 2.
TEST(ImportPlan, ItemsFillTheFreePlacesAndTheRestIsCounted) {
    std::array<bool, core::kButtonCount> taken{};
    const auto all = core::FillFreePlaces(taken, 3);
    EXPECT_EQ(all.places, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(all.notFitting, 0);

    taken.fill(true);
    taken[3] = taken[10] = taken[23] = false;
    const struct {
        int count;
        std::vector<int> places;
        int notFitting;
    } cases[] = {
        {0, {}, 0}, {1, {3}, 0}, {3, {3, 10, 23}, 0}, {5, {3, 10, 23}, 2},
    };
    for (const auto& c : cases) {
        const auto fill = core::FillFreePlaces(taken, c.count);
        EXPECT_EQ(fill.places, c.places) << c.count;
        EXPECT_EQ(fill.notFitting, c.notFitting) << c.count;
    }
    taken.fill(true);
    EXPECT_EQ(core::FillFreePlaces(taken, 4).notFitting, 4);
}

TEST(ImportPlan, TheSameProgramIsKnownWithoutRegardToCase) {
    // Both the path and the arguments compare without regard to case, and the arguments still tell
    // two keys apart.
    EXPECT_EQ(core::LaunchKey(L"C:\\Windows\\NOTEPAD.EXE", L"/A"), core::LaunchKey(L"c:\\windows\\notepad.exe", L"/a"));
    EXPECT_NE(core::LaunchKey(L"C:\\Windows\\notepad.exe", L"a.txt"), core::LaunchKey(L"C:\\Windows\\notepad.exe", L""));
    // The line between path and arguments cannot be moved.
    EXPECT_NE(core::LaunchKey(L"a b", L""), core::LaunchKey(L"a", L"b"));
    EXPECT_NE(core::LaunchKey(L"C:\\记事本.exe", L""), core::LaunchKey(L"C:\\计算器.exe", L""));
}

// An item starts unchecked if its key is in known, whatever its case, or if an earlier item in the
// same list has the same key, or if its key is empty.
TEST(ImportPlan, ItemsStartCheckedUnlessKnownListedBeforeOrNotImportable) {
    const std::set<std::wstring> known = {core::LaunchKey(L"c:\\tools\\a.exe", L"")};
    const struct {
        std::vector<std::wstring> keys;
        std::vector<bool> checks;
    } cases[] = {
        {{}, {}},
        {{core::LaunchKey(L"C:\\Tools\\A.EXE", L"")}, {false}},
        {{core::LaunchKey(L"C:\\Tools\\A.EXE", L"-x")}, {true}},
        {{core::LaunchKey(L"C:\\b.exe", L""), core::LaunchKey(L"c:\\B.exe", L""), L""}, {true, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(core::InitialChecks(c.keys, known), c.checks) << c.keys.size();
}

TEST(ImportPlan, ThePlacementNamesTheCategoryFilled) {
    using core::ImportPlacement;
    // The shown category is passed through as it is, even -1. A category per folder always gives
    // -1.
    EXPECT_EQ(core::ImportTargetCategory(ImportPlacement::kIntoShownCategory, 3), 3);
    EXPECT_EQ(core::ImportTargetCategory(ImportPlacement::kIntoShownCategory, 0), 0);
    EXPECT_EQ(core::ImportTargetCategory(ImportPlacement::kIntoShownCategory, -1), -1);
    EXPECT_EQ(core::ImportTargetCategory(ImportPlacement::kCategoryPerFolder, 3), -1);
}

// A count of zero adds no clause. The limit clause appears only when some files went over the
// limit: the last case has a limit but 0 files over it, so it has no such clause.
TEST(ImportPlan, TheSummarySaysWhatWasAddedAndWhatWasNot) {
    const struct {
        core::ImportCounts counts;
        const wchar_t* text;
    } cases[] = {
        {{0, 0, 0, 0}, L"导入了 0 项。"},
        {{12, 0, 0, 0}, L"导入了 12 项。"},
        {{3, 2, 0, 0}, L"导入了 3 项，2 项已在列表中。"},
        {{20, 0, 4, 0}, L"导入了 20 项，4 项放不下。"},
        {{1, 2, 3, 4}, L"导入了 1 项，2 项已在列表中，3 项放不下，4 项无法加入。"},
        {{5, 0, 0, 0, 2}, L"导入了 5 项，2 个名称含有系统代码页无法保存的字，已改写。"},
        {{1, 0, 0, 1, 1}, L"导入了 1 项，1 项无法加入，1 个名称含有系统代码页无法保存的字，已改写。"},
        {{5000, 0, 0, 0, 0, 17, 5000}, L"导入了 5000 项，另有 17 个文件超出一次导入 5000 个文件的上限，没有导入。"},
        {{2, 1, 0, 0, 0, 0, 5000}, L"导入了 2 项，1 项已在列表中。"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::ImportSummary(c.counts), c.text);
}

}  // namespace
