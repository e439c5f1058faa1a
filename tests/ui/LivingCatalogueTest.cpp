// The running shell follows its catalogue on disk: what a script, the editor or a sync
// tool writes into ini\ shows in the window it has, without a new start.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ShellProcess.h"
#include "platform/CodePage.h"

namespace {

using ui::FindDescendant;
using ui::ShellProcess;
using ui::Stage;
using ui::WaitFor;

// Hang guard only: a change shows within a second.
constexpr DWORD kShowsGuardMs = 20000;

// The rows of the sidebar (the list box that holds "列表编辑").
std::vector<std::wstring> SidebarRows(HWND main) {
    std::vector<std::wstring> found;
    struct Search {
        std::vector<std::wstring>* rows;
    } search{&found};
    EnumChildWindows(
        main,
        [](HWND child, LPARAM data) -> BOOL {
            if (_wcsicmp(ui::ClassOf(child).c_str(), L"ListBox") != 0) return TRUE;
            auto items = ui::ListItems(child);
            if (std::find(items.begin(), items.end(), L"列表编辑") == items.end()) return TRUE;
            *reinterpret_cast<Search*>(data)->rows = std::move(items);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return found;
}

bool HasRow(HWND main, const std::wstring& caption) {
    const auto rows = SidebarRows(main);
    return std::find(rows.begin(), rows.end(), caption) != rows.end();
}

// A shown launcher with this caption.
bool Shows(HWND main, const std::wstring& caption) {
    const HWND button = FindDescendant(main, L"Button", caption);
    return button && IsWindowVisible(button);
}

class LivingCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        probe_ = (stage_.path() / L"probe.exe").wstring();
        stage_.WriteAnsi(L"ini\\ItemList.ini", L"3\r\n工具|tools.ico\r\n系统|system.ico\r\n其他|");
        stage_.WriteAnsi(L"ini\\run1.ini", L"1=探针|cmd.ico||" + probe_ + L"||\r\n");
        stage_.WriteAnsi(L"ini\\run2.ini", L"1=第二类|notepad.ico||C:\\windows\\notepad.exe||");
        stage_.WriteAnsi(L"ini\\run3.ini", L"1=第三类|||C:\\windows\\notepad.exe||");
        stage_.WriteAnsi(L"ini\\main.ini", L"[qeshshell]\r\nstray=0\r\n");
    }
    HWND Launch(const std::wstring& arguments = {}) {
        return shell_.Start(stage_, arguments) ? shell_.WaitForMainWindow() : nullptr;
    }

    Stage stage_;
    ShellProcess shell_;
    std::wstring probe_;
};

TEST_F(LivingCatalogue, AScriptsSaveByTheEditorShowsInTheRunningShell) {
    // shell.bat leaves a line each time it runs: the start's steps run once.
    stage_.WriteAnsi(L"shell.bat", L"@echo ran>>ran.txt\r\n");
    std::filesystem::copy_file(ui::WinePath(QESH_LISTEDIT_EXE), stage_.path() / L"listedit.exe");
    stage_.WriteBytes(L"new-tool.exe", "MZ");
    const HWND main = Launch();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Shows(main, L"探针"));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(stage_.path() / L"ran.txt"); }, kShowsGuardMs));

    const DWORD startedBefore = shell_.Job().TotalProcesses();
    testing_support::ProcessJob job;
    const auto editor = stage_.path() / L"listedit.exe";
    std::wstring commandLine =
        L"\"" + editor.wstring() + L"\" /add \"" + (stage_.path() / L"new-tool.exe").wstring() + L"\" /category 1 /save";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(job.Start(editor.c_str(), commandLine, 0, stage_.path().c_str(), startup, process));
    CloseHandle(process.hThread);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);  // hang guard only
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    ASSERT_EQ(code, 0u) << "added and saved";

    EXPECT_TRUE(WaitFor([&] { return Shows(main, L"new-tool"); }, kShowsGuardMs)) << "the new launcher";
    EXPECT_TRUE(Shows(main, L"探针"));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(shell_.Running());
    EXPECT_EQ(shell_.Job().TotalProcesses(), startedBefore) << "the shell started nothing: no fresh copy";
    const std::string ran = stage_.ReadBytes(L"ran.txt");
    EXPECT_EQ(std::count(ran.begin(), ran.end(), '\n'), 1) << "shell.bat ran once";
}

TEST_F(LivingCatalogue, AListWrittenInTwoPiecesNeverShowsItsHalfLine) {
    const HWND main = Launch();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Shows(main, L"探针"));
    // As a sync tool writes: the file open for writing, a piece, a pause longer than any
    // quiet time, the rest.
    const std::string first = platform::ToAnsi(L"1=探针|cmd.ico||" + probe_ + L"||\r\n2=半写");
    const std::string rest = platform::ToAnsi(L"的按钮|||C:\\windows\\notepad.exe||\r\n");
    HANDLE file = CreateFileW((stage_.path() / L"ini\\run1.ini").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, first.data(), static_cast<DWORD>(first.size()), &written, nullptr));
    FlushFileBuffers(file);
    bool halfShown = false;
    bool probeLost = false;
    const DWORD pauseStart = GetTickCount();
    while (GetTickCount() - pauseStart < 2000) {
        halfShown = halfShown || Shows(main, L"半写");
        probeLost = probeLost || !Shows(main, L"探针");
        Sleep(20);
    }
    ASSERT_TRUE(WriteFile(file, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr));
    CloseHandle(file);
    EXPECT_TRUE(WaitFor(
        [&] {
            halfShown = halfShown || Shows(main, L"半写");
            return Shows(main, L"半写的按钮");
        },
        kShowsGuardMs));
    EXPECT_FALSE(halfShown) << "the half-written line was shown";
    EXPECT_FALSE(probeLost) << "the launcher before it went away meanwhile";
    EXPECT_TRUE(Shows(main, L"探针"));
}

TEST_F(LivingCatalogue, ListsThatCannotBeReadKeepTheGridUntilTheNextChange) {
    const HWND main = Launch();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Shows(main, L"探针"));
    // run1.ini becomes a folder (no file can be read there) and ItemList.ini names a new
    // caption: neither shows while the lists cannot be read.
    ASSERT_TRUE(DeleteFileW((stage_.path() / L"ini\\run1.ini").c_str()));
    ASSERT_TRUE(CreateDirectoryW((stage_.path() / L"ini\\run1.ini").c_str(), nullptr));
    stage_.WriteAnsi(L"ini\\ItemList.ini", L"3\r\n工具|tools.ico\r\n系统二|system.ico\r\n其他|");
    Sleep(2000);
    EXPECT_TRUE(Shows(main, L"探针")) << "the grid was given up";
    EXPECT_TRUE(HasRow(main, L"系统"));
    EXPECT_FALSE(HasRow(main, L"系统二"));
    // Readable again: the next change shows everything.
    ASSERT_TRUE(RemoveDirectoryW((stage_.path() / L"ini\\run1.ini").c_str()));
    stage_.WriteAnsi(L"ini\\run1.ini", L"1=探针二|cmd.ico||" + probe_ + L"||\r\n");
    EXPECT_TRUE(WaitFor([&] { return Shows(main, L"探针二") && HasRow(main, L"系统二"); }, kShowsGuardMs));
}

TEST_F(LivingCatalogue, ARemovedCategoryShownAtTheTimeGivesWayToTheLastOne) {
    const HWND main = Launch(L"3");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Shows(main, L"第三类"); }, kShowsGuardMs));
    stage_.WriteAnsi(L"ini\\ItemList.ini", L"2\r\n工具|tools.ico\r\n系统|system.ico");
    EXPECT_TRUE(WaitFor([&] { return Shows(main, L"第二类"); }, kShowsGuardMs)) << "the last category shows";
    EXPECT_FALSE(Shows(main, L"第三类"));
    EXPECT_FALSE(HasRow(main, L"其他"));
    EXPECT_TRUE(HasRow(main, L"系统"));
    // A category added back shows in the sidebar; the one shown stays.
    stage_.WriteAnsi(L"ini\\ItemList.ini", L"3\r\n工具|tools.ico\r\n系统|system.ico\r\n新的|");
    EXPECT_TRUE(WaitFor([&] { return HasRow(main, L"新的"); }, kShowsGuardMs));
    EXPECT_TRUE(Shows(main, L"第二类"));
}

}  // namespace
