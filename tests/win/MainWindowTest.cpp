/*
 * Tests the main window as the program's start-up would open it, through the AppFixture: each case
 * writes settings, catalogue or other files, opens the window with Load or Open, then checks what
 * it shows and what it asked of the recorded effects. Started processes land in started_, message
 * boxes in messages_ (text and flags), and exit-routine runs in ended_. Close() ends the window
 * between cases because only one main window may exist at a time. The paint-counting tests share
 * the global g_traffic between the test body and two thread message hooks, which count only while
 * it points somewhere.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "AppFixture.h"
#include "PicturePumping.h"
#include "DropFiles.h"
#include "mainmod/mainmod.h"
#include "platform/CommandRunner.h"
#include "picture/PictureCache.h"
#include "skin/SkinEngine.h"
#include "core/StartArgument.h"
#include "core/Tables.h"
#include "mainwindow/HotKey.h"

namespace {

using testing_support::AppFixture;
using MainWindowTest = AppFixture;

TEST_F(MainWindowTest, LoadHandlerTakesItsSettings) {
    // One row per settings file, with the expected launch style, display mode, which of the two
    // mode options is marked, search engine, marked engine option and applied skin. As the rows
    // show, dtool=6 and dtool=3 are kept while 5 and -3 give style 1. ssyq=7 sets engine 7 but
    // marks no option, because only options 0 to 4 exist.
    const struct Case {
        const wchar_t* settings;
        int style;
        int mode;
        bool textOptionChosen;
        int engine;
        int engineOption;  // -1: none chosen
        int skin;
    } cases[] = {
        {L"", 1, 0, true, 0, 0, 0},  // a fresh settings file
        {L"dtool=6\r\n", 6, 0, true, 0, 0, 0},
        {L"dtool=5\r\nRfrom=1\r\n", 1, 1, false, 0, 0, 0},
        {L"dtool=-3\r\nskin=-1\r\n", 1, 0, true, 0, 0, -1},
        {L"dtool=1\r\nRfrom=0\r\nssyq=2\r\nskin=23\r\n", 1, 0, true, 2, 2, 23},
        {L"dtool=3\r\nRfrom=2\r\nssyq=7\r\n", 3, 2, false, 7, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Each row writes its own settings file before loading, so no row sees the values of the
        // one before.
        Settings(c.settings);
        auto& form = Load();
        EXPECT_EQ(form.RunWindowStyle(), c.style);
        EXPECT_EQ(form.DTool().显示内容(), c.mode);
        EXPECT_EQ(form.Panel().Opt_WBMS().Value(), c.textOptionChosen);
        EXPECT_EQ(form.Panel().Opt_SSMS().Value(), !c.textOptionChosen);
        EXPECT_EQ(form.DTool().搜索引擎(), c.engine);
        // Exactly the option whose index equals engineOption is marked; with -1 the loop expects
        // all five unmarked.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(form.Panel().Opt_SSYQ(i).Value(), i == c.engineOption) << i;
        EXPECT_EQ(skins_.AppliedSkin(), c.skin);
        // The skin's window colour is expected on the form and on both of these child controls, so
        // applying a skin must reach them too.
        const COLORREF window = controls::ToColorRef(core::SkinColorsFor(c.skin).window);
        EXPECT_EQ(form.BackColor(), window);
        EXPECT_EQ(form.BL().BackColor(), window);
        EXPECT_EQ(form.RMB().BackColor(), window);
        EXPECT_TRUE(IsWindowVisible(form.hwnd()));
        EXPECT_FALSE(form.Panel().QHTool().IsVisible());
        // Closed inside the loop because a second main window cannot be opened while one exists.
        Close();
    }
    // Marking the options from code wrote nothing back.
    EXPECT_EQ(dir_.Read(L"ini\\main.ini"), platform::ToAnsi(L"[qeshshell]\r\ndtool=3\r\nRfrom=2\r\nssyq=7\r\n"));
}

TEST_F(MainWindowTest, ReportsProgressRowsFourToSevenInOrder) {
    std::vector<int> overall;
    std::vector<std::wstring> texts;
    // Every report gives step 100 and an overall value that climbs 50, 68, 80, 100, so exactly
    // four reports are expected, in that order.
    values_.progress = [&](int step, int all, const std::wstring& text) {
        EXPECT_EQ(step, 100);
        overall.push_back(all);
        texts.push_back(text);
    };
    Load();
    EXPECT_EQ(overall, (std::vector<int>{50, 68, 80, 100}));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], L"正在加载程序皮肤...");
    EXPECT_EQ(texts[3], L"正在处理程序显示...");
}

TEST_F(MainWindowTest, FillsTheSkinListInTableOrder) {
    auto& form = Load();
    auto& list = form.Panel().vkListBox1();
    // The list is addressed from 1: with 25 entries the first is Item(1) and the last Item(25).
    ASSERT_EQ(list.Count(), 25);
    EXPECT_EQ(list.Item(1), L"默认样式");
    EXPECT_EQ(list.Item(21), L"Mac 风格");
    EXPECT_EQ(list.Item(25), L"水晶巧克力");
}

TEST_F(MainWindowTest, FirstCategoryComesFromTheCommandLine) {
    // Three categories of one entry each, so the caption shown tells which category the argument
    // chose.
    Catalogue({L"a=一|||x|", L"a=二|||x|", L"a=三|||x|"});
    // A non-numeric argument or one too large for an int shows nothing, and leading spaces are
    // allowed before the number.
    const struct {
        const wchar_t* arguments;
        std::vector<std::wstring> shown;
    } cases[] = {
        {L"", {L"一"}},     {L"2", {L"二"}},  {L"2.5", {L"三"}}, {L"1.5", {L"一"}},
        {L"abc", {}},      {L"  3", {L"三"}}, {L"99999999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The argument is read when the window loads, so it is set before each Load.
        values_.CommandArguments = c.arguments;
        auto& form = Load();
        EXPECT_EQ(ShownCaptions(form), c.shown);
        Close();
    }
}

// The first load, with no shell.bat, starts nothing; the file is written only after Close so the
// second load finds it and starts it with style 0 (hidden).
TEST_F(MainWindowTest, RunsShellBatHiddenWhenPresent) {
    Load();
    EXPECT_TRUE(started_.empty());
    Close();
    dir_.Write(L"shell.bat", "@echo off\r\n");
    Load();
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].commandLine, L".\\shell.bat");
    EXPECT_EQ(started_[0].style, 0);
}

// The main window is opened with its effects and owned by whoever opened it: one at a
// time, and closing it (without the exit routine) gives back the hot key.
TEST_F(MainWindowTest, OneMainWindowAtATimeAndItsOwnerEndsIt) {
    Catalogue({L"1=记事本|||C:\\windows\\notepad.exe||"});
    auto& form = Load();
    EXPECT_EQ(mainwindow::MainWindow::Existing(), &form);
    // Open refuses while a window exists and returns nullptr rather than replacing it.
    EXPECT_EQ(mainwindow::MainWindow::Open(Inputs(), Recording()), nullptr)
        << "a second one while the first is open";
    EXPECT_TRUE(mainwindow::HotKeyRegistered);
    const HWND hwnd = form.hwnd();
    Close();
    EXPECT_EQ(mainwindow::MainWindow::Existing(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(ended_, 0) << "closing is not the exit routine";
    // Taking Ctrl+Shift+X here only succeeds if the closed window released it; it is given back at
    // once so later tests can register it.
    EXPECT_TRUE(RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_SHIFT, 'X')) << "the hot key is free again";
    UnregisterHotKey(nullptr, 7);
    // The next one acts through the effects it is opened with.
    auto& next = Load(false);
    EXPECT_EQ(mainwindow::MainWindow::Existing(), &next);
    next.OnShellAClick(0);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].application, L"C:\\windows\\notepad.exe");
    // Exactly one message, from the failed start, shows that the click went through the effects
    // the second window was opened with.
    EXPECT_EQ(messages_.size(), 1u) << "the recorded start failed as asked";
}

// Everything the window reads comes with it when it opens: the start-up's values as a copy
// of their own, the settings through the access it is given (here one bound to another
// file than the program's), the skins on the engine it is given.
TEST_F(MainWindowTest, TheWindowReadsWhatItIsOpenedWith) {
    // The program's settings say dtool=3, the other file says dtool=6 and skin 5, so the expected
    // 6 and 5 prove the window read through the access it was given.
    Settings(L"dtool=3\r\n");
    WriteAnsi(L"ini\\other.ini", L"[qeshshell]\r\ndtool=6\r\nskin=5\r\n");
    qeshapi other;
    other.iniPath(L".\\ini\\other.ini");
    other.inipro(L"qeshshell");
    Catalogue({L"a=一|||x|"});
    values_.TrayEnabled = false;
    form_ = mainwindow::MainWindow::Open({values_, other, skins_, pictures_}, Recording());
    ASSERT_TRUE(form_);
    auto& form = *form_;
    EXPECT_EQ(form.RunWindowStyle(), 6) << "the launch style from the settings it was given";
    EXPECT_EQ(skins_.AppliedSkin(), 5);

    // What the opener changes afterwards is not the window's.
    values_.TrayEnabled = true;
    values_.RunText.clear();
    form.loadlist(core::kCategoryIdBase + 1);
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"一"});

    // The panel saves to the same settings.
    form.Panel().SearchMode();
    EXPECT_EQ(other.loadinia(L"dtool"), 1);
    EXPECT_EQ(api().loadinia(L"dtool"), 3) << "the program's settings file is untouched";

    SendMessageW(form.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(ended_, 1) << "opened without the tray, a close request is the exit routine";
    Close();  // before the settings access it was given goes
}

TEST_F(MainWindowTest, TheWindowClassIconsOutliveTheFirstMainWindow) {
    // One empty category is enough, since only the window class matters here.
    Catalogue({L""});
    Load();
    Close();
    // The class is registered once, by the first window: its icons must still be icons.
    auto& next = Load();
    // For both the large and the small class icon, GetIconInfo succeeds only on an icon that still
    // exists; the bitmaps it fills in belong to the caller and are deleted.
    for (const int which : {GCLP_HICON, GCLP_HICONSM}) {
        const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(next.hwnd(), which));
        ASSERT_NE(icon, nullptr) << which;
        ICONINFO info{};
        EXPECT_TRUE(GetIconInfo(icon, &info)) << which;
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
}

TEST_F(MainWindowTest, LoadlistFillsTheGrid) {
    const std::wstring notepad = L"C:\\windows\\notepad.exe";
    std::wstring many;
    // Thirty valid lines, six more than the grid holds, to check the 24-button limit.
    for (int i = 0; i < 30; ++i) many += L"k=b" + std::to_wstring(i) + L"|||" + notepad + L"||\r\n";
    // Each line takes the slot of its position, so entries with an empty caption or no '=' leave a
    // hidden slot. The fields are caption, icon, an unused field, path, arguments and tooltip; the
    // Tag joins path and arguments with two spaces. A second '=' ends the fields, so "x=y|tip"
    // keeps only "x" and drops the tooltip.
    Catalogue({
        L"1=记事本|none.ico||" + notepad + L"|a.txt|写字\r\n2=只有图标|none.ico\r\n3=|x||" + notepad + L"||\r\n"
        L"no equals sign\r\n5=截断|i||" + notepad + L"|x=y|tip\r\n6=相对|||notepad.exe||\r\n",
        many,
        L"a=甲|||" + notepad + L"||\r\n",
    });
    auto& form = Load();
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"记事本", L"只有图标", L"截断", L"相对"}));
    auto& first = form.ShellA(0);
    EXPECT_EQ(first.Tag(), notepad + L"  a.txt");
    EXPECT_EQ(first.Tooltip(), L"写字");
    EXPECT_TRUE(first.IsEnabled());
    auto& iconOnly = form.ShellA(1);
    EXPECT_EQ(iconOnly.Tag(), L"  ");
    EXPECT_EQ(iconOnly.Tooltip(), L"");
    // An entry with no path still gets the two-space Tag but is disabled.
    EXPECT_FALSE(iconOnly.IsEnabled());
    EXPECT_FALSE(form.ShellA(2).IsVisible()) << "empty caption";
    EXPECT_FALSE(form.ShellA(3).IsVisible()) << "no '='";
    EXPECT_EQ(form.ShellA(4).Tag(), notepad + L"  x") << "a second '=' ends the fields";
    EXPECT_EQ(form.ShellA(4).Tooltip(), L"");
    EXPECT_FALSE(form.ShellA(5).IsEnabled()) << "a bare name is looked for in the working directory only";

    // 11 and 12 name the second and third categories, as the captions checked below show.
    form.loadlist(11);
    EXPECT_EQ(ShownCaptions(form).size(), 24u) << "lines after the 24th are ignored";
    EXPECT_EQ(form.ShellA(23).Caption(), L"b23");
    // b24 would be the 25th line, which must not appear in the last slot.
    EXPECT_FALSE(form.ShellA(23).IsVisible() && form.ShellA(23).Caption() == L"b24");

    form.loadlist(12);
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"甲"});
    // The first category's first button had a tooltip and icon; after a refill with an entry that
    // has neither, nothing of them may remain.
    EXPECT_EQ(form.ShellA(0).Tooltip(), L"") << "nothing survives a refill";
    EXPECT_FALSE(form.ShellA(0).HasPicture());

    // The ends of the int range too: an identifier can come from the command line.
    for (int id : {9, 13, 0, -5, INT_MIN, INT_MIN + 8, INT_MAX}) {
        form.loadlist(id);
        EXPECT_TRUE(ShownCaptions(form).empty()) << id;
    }
}

// Paints and hides of windows of this thread, seen through message hooks: WM_PAINT
// both sent (UpdateWindow, RedrawWindow) and taken from the queue.
struct WindowTraffic {
    // Counts per window handle; a missing handle reads as zero through operator[].
    std::map<HWND, int> paints;
    std::map<HWND, int> hides;
};
// Global because hook procedures receive no user data; null whenever nothing is counted.
WindowTraffic* g_traffic = nullptr;

// WH_CALLWNDPROC sees messages sent to a window procedure, such as the WM_PAINT from UpdateWindow;
// WM_SHOWWINDOW with wParam FALSE is a hide.
LRESULT CALLBACK CountSent(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && g_traffic) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent->message == WM_PAINT) ++g_traffic->paints[sent->hwnd];
        if (sent->message == WM_SHOWWINDOW && !sent->wParam) ++g_traffic->hides[sent->hwnd];
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// WH_GETMESSAGE also runs for PeekMessage calls that leave the message queued, so only PM_REMOVE
// is counted to avoid counting one paint twice.
LRESULT CALLBACK CountTaken(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && g_traffic && wParam == PM_REMOVE) {
        const auto* taken = reinterpret_cast<const MSG*>(lParam);
        if (taken->message == WM_PAINT) ++g_traffic->paints[taken->hwnd];
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MainWindowTest, ARefillPaintsEachShownButtonOnceAndHidesOnlyThoseLeftEmpty) {
    // Builds count numbered entries whose captions and tooltips carry the category number k, so
    // each refill changes every button's text.
    const auto category = [](int k, int count) {
        std::wstring text;
        for (int i = 1; i <= count; ++i)
            text += std::to_wstring(i) + L"=按钮" + std::to_wstring(k) + L"-" + std::to_wstring(i) +
                    L"|||C:\\windows\\notepad.exe||提示" + std::to_wstring(k) + L"\r\n";
        return text;
    };
    Catalogue({category(1, 24), category(2, 24), category(3, 3)});
    auto& form = Load();
    // Painting before the hooks go in ensures they count only what the next refill causes.
    form.loadlist(core::kCategoryIdBase + 1);
    testing_support::PaintAll(form.hwnd());

    WindowTraffic traffic;
    g_traffic = &traffic;
    HHOOK sent = SetWindowsHookExW(WH_CALLWNDPROC, CountSent, nullptr, GetCurrentThreadId());
    HHOOK taken = SetWindowsHookExW(WH_GETMESSAGE, CountTaken, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(sent && taken);
    // From 24 buttons to 24 buttons, each must be painted once and none hidden.
    form.loadlist(core::kCategoryIdBase + 2);
    testing_support::PaintAll(form.hwnd());
    for (int i = 0; i < core::kButtonCount; ++i) {
        HWND button = form.ShellA(i).hwnd();
        EXPECT_EQ(traffic.paints[button], 1) << "button " << i;
        EXPECT_EQ(traffic.hides[button], 0) << "button " << i;
    }

    traffic = {};
    // From 24 to 3: the first three are painted once, and the other 21 are hidden once without
    // being painted.
    form.loadlist(core::kCategoryIdBase + 3);
    testing_support::PaintAll(form.hwnd());
    // Unhooked and g_traffic cleared before the checks, so no message sent by the assertions is
    // counted.
    UnhookWindowsHookEx(taken);
    UnhookWindowsHookEx(sent);
    g_traffic = nullptr;
    for (int i = 0; i < core::kButtonCount; ++i) {
        HWND button = form.ShellA(i).hwnd();
        EXPECT_EQ(traffic.paints[button], i < 3 ? 1 : 0) << "button " << i;
        EXPECT_EQ(traffic.hides[button], i < 3 ? 0 : 1) << "button " << i;
    }
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"按钮3-1", L"按钮3-2", L"按钮3-3"}));
}

TEST_F(MainWindowTest, TheNeighbouringCategoriesPicturesAreDecodedInIdleTimeOnlyWhileShown) {
    // Six distinct picture files, two per category.
    const std::string icon = DemoFileBytes("icon/notepad.ico");
    ASSERT_FALSE(icon.empty());
    // The same bytes under six names, so each entry's picture is decoded separately.
    for (int i = 1; i <= 6; ++i) dir_.Write(L"icon\\p" + std::to_wstring(i) + L".ico", icon);
    const std::wstring exe = L"C:\\windows\\notepad.exe";
    const auto two = [&](int first) {
        return L"a=甲|p" + std::to_wstring(first) + L".ico||" + exe + L"||\r\nb=乙|p" + std::to_wstring(first + 1) +
               L".ico||" + exe + L"||\r\n";
    };
    Catalogue({two(1), two(3), two(5)});
    auto& form = Load();
    auto& cache = pictures_.Cache();
    // Idle time asks the workers for the neighbours' pictures; their decoding is awaited here.
    const auto idle = [this, &form] {
        int steps = 0;
        while (form.IdleStep()) ++steps;
        EXPECT_TRUE(testing_support::SettlePictures(pictures_));
        return steps;
    };
    form.loadlist(core::kCategoryIdBase + 1);
    ASSERT_TRUE(testing_support::SettlePictures(pictures_));
    // Decodes so far, all for the category shown; the later checks count only the decodes added to
    // this.
    const std::size_t shown = cache.Decodes();

    // Hidden: nothing is decoded, and nothing is lost for later.
    form.Show(false);
    EXPECT_FALSE(form.IdleWorkLeft()) << "the message loop does not look for idle time";
    EXPECT_FALSE(form.IdleStep());
    EXPECT_EQ(form.PicturesOutstanding(), 0u);
    EXPECT_EQ(cache.Decodes(), shown);

    // Shown: category 2's two pictures (category 1 has no previous one); switching to
    // category 2 then decodes nothing and draws them at once.
    form.Show(true);
    EXPECT_TRUE(form.IdleWorkLeft());
    idle();
    EXPECT_FALSE(form.IdleWorkLeft()) << "planned once per refill";
    EXPECT_EQ(cache.Decodes(), shown + 2);
    // Category 2's pictures were decoded in idle time, so switching to it asks the workers for
    // nothing and draws at once.
    form.loadlist(core::kCategoryIdBase + 2);
    EXPECT_EQ(form.PicturesOutstanding(), 0u) << "found in the cache, nothing asked of the workers";
    EXPECT_EQ(cache.Decodes(), shown + 2);
    EXPECT_TRUE(form.ShellA(0).HasPicture());
    // Beside category 2: category 3 is new, category 1 is still kept.
    idle();
    EXPECT_EQ(cache.Decodes(), shown + 4);
    // Both neighbours of category 2 are already cached, so showing 3 and then 1 decodes nothing
    // new.
    form.loadlist(core::kCategoryIdBase + 3);
    form.loadlist(core::kCategoryIdBase + 1);
    EXPECT_EQ(cache.Decodes(), shown + 4);
    idle();
    EXPECT_EQ(cache.Decodes(), shown + 4) << "pictures the cache keeps are not decoded again";
    EXPECT_FALSE(form.IdleStep()) << "nothing is left";
    EXPECT_FALSE(form.IdleWorkLeft());
}

TEST_F(MainWindowTest, AButtonStartsItsPathAsOneUnit) {
    const std::wstring notepad = L"C:\\windows\\notepad.exe";
    // The second entry has an empty arguments field, and dtool=4 sets the launch style.
    Catalogue({L"1=记事本|||" + notepad + L"|a b.txt|\r\n2=空参数|||" + notepad + L"||"});
    Settings(L"dtool=4\r\n");
    auto& form = Load();
    form.OnShellAClick(0);
    form.OnShellAClick(1);
    ASSERT_EQ(started_.size(), 2u);
    // The path is quoted as one unit, then two spaces and the arguments; with no arguments the two
    // spaces still follow.
    EXPECT_EQ(started_[0].commandLine, L"\"" + notepad + L"\"  a b.txt");
    EXPECT_EQ(started_[0].style, 4);
    EXPECT_EQ(started_[0].application, notepad);
    EXPECT_EQ(started_[1].commandLine, L"\"" + notepad + L"\"  ");
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MainWindowTest, FilesDroppedOnTheWindowGoToTheListEditorForTheCategoryShown) {
    Catalogue({L"1=一|||C:\\windows\\notepad.exe||", L"1=二|||C:\\windows\\notepad.exe||"});
    auto& form = Load();
    const std::wstring editor = (values_.programFolder / L"listedit.exe").wstring();
    const struct {
        int shownId;
        const wchar_t* category;  // what the command line names
    } cases[] = {
        {core::kCategoryIdBase + 2, L" /category 2"},
        {core::kCategoryIdBase + 1, L" /category 1"},
        {core::kCategoryIdBase + 3, L""},  // not a category: the editor chooses
        {core::kCategoryIdBase, L""},
    };
    for (const auto& c : cases) {
        started_.clear();
        form.loadlist(c.shownId);
        // One dropped set of two files gives one editor start per file, each adding one quoted
        // path.
        SendMessageW(form.hwnd(), WM_DROPFILES,
                     reinterpret_cast<WPARAM>(testing_support::MakeDrop({L"C:\\a b\\程序.exe", L"D:\\说明.txt"})), 0);
        ASSERT_EQ(started_.size(), 2u) << c.shownId;
        EXPECT_EQ(started_[0].commandLine, L"listedit.exe /add \"C:\\a b\\程序.exe\"" + std::wstring(c.category));
        EXPECT_EQ(started_[1].commandLine, L"listedit.exe /add \"D:\\说明.txt\"" + std::wstring(c.category));
        for (const auto& started : started_) {
            EXPECT_EQ(started.application, editor) << "by full path";
            EXPECT_EQ(started.style, SW_SHOWNORMAL);
        }
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MainWindowTest, ADropWithoutTheListEditorSaysSoOnce) {
    Catalogue({L"1=一|||C:\\windows\\notepad.exe||"});
    auto& form = Load(false);
    SendMessageW(form.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(testing_support::MakeDrop({L"C:\\x.exe", L"C:\\y.exe"})),
                 0);
    // The first start fails, so the second file is not tried and the missing-editor message
    // appears once.
    EXPECT_EQ(started_.size(), 1u) << "no more tries after the first failed";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, L"没有找到列表编辑器文件\r\n请确认您的文件是完整的！");
}

TEST_F(MainWindowTest, AFailedStartShowsTheErrorMessage) {
    Catalogue({L"1=记事本|||C:\\windows\\notepad.exe||"});
    auto& form = Load(false);
    form.OnShellAClick(0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first,
              L"程序出现错误\r\n可能是由于链接地址不存在或列表载入错误造成\r\n请确认目标文件存在\r\n并且保证列表文件没有丢失！");
    EXPECT_EQ(messages_[0].second, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

TEST_F(MainWindowTest, SidebarClicksLoadCategoriesAndStartTheEditor) {
    Catalogue({L"a=一|||x|", L"a=二|||x|"});
    auto& form = Load(false);
    auto* editBand = form.BL().Band(L"主边栏")->ChildBand(L"编辑");
    ASSERT_NE(editBand, nullptr);
    ASSERT_EQ(editBand->ToolCount(), 2u);

    auto& categories = *form.BL().Band(L"主边栏")->ChildBand(L"类别");
    // A category tool added by hand with id 11, which names the second category.
    auto& second = categories.AddTool(1, L"tBold");
    second.SetId(11);
    form.OnSidebarClick(second);
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"二"});

    form.OnSidebarClick(editBand->Tool(1));  // 列表编辑
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"二"}) << "the grid stays";
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].commandLine, L"listedit.exe");
    EXPECT_EQ(started_[0].application, (values_.programFolder / L"listedit.exe").wstring())
        << "by full path, never searched for";
    // The editor is started with style 2 by full path; the message with plain MB_OK follows
    // because the start failed.
    EXPECT_EQ(started_[0].style, 2);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, L"没有找到列表编辑器文件\r\n请确认您的文件是完整的！");
    EXPECT_EQ(messages_[0].second, static_cast<UINT>(MB_OK));

    // Category editing starts a process, while program settings start nothing.
    form.OnSidebarClick(editBand->Tool(0));  // 类别编辑
    EXPECT_EQ(started_.size(), 2u);
    form.OnSidebarClick(form.BL().Band(L"主边栏")->ChildBand(L"设定")->Tool(0));  // 程序设定
    EXPECT_EQ(started_.size(), 2u);
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"二"});
}

TEST_F(MainWindowTest, CloseHidesWithTheTrayAndEndsWithout) {
    values_.TrayEnabled = true;
    auto& form = Load();
    const HWND hwnd = form.hwnd();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(ended_, 0);
    EXPECT_TRUE(form.vkSysTray1().Visible());

    // Our hot key, and only ours, shows it again.
    SendMessageW(hwnd, WM_HOTKEY, 2, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'X'));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    SendMessageW(hwnd, WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_SHIFT | MOD_ALT, 'X'));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    SendMessageW(hwnd, WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'X'));
    EXPECT_TRUE(IsWindowVisible(hwnd));

    // The window procedure is replaced by HotKeyWndProc while the window runs, tray or not.
    const auto hotKeyProc = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    EXPECT_EQ(hotKeyProc, reinterpret_cast<LONG_PTR>(mainwindow::HotKeyWndProc));

    // The tray setting is the window's from its start: without it, a close request is the
    // exit routine.
    Close();
    EXPECT_EQ(ended_, 0);
    values_.TrayEnabled = false;
    const HWND plain = Load().hwnd();
    EXPECT_EQ(GetWindowLongPtrW(plain, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(mainwindow::HotKeyWndProc));
    SendMessageW(plain, WM_CLOSE, 0, 0);
    EXPECT_EQ(ended_, 1);
    // After the exit routine, OldWndProc is back in place.
    EXPECT_EQ(GetWindowLongPtrW(plain, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(mainwindow::OldWndProc))
        << "the exit routine restores the window procedure";
    EXPECT_TRUE(RegisterHotKey(nullptr, 9, MOD_CONTROL | MOD_SHIFT, 'X')) << "and releases the hot key";
    UnregisterHotKey(nullptr, 9);
}

TEST_F(MainWindowTest, ExitFromTheMenuRemovesTheTrayIcon) {
    values_.TrayEnabled = true;
    auto& form = Load();
    EXPECT_TRUE(form.vkSysTray1().Visible());
    SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(mainwindow::k退出菜单, 0), 0);
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(form.vkSysTray1().Visible());
}

TEST_F(MainWindowTest, NoTrayIconWhenTheTrayIsOff) {
    auto& form = Load();
    EXPECT_FALSE(form.vkSysTray1().Visible());
}

// Lists a menu's item texts by position, a separator as "-"; a text longer than 63 characters
// would be cut.
std::vector<std::wstring> MenuTexts(HMENU menu) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = L"";
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        texts.emplace_back(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR ? L"-" : text);
    }
    return texts;
}

// A right click on the tray icon opens the program menu through the effects record, and
// the command chosen there acts as from the menu bar; the other buttons open nothing.
TEST_F(MainWindowTest, TheTrayMenuOpensThroughTheEffectsAndItsChoiceActs) {
    values_.TrayEnabled = true;
    struct Shown {
        HWND owner;
        std::vector<std::wstring> items;
    };
    std::vector<Shown> shown;
    UINT choice = 0;
    auto effects = Recording();
    // The recorded popup returns the command to act on; 0 stands for a dismissed menu.
    effects.popupMenu = [&](HWND owner, HMENU menu, POINT, UINT) {
        shown.push_back({owner, MenuTexts(menu)});
        return choice;
    };
    auto& form = Open(std::move(effects));
    const controls::TrayIcon& tray = form.vkSysTray1();
    const auto click = [&](UINT button) {
        SendMessageW(tray.MessageWindow(), tray.CallbackMessage(), controls::TrayIcon::kIconId, button);
    };
    click(WM_LBUTTONUP);
    click(WM_MBUTTONUP);
    EXPECT_TRUE(shown.empty()) << "only the right button opens the menu";
    click(WM_RBUTTONUP);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, form.hwnd());
    EXPECT_EQ(shown[0].items, (std::vector<std::wstring>{L"显示主窗口", L"-", L"退出"}));
    EXPECT_EQ(ended_, 0) << "dismissed: nothing happens";

    choice = mainwindow::k退出菜单;
    click(WM_RBUTTONUP);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(ended_, 1) << "the exit routine ran";
    EXPECT_FALSE(form.vkSysTray1().Visible());
}

TEST_F(MainWindowTest, MenusAndTheirActions) {
    auto& form = Load();
    HMENU bar = form.MenuBar();
    EXPECT_EQ(MenuTexts(bar), (std::vector<std::wstring>{L"程序", L"设定", L"编辑", L"帮助", L"访问"}));
    EXPECT_EQ(MenuTexts(form.程序菜单()), (std::vector<std::wstring>{L"显示主窗口", L"-", L"退出"}));
    // Only one item of the settings submenu is listed, though the bar checks below still find the
    // skin settings item by command.
    EXPECT_EQ(MenuTexts(GetSubMenu(bar, 1)), std::vector<std::wstring>{L"皮肤设定"}) << "two items hidden";
    EXPECT_TRUE(GetMenuState(bar, mainwindow::k皮肤设定菜单, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(bar, mainwindow::k帮助主题菜单, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(bar, mainwindow::k关于菜单, MF_BYCOMMAND) & MF_GRAYED);

    for (WORD id : {mainwindow::k关于菜单, mainwindow::k帮助主题菜单})
        SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(messages_.empty());

    SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(mainwindow::kOstrel菜单, 0), 0);
    SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(mainwindow::k交流论坛菜单, 0), 0);
    ASSERT_EQ(started_.size(), 2u);
    // rfind at position 0 returning 0 is a prefix check on the command line.
    EXPECT_EQ(started_[0].commandLine.rfind(L"explorer http://", 0), 0u);
    EXPECT_EQ(started_[1].commandLine, started_[0].commandLine + L"bbs");
    EXPECT_EQ(started_[0].style, 2);
    for (const auto& started : started_)
        EXPECT_EQ(started.application, platform::WindowsProgram(L"explorer.exe"));
    // Explorer is started by an absolute path, never searched for.
    EXPECT_TRUE(std::filesystem::path(platform::WindowsProgram(L"explorer.exe")).is_absolute());

    form.OnMenu(mainwindow::k启动设定菜单);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, L"暂不支持此功能！");

    ShowWindow(form.hwnd(), SW_HIDE);
    SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(mainwindow::k显示主窗口菜单, 0), 0);
    EXPECT_TRUE(IsWindowVisible(form.hwnd()));
}

}  // namespace
