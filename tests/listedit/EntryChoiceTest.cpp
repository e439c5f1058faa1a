// "listedit.exe /category K /entry N": the editor opens (or the open one comes forward)
// with that entry chosen, as a launcher's "编辑此项目..." asks.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "catalogue/Adding.h"
#include "catalogue/EditorRequests.h"
#include "ListFixtures.h"
#include "resource.h"

namespace {

using catalogue::ParseStartCommand;
using catalogue::StartCommand;
using testing_support::TempDir;

TEST(EntryChoice, TheCommandLineNamesACategoryAndAPlace) {
    struct Case {
        std::vector<std::wstring> arguments;
        bool valid;
        int category;
        int entry;
    };
    const Case cases[] = {
        {{L"/category", L"2", L"/entry", L"3"}, true, 2, 3},
        {{L"/ENTRY", L"24", L"/Category", L"1"}, true, 1, 24},
        {{L"/category", L"7"}, true, 7, 0},
        {{L"/entry", L"3"}, false, 0, 0},
        {{L"/category", L"2", L"/entry", L"25"}, false, 0, 0},
        {{L"/category", L"2", L"/entry", L"0"}, false, 0, 0},
        {{L"/category", L"2", L"/entry"}, false, 0, 0},
        {{L"/category", L"x", L"/entry", L"1"}, false, 0, 0},
        {{L"/category", L"2", L"/category", L"3"}, false, 0, 0},
        {{L"/category", L"2", L"/entry", L"1", L"/save"}, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto command = ParseStartCommand(c.arguments);
        ASSERT_EQ(command.has_value(), c.valid) << c.arguments.size() << " " << c.category;
        if (!command) continue;
        EXPECT_EQ(command->mode, StartCommand::Mode::kOpen);
        EXPECT_EQ(command->category, c.category);
        EXPECT_EQ(command->entry, c.entry);
    }
}

TEST(EntryChoice, OnlyAWellFormedRequestIsTaken) {
    // An import request names a folder; it is no choice, nor the other way round.
    std::string importBytes = catalogue::PackImportRequest({L"C:\\Tools", 2, true});
    COPYDATASTRUCT importData{catalogue::kImportRequestTag, static_cast<DWORD>(importBytes.size()), importBytes.data()};
    const auto imported = catalogue::UnpackImportRequest(importData);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->folder, L"C:\\Tools");
    EXPECT_EQ(imported->category, 2);
    EXPECT_TRUE(imported->save);
    EXPECT_FALSE(catalogue::UnpackChooseRequest(importData));

    std::string bytes = catalogue::PackChooseRequest({3, 24});
    COPYDATASTRUCT data{catalogue::kChooseRequestTag, static_cast<DWORD>(bytes.size()), bytes.data()};
    const auto request = catalogue::UnpackChooseRequest(data);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->category, 3);
    EXPECT_EQ(request->entry, 24);

    const catalogue::ChooseRequest bad[] = {{0, 1}, {1, 25}, {1, -1}, {core::kMaxCategories + 1, 1}};
    for (const auto& b : bad) {
        std::string packed = catalogue::PackChooseRequest(b);
        COPYDATASTRUCT badData{catalogue::kChooseRequestTag, static_cast<DWORD>(packed.size()), packed.data()};
        EXPECT_FALSE(catalogue::UnpackChooseRequest(badData)) << b.category << " " << b.entry;
    }
    data.cbData -= 1;
    EXPECT_FALSE(catalogue::UnpackChooseRequest(data));
    data.cbData += 1;
    data.dwData = catalogue::kImportRequestTag;
    EXPECT_FALSE(catalogue::UnpackChooseRequest(data));
    EXPECT_FALSE(catalogue::UnpackImportRequest(data)) << "eight bytes of numbers name no folder";
}

// A started editor, ended when the test ends however it ends.
struct EditorProcess {
    HANDLE process = nullptr;
    ~EditorProcess() {
        if (!process) return;
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 30000);
        CloseHandle(process);
    }
};

// The chosen category (0-based) and the chosen place (0-based), read from the window as
// any program can.
std::pair<int, int> Chosen(HWND editor) {
    const int category = static_cast<int>(SendDlgItemMessageW(editor, IDC_CATEGORY_LIST, LB_GETCURSEL, 0, 0));
    const int place = static_cast<int>(
        SendDlgItemMessageW(editor, IDC_ENTRY_LIST, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return {category, place};
}

TEST(EntryChoice, TheEditorOpensOnTheEntryAndASecondStartChoosesAnother) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_LISTEDIT_EXE), dir / L"listedit.exe");

    EditorProcess first;
    ASSERT_EQ(listedit_test::RunEditor(dir, L"/category 2 /entry 3", &first.process), STILL_ACTIVE);
    HWND window = nullptr;
    for (int i = 0; i < 300 && !window; ++i) {  // hang guard only
        window = listedit_test::TopWindowOf(GetProcessId(first.process));
        if (!window) Sleep(100);
    }
    ASSERT_NE(window, nullptr);
    // The window is up once it answers; its choice is made before it shows.
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored));
    EXPECT_EQ(Chosen(window), std::make_pair(1, 2));

    // A second start hands its choice to the open editor and ends at once.
    EXPECT_EQ(listedit_test::RunEditor(dir, L"/category 1 /entry 5"), 0u);
    EXPECT_EQ(Chosen(window), std::make_pair(0, 4));
    // A category the catalogue does not have changes nothing.
    EXPECT_EQ(listedit_test::RunEditor(dir, L"/category 99 /entry 1"), 0u);
    EXPECT_EQ(Chosen(window), std::make_pair(0, 4));
    EXPECT_EQ(WaitForSingleObject(first.process, 0), WAIT_TIMEOUT) << "one editor for the catalogue";
}

}  // namespace
