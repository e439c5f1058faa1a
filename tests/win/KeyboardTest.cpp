// The main window from the keyboard: focus on show, arrows in the grid, switching
// categories, Esc, typing to find; what screen readers hear; where the window shows; a
// hot key held by another program. Keys go through the program's own message loop step.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "AppFixture.h"
#include "HotKeyHolder.h"
#include "WidgetsTestSupport.h"
#include "skin/SkinEngine.h"
#include "mainwindow/HotKey.h"
#include "platform/Handles.h"
#include "startup/LoadingWindow.h"
#include "startup/Startup.h"

namespace {

using mainwindow::MainWindow;
using testing_support::AppFixture;

class KeyboardTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        dir_.Write(L"present.exe", "MZ");
        const std::wstring exe = (dir_ / L"present.exe").wstring();
        WriteAnsi(L"ini\\ItemList.ini", L"3\r\n系统工具|\r\n办公|\r\n空的|");
        // Category 1: buttons 0, 1, 2, 5, 9 and the disabled 10 (gaps); category 2: two;
        // category 3: none.
        WriteAnsi(L"ini\\run1.ini", L"a=记事本|||" + exe + L"||编辑纯文本\r\nb=注册表编辑器|||" + exe +
                                        L"||\r\nc=命令行|||" + exe + L"||\r\n\r\n\r\nf=计算器|||" + exe +
                                        L"||\r\n\r\n\r\n\r\nj=写字板|||" + exe + L"||\r\nk=画图|||missing.exe||");
        WriteAnsi(L"ini\\run2.ini", L"a=记账本|||" + exe + L"||\r\nb=极速浏览器|||missing.exe||浏览网页");
        WriteAnsi(L"ini\\run3.ini", L"");
    }
    void TearDown() override {
        BYTE keys[256]{};
        SetKeyboardState(keys);
        AppFixture::TearDown();
    }
    // The start-up's loader fills the catalogue and the sidebar and brings up the window.
    MainWindow& Start() {
        Close();
        EXPECT_TRUE(loading_.Create(Inputs(), Recording()));
        form_ = loading_.loadlb();
        loading_.Unload();
        EXPECT_TRUE(form_);
        return *form_;
    }
    // A key pressed on the focused window, through the program's message loop step.
    void Press(UINT vk, bool ctrl = false, bool shift = false) {
        BYTE keys[256]{};
        if (ctrl) keys[VK_CONTROL] = 0x80;
        if (shift) keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        HWND focus = GetFocus();
        PostMessageW(focus, WM_KEYDOWN, vk, 1);
        PostMessageW(focus, WM_KEYUP, vk, 1u | 0xC0000000u);
        Loop();
        BYTE none[256]{};
        SetKeyboardState(none);
    }
    void Type(const std::wstring& text) {
        for (const wchar_t c : text) {
            PostMessageW(GetFocus(), WM_CHAR, c, 1);
            Loop();
        }
    }
    void Loop() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) startup::HandleUiMessage(msg, form_.get());
    }
    static int Focused(MainWindow& form) {
        for (int i = 0; i < core::kButtonCount; ++i)
            if (GetFocus() == form.ShellA(i).hwnd()) return i;
        return GetFocus() == form.BL().ListWindow() ? -2 : -1;
    }

    startup::LoadingWindow loading_;
};

// WCAG's contrast ratio of two sRGB colours (1 to 21).
double Contrast(COLORREF a, COLORREF b) {
    const auto luminance = [](COLORREF rgb) {
        const auto channel = [](int v) {
            const double c = v / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(GetRValue(rgb)) + 0.7152 * channel(GetGValue(rgb)) + 0.0722 * channel(GetBValue(rgb));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pixels whose colour changes by at least 3:1 contrast between two paintings of a
// control: how much of a focus indicator someone with low vision can see.
int VisiblyChanged(const controls_test::Pixels& before, const controls_test::Pixels& after) {
    EXPECT_EQ(before.data.size(), after.data.size());
    int changed = 0;
    for (std::size_t i = 0; i < before.data.size() && i < after.data.size(); ++i)
        if (Contrast(before.data[i], after.data[i]) >= 3.0) ++changed;
    return changed;
}

TEST_F(KeyboardTest, FocusLandsAsTheKeysSay) {
    auto& form = Start();
    EXPECT_EQ(Focused(form), 0) << "the first shown launcher has the focus when the window shows";
    struct Step {
        UINT key;
        int to;
    };
    // Shown: 0 1 2 . / . 5 . . / . 9 10 . where 10 is disabled and takes no focus.
    const Step steps[] = {{VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_RIGHT, 5}, {VK_LEFT, 2}, {VK_DOWN, 5},
                          {VK_DOWN, 9},  {VK_DOWN, 9},  {VK_UP, 5},    {VK_UP, 1},   {VK_END, 9},
                          {VK_RIGHT, 9}, {VK_HOME, 0},  {VK_LEFT, 0},  {VK_UP, 0}};
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(Focused(form), s.to) << "key " << s.key;
    }
}

TEST_F(KeyboardTest, TheHotKeyMovesTheFocusOnlyWhenTheWindowWasHidden) {
    auto& form = Start();
    const HWND searchBox = form.DTool().vkTextBox1().hwnd();
    const auto hotKey = [&] {
        SendMessageW(form.hwnd(), WM_HOTKEY, static_cast<WPARAM>(mainwindow::HotKeyId),
                     MAKELPARAM(mainwindow::HotKeyModifiers, mainwindow::HotKeyVKey));
        Loop();
    };
    // Shown, with the user in the search box: the hot key leaves the focus there.
    SetFocus(searchBox);
    ASSERT_EQ(GetFocus(), searchBox);
    hotKey();
    EXPECT_TRUE(IsWindowVisible(form.hwnd()));
    EXPECT_EQ(GetFocus(), searchBox);
    // On a launcher other than the first: it stays there too.
    form.FocusFirst();
    Press(VK_RIGHT);
    ASSERT_EQ(Focused(form), 1);
    form.ShowMain();
    EXPECT_EQ(Focused(form), 1);
    // Hidden, then summoned: the first launcher.
    SetFocus(searchBox);
    ShowWindow(form.hwnd(), SW_HIDE);
    hotKey();
    EXPECT_TRUE(IsWindowVisible(form.hwnd()));
    EXPECT_EQ(Focused(form), 0);
}

// Away to another window and back: the focus is where the user left it, not on the frame.
TEST_F(KeyboardTest, TheFocusComesBackToItsControlWhenTheWindowIsActivatedAgain) {
    auto& form = Start();
    const HWND other = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500,
                                       200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    const HWND targets[] = {form.ShellA(2).hwnd(), form.BL().ListWindow(), form.ShellA(9).hwnd()};
    for (const HWND& control : targets) {
        const auto which = &control - targets;
        ASSERT_TRUE(IsWindowVisible(control) && IsWindowEnabled(control)) << which;
        SetForegroundWindow(form.hwnd());
        Loop();
        SetFocus(control);
        Loop();
        ASSERT_EQ(GetFocus(), control) << which;
        SetForegroundWindow(other);
        Loop();
        ASSERT_EQ(GetActiveWindow(), other) << which;
        EXPECT_NE(GetFocus(), control) << which;
        SetForegroundWindow(form.hwnd());
        Loop();
        ASSERT_EQ(GetActiveWindow(), form.hwnd()) << which;
        EXPECT_EQ(GetFocus(), control) << "the focus is back on the control it left: " << which;
    }
    DestroyWindow(other);
}

TEST_F(KeyboardTest, TheFocusIsSeenInEverySkin) {
    auto& form = Start();
    auto& skins = skins_;
    const HWND button = form.ShellA(0).hwnd();
    const HWND list = form.BL().ListWindow();
    for (int skin = -1; skin < 24; ++skin) {
        if (skin < 0)
            skins.SelectDefaultSkin();
        else
            ASSERT_TRUE(skins.SelectSkin(skin));
        skins.Apply();
        Loop();
        // A launcher with and without the focus, then the sidebar's current row.
        Press(VK_HOME);
        ASSERT_EQ(Focused(form), 0);
        const auto focused = controls_test::Capture(button);
        SetFocus(list);
        Loop();
        const auto plain = controls_test::Capture(button);
        // A dotted one-pixel frame inside the face changes about width + height pixels;
        // most of that at least, or a changed outline.
        EXPECT_GE(VisiblyChanged(plain, focused), (plain.width + plain.height) * 3 / 4) << "launcher, skin " << skin;
        const auto listFocused = controls_test::Capture(list);
        SetFocus(button);
        Loop();
        const auto listPlain = controls_test::Capture(list);
        const int rowHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        EXPECT_GE(VisiblyChanged(listPlain, listFocused), listPlain.width / 2 + rowHeight / 2)
            << "sidebar, skin " << skin;
    }
    skins.SelectDefaultSkin();
    skins.Apply();
}

TEST_F(KeyboardTest, TextAnInputMethodCommitsAtOnceAllReachesTheFindBox) {
    auto& form = Start();
    ASSERT_EQ(Focused(form), 0);
    // An input method posts a committed word's characters together, all to the window
    // that had the focus when the word was committed.
    const HWND focus = GetFocus();
    for (const wchar_t c : std::wstring(L"记事本")) PostMessageW(focus, WM_IME_CHAR, c, 1);
    Loop();
    ASSERT_TRUE(form.Finding());
    EXPECT_EQ(form.Finder().Text(), L"记事本");
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"记事本"});
    // The same from the sidebar, and as plain characters typed faster than they are handled.
    Press(VK_ESCAPE);
    ASSERT_FALSE(form.Finding());
    SetFocus(form.BL().ListWindow());
    for (const wchar_t c : std::wstring(L"ml")) PostMessageW(GetFocus(), WM_CHAR, c, 1);
    Loop();
    EXPECT_EQ(form.Finder().Text(), L"ml");
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"命令行"});
}

TEST_F(KeyboardTest, EnterAndSpaceStartThroughTheClickPathDisabledNever) {
    auto& form = Start();
    Press(VK_RIGHT);
    Press(VK_RETURN);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_NE(started_[0].commandLine.find(L"present.exe"), std::wstring::npos);
    // 画图's program is missing: its button is shown disabled, the keys pass it by.
    EXPECT_TRUE(form.ShellA(10).IsVisible());
    EXPECT_FALSE(form.ShellA(10).IsEnabled());
    Press(VK_END);
    EXPECT_EQ(Focused(form), 9);
    Press(VK_HOME);
    Press(VK_SPACE);
    EXPECT_EQ(started_.size(), 2u);
    // Keys that reach the disabled button anyway start nothing.
    for (const UINT key : {VK_RETURN, VK_SPACE}) {
        PostMessageW(form.ShellA(10).hwnd(), WM_KEYDOWN, key, 1);
        PostMessageW(form.ShellA(10).hwnd(), WM_KEYUP, key, 1u | 0xC0000000u);
        Loop();
    }
    EXPECT_EQ(started_.size(), 2u);
}

TEST_F(KeyboardTest, CategoriesSwitchThroughTheSidebar) {
    auto& form = Start();
    struct Step {
        UINT key;
        bool ctrl, shift;
        int category;  // sidebar id
    };
    const Step steps[] = {
        {VK_TAB, true, false, 11},  {VK_TAB, true, false, 12},  {VK_TAB, true, false, 10},  // wraps round
        {VK_TAB, true, true, 12},   {VK_NEXT, true, false, 10}, {VK_PRIOR, true, false, 12},
        {'2', true, false, 11},     {'1', true, false, 10},     {'9', true, false, 10},  // no category 9
        {'3', true, false, 12},
    };
    for (const Step& s : steps) {
        Press(s.key, s.ctrl, s.shift);
        EXPECT_EQ(form.ShownCategoryId(), s.category) << "key " << s.key;
        ASSERT_NE(form.BL().SelectedTool(), nullptr);
        EXPECT_EQ(form.BL().SelectedTool()->Id(), s.category);
    }
    // Category 3 has no entries: the focus is on the sidebar.
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{});
    EXPECT_EQ(Focused(form), -2);
    Press('2', true);
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"记账本", L"极速浏览器"}));
}

TEST_F(KeyboardTest, EscHidesOnlyWhenTheTrayIsOn) {
    auto& form = Start();
    Press(VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(form.hwnd()));
    EXPECT_EQ(ended_, 0);
    Close();
    values_.TrayEnabled = true;
    auto& withTray = Load();
    withTray.ShowMain();
    withTray.FocusFirst();
    Press(VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(withTray.hwnd()));
    EXPECT_EQ(ended_, 0);
}

TEST_F(KeyboardTest, TypingFindsAcrossCategories) {
    auto& form = Start();
    Type(L"j");
    ASSERT_TRUE(form.Finding());
    EXPECT_EQ(GetFocus(), form.Finder().hwnd());
    Type(L"sb");
    EXPECT_EQ(form.Finder().Text(), L"jsb");
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"记事本"});
    EXPECT_EQ(form.ShellA(0).Tooltip(), L"[系统工具] 编辑纯文本");
    // Backspace over it and type another: results from category 2 with their category.
    SetWindowTextW(form.Finder().hwnd(), L"j");
    // Initials from the first word first, then from a later one (注册表编辑器: ...bj).
    EXPECT_EQ(ShownCaptions(form),
              (std::vector<std::wstring>{L"记事本", L"计算器", L"记账本", L"极速浏览器", L"注册表编辑器"}));
    EXPECT_EQ(form.ShellA(3).Tooltip(), L"[办公] 浏览网页");
    EXPECT_EQ(form.ShellA(2).Tooltip(), L"[办公]");
    EXPECT_EQ(form.Finder().ResultCount(), 5);
    EXPECT_EQ(form.ChosenResult(), 0);
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(form.ChosenResult(), 2);
    EXPECT_NE(SendMessageW(form.ShellA(2).hwnd(), BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "the chosen one is drawn";
    Press(VK_RETURN);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_NE(started_[0].commandLine.find(L"present.exe"), std::wstring::npos);
    // The disabled result is shown disabled and never starts.
    Press(VK_DOWN);
    EXPECT_EQ(form.ChosenResult(), 3);
    EXPECT_FALSE(form.ShellA(3).IsEnabled());
    Press(VK_RETURN);
    EXPECT_EQ(started_.size(), 1u);
    Press(VK_DOWN);
    Press(VK_DOWN);  // past the end it stays on the last
    EXPECT_EQ(form.ChosenResult(), 4);
    Press(VK_UP);
    EXPECT_EQ(form.ChosenResult(), 3);
    // Nothing found.
    SetWindowTextW(form.Finder().hwnd(), L"xyz");
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{});
    EXPECT_EQ(form.ChosenResult(), -1);
    Press(VK_RETURN);
    EXPECT_EQ(started_.size(), 1u);
    // Esc restores the category that was shown.
    Press(VK_ESCAPE);
    EXPECT_FALSE(form.Finding());
    EXPECT_TRUE(IsWindowVisible(form.hwnd()));
    EXPECT_EQ(ShownCaptions(form),
              (std::vector<std::wstring>{L"记事本", L"注册表编辑器", L"命令行", L"计算器", L"写字板", L"画图"}));
    EXPECT_EQ(form.ShellA(0).Tooltip(), L"编辑纯文本");
    EXPECT_EQ(Focused(form), 0);
    // Clearing the box restores it too; typing in the sidebar opens the box as well.
    SetFocus(form.BL().ListWindow());
    Type(L"ml");
    ASSERT_TRUE(form.Finding());
    EXPECT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"命令行"});
    SetWindowTextW(form.Finder().hwnd(), L"");
    EXPECT_FALSE(form.Finding());
    EXPECT_EQ(ShownCaptions(form).size(), 6u);
    // Blanks and punctuation open nothing.
    Type(L" ,");
    EXPECT_FALSE(form.Finding());
}

TEST_F(KeyboardTest, AFindResultNeverShowsAPictureAskedForByTheFillingBefore) {
    // Category 2's first launcher has a picture the workers still decode when the find
    // fills the grid; the result in that place (记事本, of category 1) has none.
    dir_.Write(L"icon\\late.ico", DemoFileBytes("icon/notepad.ico"));
    const std::wstring exe = (dir_ / L"present.exe").wstring();
    WriteAnsi(L"ini\\run2.ini", L"a=记账本|late.ico||" + exe + L"||");
    auto& form = Start();
    form.loadlist(core::kCategoryIdBase + 2);
    ASSERT_GT(form.PicturesOutstanding(), 0u) << "the picture must still be on its way";
    form.OpenFind(L"jsb");
    ASSERT_EQ(ShownCaptions(form), std::vector<std::wstring>{L"记事本"});
    EXPECT_FALSE(form.ShellA(0).HasPicture());
    ASSERT_TRUE(testing_support::SettlePictures(pictures_));
    EXPECT_FALSE(form.ShellA(0).HasPicture()) << "the category's picture landed on a find result";
    // The category's own picture still shows once the find is closed.
    form.CloseFind();
    ASSERT_TRUE(testing_support::SettlePictures(pictures_));
    EXPECT_TRUE(form.ShellA(0).HasPicture());
}

TEST_F(KeyboardTest, ListsReadAgainShowInPlaceKeepingTheCategoryTheFocusAndTheFindText) {
    const std::wstring exe = (dir_ / L"present.exe").wstring();
    auto& form = Start();
    form.SwitchToCategory(2);
    ASSERT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"记账本", L"极速浏览器"}));
    form.FocusFirst();
    ASSERT_EQ(Focused(form), 0);
    // Category 2 gets a launcher in front, category 3 goes.
    form.TakeCatalogue(L"2\r\n系统工具|\r\n办公室|",
                       {L"", L"a=记事本|||" + exe + L"||", L"a=新的|||" + exe + L"||\r\nb=记账本|||" + exe + L"||"});
    EXPECT_EQ(form.ShownCategoryId(), core::kCategoryIdBase + 2);
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"新的", L"记账本"}));
    EXPECT_EQ(Focused(form), 0) << "the focus stays on its place in the grid";
    const auto tools = form.CategoryTools();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[1]->Caption(), L"办公室");
    EXPECT_EQ(form.BL().SelectedTool(), tools[1]);

    // The category shown goes away: the last one shows. A find keeps its text and finds
    // in the new lists.
    form.OpenFind(L"j");
    form.TakeCatalogue(L"1\r\n系统工具|", {L"", L"a=记事本|||" + exe + L"||\r\nb=计算器|||" + exe + L"||"});
    EXPECT_EQ(form.ShownCategoryId(), core::kCategoryIdBase + 1);
    EXPECT_EQ(form.CategoryTools().size(), 1u);
    EXPECT_EQ(form.Finder().Text(), L"j");
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"记事本", L"计算器"}));
    form.CloseFind();
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"记事本", L"计算器"}));
    EXPECT_EQ(form.CatalogueShows(), 2);
}

TEST_F(KeyboardTest, ScreenReadersHearNameDescriptionRoleAndState) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    auto& form = Start();
    const auto hear = [](HWND hwnd) {
        IAccessible* acc = nullptr;
        EXPECT_EQ(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&acc)),
                  S_OK);
        struct {
            std::wstring name, description;
            long role = -1, state = -1;
        } h;
        if (!acc) return h;
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        if (acc->get_accName(self, &text) == S_OK && text) h.name = text;
        SysFreeString(text);
        text = nullptr;
        if (acc->get_accDescription(self, &text) == S_OK && text) h.description = text;
        SysFreeString(text);
        VARIANT v;
        VariantInit(&v);
        if (acc->get_accRole(self, &v) == S_OK) h.role = v.lVal;
        VariantInit(&v);
        if (acc->get_accState(self, &v) == S_OK) h.state = v.lVal;
        acc->Release();
        return h;
    };
    auto first = hear(form.ShellA(0).hwnd());
    EXPECT_EQ(first.name, L"记事本");
    EXPECT_EQ(first.description, L"编辑纯文本");
    EXPECT_EQ(first.role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_NE(first.state & STATE_SYSTEM_FOCUSED, 0);
    EXPECT_EQ(first.state & STATE_SYSTEM_UNAVAILABLE, 0);
    const auto disabled = hear(form.ShellA(10).hwnd());
    EXPECT_EQ(disabled.name, L"画图");
    EXPECT_EQ(disabled.role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_NE(disabled.state & STATE_SYSTEM_UNAVAILABLE, 0);
    EXPECT_EQ(disabled.state & STATE_SYSTEM_FOCUSED, 0);
    Type(L"j");
    const auto find = hear(form.Finder().hwnd());
    EXPECT_EQ(find.name, L"查找");
    EXPECT_EQ(find.description, L"找到 5 项");
    SetWindowTextW(form.Finder().hwnd(), L"xyz");
    EXPECT_EQ(hear(form.Finder().hwnd()).description, L"没有找到");
    CoUninitialize();
}

TEST_F(KeyboardTest, ShowsOnTheMonitorWithThePointer) {
    std::vector<core::MonitorArea> monitors{
        {L"\\\\.\\DISPLAY1", {0, 0, 1600, 1200}, {0, 0, 1600, 1160}, true, 96},
        {L"\\\\.\\DISPLAY2", {1600, 0, 3200, 1200}, {1600, 40, 3200, 1200}, false, 96},
    };
    POINT pointer{2000, 500};
    MainWindow::Effects effects;
    effects.runCommand = [](const std::wstring&, int, const std::wstring&) { return true; };
    effects.message = [](HWND, const std::wstring&, const std::wstring&, UINT) { return IDOK; };
    effects.monitors = [&monitors] { return monitors; };
    effects.pointer = [&pointer] { return pointer; };
    auto& form = Open(effects);
    RECT r{};
    GetWindowRect(form.hwnd(), &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_EQ(r.left, 1600 + (1600 - w) / 2) << "centred on the second monitor's work area";
    EXPECT_EQ(r.top, 40 + (1160 - h) / 2);

    ShowWindow(form.hwnd(), SW_HIDE);
    pointer = {10, 10};
    form.ShowMain();
    GetWindowRect(form.hwnd(), &r);
    EXPECT_EQ(r.left, (1600 - w) / 2);
    EXPECT_EQ(r.top, (1160 - h) / 2);

    // Moved by the user on the second monitor: shown there again at that place.
    SetWindowPos(form.hwnd(), nullptr, 1700, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(form.hwnd(), WM_EXITSIZEMOVE, 0, 0);
    ShowWindow(form.hwnd(), SW_HIDE);
    pointer = {3000, 1000};
    form.ShowMain();
    GetWindowRect(form.hwnd(), &r);
    EXPECT_EQ(r.left, 1700);
    EXPECT_EQ(r.top, 100);
    // Summoned while on screen, it stays where it is.
    pointer = {10, 10};
    form.ShowMain();
    GetWindowRect(form.hwnd(), &r);
    EXPECT_EQ(r.left, 1700);
    // The second monitor is gone: a pointer out there falls back to the primary.
    monitors.pop_back();
    ShowWindow(form.hwnd(), SW_HIDE);
    pointer = {3000, 1000};
    form.ShowMain();
    GetWindowRect(form.hwnd(), &r);
    EXPECT_EQ(r.left, (1600 - w) / 2);
}

// Another program's thread that holds Ctrl+Shift+X until it goes, pass or fail.
struct KeyHolder : testing_support::HotKeyHolder {
    KeyHolder() : HotKeyHolder(MOD_CONTROL | MOD_SHIFT, 'X') {}
};

TEST_F(KeyboardTest, AHotKeyHeldByAnotherProgramIsToldOnceAndNeverReleased) {
    const KeyHolder other;
    ASSERT_TRUE(other.held());

    std::vector<std::pair<std::wstring, std::wstring>> balloons;
    values_.TrayEnabled = true;
    MainWindow::Effects effects;
    effects.runCommand = [](const std::wstring&, int, const std::wstring&) { return true; };
    effects.message = [](HWND, const std::wstring&, const std::wstring&, UINT) { return IDOK; };
    effects.endProgram = [this] { ++ended_; };
    effects.balloon = [&balloons](const std::wstring& title, const std::wstring& text) {
        balloons.emplace_back(title, text);
    };
    auto& form = Open(effects);
    EXPECT_FALSE(mainwindow::HotKeyRegistered);
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_NE(balloons[0].second.find(L"Ctrl+Shift+X"), std::wstring::npos);
    // The program works on: the tray shows it, and the exit routine releases nothing of
    // the other program's.
    form.ShowMain();
    form.ExitRoutine();
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(balloons.size(), 1u);
    EXPECT_FALSE(RegisterHotKey(nullptr, 9, MOD_CONTROL | MOD_SHIFT, 'X')) << "still the other program's";
}

TEST_F(KeyboardTest, AFreeHotKeyIsRegisteredWithoutANotice) {
    // The key must be free first: a holder of an earlier test (a thread or a process of
    // the prefix) may still be ending.
    bool free = false;
    for (const DWORD until = GetTickCount() + 10000; !free && GetTickCount() < until; Sleep(50)) {
        free = RegisterHotKey(nullptr, 11, MOD_CONTROL | MOD_SHIFT, 'X') != FALSE;
        if (free) UnregisterHotKey(nullptr, 11);
    }
    ASSERT_TRUE(free) << "Ctrl+Shift+X is held by another program of the prefix";
    std::vector<std::wstring> balloons;
    values_.TrayEnabled = true;
    MainWindow::Effects effects;
    effects.runCommand = [](const std::wstring&, int, const std::wstring&) { return true; };
    effects.message = [](HWND, const std::wstring&, const std::wstring&, UINT) { return IDOK; };
    effects.balloon = [&balloons](const std::wstring&, const std::wstring& text) { balloons.push_back(text); };
    Open(effects);
    EXPECT_TRUE(mainwindow::HotKeyRegistered);
    EXPECT_TRUE(balloons.empty());
}

}  // namespace
