// The dialog members, driven from a second thread that finds the dialog of the test's
// thread and works its controls as a user would.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PaintWait.h"
#include "TempDir.h"
#include "sysapi/qeshapi.h"

namespace {

// Control ids of the common dialog templates.
constexpr int kFileNameBox = 0x47c;   // the file name combo box of the file dialogs
constexpr int kFileTypeBox = 0x470;   // the file type combo box
constexpr int kRedEdit = 0x2c2;       // the colour dialog's red, green and blue fields
constexpr int kFolderTitle = 0x3742;  // the folder dialog's title text

// The buffer holds the length plus a terminator, then shrinks to the count actually copied, so no
// trailing zero stays in the string.
std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Posting rather than sending lets the dialog's own thread handle the click in its loop, so the
// driver thread never waits on the dialog.
void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Waits for the thread's visible dialog and runs the action on it from a second thread.
// A dialog that never closes would block the test for good, so after a generous time the
// driver ends the process with a message.
class DialogDriver {
public:
    // ui_ is the constructing thread, so the driver must be created on the thread that then opens
    // the dialog. ui_, done_ and found_ are declared before thread_, so they are ready before the
    // thread starts reading them.
    explicit DialogDriver(std::function<void(HWND)> action)
        : ui_(GetCurrentThreadId()), thread_([this, action = std::move(action)] { Run(action); }) {}
    // The loop sees done_ within one 50 ms sleep. Tests scope each driver so that its thread is
    // joined after the dialog call returns and before the next dialog opens.
    ~DialogDriver() {
        done_ = true;
        thread_.join();
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool found() const { return found_; }

private:
    // Enumeration stops at the first visible window of class "#32770", the class of system dialog
    // boxes; 16 characters hold that name and its terminator. Hidden windows of the thread are
    // skipped.
    static BOOL CALLBACK TakeDialog(HWND window, LPARAM out) {
        wchar_t name[16];
        GetClassNameW(window, name, 16);
        if (IsWindowVisible(window) && std::wstring(name) == L"#32770") {
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
        }
        return TRUE;
    }

    HWND FindDialog() const {
        HWND dialog = nullptr;
        EnumThreadWindows(ui_, TakeDialog, reinterpret_cast<LPARAM>(&dialog));
        return dialog;
    }

    // The action runs once, on the first dialog found; after that the loop only sleeps and watches
    // the clock. The 120-second guard counts from the driver's start, not from finding the dialog,
    // and ends the process with code 3.
    void Run(const std::function<void(HWND)>& action) {
        const ULONGLONG start = GetTickCount64();
        while (!done_) {
            if (!found_) {
                if (HWND dialog = FindDialog()) {
                    found_ = true;
                    // The dialog has painted: it has handled what was queued to fill it.
                    if (!testing_support::WaitForPaint(dialog)) {
                        std::fprintf(stderr, "hang guard: the dialog never painted\n");
                        std::fflush(stderr);
                    }
                    action(dialog);
                }
            }
            if (GetTickCount64() - start > 120000) {
                std::fprintf(stderr, "hang guard: the dialog was not closed\n");
                std::fflush(stderr);
                TerminateProcess(GetCurrentProcess(), 3);
            }
            Sleep(50);
        }
    }

    DWORD ui_;
    std::atomic<bool> done_{false};
    std::atomic<bool> found_{false};
    std::thread thread_;
};

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

// Always appends one backslash, so the path given must not already end in one.
std::wstring WithSlash(const std::filesystem::path& path) {
    return path.wstring() + L"\\";
}

// Types a name into the file dialog's name box and presses OK.
void ChooseName(HWND dialog, const std::wstring& name) {
    SetDlgItemTextW(dialog, kFileNameBox, name.c_str());
    Press(dialog, IDOK);
}

// Reads every entry of the file-type box, then stores the current selection through selected.
// CB_GETLBTEXT returns the length without the terminator, and the resize drops the zero.
std::vector<std::wstring> FilterItems(HWND dialog, LRESULT* selected) {
    const HWND box = GetDlgItem(dialog, kFileTypeBox);
    std::vector<std::wstring> items;
    const auto count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
        items.push_back(text);
    }
    *selected = SendMessageW(box, CB_GETCURSEL, 0, 0);
    return items;
}

// When cancelled, the file and folder dialogs give the empty text and the colour dialog gives -1.
// found() confirms a dialog actually appeared rather than the call failing without one.
TEST(UtilityDialogs, CancelGivesTheEmptyTextOrMinusOne) {
    qeshapi api;
    std::wstring start;
    {
        DialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
        EXPECT_EQ(api.OpenFile(nullptr, L"open", start), L"");
        EXPECT_TRUE(driver.found());
    }
    {
        DialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
        EXPECT_EQ(api.SaveFile(nullptr, L"save", start), L"");
        EXPECT_TRUE(driver.found());
    }
    {
        DialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
        EXPECT_EQ(api.GetFolder(L"folder", nullptr), L"");
        EXPECT_TRUE(driver.found());
    }
    {
        DialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
        EXPECT_EQ(api.GetColor(), -1);
        EXPECT_TRUE(driver.found());
    }
}

// start is passed by reference: the dialog opens there, and afterwards start has gained a final
// backslash. The returned path has no zero padding left from the buffer.
TEST(UtilityDialogs, OpenFileReturnsThePathWithoutPadding) {
    testing_support::TempDir dir;
    dir.Write(L"选择.txt", "x");
    qeshapi api;
    std::wstring start = dir.path().wstring();
    std::wstring title;
    DialogDriver driver([&title](HWND dialog) {
        title = TextOf(dialog);
        ChooseName(dialog, L"选择.txt");
    });
    const std::wstring chosen = api.OpenFile(nullptr, L"打开列表", start, L"", 0);
    EXPECT_EQ(chosen, (dir / L"选择.txt").wstring()) << "the dialog starts in StartPath";
    EXPECT_EQ(chosen.find(L'\0'), std::wstring::npos);
    EXPECT_EQ(start, WithSlash(dir.path())) << "StartPath gains its final backslash";
    EXPECT_EQ(title, L"打开列表");
}

// A start that already ends in a backslash is left unchanged.
TEST(UtilityDialogs, SaveFileReturnsANewName) {
    testing_support::TempDir dir;
    qeshapi api;
    std::wstring start = WithSlash(dir.path());
    DialogDriver driver([](HWND dialog) { ChooseName(dialog, L"new.ini"); });
    EXPECT_EQ(api.SaveFile(nullptr, L"save", start, L"ini|*.ini"), (dir / L"new.ini").wstring());
    EXPECT_EQ(start, WithSlash(dir.path())) << "a final backslash is not doubled";
}

// The result is the folder, a zero, then each name followed by a single zero between names, with
// no final zero. The length 12 must be given because the literal holds zeros: 1 + 5 + 1 + 5.
TEST(UtilityDialogs, MultipleSelectionSeparatesFolderAndNamesBySingleZeros) {
    testing_support::TempDir dir;
    dir.Write(L"a.txt", "a");
    dir.Write(L"b.txt", "b");
    qeshapi api;
    std::wstring start = dir.path().wstring();
    DialogDriver driver([](HWND dialog) { ChooseName(dialog, L"\"a.txt\" \"b.txt\""); });
    const std::wstring chosen =
        api.OpenFile(nullptr, L"open", start, L"", OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST);
    EXPECT_EQ(chosen, dir.path().wstring() + std::wstring(L"\0a.txt\0b.txt", 12));
}

// A "|"-separated filter shows one entry per description and pattern pair; an empty or blank
// filter shows one "*.*" entry. selected starts at -2, so a read that never happened cannot pass
// as 0.
TEST(UtilityDialogs, FilterListOffersEachPairWithTheFirstSelected) {
    struct Case {
        const wchar_t* filter;
        std::vector<std::wstring> items;
    };
    const Case cases[] = {
        {L"列表文件|*.ini|所有文件|*.*", {L"列表文件", L"所有文件"}},
        {L"", {L"*.*"}},
        {L"   ", {L"*.*"}},
    };
    qeshapi api;
    for (const Case& c : cases) {
        std::vector<std::wstring> items;
        LRESULT selected = -2;
        std::wstring start;
        {
            DialogDriver driver([&](HWND dialog) {
                items = FilterItems(dialog, &selected);
                Press(dialog, IDCANCEL);
            });
            api.OpenFile(nullptr, L"open", start, c.filter);
        }
        EXPECT_EQ(items, c.items) << c.filter;
        EXPECT_EQ(selected, 0) << c.filter;
    }
}

// A missing folder, a file instead of a folder, an empty text and a blank text all make start the
// program folder.
TEST(UtilityDialogs, StartPathFallsBackToTheProgramFolder) {
    testing_support::TempDir dir;
    dir.Write(L"file.txt", "x");
    const std::wstring cases[] = {(dir / L"missing").wstring(), (dir / L"file.txt").wstring(), L"", L"  "};
    qeshapi api;
    for (const std::wstring& given : cases) {
        std::wstring start = given;
        {
            DialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
            EXPECT_EQ(api.SaveFile(nullptr, L"save", start), L"");
        }
        EXPECT_EQ(start, ProgramFolder()) << given;
    }
}

// An empty title shows the default text. OK on the first selection is expected to give SysPath(3)
// with a final backslash.
TEST(UtilityDialogs, GetFolderShowsTheDefaultTitleAndEndsWithABackslash) {
    qeshapi api;
    std::wstring shown;
    DialogDriver driver([&shown](HWND dialog) {
        shown = TextOf(GetDlgItem(dialog, kFolderTitle));
        Press(dialog, IDOK);  // the desktop, selected at the start
    });
    const std::wstring chosen = api.GetFolder(L"", nullptr);
    EXPECT_EQ(shown, L"请选择文件夹:");
    EXPECT_EQ(chosen, api.SysPath(3) + L"\\");
}

TEST(UtilityDialogs, GetFolderShowsTheGivenTitle) {
    qeshapi api;
    std::wstring shown;
    DialogDriver driver([&shown](HWND dialog) {
        shown = TextOf(GetDlgItem(dialog, kFolderTitle));
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(api.GetFolder(L"选一个目录", nullptr), L"");
    EXPECT_EQ(shown, L"选一个目录");
}

// Red lands in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x00563412, and pure red
// gives 255. The green and blue fields follow the red one by id.
TEST(UtilityDialogs, GetColorGivesTheChosenColourAsBlueGreenRed) {
    struct Case {
        int red, green, blue;
        std::int32_t expected;
    };
    const Case cases[] = {{255, 0, 0, 255}, {0x12, 0x34, 0x56, 0x00563412}};
    qeshapi api;
    for (const Case& c : cases) {
        DialogDriver driver([&c](HWND dialog) {
            SetDlgItemInt(dialog, kRedEdit, static_cast<UINT>(c.red), FALSE);
            SetDlgItemInt(dialog, kRedEdit + 1, static_cast<UINT>(c.green), FALSE);
            SetDlgItemInt(dialog, kRedEdit + 2, static_cast<UINT>(c.blue), FALSE);
            Press(dialog, IDOK);
        });
        EXPECT_EQ(api.GetColor(), c.expected);
    }
}

// One driver serves all four calls and cancels at most one dialog, the first it finds. found() is
// not checked; each call is only expected to return a nonzero result.
TEST(UtilityDialogs, NetworkDialogsGiveTheSystemsResultWhenNothingIsConnected) {
    qeshapi api;
    DialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
    EXPECT_NE(api.ConnectDisk(nullptr), 0);
    EXPECT_NE(api.ConnectPrint(nullptr), 0);
    EXPECT_NE(api.DisconnectDisk(nullptr), 0);
    EXPECT_NE(api.DisconnectPrint(nullptr), 0);
}

// No driver is needed, since no dialog opens. BrowFile writes an empty or blank pattern back as
// "*.*|*.*" through its reference parameter and leaves a given pattern as it is.
TEST(UtilityDialogs, BrowFileAndShowNetWorkShowNothingAndGiveTheEmptyText) {
    qeshapi api;
    struct Case {
        std::wstring pattern, after;
    };
    const Case cases[] = {{L"", L"*.*|*.*"}, {L"   ", L"*.*|*.*"}, {L"*.ini|*.ini", L"*.ini|*.ini"}};
    for (const Case& c : cases) {
        std::wstring pattern = c.pattern;
        EXPECT_EQ(api.BrowFile(pattern, L"C:\\", true), L"");
        EXPECT_EQ(pattern, c.after);
    }
    EXPECT_EQ(api.ShowNetWork(L"网上邻居", L"选择"), L"");
}

}  // namespace
