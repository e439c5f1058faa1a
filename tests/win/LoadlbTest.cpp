#include <gtest/gtest.h>

#include "AppFixture.h"
#include "startup/LoadingWindow.h"

namespace {

using testing_support::AppFixture;

class LoadlbTest : public AppFixture {
protected:
    // Runs the catalogue loader as the start-up does, recording the overall bar.
    void RunLoader() {
        RecordEffects();
        mainmod::SetProgressSink([this](int, int overall, const std::wstring& text) {
            overall_.push_back(overall);
            texts_.push_back(text);
        });
        ASSERT_TRUE(loading_.Create());
        loading_.loadlb();
    }
    controls::SidebarChildBand& Categories() {
        return *mainwindow::MainWindow::Instance().BL().Band(L"主边栏")->ChildBand(L"类别");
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
    ASSERT_EQ(mainmod::RunText.size(), 3u);
    EXPECT_EQ(mainmod::RunText[1], L"1=记事本|||x||");
    EXPECT_EQ(mainmod::RunText[2], L"1=注册表|||y||");
    auto& categories = Categories();
    ASSERT_EQ(categories.ToolCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& tool = categories.Tool(i);
        EXPECT_EQ(tool.Id(), 10 + static_cast<int>(i));
        EXPECT_EQ(tool.Caption(), i == 0 ? L"工具" : L"系统");
        EXPECT_TRUE(tool.HasPicture());
        EXPECT_EQ(tool.Member22(), 3);
        EXPECT_EQ(tool.Member24(), 7);
        EXPECT_EQ(tool.Member30(), 0);
        EXPECT_EQ(tool.Member74(), L"6");
    }
    EXPECT_TRUE(IsWindowVisible(mainwindow::MainWindow::Instance().hwnd())) << "the main window shows inside loadlb";
    EXPECT_EQ(overall_, (std::vector<int>{12, 25, 50, 68, 80, 100, 100}));
    EXPECT_EQ(texts_.back(), L"正在处理程序命令行与加载列表...");
}

TEST_F(LoadlbTest, ACountBeyondTheLinesStillAddsEntriesAndReadsTheirRunFiles) {
    WriteAnsi(L"ini\\ItemList.ini", L"3\r\n工具|missing.ico\r\n系统");
    WriteAnsi(L"ini\\run3.ini", L"1=第三|||z||");
    RunLoader();
    ASSERT_EQ(mainmod::RunText.size(), 4u);
    EXPECT_EQ(mainmod::RunText[2], L"") << "a missing run file leaves its element empty";
    EXPECT_EQ(mainmod::RunText[3], L"1=第三|||z||");
    auto& categories = Categories();
    ASSERT_EQ(categories.ToolCount(), 3u);
    EXPECT_FALSE(categories.Tool(0).HasPicture()) << "a missing picture file gives no picture";
    EXPECT_EQ(categories.Tool(1).Caption(), L"系统") << "a line without | is all caption";
    EXPECT_EQ(categories.Tool(2).Id(), 12);
    EXPECT_EQ(categories.Tool(2).Caption(), L"");
}

TEST_F(LoadlbTest, NoUsableCountMeansNoCategories) {
    for (const std::string& itemList : {std::string(), std::string("abc\r\nx|y"), std::string("2\nA|a\nB|b"),
                                        std::string("-5\r\nA|a")}) {
        SCOPED_TRACE(itemList);
        dir_.Write(L"ini\\ItemList.ini", itemList);
        RunLoader();
        EXPECT_EQ(Categories().ToolCount(), 0u);
        EXPECT_EQ(mainmod::RunText.size(), 1u);
        EXPECT_EQ(overall_.back(), 100) << "the start-up still reaches its end";
        loading_.Unload();
        mainwindow::MainWindow::DestroyForTests();
        overall_.clear();
    }
}

}  // namespace
