/*
 * Tests the main window's bottom bar in-process through AppFixture, with effects recorded rather
 * than carried out. They cover the mode and engine setters, the engine picture and address
 * template, and the clock line each Tick prints in each mode. They also check that ticks are
 * skipped while hidden and caught up by ShowMain, and the command a search hands to
 * effects.runCommand. Clock tests replace effects.now with a fixed or test-driven time so each
 * line is exact. The accessibility tests wrap the fixture in COM set-up and read the bar through
 * IAccessible and WinEvent hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccessibleTestSupport.h"
#include "AppFixture.h"
#include "skin/SkinEngine.h"
#include "core/SearchCommand.h"

namespace {

using testing_support::AppFixture;
using BottomBarTest = AppFixture;

// Gives each engine picture name the bytes of a real picture of the demo catalogue.
void WriteEnginePictures(testing_support::TempDir& dir, std::initializer_list<const wchar_t*> names) {
    // An empty read means the demo folder was not reached through Z:. The ASSERT then returns from
    // this helper only, and the calling test goes on without pictures.
    const std::string gif = AppFixture::DemoFileBytes("ini/google.gif");
    ASSERT_FALSE(gif.empty());
    for (const wchar_t* name : names) dir.Write(std::wstring(L"ini\\") + name, gif);
}

// No main.ini is written, so Load starts from defaults: mode 0, engine 0 with its template, search
// box and button hidden, timer running.
TEST_F(BottomBarTest, AFreshSettingsFileGivesTextModeAndTheFirstEngine) {
    WriteEnginePictures(dir_, {L"baidu.ico"});
    auto& bar = Load().DTool();
    EXPECT_EQ(bar.显示内容(), 0);
    EXPECT_EQ(bar.搜索引擎(), 0);
    EXPECT_EQ(bar.搜索地址(), std::wstring(*core::EngineTemplate(0)));
    EXPECT_FALSE(bar.vkTextBox1().IsVisible());
    EXPECT_FALSE(bar.submit().IsVisible());
    EXPECT_TRUE(bar.vkTimer1().Running());
}

TEST_F(BottomBarTest, ModeSetterShowsAndHidesTheSearchBox) {
    auto& bar = Load().DTool();
    RECT text, search;
    bar.显示内容(1);
    EXPECT_TRUE(bar.vkTextBox1().IsVisible());
    EXPECT_TRUE(bar.submit().IsVisible());
    EXPECT_TRUE(bar.Image1().IsVisible());
    EXPECT_TRUE(bar.YQcmd().IsVisible()) << "shown, though below the bar's visible strip";
    GetWindowRect(bar.Picture1().hwnd(), &search);
    bar.显示内容(0);
    EXPECT_FALSE(bar.vkTextBox1().IsVisible());
    EXPECT_FALSE(bar.Image1().IsVisible());
    GetWindowRect(bar.Picture1().hwnd(), &text);
    // The strip's rect is taken in mode 1 and again in mode 0, so the difference is the shift mode
    // 1 adds. 3780 twips is 2.625 inches, 252 pixels at 96 DPI.
    EXPECT_EQ(search.left - text.left, core::TwipsToPixels(3780, bar.Dpi()));

    bar.显示内容(2);  // stored, nothing else changes
    EXPECT_EQ(bar.显示内容(), 2);
    EXPECT_FALSE(bar.vkTextBox1().IsVisible());
}

TEST_F(BottomBarTest, EngineSetterTakesTemplatesAndKeepsACustomAddress) {
    WriteEnginePictures(dir_, {L"baidu.ico", L"gougou.ico", L"google.gif", L"sogou.gif", L"ZD.gif"});
    auto& bar = Load().DTool();
    EXPECT_TRUE(bar.搜索引擎(2));
    EXPECT_EQ(bar.搜索地址(), std::wstring(*core::EngineTemplate(2)));
    bar.搜索地址(L"http://example.org/?q={$url}");
    // With all five pictures written the setter succeeds. Engines 4, 5 and -1 keep a custom
    // address, while 2 and 1 below replace it with their template.
    for (int custom : {4, 5, -1}) {
        EXPECT_TRUE(bar.搜索引擎(custom));
        EXPECT_EQ(bar.搜索地址(), L"http://example.org/?q={$url}") << custom;
    }
    EXPECT_TRUE(bar.搜索引擎(1));
    EXPECT_EQ(bar.搜索地址(), std::wstring(*core::EngineTemplate(1)));
}

TEST_F(BottomBarTest, AMissingEnginePictureKeepsTheOldPicture) {
    WriteEnginePictures(dir_, {L"baidu.ico"});
    auto& bar = Load().DTool();
    ASSERT_TRUE(bar.Image1().HasPicture());
    // Only baidu.ico exists, so engine 3 has no picture. The setter returns false but still stores
    // index 3 and its template, and Image1 keeps the picture it had.
    EXPECT_FALSE(bar.搜索引擎(3));
    EXPECT_EQ(bar.搜索引擎(), 3);
    EXPECT_TRUE(bar.Image1().HasPicture());
    EXPECT_EQ(bar.搜索地址(), std::wstring(*core::EngineTemplate(3)));
}

TEST_F(BottomBarTest, ClockLinesOfBothModes) {
    auto effects = Recording();
    // Fixed at 14:07:09, so mode 0 prints the date with a 12-hour "PM 02" after the text, and mode
    // 1 prints the 24-hour time alone.
    effects.now = [] { return core::ClockTime{2009, 3, 5, 14, 7, 9}; };
    auto& bar = Open(effects).DTool();
    bar.文本信息(L"你好");
    bar.显示内容(0);
    bar.Tick();
    EXPECT_EQ(bar.Picture1().PrintedText(), L"你好2009年03月05日 PM 02时07分09秒");
    bar.文本信息(L"");
    bar.Tick();
    EXPECT_EQ(bar.Picture1().PrintedText(), L"2009年03月05日 PM 02时07分09秒") << "cleared before each line";
    bar.显示内容(1);
    bar.Tick();
    EXPECT_EQ(bar.Picture1().PrintedText(), L"14:07:09");
    bar.显示内容(2);
    bar.Tick();
    EXPECT_EQ(bar.Picture1().PrintedText(), L"14:07:09") << "other modes leave the picture as it is";
}

// Closed to the tray, the window is hidden: the clock's second draws and builds nothing,
// and the line is up to date as soon as the window shows again.
TEST_F(BottomBarTest, HiddenTheClockDrawsNothingAndCatchesUpOnShowing) {
    core::ClockTime time{2009, 3, 5, 14, 7, 9};
    int asked = 0;
    auto effects = Recording();
    // Counting calls shows whether a Tick built a line at all, not just whether the strip changed.
    effects.now = [&] {
        ++asked;
        return time;
    };
    auto& form = Open(effects);
    auto& bar = form.DTool();
    bar.显示内容(1);
    bar.Tick();
    EXPECT_EQ(bar.Picture1().PrintedText(), L"14:07:09");
    // Painting before hiding clears what the earlier Tick left, so the GetUpdateRect check below
    // sees only what the hidden ticks would leave.
    UpdateWindow(form.hwnd());
    ShowWindow(form.hwnd(), SW_HIDE);
    const int askedBefore = asked;
    for (int second = 10; second < 20; ++second) {
        time.second = second;
        bar.Tick();
    }
    EXPECT_EQ(asked, askedBefore) << "no line is built while hidden";
    EXPECT_EQ(bar.Picture1().PrintedText(), L"14:07:09") << "nor drawn";
    EXPECT_FALSE(GetUpdateRect(bar.Picture1().hwnd(), nullptr, FALSE)) << "nothing waits to be painted";

    // ShowMain must build the line itself: the last Tick before it was at second 19.
    time.second = 21;
    form.ShowMain();
    EXPECT_EQ(bar.Picture1().PrintedText(), L"14:07:21") << "current as soon as it shows";
    const int askedShown = asked;
    form.ShowMain();
    EXPECT_EQ(asked, askedShown) << "showing a shown window prints nothing more";
}

// A second of the clock, with the window shown and painted: the new line is drawn at
// once and nothing else of the window is left to repaint, in both modes.
TEST_F(BottomBarTest, ATickRedrawsNothingButTheClocksLine) {
    core::ClockTime time{2009, 3, 5, 14, 7, 9};
    auto effects = Recording();
    effects.now = [&time] { return time; };
    auto& form = Open(effects);
    form.ShowMain();
    auto& bar = form.DTool();
    for (const int mode : {1, 0}) {
        bar.显示内容(mode);
        bar.Tick();
        // Everything is painted first, so any update region found after the second Tick comes from
        // that Tick alone.
        RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The second becomes 10, then 11 in the next mode. to_wstring matches the bar's two-digit
        // field only because seconds stay at 10 or above; second 9 would be "09" on the bar but
        // "9" here.
        ++time.second;
        bar.Tick();
        EXPECT_EQ(bar.Picture1().PrintedText(), mode == 1 ? L"14:07:" + std::to_wstring(time.second)
                                                          : L"2009年03月05日 PM 02时07分" + std::to_wstring(time.second) + L"秒");
        // The top window is added by hand. EnumChildWindows walks every descendant, so each
        // window, the strip included, must have nothing pending.
        std::vector<HWND> windows{form.hwnd()};
        EnumChildWindows(
            form.hwnd(),
            [](HWND child, LPARAM all) {
                reinterpret_cast<std::vector<HWND>*>(all)->push_back(child);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&windows));
        for (HWND window : windows) {
            wchar_t name[64] = L"";
            GetClassNameW(window, name, 64);
            EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "mode " << mode << ": " << name << " waits for a paint";
        }
    }
}

TEST_F(BottomBarTest, SearchOpensTheEncodedAddressInExplorer) {
    std::vector<std::pair<std::wstring, int>> runs;
    std::vector<std::wstring> programs;
    auto effects = Recording();
    // Replaces the fixture's recorder so the application path is kept along with the line and
    // style.
    effects.runCommand = [&](const std::wstring& line, int style, const std::wstring& application) {
        runs.emplace_back(line, style);
        programs.push_back(application);
        return true;
    };
    auto& bar = Open(effects).DTool();
    bar.搜索地址(L"http://s.example/?a={$url}&b={$url}");
    bar.vkTextBox1().SetText(L"中文 \"x\"");
    SendMessageW(bar.submit().hwnd(), BM_CLICK, 0, 0);
    ASSERT_EQ(runs.size(), 1u);
    // Both {$url} fields get the same UTF-8 percent-encoding of the box's text: space becomes %20
    // and the quote %22, inside one quoted argument.
    EXPECT_EQ(runs[0].first,
              L"explorer \"http://s.example/?a=%E4%B8%AD%E6%96%87%20%22x%22&b=%E4%B8%AD%E6%96%87%20%22x%22\"");
    EXPECT_EQ(runs[0].second, 1);
    // The Windows folder's explorer by full path, never one found by searching.
    wchar_t windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    EXPECT_EQ(CompareStringOrdinal(programs[0].c_str(), -1, (std::wstring(windows) + L"\\explorer.exe").c_str(), -1,
                                   TRUE),
              CSTR_EQUAL)
        << testing::PrintToString(programs[0]);
    // With an empty address and empty text, Search still returns a command with an empty quoted
    // argument.
    bar.搜索地址(L"");
    bar.vkTextBox1().SetText(L"");
    EXPECT_EQ(bar.Search(), L"explorer \"\"");
}

// What screen readers hear of the bar: the search box by name with its engine, the clock
// strip by its line, and a change of either as it happens.
class BottomBarAccessibleTest : public AppFixture {
  protected:
    // COM is set up after the fixture and torn down after the fixture's TearDown has closed the
    // window. Each AccessibleOf in a test body is released before then.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    void TearDown() override {
        AppFixture::TearDown();
        CoUninitialize();
    }
};

TEST_F(BottomBarAccessibleTest, TheSearchBoxIsNamedAndDescribedByItsEngine) {
    auto& bar = Load().DTool();
    bar.显示内容(1);
    HWND box = bar.vkTextBox1().hwnd();
    testing_support::AccessibleOf acc(box);
    ASSERT_TRUE(acc);
    struct Case {
        int engine;
        const wchar_t* description;
    };
    // 4, 7 and -1 all fall to the custom description. The last case returns to 0 to show the
    // engine's own description comes back.
    const Case cases[] = {{0, L"百度"}, {1, L"狗狗"}, {2, L"谷歌"}, {3, L"搜狗"}, {4, L"自定义搜索"}, {7, L"自定义搜索"},
                          {-1, L"自定义搜索"}, {0, L"百度"}};
    for (const Case& c : cases) {
        bar.搜索引擎(c.engine);
        const auto h = acc.Self();
        EXPECT_EQ(h.name, L"搜索") << c.engine;
        EXPECT_EQ(h.description, c.description) << c.engine;
        EXPECT_EQ(h.role, ROLE_SYSTEM_TEXT) << c.engine;
    }
    // Typed words are the box's value, never its name.
    SetWindowTextW(box, L"天气");
    EXPECT_EQ(acc.Self().name, L"搜索");

    // A new engine is announced once; choosing the same one again says nothing.
    testing_support::WinEventRecorder events(EVENT_OBJECT_DESCRIPTIONCHANGE);
    bar.搜索引擎(2);
    EXPECT_EQ(events.ClientEventsOf(box), 1);
    bar.搜索引擎(2);
    EXPECT_EQ(events.ClientEventsOf(box), 1);
    bar.搜索引擎(4);
    // Going from 2 to 4 changes the description (count 2). Going from 4 to 5 keeps it, so no event
    // is raised.
    bar.搜索引擎(5);  // also the custom engine: the same description
    EXPECT_EQ(events.ClientEventsOf(box), 2);
}

TEST_F(BottomBarAccessibleTest, TheClockStripIsHeardByItsLineAndAnnouncesNewLinesWhileShown) {
    core::ClockTime time{2009, 3, 5, 14, 7, 9};
    auto effects = Recording();
    effects.now = [&time] { return time; };
    auto& form = Open(effects);
    auto& bar = form.DTool();
    HWND strip = bar.Picture1().hwnd();
    // The recorder exists before the first Tick, so that Tick's name change is the first counted.
    testing_support::WinEventRecorder events(EVENT_OBJECT_NAMECHANGE);
    testing_support::AccessibleOf acc(strip);
    ASSERT_TRUE(acc);

    bar.文本信息(L"你好");
    bar.显示内容(0);
    bar.Tick();
    auto h = acc.Self();
    EXPECT_EQ(h.name, L"你好2009年03月05日 PM 02时07分09秒");
    EXPECT_EQ(h.role, ROLE_SYSTEM_STATICTEXT);
    const int first = events.ClientEventsOf(strip);
    EXPECT_EQ(first, 1);

    bar.显示内容(1);
    bar.Tick();
    EXPECT_EQ(acc.Self().name, L"14:07:09");
    EXPECT_EQ(events.ClientEventsOf(strip), 2);
    // The time has not moved, so the line is unchanged and no name change is raised.
    bar.Tick();  // the same second again: nothing new to hear
    EXPECT_EQ(events.ClientEventsOf(strip), 2);
    time.second = 10;
    bar.Tick();
    EXPECT_EQ(acc.Self().name, L"14:07:10");
    EXPECT_EQ(events.ClientEventsOf(strip), 3);

    // Hidden (closed to the tray), the seconds pass unheard; shown, the line is current.
    ShowWindow(form.hwnd(), SW_HIDE);
    // Seconds 11 to 14 pass hidden. The name stays 14:07:10 until ShowMain prints 14:07:14 and
    // raises one event.
    for (int second = 11; second < 15; ++second) {
        time.second = second;
        bar.Tick();
    }
    EXPECT_EQ(events.ClientEventsOf(strip), 3);
    EXPECT_EQ(acc.Self().name, L"14:07:10");
    form.ShowMain();
    EXPECT_EQ(acc.Self().name, L"14:07:14");
    EXPECT_EQ(events.ClientEventsOf(strip), 4);
}

}  // namespace
