/*
 * These tests cover the start-up's catalogue loader. A LoadingWindow's loadlb reads ItemList.ini
 * (a count line, then one caption|picture line per category) and one runN.ini per category. From
 * them it fills the main window's 类别 band and RunText, and it reports its overall progress along
 * the way. Each test writes files into the fixture's folder, calls RunLoader, and then inspects
 * Values() and the band. Unusable counts, files over the cap and failed allocations each leave
 * only the affected parts empty, and the start-up still reaches 100.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "FailingAllocations.h"
#include "core/ListText.h"
#include "platform/CodePage.h"
#include "startup/LoadingWindow.h"

namespace {

using testing_support::AppFixture;

class LoadlbTest : public AppFixture {
protected:
    // Runs the catalogue loader as the start-up does, recording the overall bar.
    void RunLoader() {
        // The loader makes the main window itself, so any window the fixture opened is closed
        // first.
        Close();
        // The callback is set before the loader starts, so every overall step is recorded, the
        // last one included.
        values_.progress = [this](int, int overall, const std::wstring& text) {
            overall_.push_back(overall);
            texts_.push_back(text);
        };
        ASSERT_TRUE(loading_.Create(Inputs(), Recording()));
        // The window is kept in form_ so that the fixture's helpers work on it.
        form_ = loading_.loadlb();
        ASSERT_TRUE(form_);
        // HasPicture is only checked after the pictures have settled.
        ASSERT_TRUE(testing_support::SettlePictures(pictures_));
    }
    controls::SidebarChildBand& Categories() {
        return *form_->BL().Band(L"主边栏")->ChildBand(L"类别");
    }
    void WriteIcon(const std::wstring& name) {
        dir_.Write(L"icon\\" + name, DemoFileBytes("icon/tools.ico"));
    }

    startup::LoadingWindow loading_;
    std::vector<int> overall_;
    std::vector<std::wstring> texts_;
};

TEST_F(LoadlbTest, TwoCategoriesWithCaptionsPicturesAndRunFiles) {
    WriteIcon(L"a.ico");
    WriteIcon(L"b.ico");
    WriteAnsi(L"ini\\ItemList.ini", L"2\r\n工具|a.ico\r\n系统|b.ico");
    WriteAnsi(L"ini\\run1.ini", L"1=记事本|||x||");
    WriteAnsi(L"ini\\run2.ini", L"1=注册表|||y||");
    Settings(L"lbcps=7\r\n");
    RunLoader();
    // RunText has one element per category plus element 0, so category n reads from element n.
    ASSERT_EQ(form_->Values().RunText.size(), 3u);
    EXPECT_EQ(form_->Values().RunText[1], L"1=记事本|||x||");
    EXPECT_EQ(form_->Values().RunText[2], L"1=注册表|||y||");
    auto& categories = Categories();
    ASSERT_EQ(categories.ToolCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& tool = categories.Tool(i);
        // The category ids run from 10 in file order.
        EXPECT_EQ(tool.Id(), 10 + static_cast<int>(i));
        EXPECT_EQ(tool.Caption(), i == 0 ? L"工具" : L"系统");
        EXPECT_TRUE(tool.HasPicture());
        EXPECT_EQ(tool.Member22(), 3);
        EXPECT_EQ(tool.Member24(), 7);
        EXPECT_EQ(tool.Member30(), 0);
        EXPECT_EQ(tool.Member74(), L"6");
    }
    EXPECT_TRUE(IsWindowVisible(form_->hwnd())) << "the main window shows inside loadlb";
    // The overall bar ends with 100 twice.
    EXPECT_EQ(overall_, (std::vector<int>{12, 25, 50, 68, 80, 100, 100}));
    EXPECT_EQ(texts_.back(), L"正在处理程序命令行与加载列表...");
}

TEST_F(LoadlbTest, ACountBeyondTheLinesStillAddsEntriesAndReadsTheirRunFiles) {
    // The count of 3 exceeds the two lines, so a third category with id 12 and an empty caption is
    // still added, and run3.ini is read for it.
    WriteAnsi(L"ini\\ItemList.ini", L"3\r\n工具|missing.ico\r\n系统");
    WriteAnsi(L"ini\\run3.ini", L"1=第三|||z||");
    RunLoader();
    ASSERT_EQ(form_->Values().RunText.size(), 4u);
    EXPECT_EQ(form_->Values().RunText[2], L"") << "a missing run file leaves its element empty";
    EXPECT_EQ(form_->Values().RunText[3], L"1=第三|||z||");
    auto& categories = Categories();
    ASSERT_EQ(categories.ToolCount(), 3u);
    EXPECT_FALSE(categories.Tool(0).HasPicture()) << "a missing picture file gives no picture";
    EXPECT_EQ(categories.Tool(1).Caption(), L"系统") << "a line without | is all caption";
    EXPECT_EQ(categories.Tool(2).Id(), 12);
    EXPECT_EQ(categories.Tool(2).Caption(), L"");
}

TEST_F(LoadlbTest, NoUsableCountMeansNoCategories) {
    // The four inputs are an empty file, a count that is not a number, LF-only line ends and a
    // negative count.
    for (const std::string& itemList : {std::string(), std::string("abc\r\nx|y"), std::string("2\nA|a\nB|b"),
                                        std::string("-5\r\nA|a")}) {
        SCOPED_TRACE(itemList);
        dir_.Write(L"ini\\ItemList.ini", itemList);
        RunLoader();
        EXPECT_EQ(Categories().ToolCount(), 0u);
        EXPECT_EQ(form_->Values().RunText.size(), 1u);
        EXPECT_EQ(overall_.back(), 100) << "the start-up still reaches its end";
        // Each loop iteration starts over from a fresh loader and a fresh window, and overall_ is
        // cleared, so back() belongs to the current run.
        loading_.Unload();
        Close();
        overall_.clear();
    }
}

// Files beyond the cap are never taken for lists, however sound their first lines: a run
// file of 300 MB (more than the 32-bit program can hold as text) and one just over the cap
// count as missing, one of exactly the cap is read.
TEST_F(LoadlbTest, ListFilesOverTheCapCountAsMissing) {
    const std::wstring entry = L"1=记事本|||C:\\windows\\notepad.exe||\r\n";
    const std::string head = platform::ToAnsi(entry);
    WriteAnsi(L"ini\\ItemList.ini", L"3\r\n工具\r\n系统\r\n游戏");
    // 300 << 20 is 314,572,800 bytes; after the entry, the rest of the file is filled out to that
    // size.
    dir_.WriteLong(L"ini\\run1.ini", head, 300ull << 20);
    dir_.WriteLong(L"ini\\run2.ini", head, core::kMaxListFileBytes);
    dir_.WriteLong(L"ini\\run3.ini", head, core::kMaxListFileBytes + 1);
    RunLoader();
    ASSERT_EQ(form_->Values().RunText.size(), 4u);
    EXPECT_EQ(form_->Values().RunText[1], L"") << "300 MB: as if missing";
    // Every byte after the entry is 0, one character each.
    EXPECT_EQ(form_->Values().RunText[2].size(), core::kMaxListFileBytes - (head.size() - entry.size()));
    EXPECT_EQ(form_->Values().RunText[2].substr(0, entry.size()), entry) << "exactly the cap: read";
    EXPECT_EQ(form_->Values().RunText[3], L"") << "one byte over the cap: as if missing";
    EXPECT_EQ(Categories().ToolCount(), 3u);
    EXPECT_EQ(overall_.back(), 100) << "the start-up reaches its end";
}

TEST_F(LoadlbTest, AnItemListOverTheCapMeansNoCategories) {
    dir_.WriteLong(L"ini\\ItemList.ini", "2\r\nA|a.ico\r\nB|b.ico\r\n", 300ull << 20);
    WriteAnsi(L"ini\\run1.ini", L"1=记事本|||x||");
    RunLoader();
    // An item list over the cap counts as missing: no text, no categories, and run1.ini is not
    // read.
    EXPECT_EQ(form_->Values().ItemListText, L"");
    EXPECT_EQ(Categories().ToolCount(), 0u);
    EXPECT_EQ(form_->Values().RunText.size(), 1u);
    EXPECT_EQ(overall_.back(), 100) << "the start-up reaches its end";
}

// With no room in memory for a list file's bytes (3 MiB) or for its text (700 KB of bytes
// become 1.4 MB of text), the file counts as missing and start-up goes on.
TEST_F(LoadlbTest, AListFileWithoutRoomInMemoryCountsAsMissing) {
    std::wstring text = L"1=记事本|||x||\r\n";
    std::wstring large = text, larger = text;
    while (large.size() < 700000) large += L"25=填充|||x||\r\n";
    while (larger.size() < 3000000) larger += L"25=padding|||x||\r\n";
    WriteAnsi(L"ini\\ItemList.ini", L"3\r\n工具\r\n系统\r\n游戏");
    WriteAnsi(L"ini\\run1.ini", large);
    WriteAnsi(L"ini\\run2.ini", larger);
    WriteAnsi(L"ini\\run3.ini", text);
    {
        // Allocations over 1 MiB (1,048,576 bytes) fail only within this scope, so the checks
        // below can allocate freely.
        const testing_support::FailAllocationsAbove fail(1 << 20);
        RunLoader();
    }
    ASSERT_EQ(form_->Values().RunText.size(), 4u);
    EXPECT_EQ(form_->Values().RunText[1], L"");
    EXPECT_EQ(form_->Values().RunText[2], L"");
    // The small third file is still read in full.
    EXPECT_EQ(form_->Values().RunText[3], text);
    EXPECT_EQ(Categories().ToolCount(), 3u);
    EXPECT_EQ(overall_.back(), 100) << "the start-up reaches its end";
}

}  // namespace
