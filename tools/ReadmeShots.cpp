// The README's pictures of adding a program: the list editor as `/add` opens it with the
// program added to category 1, and the shell after that entry is saved.
//   readme_shots.exe <stage folder> <program to add> <output folder>
// The stage holds qeshshell.exe, listedit.exe, ini\ and icon\ (a copy: the entry is saved
// into its lists). Writes editor-add.png and shell-added.png.
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "WindowPng.h"
#include "listedit/resource.h"

namespace {

constexpr wchar_t kShellTitle[] = L"qesh shell for windows - by qeshsoft";
constexpr wchar_t kEditorTitle[] = L"列表编辑器";
constexpr DWORD kPatienceMs = 30000;

// A started program; ended when this goes, unless it has ended by itself.
class Program {
  public:
    Program(const std::filesystem::path& folder, const std::wstring& exe, const std::wstring& arguments) {
        const std::filesystem::path path = folder / exe;
        std::wstring line = L"\"" + path.wstring() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                           &startup, &process_))
            CloseHandle(process_.hThread);
    }
    ~Program() {
        if (!process_.hProcess) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    bool Started() const { return process_.hProcess != nullptr; }
    bool Ended(DWORD waitMs) const { return WaitForSingleObject(process_.hProcess, waitMs) == WAIT_OBJECT_0; }

  private:
    PROCESS_INFORMATION process_{};
};

struct TitleSearch {
    std::wstring prefix;
    HWND found = nullptr;
};

// A named CALLBACK: the i686 build needs the stdcall convention a lambda does not have.
BOOL CALLBACK MatchTitle(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TitleSearch*>(data);
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (!IsWindowVisible(window) || std::wstring(text).rfind(search->prefix, 0) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

// A shown top-level window whose title starts with `title` (the editor adds " *" while
// its changes are unsaved).
HWND WaitForWindow(const wchar_t* title) {
    TitleSearch search{title};
    for (DWORD waited = 0; waited < kPatienceMs; waited += 100) {
        EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(100);
    }
    return nullptr;
}

// Time for pictures to be decoded and the window to paint all of it.
void Settle(HWND window) {
    SetForegroundWindow(window);
    Sleep(1500);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(500);
}

bool Fail(const char* what) {
    std::fprintf(stderr, "readme_shots: %s\n", what);
    return false;
}

bool Run(const std::filesystem::path& stage, const std::wstring& program, const std::filesystem::path& output) {
    {
        Program editor(stage, L"listedit.exe", L"/add \"" + program + L"\" /category 1");
        if (!editor.Started()) return Fail("listedit.exe did not start");
        const HWND dialog = WaitForWindow(kEditorTitle);
        if (!dialog) return Fail("the editor's window did not show");
        Settle(dialog);
        if (!tools::SavePng(dialog, output / L"editor-add.png")) return Fail("editor-add.png not written");
        SendMessageW(GetDlgItem(dialog, IDC_SAVE), BM_CLICK, 0, 0);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        if (!editor.Ended(kPatienceMs)) return Fail("the editor did not end after saving");
    }
    Program shell(stage, L"qeshshell.exe", L"");
    if (!shell.Started()) return Fail("qeshshell.exe did not start");
    const HWND main = WaitForWindow(kShellTitle);
    if (!main) return Fail("the shell's window did not show");
    Settle(main);
    if (!tools::SavePng(main, output / L"shell-added.png")) return Fail("shell-added.png not written");
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: readme_shots <stage folder> <program to add> <output folder>\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::filesystem::create_directories(argv[3]);
    const bool ok = Run(argv[1], argv[2], argv[3]);
    CoUninitialize();
    return ok ? 0 : 1;
}
