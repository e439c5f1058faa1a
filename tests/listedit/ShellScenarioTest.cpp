// The whole road of a list edit: the shell starts the editor from its sidebar entry
// "列表编辑", a button is added and saved there, and the running shell shows it.
#include <gtest/gtest.h>

#include "RemoteInput.h"

#include <windows.h>

#include <string>
#include <vector>

#include "ListFixtures.h"
#include "resource.h"

namespace {

using testing_support::TempDir;

constexpr wchar_t kShellTitle[] = L"qesh shell for windows - by qeshsoft";
// Hang guards only: each step takes well under a second.
constexpr int kPatienceMs = 30000;

template <typename Condition>
bool WaitFor(Condition condition) {
    for (int waited = 0; waited < kPatienceMs; waited += 100) {
        if (condition()) return true;
        Sleep(100);
    }
    return condition();
}

struct Search {
    std::wstring className;
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK Match(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t className[64] = {};
    wchar_t text[256] = {};
    GetClassNameW(window, className, 64);
    GetWindowTextW(window, text, 256);
    if (_wcsicmp(className, search->className.c_str()) == 0 && search->text == text &&
        IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindChild(HWND parent, const wchar_t* className, const std::wstring& text) {
    Search search{className, text};
    EnumChildWindows(parent, Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The sidebar list and the position of one of its entries.
bool FindSidebarEntry(HWND main, const std::wstring& entry, HWND& list, int& index) {
    struct Found {
        const std::wstring* entry;
        HWND list = nullptr;
        int index = -1;
    } found{&entry};
    EnumChildWindows(
        main,
        [](HWND child, LPARAM data) -> BOOL {
            auto* f = reinterpret_cast<Found*>(data);
            wchar_t className[64] = {};
            GetClassNameW(child, className, 64);
            if (_wcsicmp(className, L"ListBox") != 0) return TRUE;
            const auto position = SendMessageW(child, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(f->entry->c_str()));
            if (position == LB_ERR) return TRUE;
            f->list = child;
            f->index = static_cast<int>(position);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    list = found.list;
    index = found.index;
    return list != nullptr;
}

// The shell, started in a job: the editor it starts lands in the job too, is found
// there rather than anywhere on the desktop, and both end with the test.
class Program {
public:
    ~Program() {
        job_.EndAll();
        if (process_.hProcess) CloseHandle(process_.hProcess);
    }
    bool Start(const std::filesystem::path& exe, const std::filesystem::path& folder) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
        if (!job_.Start(exe.c_str(), commandLine, 0, folder.c_str(), startup, process_)) return false;
        CloseHandle(process_.hThread);
        return true;
    }
    bool WaitForExit(DWORD ms = kPatienceMs) const { return WaitForSingleObject(process_.hProcess, ms) == WAIT_OBJECT_0; }
    // A shown top-level window of a class and title in the job (any title when null).
    HWND FindTopWindow(const wchar_t* className, const wchar_t* title) const {
        for (DWORD id : job_.ProcessIds()) {
            for (HWND w = FindWindowExW(nullptr, nullptr, className, title); w;
                 w = FindWindowExW(nullptr, w, className, title)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == id && IsWindowVisible(w)) return w;
            }
        }
        return nullptr;
    }

private:
    testing_support::ProcessJob job_;
    PROCESS_INFORMATION process_{};
};

// A shown top-level window of the job: the editor creates its window hidden and then
// shows it.
HWND WaitForTopWindow(const Program& program, const wchar_t* className, const wchar_t* title) {
    HWND window = nullptr;
    WaitFor([&] { return (window = program.FindTopWindow(className, title)) != nullptr; });
    return window;
}

TEST(ListEditScenario, AnEntryAddedInTheEditorShowsInTheRunningShell) {
    TempDir stage;
    listedit_test::CopyDemo(stage);
    stage.Write(L"ini/main.ini", "[qeshshell]\r\nstray=0\r\n");  // closing the window ends the shell
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_SHELL_EXE), stage / L"qeshshell.exe");
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_LISTEDIT_EXE), stage / L"listedit.exe");
    stage.Write(L"new-tool.exe", "MZ");

    Program shell;
    ASSERT_TRUE(shell.Start(stage / L"qeshshell.exe", stage.path()));
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = shell.FindTopWindow(nullptr, kShellTitle)) != nullptr; }));
    HWND sidebar = nullptr;
    int entry = -1;
    ASSERT_TRUE(WaitFor([&] { return FindSidebarEntry(main, L"列表编辑", sidebar, entry); }));
    ASSERT_TRUE(ui::ClickListItem(sidebar, entry));

    const HWND editor = WaitForTopWindow(shell, L"#32770", L"列表编辑器");
    ASSERT_NE(editor, nullptr) << "the shell did not start the editor";
    EXPECT_TRUE(IsIconic(editor)) << "the shell starts the editor minimized";
    ShowWindow(editor, SW_RESTORE);

    // Category 1 is chosen; add a button and fill it in, as a user types.
    const auto command = [&](int id) {
        SendMessageW(editor, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(editor, id)));
    };
    const auto type = [&](int id, const std::wstring& text) {
        SendMessageW(GetDlgItem(editor, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    };
    command(IDC_ENTRY_ADD);
    type(IDC_ENTRY_CAPTION, L"新工具");
    type(IDC_ENTRY_IMAGE, L"tools.ico");
    type(IDC_ENTRY_PATH, (stage / L"new-tool.exe").wstring());
    type(IDC_ENTRY_TOOLTIP, L"新加的按钮");
    // Saved while the shell runs: the shell follows the lists and shows the new button in
    // the window it has, with no new start and no question in the editor.
    PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_SAVE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(editor, IDC_SAVE)));
    HWND button = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (button = FindChild(main, L"Button", L"新工具")) != nullptr; }))
        << "the running shell does not show the new button";
    const auto saved = core::LaunchEntries(listedit_test::ShellDecode(stage.Read(L"ini/run1.ini")));
    ASSERT_TRUE(saved[6]);
    EXPECT_EQ(saved[6]->caption, L"新工具");
    EXPECT_EQ(shell.FindTopWindow(nullptr, kShellTitle), main) << "the same shell window";
    EXPECT_FALSE(shell.WaitForExit(1000)) << "the shell keeps running";
    wchar_t status[128] = {};
    GetDlgItemTextW(editor, IDC_STATUS, status, 128);
    EXPECT_EQ(std::wstring(status), L"已保存。qesh shell 会立即显示这些改动。");
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w;
         w = FindWindowExW(nullptr, w, L"#32770", nullptr))
        EXPECT_FALSE(w != editor && GetWindow(w, GW_OWNER) == editor && IsWindowVisible(w)) << "a question was asked";
    EXPECT_TRUE(IsWindowEnabled(button));
    PostMessageW(main, WM_CLOSE, 0, 0);  // stray=0: closing ends it
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(main); })) << "the shell does not end on close";
    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(editor); })) << "the saved editor closes without asking";
}

}  // namespace
