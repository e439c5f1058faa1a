// End-to-end: the real qeshshell.exe under Wine, driven from outside.
#include <gtest/gtest.h>

#include "ShellProcess.h"

namespace {

using ui::FindDescendant;
using ui::ShellProcess;
using ui::Stage;
using ui::TextOf;
using ui::WaitFor;
using testing_support::WaitForPaint;

constexpr wchar_t kTitle[] = L"qesh shell for windows - by qeshsoft";

// A two-category catalogue; category 1 holds the probe program.
void WriteCatalogue(const Stage& stage, const std::wstring& settings) {
    const std::wstring probe = (stage.path() / L"probe.exe").wstring();
    stage.WriteAnsi(L"ini\\ItemList.ini", L"2\r\n工具|tools.ico\r\n系统|system.ico");
    stage.WriteAnsi(L"ini\\run1.ini", L"1=探针|cmd.ico||" + probe + L"|--flag 值|启动探针\r\n"
                                      L"2=不存在|cmd.ico||C:\\no\\such\\program.exe||");
    stage.WriteAnsi(L"ini\\run2.ini", L"1=第二类|notepad.ico||C:\\windows\\notepad.exe||");
    stage.WriteAnsi(L"ini\\main.ini", L"[qeshshell]\r\n" + settings);
}

// Each test stages its own folder and starts the program there; the program is ended
// before the folder is removed.
class ShellUi : public ::testing::Test {
protected:
    // Writes the catalogue with these settings, starts the program and waits for its main
    // window; null when it never shows.
    HWND Launch(const std::wstring& settings) {
        WriteCatalogue(stage, settings);
        return shell.Start(stage) ? shell.WaitForMainWindow() : nullptr;
    }

    Stage stage;
    ShellProcess shell;
};

// The sidebar: the list box that holds the category "工具"; null when none does yet.
HWND SidebarList(HWND main) {
    HWND list = nullptr;
    EnumChildWindows(
        main,
        [](HWND child, LPARAM lParam) -> BOOL {
            if (_wcsicmp(ui::ClassOf(child).c_str(), L"ListBox") != 0) return TRUE;
            const auto items = ui::ListItems(child);
            if (std::find(items.begin(), items.end(), L"工具") == items.end()) return TRUE;
            *reinterpret_cast<HWND*>(lParam) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list;
}

// The sidebar and the row of `caption` in it, once the sidebar lists it.
bool WaitForSidebarRow(HWND main, const wchar_t* caption, HWND& list, int& row) {
    return WaitFor(
        [&] {
            list = SidebarList(main);
            if (!list) return false;
            const auto items = ui::ListItems(list);
            const auto at = std::find(items.begin(), items.end(), caption);
            row = static_cast<int>(at - items.begin());
            return at != items.end();
        },
        5000);
}

// The full path of a process's program; empty when it has ended or cannot be asked.
std::wstring ImageOf(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {};
    wchar_t image[MAX_PATH] = L"";
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process, 0, image, &size)) image[0] = L'\0';
    CloseHandle(process);
    return image;
}

// Two modifiers and a key pressed and released as real input, as a user's hand does.
bool PressCombination(WORD first, WORD second, WORD key) {
    INPUT keys[6] = {};
    const WORD sequence[6] = {first, second, key, key, second, first};
    for (int i = 0; i < 6; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i];
        keys[i].ki.dwFlags = i >= 3 ? KEYEVENTF_KEYUP : 0;
    }
    return SendInput(6, keys, sizeof(INPUT)) == 6u;
}

TEST_F(ShellUi, StartsWithTheCatalogueAndShowsCategoryOne) {
    HWND main = Launch(L"stray=0\r\n");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(TextOf(main), kTitle);
    // The loading window has gone once the main window is up.
    EXPECT_TRUE(WaitFor(
        [&] {
            for (HWND w : ui::TopLevelWindowsOf(shell.Id()))
                if (ui::ClassOf(w) == L"QeshLoadingWindow") return false;
            return true;
        },
        5000));

    HWND probe = FindDescendant(main, L"Button", L"探针");
    ASSERT_NE(probe, nullptr) << "category 1 is shown first";
    EXPECT_TRUE(IsWindowVisible(probe));
    EXPECT_TRUE(IsWindowEnabled(probe));
    HWND missing = FindDescendant(main, L"Button", L"不存在");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(IsWindowEnabled(missing)) << "a path that does not exist disables its button";

    // The sidebar lists both categories and the design entries as list items.
    HWND list = nullptr;
    int row = -1;
    EXPECT_TRUE(WaitForSidebarRow(main, L"工具", list, row));
    EXPECT_TRUE(WaitForSidebarRow(main, L"系统", list, row));
    EXPECT_TRUE(WaitForSidebarRow(main, L"列表编辑", list, row));
}

TEST_F(ShellUi, AButtonStartsItsProgramWithTheLaunchStyle) {
    HWND main = Launch(L"dtool=3\r\n");  // launches maximized
    ASSERT_NE(main, nullptr);
    HWND probe = FindDescendant(main, L"Button", L"探针");
    ASSERT_NE(probe, nullptr);
    SendMessageW(probe, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(stage.path() / L"probe.txt"); }, 15000));
    const std::string bytes = stage.ReadBytes(L"probe.txt");
    const std::wstring report(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    const std::wstring expected =
        L"\"" + (stage.path() / L"probe.exe").wstring() + L"\"  --flag 值\n" + std::to_wstring(SW_SHOWMAXIMIZED);
    EXPECT_EQ(report, expected);
}

TEST_F(ShellUi, AnExplorerBesideTheShellNeverRunsForASearch) {
    // The stage is the program folder and the working directory: both come before the
    // system folders when a bare name is searched for.
    std::filesystem::copy_file(stage.path() / L"probe.exe", stage.path() / L"explorer.exe");
    HWND main = Launch(L"Rfrom=1\r\n");  // the bar starts in search mode
    ASSERT_NE(main, nullptr);
    HWND search = FindDescendant(main, L"Button", L"搜 索");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(IsWindowVisible(search)) << "search mode shows the button";
    const DWORD startedBefore = shell.Job().TotalProcesses();
    SendMessageW(search, BM_CLICK, 0, 0);
    // The search starts a program (in the shell's job); whatever it is, it must not be
    // the planted one, which reports within a second or two when it runs.
    ASSERT_TRUE(WaitFor([&] { return shell.Job().TotalProcesses() > startedBefore; }, 15000))
        << "the search started no program";
    const auto planted = (stage.path() / L"explorer.exe").wstring();
    for (DWORD id : shell.Job().ProcessIds()) {
        if (id == shell.Id()) continue;
        const std::wstring image = ImageOf(id);
        EXPECT_TRUE(image.empty() || _wcsicmp(image.c_str(), planted.c_str()) != 0) << "the planted explorer.exe ran";
    }
    EXPECT_FALSE(WaitFor([&] { return std::filesystem::exists(stage.path() / L"probe.txt"); }, 5000))
        << "the planted explorer.exe ran";
}

TEST_F(ShellUi, MessagesFromAnotherProcessCannotCrashIt) {
    HWND main = Launch(L"");
    ASSERT_NE(main, nullptr);
    HWND list = nullptr;
    int second = -1;
    ASSERT_TRUE(WaitForSidebarRow(main, L"系统", list, second));
    const auto rows = static_cast<std::size_t>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    // Every message with a time limit: a shell that crashed may be held by the debugger.
    const auto send = [](HWND to, UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(to, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result) != 0;
    };
    const auto alive = [&] { return shell.Running() && send(main, WM_NULL, 0, 0); };

    // WM_DPICHANGED without its rectangle, and with a DPI no screen has.
    send(main, WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
    send(main, WM_DPICHANGED, 0, 0);
    ASSERT_TRUE(alive()) << "WM_DPICHANGED without a rectangle";

    // Item data of our choosing on every sidebar row, then the rows drawn and one clicked.
    for (std::size_t row = 0; row < rows; ++row)
        send(list, LB_SETITEMDATA, row, static_cast<LPARAM>(0x41414141));
    // Invalidated only: drawing now would wait on the shell's thread from here.
    ASSERT_TRUE(WaitForPaint(list)) << "sidebar rows with foreign item data, drawn";
    ASSERT_TRUE(alive()) << "sidebar rows with foreign item data, drawn";
    // A row whose data names no category does not take the selection: the click is sent,
    // and the paint after it comes once the shell has handled the click's input.
    POINT row{};
    ASSERT_TRUE(ui::ListRowPoint(list, second, row)) << "the row is not shown";
    SetForegroundWindow(main);
    ASSERT_TRUE(ui::ClickAt(row)) << "the click was not given";
    ASSERT_TRUE(WaitForPaint(list)) << "sidebar rows with foreign item data, clicked";
    EXPECT_TRUE(alive()) << "sidebar rows with foreign item data, clicked";
}

TEST_F(ShellUi, AskedToRestartItStartsAFreshCopyOnTheCategoryItShowed) {
    HWND main = Launch(L"");
    ASSERT_NE(main, nullptr);
    HWND list = nullptr;
    int second = -1;
    ASSERT_TRUE(WaitForSidebarRow(main, L"系统", list, second));
    ASSERT_TRUE(ui::ClickListItem(list, second));
    ASSERT_TRUE(WaitFor([&] { return FindDescendant(main, L"Button", L"第二类") != nullptr; }, 5000));

    PostMessageW(main, RegisterWindowMessageW(L"qeshshell.restart-with-new-lists"), 0, 0);
    ASSERT_TRUE(shell.WaitForExit(20000)) << "the old copy ends";
    // The fresh copy: the main window of another process the old one started (in the
    // shell's job, which ends it with the test), on category 2, without the message a
    // second copy shows.
    HWND fresh = nullptr;
    DWORD freshId = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (DWORD id : shell.Job().ProcessIds()) {
                if (id == shell.Id()) continue;
                for (HWND w : ui::TopLevelWindowsOf(id)) {
                    if (ui::ClassOf(w) != L"QeshMainWindow" || !IsWindowVisible(w)) continue;
                    fresh = w;
                    freshId = id;
                    return true;
                }
            }
            return false;
        },
        30000));
    EXPECT_TRUE(WaitFor([&] { return FindDescendant(fresh, L"Button", L"第二类") != nullptr; }, 5000))
        << "the category shown before";
    for (HWND window : ui::TopLevelWindowsOf(freshId))
        EXPECT_FALSE(ui::ClassOf(window) == L"#32770" && IsWindowVisible(window)) << "no message box";
}

TEST_F(ShellUi, ASecondCopyShowsTheMessageAndEnds) {
    WriteCatalogue(stage, L"");
    ShellProcess first;
    ASSERT_TRUE(first.Start(stage));
    ASSERT_NE(first.WaitForMainWindow(), nullptr);

    ShellProcess second;
    ASSERT_TRUE(second.Start(stage));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (HWND w : ui::TopLevelWindowsOf(second.Id()))
                if (ui::ClassOf(w) == L"#32770" && IsWindowVisible(w)) box = w;
            return box != nullptr;
        },
        15000));
    EXPECT_NE(FindDescendant(box, L"Static",
                             L"已经有一个程序实例在运行！\r\n请注意查看系统托盘区域“qesh Shell”的图标"),
              nullptr);
    EXPECT_EQ(FindDescendant(box, L"Button", L"取消"), nullptr) << "an OK button only";
    for (HWND w : ui::TopLevelWindowsOf(second.Id()))
        EXPECT_FALSE(IsWindowVisible(w) && w != box) << "no other window of the second copy shows";
    HWND ok = GetDlgItem(box, IDOK);
    ASSERT_NE(ok, nullptr);
    SendMessageW(ok, BM_CLICK, 0, 0);
    EXPECT_TRUE(second.WaitForExit(10000));
    EXPECT_TRUE(first.Running());
}

TEST_F(ShellUi, CloseHidesToTheTrayAndTheHotKeyBringsTheWindowBack) {
    HWND main = Launch(L"stray=1\r\n");
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, 5000));
    // A message round trip: the shell handled the close and still answers.
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0)
        << "with the tray on, closing only hides the window";
    EXPECT_TRUE(shell.Running()) << "with the tray on, closing only hides the window";

    ASSERT_TRUE(PressCombination(VK_CONTROL, VK_SHIFT, 'X'));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000)) << "Ctrl+Shift+X shows it again";
}

// The hot key of a hand-written options.ini, pressed for real: it shows the window, and
// Ctrl+Shift+X stays free for other programs meanwhile.
TEST_F(ShellUi, TheHotKeyChosenInTheOptionsFileShowsTheWindow) {
    stage.WriteBytes(L"ini\\options.ini", "[options]\r\nhotkey=Ctrl+Alt+Q\r\n");
    HWND main = Launch(L"stray=1\r\n");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_SHIFT, 'X')) << "Ctrl+Shift+X is left free";
    UnregisterHotKey(nullptr, 7);
    const bool ours = !RegisterHotKey(nullptr, 8, MOD_CONTROL | MOD_ALT, 'Q');
    if (!ours) UnregisterHotKey(nullptr, 8);
    EXPECT_TRUE(ours) << "Ctrl+Alt+Q is the shell's";
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, 5000));

    ASSERT_TRUE(PressCombination(VK_CONTROL, VK_MENU, 'Q'));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000)) << "Ctrl+Alt+Q shows it again";
}

TEST_F(ShellUi, CloseWithoutTrayEndsTheProgramAndFreesTheHotKey) {
    HWND main = Launch(L"stray=0\r\n");
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(shell.WaitForExit(10000));
    EXPECT_TRUE(RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_SHIFT, 'X')) << "Ctrl+Shift+X is free again";
    UnregisterHotKey(nullptr, 7);
}

}  // namespace

namespace {

// A real mouse click: Wine ignores moves sent with SendInput, so the cursor is set first.
// The display sends the click to what it shows at that point: the window is brought to
// the front and drawn first, and the cursor rests outside it meanwhile.
bool ClickWindow(HWND window) {
    const HWND root = GetAncestor(window, GA_ROOT);
    if (!ui::ParkCursorOutside(root)) return false;
    SetForegroundWindow(root);
    if (!WaitFor([&] { return GetForegroundWindow() == root; }, 5000)) return false;
    if (!testing_support::WaitForPaint(root, 5000)) return false;
    RECT r;
    GetWindowRect(window, &r);
    return ui::ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// What the display shows at the centre of `window`, for a click that did nothing.
std::string WindowAtCentreOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    const HWND shown = WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    char name[64] = "";
    GetClassNameA(shown, name, sizeof name);
    POINT cursor{};
    GetCursorPos(&cursor);
    return std::string(shown == window ? "the button" : "another window, class ") + (shown == window ? "" : name) +
           (GetForegroundWindow() == GetAncestor(window, GA_ROOT) ? ", in front" : ", not in front") +
           ", cursor at " + std::to_string(cursor.x) + "," + std::to_string(cursor.y) + " of " +
           std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(ShellUi, TheQuickSwitchPanelChangesModeEngineAndSkin) {
    HWND main = Launch(L"Rfrom=0\r\nskin=0\r\n");
    ASSERT_NE(main, nullptr);
    SetForegroundWindow(main);

    HWND toggle = FindDescendant(main, L"Button", L"快速切换");
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(ClickWindow(toggle)) << "the window came to the front, was drawn and took the click";
    HWND search = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (search = FindDescendant(main, L"Button", L"搜索模式")) && IsWindowVisible(search); },
                        5000))
        << "the panel opens; at the click: " << WindowAtCentreOf(toggle);
    SendMessageW(search, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return stage.ReadBytes(L"ini\\main.ini").find("dtool=1") != std::string::npos; }, 5000));
    HWND google = FindDescendant(main, L"Button", L"谷歌");
    ASSERT_NE(google, nullptr);
    SendMessageW(google, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string ini = stage.ReadBytes(L"ini\\main.ini");
            return ini.find("ssyq= 2") != std::string::npos || ini.find("ssyq=2") != std::string::npos;
        },
        5000));

    // The skin list: a real click on its 5th entry, "幽蓝世界" (skin 3).
    HWND list = nullptr;
    EnumChildWindows(
        main,
        [](HWND child, LPARAM lParam) -> BOOL {
            if (_wcsicmp(ui::ClassOf(child).c_str(), L"ListBox") == 0 && SendMessageW(child, LB_GETCOUNT, 0, 0) == 25) {
                *reinterpret_cast<HWND*>(lParam) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    ASSERT_NE(list, nullptr);
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    ASSERT_TRUE(ui::ClickListItem(list, 4));
    ASSERT_TRUE(WaitFor([&] { return stage.ReadBytes(L"ini\\main.ini").find("skin=3") != std::string::npos; }, 5000))
        << stage.ReadBytes(L"ini\\main.ini") << " sel=" << SendMessageW(list, LB_GETCURSEL, 0, 0);

    // The button area takes the skin's window colour (幽蓝世界: 0x1F3552).
    RECT client;
    GetClientRect(main, &client);
    POINT probe{client.right - 8, client.top + 8};
    ClientToScreen(main, &probe);
    EXPECT_TRUE(WaitFor(
        [&] {
            HDC screen = GetDC(nullptr);
            const COLORREF pixel = GetPixel(screen, probe.x, probe.y);
            ReleaseDC(nullptr, screen);
            return pixel == RGB(0x1F, 0x35, 0x52);
        },
        5000));
}

}  // namespace
