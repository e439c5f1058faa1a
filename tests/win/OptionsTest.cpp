// What the user tunes: the hot key from options.ini and from the options window, start
// with Windows, launch counts and the find box's order, and the first keystroke with an
// input method on. Through the start-up's loader, the program's message loop step and the
// real files, registry and hot keys of the Wine prefix.
#include <windows.h>
#include <commctrl.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "HotKeyHolder.h"
#include "core/ImportPlan.h"
#include "core/OptionsText.h"
#include "mainwindow/HotKey.h"
#include "mainwindow/ShellOptions.h"
#include "platform/RunAtLogon.h"
#include "startup/LoadingWindow.h"
#include "startup/Startup.h"

namespace {

using core::HotKey;
using mainwindow::MainWindow;
using mainwindow::OptionsWindow;
using testing_support::AppFixture;
using testing_support::HotKeyHolder;

constexpr HotKey kCtrlAltQ{MOD_CONTROL | MOD_ALT, 'Q'};

// Whether this thread can take the combination now (and gives it back at once).
bool FreeNow(UINT modifiers, UINT key) {
    if (!RegisterHotKey(nullptr, 0x3FFF, modifiers, key)) return false;
    UnregisterHotKey(nullptr, 0x3FFF);
    return true;
}

// A holder of an earlier test (a thread or a process of the prefix) may still be ending.
bool FreeSoon(UINT modifiers, UINT key) {
    for (const DWORD until = GetTickCount() + 10000; GetTickCount() < until; Sleep(50))
        if (FreeNow(modifiers, key)) return true;
    return false;
}

// The Run value removed as another program (or the user in regedit) would.
void RemoveRunValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, platform::kRunKeyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, MainWindow::kRunValueName);
    RegCloseKey(key);
}

class OptionsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        dir_.Write(L"present.exe", "MZ");
        exe_ = (dir_ / L"present.exe").wstring();
        WriteAnsi(L"ini\\ItemList.ini", L"2\r\n系统工具|\r\n办公|");
        // Four launchers whose captions all start with "j" (equal matches for "j"), and
        // one more that never matches it.
        WriteAnsi(L"ini\\run1.ini", L"a=记事本|||" + exe_ + L"|/a||\r\nb=计算器|||" + exe_ + L"|/b||\r\nc=画图|||" +
                                        exe_ + L"|/c||");
        WriteAnsi(L"ini\\run2.ini", L"a=记账本|||" + exe_ + L"|/d||\r\nb=极速浏览器|||" + exe_ + L"|/e||");
        RemoveRunValue();
        ASSERT_TRUE(FreeSoon(MOD_CONTROL | MOD_SHIFT, 'X'));
        ASSERT_TRUE(FreeSoon(MOD_CONTROL | MOD_ALT, 'Q'));
    }
    void TearDown() override {
        form_.reset();
        RemoveRunValue();
        AppFixture::TearDown();
    }
    MainWindow& Start(MainWindow::Effects effects) {
        Close();
        EXPECT_TRUE(loading_.Create(Inputs(), std::move(effects)));
        form_ = loading_.loadlb();
        loading_.Unload();
        EXPECT_TRUE(form_);
        return *form_;
    }
    MainWindow& Start() { return Start(WithBalloons()); }
    MainWindow::Effects WithBalloons() {
        MainWindow::Effects effects = Recording();
        effects.balloon = [this](const std::wstring&, const std::wstring& text) { balloons_.push_back(text); };
        return effects;
    }
    void Loop() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) startup::HandleUiMessage(msg, form_.get());
    }
    // The options window as the user opens it: the system menu's item.
    OptionsWindow& OpenOptions(MainWindow& form) {
        SendMessageW(form.hwnd(), WM_SYSCOMMAND, MainWindow::kOptionsMenuId, 0);
        Loop();
        OptionsWindow* options = form.Options();
        EXPECT_NE(options, nullptr);
        return *options;
    }
    // A button of the options window clicked as the mouse does (BM_CLICK).
    void Click(OptionsWindow& options, int id) {
        SendMessageW(options.Control(id), BM_CLICK, 0, 0);
        Loop();
    }
    void Check(OptionsWindow& options, int id, bool on) {
        if ((SendMessageW(options.Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED) != on) Click(options, id);
    }
    std::wstring FileText(const wchar_t* name) {
        return mainwindow::ReadOwnText((dir_ / L"ini" / name).wstring()).value_or(L"<missing>");
    }
    void Type(const std::wstring& text) {
        for (const wchar_t c : text) {
            PostMessageW(GetFocus(), WM_CHAR, c, 1);
            Loop();
        }
    }

    std::wstring exe_;
    std::vector<std::wstring> balloons_;
    startup::LoadingWindow loading_;
};

TEST_F(OptionsTest, TheHotKeyOfAHandWrittenOptionsFileIsTheOneRegistered) {
    // Plain ASCII with CR LF, as a user writes it in any editor.
    dir_.Write(L"ini\\options.ini", "[options]\r\nhotkey=Ctrl+Alt+Q\r\n");
    values_.TrayEnabled = true;
    auto& form = Start();
    EXPECT_TRUE(mainwindow::HotKeyRegistered);
    EXPECT_EQ(mainwindow::CurrentHotKey(), kCtrlAltQ);
    EXPECT_FALSE(FreeNow(MOD_CONTROL | MOD_ALT, 'Q')) << "ours while the shell runs";
    EXPECT_TRUE(FreeNow(MOD_CONTROL | MOD_SHIFT, 'X')) << "Ctrl+Shift+X is left to other programs";
    EXPECT_TRUE(balloons_.empty());
    // The chosen combination shows the hidden window; the old one is nothing to it.
    ShowWindow(form.hwnd(), SW_HIDE);
    SendMessageW(form.hwnd(), WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'X'));
    EXPECT_FALSE(IsWindowVisible(form.hwnd()));
    SendMessageW(form.hwnd(), WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'Q'));
    EXPECT_TRUE(IsWindowVisible(form.hwnd()));
    form.ExitRoutine();
    EXPECT_TRUE(FreeNow(MOD_CONTROL | MOD_ALT, 'Q')) << "released at exit";
}

TEST_F(OptionsTest, NoneRegistersNothingAndBadValuesKeepTheDefault) {
    struct Case {
        std::string bytes;
        bool registered;
        HotKey hotKey;
    };
    const Case cases[] = {
        {"[options]\r\nhotkey=none\r\n", false, HotKey{}},
        {"[options]\r\nhotkey=Ctrl+Banana\r\nlaunchcounts=7\r\n", true, core::kDefaultHotKey},
        {"[options]\r\nhotkey=Shift+A\r\n", true, core::kDefaultHotKey},
        {core::EncodeOwnText(L"[options]\r\nhotkey=Win+Shift+Z\r\n"), true, HotKey{MOD_WIN | MOD_SHIFT, 'Z'}},
        {std::string("\xFF\xFE\x00\xD8", 4), true, core::kDefaultHotKey},
    };
    values_.TrayEnabled = true;
    for (const Case& c : cases) {
        dir_.Write(L"ini\\options.ini", c.bytes);
        balloons_.clear();
        Start();
        EXPECT_EQ(mainwindow::HotKeyRegistered, c.registered) << c.bytes;
        EXPECT_EQ(mainwindow::CurrentHotKey(), c.hotKey) << c.bytes;
        // No hot key is no failure: nothing to tell.
        EXPECT_TRUE(balloons_.empty()) << c.bytes;
        Close();
    }
}

TEST_F(OptionsTest, TheOptionsWindowChangesTheHotKeyAtOnce) {
    auto& form = Start();
    ASSERT_TRUE(mainwindow::HotKeyRegistered);
    // The system menu ends with a separator and the options item.
    const HMENU system = GetSystemMenu(form.hwnd(), FALSE);
    const int count = GetMenuItemCount(system);
    ASSERT_GE(count, 2);
    wchar_t text[64]{};
    GetMenuStringW(system, static_cast<UINT>(count - 1), text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"选项...");
    EXPECT_EQ(GetMenuItemID(system, count - 1), MainWindow::kOptionsMenuId);
    EXPECT_EQ(GetMenuState(system, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);

    auto& options = OpenOptions(form);
    wchar_t className[64]{};
    GetClassNameW(options.hwnd(), className, 64);
    EXPECT_STREQ(className, OptionsWindow::kClassName);
    EXPECT_EQ(options.Chosen(), core::kDefaultHotKey);
    EXPECT_EQ(options.StatusText(), L"这是当前使用的快捷键。");
    // As the user types it into the hot-key control.
    SendMessageW(options.Control(OptionsWindow::kHotKeyId), HKM_SETHOTKEY, MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
    SendMessageW(options.hwnd(), WM_COMMAND, MAKEWPARAM(OptionsWindow::kHotKeyId, EN_CHANGE),
                 reinterpret_cast<LPARAM>(options.Control(OptionsWindow::kHotKeyId)));
    EXPECT_EQ(options.StatusText(), L"这个快捷键可以使用。");
    Click(options, IDOK);
    EXPECT_EQ(form.Options(), nullptr) << "OK closes the window";
    EXPECT_TRUE(mainwindow::HotKeyRegistered);
    EXPECT_EQ(mainwindow::CurrentHotKey(), kCtrlAltQ);
    EXPECT_FALSE(FreeNow(MOD_CONTROL | MOD_ALT, 'Q'));
    EXPECT_TRUE(FreeNow(MOD_CONTROL | MOD_SHIFT, 'X')) << "the old one is released without a restart";
    EXPECT_NE(FileText(L"options.ini").find(L"hotkey=Ctrl+Alt+Q"), std::wstring::npos) << FileText(L"options.ini");
    // The next start reads it back.
    Close();
    Start();
    EXPECT_EQ(mainwindow::CurrentHotKey(), kCtrlAltQ);
    EXPECT_TRUE(mainwindow::HotKeyRegistered);
}

TEST_F(OptionsTest, ATakenCombinationIsNamedWithFreeOnesAndRefused) {
    auto& form = Start();
    const HotKeyHolder other(MOD_CONTROL | MOD_ALT, 'Q');
    ASSERT_TRUE(other.held());
    auto& options = OpenOptions(form);
    options.Choose(kCtrlAltQ);
    EXPECT_EQ(options.StatusText(), L"这个快捷键已被其他程序占用。可以使用：");
    for (int i = 0; i < 3; ++i) {
        const std::wstring offered = options.AlternativeText(i);
        const auto parsed = core::ParseHotKey(offered);
        ASSERT_TRUE(parsed.has_value()) << i;
        EXPECT_NE(*parsed, kCtrlAltQ);
        EXPECT_NE(*parsed, core::kDefaultHotKey) << "the key in use is not offered";
        EXPECT_TRUE(FreeNow(parsed->modifiers, parsed->key)) << testing::PrintToString(offered);
        EXPECT_TRUE(IsWindowVisible(options.Control(OptionsWindow::kAlternative0Id + i)));
    }
    // OK refuses it with the reason and keeps the old one.
    messages_.clear();
    Click(options, IDOK);
    ASSERT_NE(form.Options(), nullptr) << "the window stays for another choice";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].first.find(L"无法使用快捷键 Ctrl+Alt+Q："), std::wstring::npos) << messages_[0].first.size();
    EXPECT_NE(messages_[0].first.find(L"仍然使用 Ctrl+Shift+X"), std::wstring::npos);
    EXPECT_EQ(messages_[0].second, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(mainwindow::CurrentHotKey(), core::kDefaultHotKey);
    EXPECT_TRUE(mainwindow::HotKeyRegistered);
    EXPECT_FALSE(FreeNow(MOD_CONTROL | MOD_SHIFT, 'X')) << "the old one registered again";
    EXPECT_EQ(FileText(L"options.ini"), L"<missing>") << "nothing written";
    // One of the offered ones is taken with a click and works.
    const auto offered = core::ParseHotKey(options.AlternativeText(0));
    ASSERT_TRUE(offered.has_value());
    Click(options, OptionsWindow::kAlternative0Id);
    EXPECT_EQ(options.Chosen(), *offered);
    EXPECT_EQ(options.StatusText(), L"这个快捷键可以使用。");
    Click(options, IDOK);
    EXPECT_EQ(form.Options(), nullptr);
    EXPECT_EQ(mainwindow::CurrentHotKey(), *offered);
}

TEST_F(OptionsTest, AClickOnTheTakenNoticeOpensTheOptions) {
    const HotKeyHolder other(MOD_CONTROL | MOD_SHIFT, 'X');
    ASSERT_TRUE(other.held());
    values_.TrayEnabled = true;
    auto& form = Start();
    ASSERT_EQ(balloons_.size(), 1u);
    EXPECT_NE(balloons_[0].find(L"快捷键 Ctrl+Shift+X 已被其他程序占用"), std::wstring::npos);
    EXPECT_EQ(form.Options(), nullptr);
    // What the shell sends the tray icon's window when the notice is clicked.
    const HWND tray = form.vkSysTray1().MessageWindow();
    SendMessageW(tray, form.vkSysTray1().CallbackMessage(), controls::TrayIcon::kIconId, NIN_BALLOONUSERCLICK);
    Loop();
    ASSERT_NE(form.Options(), nullptr);
    // The combination asked for, named as taken, with free ones offered.
    EXPECT_EQ(form.Options()->Chosen(), core::kDefaultHotKey);
    EXPECT_EQ(form.Options()->StatusText(), L"这个快捷键已被其他程序占用。可以使用：");
    EXPECT_FALSE(form.Options()->AlternativeText(2).empty());
}

TEST_F(OptionsTest, StartWithWindowsWritesTheQuotedProgramPathOnly) {
    auto& form = Start();
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring quoted = L"\"" + std::wstring(self) + L"\"";

    auto* options = &OpenOptions(form);
    EXPECT_NE(SendMessageW(options->Control(OptionsWindow::kStartWithWindowsId), BM_GETCHECK, 0, 0), BST_CHECKED);
    Check(*options, OptionsWindow::kStartWithWindowsId, true);
    Click(*options, IDOK);
    EXPECT_EQ(platform::RunValue(MainWindow::kRunValueName), quoted);
    // Read from the registry each time the window opens.
    options = &OpenOptions(form);
    EXPECT_EQ(SendMessageW(options->Control(OptionsWindow::kStartWithWindowsId), BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(*options, IDCANCEL);
    RemoveRunValue();
    ASSERT_FALSE(platform::RunValue(MainWindow::kRunValueName).has_value());
    options = &OpenOptions(form);
    EXPECT_NE(SendMessageW(options->Control(OptionsWindow::kStartWithWindowsId), BM_GETCHECK, 0, 0), BST_CHECKED)
        << "removed elsewhere";
    // Another program's path under our name is not ours: unchecked, and overwritten on.
    Click(*options, IDCANCEL);
    const std::wstring planted = L"C:\\elsewhere\\qeshshell.exe /evil";
    HKEY run = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, platform::kRunKeyPath, 0, KEY_SET_VALUE, &run), ERROR_SUCCESS);
    RegSetValueExW(run, MainWindow::kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(planted.c_str()),
                   static_cast<DWORD>((planted.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(run);
    options = &OpenOptions(form);
    EXPECT_NE(SendMessageW(options->Control(OptionsWindow::kStartWithWindowsId), BM_GETCHECK, 0, 0), BST_CHECKED);
    Check(*options, OptionsWindow::kStartWithWindowsId, true);
    Click(*options, IDOK);
    EXPECT_EQ(platform::RunValue(MainWindow::kRunValueName), quoted);
    // And off again.
    options = &OpenOptions(form);
    Check(*options, OptionsWindow::kStartWithWindowsId, false);
    Click(*options, IDOK);
    EXPECT_FALSE(platform::RunValue(MainWindow::kRunValueName).has_value());
}

TEST_F(OptionsTest, TheMostUsedComeFirstAndTheGridNeverMoves) {
    auto& form = Start();
    const std::vector<std::wstring> grid = ShownCaptions(form);
    ASSERT_EQ(grid, (std::vector<std::wstring>{L"记事本", L"计算器", L"画图"}));
    // 计算器 three times, 画图 once (through the launcher's menu path: the same click).
    for (int i = 0; i < 3; ++i) form.OnShellAClick(1);
    form.OnShellAClick(2);
    EXPECT_EQ(ShownCaptions(form), grid) << "the grid's places never change";
    // Equal matches for "j": the most started first, the others in catalogue order.
    form.OpenFind(L"j");
    Loop();
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"计算器", L"记事本", L"记账本", L"极速浏览器"}));
    // Full pinyin and initials mixed: ji-s spells 计算器, 记事本 and 极速浏览器.
    form.Finder().SetText(L"jis");
    Loop();
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"计算器", L"记事本", L"极速浏览器"}));
    form.Finder().SetText(L"jishiben");
    Loop();
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"记事本"}));
    form.CloseFind();
    // Ctrl+F: the find box empty, the most used of every category.
    form.FocusFirst();
    BYTE keys[256]{};
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(GetFocus(), WM_KEYDOWN, 'F', 1);
    Loop();
    BYTE none[256]{};
    SetKeyboardState(none);
    EXPECT_TRUE(form.Finding());
    EXPECT_EQ(form.Finder().Text(), L"");
    EXPECT_EQ(GetFocus(), form.Finder().hwnd());
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"计算器", L"画图"}));
    // Typing then finds as usual, and Enter starts the first result and counts it.
    Type(L"jizh");
    EXPECT_EQ(ShownCaptions(form), (std::vector<std::wstring>{L"记账本"}));
    started_.clear();
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
    Loop();
    ASSERT_EQ(started_.size(), 1u);
    form.CloseFind();
    EXPECT_EQ(ShownCaptions(form), grid);
    // At exit the counts are on disk, keyed by what was started.
    form.ExitRoutine();
    const std::wstring usage = FileText(L"usage.ini");
    const core::LaunchCounts counts = core::LaunchCounts::FromText(usage);
    EXPECT_EQ(counts.Size(), 3u) << usage.size();
    const auto key = [this](const wchar_t* arguments) { return core::LaunchKey(exe_, arguments); };
    ASSERT_NE(counts.Find(key(L"/b")), nullptr);
    EXPECT_EQ(counts.Find(key(L"/b"))->count, 3u);
    ASSERT_NE(counts.Find(key(L"/d")), nullptr);
    EXPECT_EQ(counts.Find(key(L"/d"))->count, 1u);
    // The next start ranks from the file.
    Close();
    auto& again = Start();
    again.OpenFind(L"j");
    Loop();
    EXPECT_EQ(ShownCaptions(again).front(), L"计算器");
}

TEST_F(OptionsTest, CountsReachTheFileSecondsAfterAStartNotDuringIt) {
    auto& form = Start();
    form.OnShellAClick(0);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"ini" / L"usage.ini")) << "no write while starting";
    // Written from the message loop a few seconds later (the limit is a hang guard).
    for (const DWORD until = GetTickCount() + 60000;
         !std::filesystem::exists(dir_ / L"ini" / L"usage.ini") && GetTickCount() < until; Sleep(50))
        Loop();
    EXPECT_NE(FileText(L"usage.ini").find(L"|/a"), std::wstring::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"ini" / L"usage.ini.tmp"));
}

TEST_F(OptionsTest, NotRememberingAndClearingTheRecord) {
    auto& form = Start();
    form.OnShellAClick(1);
    auto& options = OpenOptions(form);
    EXPECT_EQ(SendMessageW(options.Control(OptionsWindow::kRememberId), BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(options, OptionsWindow::kClearId);
    EXPECT_EQ(form.Usage().Counts().Size(), 0u);
    EXPECT_EQ(FileText(L"usage.ini"), L"[usage]\r\n") << "cleared on disk at once";
    Check(options, OptionsWindow::kRememberId, false);
    Click(options, IDOK);
    EXPECT_NE(FileText(L"options.ini").find(L"launchcounts=0"), std::wstring::npos);
    form.OnShellAClick(1);
    form.OnShellAClick(1);
    EXPECT_EQ(form.Usage().Counts().Size(), 0u) << "nothing remembered";
    form.OpenFind(L"j");
    Loop();
    EXPECT_EQ(ShownCaptions(form).front(), L"记事本") << "catalogue order";
}

TEST_F(OptionsTest, AUsageFileThatCannotBeReadOrWrittenNeverStopsALaunch) {
    // A folder where the file should be: neither read nor replaced.
    std::filesystem::create_directories(dir_ / L"ini" / L"usage.ini");
    auto& form = Start();
    form.OnShellAClick(0);
    form.OnShellAClick(0);
    EXPECT_EQ(started_.size(), 2u);
    EXPECT_TRUE(messages_.empty());
    form.ExitRoutine();
    EXPECT_EQ(ended_, 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / L"ini" / L"usage.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"ini" / L"usage.ini.tmp"));
}

// Under Wine no Chinese input method exists, so what is checked is the call: the windows
// where typing opens the find box have no input context; the find box keeps one.
TEST_F(OptionsTest, TheGridAndTheSidebarHaveNoInputContext) {
    auto& form = Start();
    const auto windows = form.WindowsWithoutInputContext();
    ASSERT_EQ(windows.size(), 3u + core::kButtonCount);
    for (const HWND window : windows) {
        ASSERT_NE(window, nullptr);
        const HIMC context = ImmGetContext(window);
        EXPECT_EQ(context, nullptr) << window;
        if (context) ImmReleaseContext(window, context);
    }
    const HIMC find = ImmGetContext(form.Finder().hwnd());
    EXPECT_NE(find, nullptr) << "the find box keeps the input method";
    if (find) ImmReleaseContext(form.Finder().hwnd(), find);
    // A letter typed on a launcher opens the find box with it.
    form.FocusFirst();
    ASSERT_EQ(GetFocus(), form.ShellA(0).hwnd());
    Type(L"j");
    EXPECT_TRUE(form.Finding());
    EXPECT_EQ(form.Finder().Text(), L"j");
}

}  // namespace
