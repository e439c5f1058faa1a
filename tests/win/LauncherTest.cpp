// A launcher as the user meets it beyond a click: paths that travel with the program
// (%NAME% of the environment, a root without drive) and the launcher's own menu. The
// main window runs in-process with effects that record what it would start.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "DebugOutputMonitor.h"
#include "platform/System.h"
#include "core/StartArgument.h"
#include "startup/Startup.h"

namespace {

using mainwindow::MainWindow;
using testing_support::AppFixture;

// An environment variable set for one test.
class ScopedVariable {
public:
    // Sets the variable in this process's environment, which the main window reads when it expands
    // a %NAME%, because it runs in the same process.
    ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    // Passing null deletes the variable, so no earlier value of the same name is kept or brought
    // back.
    ~ScopedVariable() { SetEnvironmentVariableW(name_, nullptr); }
    // Copies are deleted so that exactly one destructor removes the variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the caller's string must outlive this object; the tests pass
    // string literals.
    const wchar_t* name_;
};

// What a pop-up menu offered: its items' texts (empty for a separator) and whether each was
// greyed.
struct MenuItem {
    std::wstring text;
    bool separator;
    bool greyed;
    // The command id that the menu returns when this item is chosen; FindId turns the text in
    // choice_ into this id.
    UINT id;
};

// Reads each item by position (the TRUE argument) and asks for its type, state, id and text in one
// call; a text longer than the 128-character buffer comes back cut short.
std::vector<MenuItem> ReadMenu(HMENU menu) {
    std::vector<MenuItem> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128]{};
        // The brace sets the first member, cbSize, to the size of the structure and zeroes the
        // rest, which the call needs before it fills anything.
        MENUITEMINFOW info{sizeof(info)};
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = static_cast<UINT>(std::size(text));
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        items.push_back({text, (info.fType & MFT_SEPARATOR) != 0, (info.fState & MFS_GRAYED) != 0, info.wID});
    }
    return items;
}

// Returns marker texts rather than failing, so a failed EXPECT_EQ shows why no path was read; the
// text is copied while the handle is locked, because the pointer is only valid until GlobalUnlock.
std::wstring ClipboardText() {
    if (!OpenClipboard(nullptr)) return L"<clipboard not open>";
    std::wstring text = L"<no text>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

class LauncherTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // A file holding these two bytes counts as present for the launcher check, so the
        // launchers that point at exe_ are enabled.
        dir_.Write(L"tools\\present.exe", "MZ");
        exe_ = (dir_ / L"tools\\present.exe").wstring();
    }
    void TearDown() override {
        // The keyboard state belongs to the thread, so the Ctrl and Shift that Press sets must not
        // reach the next test.
        BYTE none[256]{};
        SetKeyboardState(none);
        AppFixture::TearDown();
    }
    // Effects that record, with a menu that answers `choice_` and records what it offered.
    MainWindow& LoadWithMenu() {
        auto effects = Recording();
        // Records the menu, its owner and its point, and answers with the id of the item whose
        // text equals choice_, or 0 when no text matches; an answer of 0 means nothing was chosen.
        effects.popupMenu = [this](HWND owner, HMENU menu, POINT at, UINT) {
            menus_.push_back(ReadMenu(menu));
            menuOwners_.push_back(owner);
            menuPoints_.push_back(at);
            return FindId(menus_.back(), choice_);
        };
        effects.runElevated = [this](const std::wstring& file, const std::wstring& arguments, int style) {
            elevated_.push_back({arguments, style, file});
            // The last error is set before returning, so that after a false result the caller
            // reads ERROR_CANCELLED (the user's "no") or a real error.
            SetLastError(elevatedError_);
            return elevatedError_ == 0;
        };
        return Open(effects);
    }
    static UINT FindId(const std::vector<MenuItem>& items, const std::wstring& text) {
        for (const auto& item : items)
            if (item.text == text) return item.id;
        return 0;
    }
    // Takes only the messages already posted and never waits; each goes through the program's own
    // step, so the key handling and the menu handling are those of the real loop.
    void Loop() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) startup::HandleUiMessage(msg, form_.get());
    }
    // A key pressed on the focused window, through the program's message loop step.
    void Press(UINT message, UINT vk, bool ctrl, bool shift) {
        BYTE keys[256]{};
        // The high bit 0x80 marks a key as down for GetKeyState while the posted messages are
        // handled.
        if (ctrl) keys[VK_CONTROL] = 0x80;
        if (shift) keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        const HWND focus = GetFocus();
        // An lParam of 1 is a repeat count of one; on the key-up, bits 30 and 31 say that the key
        // was down and is now released.
        PostMessageW(focus, message, vk, 1);
        // A key that arrives as WM_SYSKEYDOWN, such as F10, must be released with WM_SYSKEYUP.
        PostMessageW(focus, message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP, vk, 1u | 0xC0000000u);
        Loop();
        BYTE none[256]{};
        SetKeyboardState(none);
    }
    // A right click on a launcher as the system delivers it: to the button when it is
    // enabled, to the button area under it when it is disabled.
    void RightClick(MainWindow& form, int index) {
        const HWND button = form.ShellA(index).hwnd();
        if (IsWindowEnabled(button)) {
            SendMessageW(button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
            SendMessageW(button, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        } else {
            POINT at{5, 5};
            // A disabled button gets no mouse input, so the same spot (5,5 in the button's client
            // area) is converted to the button area's client coordinates and sent there.
            MapWindowPoints(button, form.RMB().hwnd(), &at, 1);
            SendMessageW(form.RMB().hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
            SendMessageW(form.RMB().hwnd(), WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        }
        // Handles whatever the click posted, such as the menu command.
        Loop();
    }

    std::wstring exe_;
    // The item text that the recorded menu chooses; while it is empty, no item matches and the
    // menu chooses nothing.
    std::wstring choice_;
    // These three vectors grow together, with one entry for each menu shown.
    std::vector<std::vector<MenuItem>> menus_;
    std::vector<HWND> menuOwners_;
    std::vector<POINT> menuPoints_;
    std::vector<testing_support::Started> elevated_;
    // 0 makes the elevated start succeed; any other value becomes the last error and the start
    // returns false.
    DWORD elevatedError_ = 0;
};

TEST_F(LauncherTest, EnvironmentNamesAreExpandedWhenCheckedAndStarted) {
    const ScopedVariable tools(L"QESH_TEST_TOOLS", (dir_ / L"tools").wstring());
    WriteAnsi(L"ini\\ItemList.ini", L"1\r\n工具|");
    // Entries take the form key=caption|||path|arguments|. Entry a uses a known name in its path
    // and in its arguments, plus an unknown name; b uses only the unknown name; c lacks the
    // closing %.
    Catalogue({L"a=已知|||%QESH_TEST_TOOLS%\\present.exe|%QESH_TEST_TOOLS%\\a.txt %QESH_NO_SUCH_NAME%|\r\n"
               L"b=未知|||%QESH_NO_SUCH_NAME%\\present.exe||\r\n"
               L"c=半个|||%QESH_TEST_TOOLS\\present.exe||"});
    auto& form = Load();
    // The first category has the id kCategoryIdBase + 1.
    form.loadlist(core::kCategoryIdBase + 1);
    EXPECT_TRUE(form.ShellA(0).IsEnabled());
    EXPECT_FALSE(form.ShellA(1).IsEnabled()) << "an unknown name stays as typed: no such file";
    EXPECT_FALSE(form.ShellA(2).IsEnabled()) << "a name without its closing % is no name";
    // The button's tag keeps the catalogue's text.
    EXPECT_EQ(form.ShellA(0).Tag(), L"%QESH_TEST_TOOLS%\\present.exe  %QESH_TEST_TOOLS%\\a.txt %QESH_NO_SUCH_NAME%");

    started_.clear();
    form.OnShellAClick(0);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].application, exe_);
    // The command line is the expanded path in quotes, two spaces, then the arguments with the
    // known name expanded and the unknown name left as typed.
    EXPECT_EQ(started_[0].commandLine,
              L"\"" + exe_ + L"\"  " + (dir_ / L"tools\\a.txt").wstring() + L" %QESH_NO_SUCH_NAME%");
}

TEST_F(LauncherTest, ARootWithoutDriveIsOnTheProgramFoldersDrive) {
    // The program folder lies on the temporary folder's drive; the working folder is
    // moved to another one, where the same root names nothing.
    const std::wstring program = dir_.path().wstring();
    ASSERT_EQ(program[1], L':');
    // Drops the drive, so a path such as "C:\\tmp\\x\\tools\\present.exe" becomes
    // "\\tmp\\x\\tools\\present.exe".
    const std::wstring rooted = exe_.substr(2);
    // Z is chosen unless the program folder is already on Z, in which case C is chosen.
    const wchar_t other = program[0] == L'Z' || program[0] == L'z' ? L'C' : L'Z';
    WriteAnsi(L"ini\\ItemList.ini", L"1\r\n工具|");
    Catalogue({L"a=根|||" + rooted + L"||"});
    auto& form = Load();
    const std::wstring otherRoot = std::wstring(1, other) + L":\\";
    // The assertion needs the other drive to exist; from here on, the rooted path would lead to
    // that drive if it were resolved against the working folder.
    ASSERT_TRUE(SetCurrentDirectoryW(otherRoot.c_str()));
    form.loadlist(core::kCategoryIdBase + 1);
    EXPECT_TRUE(form.ShellA(0).IsEnabled());
    started_.clear();
    form.OnShellAClick(0);
    ASSERT_EQ(started_.size(), 1u);
    // The expected application is the program folder's drive followed by the rooted path, for
    // example "C:" + "\\tmp\\x\\tools\\present.exe".
    EXPECT_EQ(started_[0].application, program.substr(0, 2) + rooted);
    EXPECT_EQ(started_[0].commandLine, L"\"" + program.substr(0, 2) + rooted + L"\"  ");
}

TEST_F(LauncherTest, TheMenuOffersItsItemsAndGreysWhatCannotBeDone) {
    WriteAnsi(L"ini\\ItemList.ini", L"1\r\n工具|");
    wchar_t windows[MAX_PATH]{};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring explorer = std::wstring(windows) + L"\\explorer.exe";
    // Launcher 0 is a present program with arguments, launcher 1 is a missing file, and launcher 2
    // is explorer.exe with a web address as its argument.
    Catalogue({L"a=程序|||" + exe_ + L"|-x|\r\nb=丢失|||" + (dir_ / L"missing.exe").wstring() + L"||\r\nc=网址|||" +
               explorer + L"|\"http://www.example.com/\"|"});
    auto& form = LoadWithMenu();
    form.loadlist(core::kCategoryIdBase + 1);
    ASSERT_TRUE(form.ShellA(0).IsEnabled());
    ASSERT_FALSE(form.ShellA(1).IsEnabled());

    struct Case {
        int index;
        std::vector<bool> greyed;  // 运行, 以管理员身份运行, 打开文件所在的位置, 复制路径, 编辑此项目...
    };
    ASSERT_TRUE(form.ShellA(2).IsEnabled()) << "the Windows folder's explorer.exe is there";
    // An address has no file to show.
    const std::vector<Case> cases = {{0, {false, false, false, false, false}},
                                     {1, {true, true, true, false, false}},
                                     {2, {false, false, true, false, false}}};
    for (const Case& c : cases) {
        menus_.clear();
        RightClick(form, c.index);
        ASSERT_EQ(menus_.size(), 1u) << "launcher " << c.index;
        const auto& items = menus_[0];
        ASSERT_EQ(items.size(), 6u);
        // Six items in all, with the separator at position 4.
        const wchar_t* texts[] = {L"运行", L"以管理员身份运行", L"打开文件所在的位置", L"复制路径", L"", L"编辑此项目..."};
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].text, texts[i]) << i;
        EXPECT_TRUE(items[4].separator);
        // Maps the five flags onto menu positions, skipping the separator.
        const std::size_t itemOf[] = {0, 1, 2, 3, 5};
        for (std::size_t i = 0; i < c.greyed.size(); ++i)
            EXPECT_EQ(items[itemOf[i]].greyed, c.greyed[i]) << "launcher " << c.index << " item " << itemOf[i];
        // The menu belongs to the main window, even when the click was on the button or on the
        // button area.
        EXPECT_EQ(menuOwners_.back(), form.hwnd());
        // Where the click was.
        RECT r{};
        GetWindowRect(form.ShellA(c.index).hwnd(), &r);
        // The menu opens at the click point in screen coordinates, that is, the button's top-left
        // corner plus (5,5).
        EXPECT_EQ(menuPoints_.back().x, r.left + 5);
        EXPECT_EQ(menuPoints_.back().y, r.top + 5);
    }
    // Choosing nothing does nothing.
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(elevated_.empty());
}

TEST_F(LauncherTest, EachItemDoesWhatItSays) {
    WriteAnsi(L"ini\\ItemList.ini", L"2\r\n工具|\r\n别的|");
    Catalogue({L"\r\n\r\na=程序|||" + exe_ + L"|-x \"a b\"|\r\nb=丢失|||" + (dir_ / L"missing.exe").wstring() + L"||",
               L"z=别处的|||" + exe_ + L"||"});
    auto& form = LoadWithMenu();
    form.loadlist(core::kCategoryIdBase + 1);
    ASSERT_TRUE(form.ShellA(2).IsEnabled());

    choice_ = L"运行";
    RightClick(form, 2);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].application, exe_);
    EXPECT_EQ(started_[0].commandLine, L"\"" + exe_ + L"\"  -x \"a b\"");

    choice_ = L"以管理员身份运行";
    started_.clear();
    RightClick(form, 2);
    ASSERT_EQ(elevated_.size(), 1u);
    EXPECT_EQ(elevated_[0].application, exe_);
    // The elevated start gets the arguments alone, apart from the file.
    EXPECT_EQ(elevated_[0].commandLine, L"-x \"a b\"");
    EXPECT_EQ(elevated_[0].style, form.RunWindowStyle());
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(messages_.empty());
    // The user's "no" at the consent prompt is no failure; a real failure is told.
    elevatedError_ = ERROR_CANCELLED;
    RightClick(form, 2);
    EXPECT_TRUE(messages_.empty());
    elevatedError_ = ERROR_FILE_NOT_FOUND;
    RightClick(form, 2);
    // Only the real failure is shown to the user, and it is shown once.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, MainWindow::kLaunchFailed);
    messages_.clear();
    // Resets the error so that the later items succeed.
    elevatedError_ = 0;

    choice_ = L"打开文件所在的位置";
    started_.clear();
    RightClick(form, 2);
    ASSERT_EQ(started_.size(), 1u);
    wchar_t windows[MAX_PATH]{};
    GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_EQ(started_[0].application, std::wstring(windows) + L"\\explorer.exe");
    // Explorer is given /select with the quoted path, so it opens the folder with the file
    // selected.
    EXPECT_EQ(started_[0].commandLine, L"explorer.exe /select,\"" + exe_ + L"\"");

    choice_ = L"复制路径";
    started_.clear();
    // Launcher 3 is disabled, so this click goes through the button area.
    RightClick(form, 3);
    EXPECT_EQ(ClipboardText(), (dir_ / L"missing.exe").wstring()) << "a launcher that cannot start copies too";
    EXPECT_TRUE(started_.empty());

    choice_ = L"编辑此项目...";
    RightClick(form, 3);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].application, (dir_ / L"listedit.exe").wstring());
    // The editor is started from the program folder with the 1-based category and the launcher's
    // line in the list file.
    EXPECT_EQ(started_[0].commandLine, L"listedit.exe /category 1 /entry 4");

    // A find result names its own category and place.
    started_.clear();
    // The find result fills launcher 0.
    form.OpenFind(L"别处");
    ASSERT_EQ(form.ShellA(0).Caption(), L"别处的");
    RightClick(form, 0);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].commandLine, L"listedit.exe /category 2 /entry 1");
}

TEST_F(LauncherTest, KeysOpenTheMenuAndRunAsAdministrator) {
    WriteAnsi(L"ini\\ItemList.ini", L"1\r\n工具|");
    Catalogue({L"a=程序|||" + exe_ + L"||\r\nb=第二|||" + exe_ + L"|-2|"});
    auto& form = LoadWithMenu();
    form.loadlist(core::kCategoryIdBase + 1);
    SetFocus(form.ShellA(1).hwnd());
    ASSERT_EQ(GetFocus(), form.ShellA(1).hwnd());
    RECT r{};
    GetWindowRect(form.ShellA(1).hwnd(), &r);

    Press(WM_KEYDOWN, VK_APPS, false, false);
    ASSERT_EQ(menus_.size(), 1u);
    // A menu opened by a key appears at the button's bottom-left corner, not at a click point.
    EXPECT_EQ(menuPoints_.back().x, r.left);
    EXPECT_EQ(menuPoints_.back().y, r.bottom);
    // Shift+F10 opens the menu just as the menu key does; since choice_ is empty, neither menu
    // starts anything.
    Press(WM_SYSKEYDOWN, VK_F10, false, true);
    EXPECT_EQ(menus_.size(), 2u);
    EXPECT_EQ(menuPoints_.back().x, r.left);

    // Ctrl+Shift+Enter on launcher 1 runs it elevated with its argument -2.
    Press(WM_KEYDOWN, VK_RETURN, true, true);
    ASSERT_EQ(elevated_.size(), 1u);
    EXPECT_EQ(elevated_[0].application, exe_);
    EXPECT_EQ(elevated_[0].commandLine, L"-2");
    EXPECT_TRUE(started_.empty()) << "Ctrl+Shift+Enter does not also start it plainly";
    Press(WM_KEYDOWN, VK_RETURN, false, false);
    // A plain Enter starts the launcher normally and leaves the count of elevated starts
    // unchanged.
    EXPECT_EQ(started_.size(), 1u);
    EXPECT_EQ(elevated_.size(), 1u);
}

}  // namespace

TEST_F(LauncherTest, AStartThatFailsIsToldToTheUserAndReportedToADeveloper) {
    // The monitor must be listening before the failure happens, or the report line is missed.
    testing_support::DebugOutputMonitor viewer;
    ASSERT_TRUE(viewer.Listening());
    WriteAnsi(L"ini\\ItemList.ini", L"1\r\n工具|");
    Catalogue({L"a=程序|||" + exe_ + L"||"});
    // The system's own start, and only it: everything else still records.
    auto effects = Recording();
    effects.runCommand = nullptr;
    auto& form = Open(effects);
    form.loadlist(core::kCategoryIdBase + 1);
    ASSERT_TRUE(form.ShellA(0).IsEnabled());
    // The program goes after its button was filled: the start itself fails.
    ASSERT_TRUE(DeleteFileW(exe_.c_str()));
    form.OnShellAClick(0);

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, MainWindow::kLaunchFailed) << "the user sees what was shown before";
    wchar_t windowClass[64]{};
    ASSERT_GT(GetClassNameW(form.hwnd(), windowClass, 64), 0);
    // Waits for a debug line from this process that contains the program's path.
    const std::wstring line = viewer.WaitFor(GetCurrentProcessId(), exe_);
    // The report names the window class and title, the quoted path, and the system's text for
    // error 2.
    EXPECT_EQ(line, L"qesh failure: window " + std::wstring(windowClass) + L" \"" + controls::WindowText(form.hwnd()) +
                        L"\": start \"" + exe_ + L"\": " + platform::SystemErrorText(ERROR_FILE_NOT_FOUND) +
                        L" (error 2)\n");
}
