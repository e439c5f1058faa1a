// The editor as the shell starts it: a separate process, minimized with the focus.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ListFixtures.h"

namespace {

using testing_support::TempDir;

struct FoundWindow {
    DWORD process;
    HWND window;
};

HWND TopWindowOf(DWORD process) {
    FoundWindow found{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<FoundWindow*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != search->process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER))
                return TRUE;
            search->window = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

TEST(ListEditStart, StartsMinimizedAndRestoresWhole) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto exe = dir / L"listedit.exe";
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_LISTEDIT_EXE), exe);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;  // window style 2 of the shell
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    ASSERT_TRUE(CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               dir.path().c_str(), &startup, &process));
    CloseHandle(process.hThread);

    HWND window = nullptr;
    // Hang guard only: the window shows in well under a second.
    for (int i = 0; i < 300 && !window; ++i) {
        window = TopWindowOf(process.dwProcessId);
        if (!window) Sleep(100);
    }
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsIconic(window));
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::wstring(title), L"列表编辑器");

    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_GT(client.right, 400);
    EXPECT_GT(client.bottom, 300);

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
}

}  // namespace
