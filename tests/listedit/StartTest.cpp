// The editor as the shell starts it: a separate process, minimized with the focus.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "catalogue/CatalogueStore.h"
#include "ListFixtures.h"
#include "core/ListText.h"

namespace {

using listedit_test::TopWindowOf;
using testing_support::TempDir;

// Starts the copied editor as the shell does, with SW_SHOWMINIMIZED passed through
// STARTF_USESHOWWINDOW. The test checks that the editor keeps that show state and the expected
// title, restores to a usable size, and ends with code 0 on WM_CLOSE.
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
    ASSERT_TRUE(testing_support::TestJob().Start(exe.c_str(), commandLine, 0, dir.path().c_str(), startup, process));
    // Only the process handle is needed, for the wait and the exit code, so the thread handle is
    // closed at once.
    CloseHandle(process.hThread);

    // The loop polls every 100 ms, so 300 tries give up after about 30 seconds.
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
    // The bounds are loose minimums: a restore that brought back only a title-bar sized window
    // would fail them.
    EXPECT_GT(client.right, 400);
    EXPECT_GT(client.bottom, 300);

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    // Starts at 1, not 0, so a failed GetExitCodeProcess cannot pass for a clean exit.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    // After a timed-out wait the process still runs and reports STILL_ACTIVE; it is killed so it
    // does not outlive the test.
    if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
}

}  // namespace

namespace {

using listedit_test::RunEditor;

// Each test gets a fresh demo copy, the built editor beside it, and a stub tool under a
// Chinese-named subfolder. tool_ keeps the full path returned by Write, so the tests can name it
// in arguments.
class ListEditCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        listedit_test::CopyDemo(dir_);
        std::filesystem::copy_file(listedit_test::BuildPath(QESH_LISTEDIT_EXE), dir_ / L"listedit.exe");
        tool_ = dir_.Write(L"工具\\我的工具.exe", "MZ").wstring();
    }
    TempDir dir_;
    std::wstring tool_;
};

// Every case rebuilds ini from the demo, optionally plants a journal or a full category 1, and
// runs the editor once. A nonzero exit code must leave the ini folder byte for byte as it was.
TEST_F(ListEditCommandLine, AddAndSaveEndsWithACodeThatSaysWhatHappened) {
    struct Case {
        const char* what;
        std::string journal;  // written first when not empty
        bool fillCategory1;
        std::wstring arguments;
        DWORD code;
    };
    const std::wstring tool = L"\"" + tool_ + L"\"";
    const Case cases[] = {
        {"saved", "", false, L"/add " + tool + L" /category 2 /save", 0},
        {"first category when none is named", "", false, L"/add " + tool + L" /save", 0},
        {"switch not understood", "", false, L"/add " + tool + L" /sve /save", 2},
        {"no such category", "", false, L"/add " + tool + L" /category 5 /save", 4},
        {"category full", "", true, L"/add " + tool + L" /category 1 /save", 5},
        {"missing file", "", false, L"/add \"" + (dir_ / L"none.exe").wstring() + L"\" /save", 6},
        {"unreadable journal", "garbage", false, L"/add " + tool + L" /save", 3},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir_ / L"ini");
        std::filesystem::copy(listedit_test::DemoFolder() / L"ini", dir_ / L"ini");
        if (!c.journal.empty()) dir_.Write(L"ini\\listedit.journal", c.journal);
        if (c.fillCategory1) {
            std::string full;
            // Twenty-four entries, numbered 1 to 24, which the "category full" case expects to
            // make a further add end with code 5.
            for (int i = 1; i <= 24; ++i) full += std::to_string(i) + "=p" + std::to_string(i) + "|||x.exe||\r\n";
            dir_.Write(L"ini\\run1.ini", full);
        }
        const auto before = listedit_test::Snapshot(dir_ / L"ini");
        EXPECT_EQ(RunEditor(dir_, c.arguments), c.code) << c.what;
        if (c.code != 0) {
            EXPECT_EQ(listedit_test::Snapshot(dir_ / L"ini"), before) << c.what;
            continue;
        }
        // Only the "/category 2" case lands in run2.ini; every other case that saves, including
        // the one naming no category, is read back from run1.ini.
        const int category = c.arguments.find(L"/category 2") != std::wstring::npos ? 2 : 1;
        const auto entries = core::LaunchEntries(
            listedit_test::ShellDecode(dir_.Read(L"ini\\run" + std::to_wstring(category) + L".ini")));
        // The entry is found by caption: the tool's file name without its extension.
        const auto added = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
            return entry && entry->caption == L"我的工具";
        });
        ASSERT_NE(added, entries.end()) << c.what;
        EXPECT_EQ((*added)->CommandLine(), tool_ + L"  ") << c.what;
        EXPECT_EQ((*added)->tooltip, tool_) << c.what;
    }
}

// The bad picture name sits in run2.ini while the add goes to category 1, so any such entry in the
// catalogue blocks the whole save with code 7. UNC, drive-absolute and parent-relative names are
// all refused alike.
TEST_F(ListEditCommandLine, AddAndSaveRefusesPictureNamesOutsideTheIconFolderAsSaveDoes) {
    for (const char* picture : {"\\\\host\\share\\x.ico", "C:\\x.ico", "..\\x.ico"}) {
        std::filesystem::remove_all(dir_ / L"ini");
        std::filesystem::copy(listedit_test::DemoFolder() / L"ini", dir_ / L"ini");
        dir_.Write(L"ini\\run2.ini", std::string("1=far|") + picture + "||x.exe||\r\n");
        const auto before = listedit_test::Snapshot(dir_ / L"ini");
        EXPECT_EQ(RunEditor(dir_, L"/add \"" + tool_ + L"\" /category 1 /save"), 7u) << picture;
        EXPECT_EQ(listedit_test::Snapshot(dir_ / L"ini"), before) << picture;
    }
}

// A journal in the prepare state with a half-written run1.ini.new beside it. /recover keeps the
// old run1.ini and removes both the .new file and the journal.
TEST_F(ListEditCommandLine, RecoverEndsAnInterruptedSave) {
    const std::string run1 = dir_.Read(L"ini\\run1.ini");
    dir_.Write(L"ini\\run1.ini.new", "1=half|||||");
    dir_.Write(L"ini\\listedit.journal",
               "listedit journal 1\r\nstate prepare\r\nhistory 20261213-054000-123\r\nwrite run1.ini old\r\nend\r\n");
    EXPECT_EQ(RunEditor(dir_, L"/recover"), 0u);
    EXPECT_EQ(dir_.Read(L"ini\\run1.ini"), run1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"ini\\run1.ini.new"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"ini\\listedit.journal"));
}

TEST_F(ListEditCommandLine, ASecondStartHandsItsAddToTheOpenEditor) {
    HANDLE first = nullptr;
    // The first editor stays open, so RunEditor reports STILL_ACTIVE and hands back its process
    // handle for the later checks.
    ASSERT_EQ(RunEditor(dir_, L"", &first), STILL_ACTIVE);
    DWORD firstId = GetProcessId(first);
    HWND window = nullptr;
    for (int i = 0; i < 300 && !window; ++i) {  // hang guard only
        window = TopWindowOf(firstId);
        if (!window) Sleep(100);
    }
    ASSERT_NE(window, nullptr);
    const std::string run3 = dir_.Read(L"ini\\run3.ini");

    // Without /save the entry waits in the open editor's window, unsaved.
    EXPECT_EQ(RunEditor(dir_, L"/add \"" + tool_ + L"\" /category 3"), 0u);
    EXPECT_EQ(dir_.Read(L"ini\\run3.ini"), run3);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::wstring(title), L"列表编辑器 *");
    // With /save, an editor holding unsaved edits adds but does not save them.
    EXPECT_EQ(RunEditor(dir_, L"/add \"" + tool_ + L"\" /category 3 /save"), 8u);
    EXPECT_EQ(dir_.Read(L"ini\\run3.ini"), run3);
    // Only one editor runs for this catalogue.
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT);

    // Terminated rather than closed, since the window still holds the unsaved entry.
    TerminateProcess(first, 1);
    WaitForSingleObject(first, 30000);
    CloseHandle(first);
    // With the first one gone, the next start is the editor itself.
    EXPECT_EQ(RunEditor(dir_, L"/add \"" + tool_ + L"\" /category 3 /save"), 0u);
    EXPECT_NE(dir_.Read(L"ini\\run3.ini"), run3);
}

// The message box an editor's window shows (owned by it), or null.
HWND QuestionOf(HWND editor) {
    struct Search {
        HWND owner;
        HWND box;
    } search{editor, nullptr};
    // Only the editor window's own thread is searched for the box.
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(editor, &process);
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            // The editor itself is a #32770 dialog, so the owner check is what tells its message
            // box apart from it.
            if (GetWindow(window, GW_OWNER) != found->owner || std::wstring(name) != L"#32770") return TRUE;
            found->box = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.box;
}

TEST_F(ListEditCommandLine, ASecondStartsImportWaitsForTheOpenEditorsQuestionAndEndsWithItsOutcome) {
    dir_.Write(L"导入\\a.exe", "MZ");
    dir_.Write(L"导入\\b.exe", "MZ");
    HANDLE first = nullptr;
    ASSERT_EQ(RunEditor(dir_, L"", &first), STILL_ACTIVE);
    HWND window = nullptr;
    for (int i = 0; i < 300 && !window; ++i) {  // hang guard only
        window = TopWindowOf(GetProcessId(first));
        if (!window) Sleep(100);
    }
    ASSERT_NE(window, nullptr);
    // Entry count on disk before anything is handed over; every later check compares against it.
    const auto before = listedit::LoadCatalogue(dir_ / L"ini").catalogue.Count();
    // An unsaved change, then "discard the changes?" waiting in the open editor.
    EXPECT_EQ(RunEditor(dir_, L"/add \"" + tool_ + L"\" /category 3"), 0u);
    // With an unsaved entry in the window, WM_CLOSE raises a question box instead of closing.
    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND box = nullptr;
    for (int i = 0; i < 300 && !box; ++i) {  // hang guard only
        box = QuestionOf(window);
        if (!box) Sleep(100);
    }
    ASSERT_NE(box, nullptr);

    HANDLE second = nullptr;
    ASSERT_EQ(RunEditor(dir_, L"/import \"" + (dir_ / L"导入").wstring() + L"\" /save", &second), STILL_ACTIVE);
    // The request waits its turn: the second start has no answer while the box is open.
    EXPECT_EQ(WaitForSingleObject(second, 3000), WAIT_TIMEOUT);
    EXPECT_EQ(listedit::LoadCatalogue(dir_ / L"ini").catalogue.Count(), before);
    // "Cancel": the editor stays; the import runs and is added, but not saved, as the
    // window holds the user's unsaved change, and the second start ends saying so.
    SendMessageW(box, WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(WaitForSingleObject(second, 120000), WAIT_OBJECT_0);  // hang guard only
    DWORD code = 0;
    GetExitCodeProcess(second, &code);
    // The same code 8 as a /save refused for unsaved edits in
    // ASecondStartHandsItsAddToTheOpenEditor.
    EXPECT_EQ(code, 8u);
    CloseHandle(second);
    EXPECT_EQ(listedit::LoadCatalogue(dir_ / L"ini").catalogue.Count(), before);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::wstring(title), L"列表编辑器 *");

    // The editor going with a request still waiting: its sender hears that nothing was done.
    PostMessageW(window, WM_CLOSE, 0, 0);
    box = nullptr;
    for (int i = 0; i < 300 && !box; ++i) {  // hang guard only
        box = QuestionOf(window);
        if (!box) Sleep(100);
    }
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(RunEditor(dir_, L"/add \"" + tool_ + L"\" /category 3 /save", &second), STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(second, 3000), WAIT_TIMEOUT);
    // IDNO lets the editor end with the request still waiting; the sender gets code 1, and the
    // first process is awaited afterwards.
    SendMessageW(box, WM_COMMAND, IDNO, 0);
    ASSERT_EQ(WaitForSingleObject(second, 120000), WAIT_OBJECT_0);  // hang guard only
    GetExitCodeProcess(second, &code);
    EXPECT_EQ(code, 1u);
    CloseHandle(second);
    WaitForSingleObject(first, 30000);
    CloseHandle(first);
    // Neither the cancelled import nor the dropped add reached the lists on disk.
    EXPECT_EQ(listedit::LoadCatalogue(dir_ / L"ini").catalogue.Count(), before);
}

}  // namespace
