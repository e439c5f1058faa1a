/*
 * Builds a throwaway copy of the program and its demo icons in a temp folder, runs it from there,
 * and reads its windows from outside. A Stage fills its folder when constructed and deletes it
 * when destroyed, so a ShellProcess started on it must be ended first. Start launches the staged
 * exe inside a job with the stage as working directory, and Kill ends every process of that job
 * before the handle closes. The remaining helpers poll conditions or find and read another
 * process's windows.
 */
#include "ShellProcess.h"

#include <fstream>

#include "platform/CodePage.h"

namespace ui {

// Each byte is widened as it stands, so only ASCII paths convert exactly: "/tmp/a" becomes
// "Z:\tmp\a".
std::wstring WinePath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* p = unixPath; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

Stage::Stage() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id and the counter keep the folders of one run apart: the second Stage made in
    // process 42 gets "qesh-ui-42-2".
    static int counter = 0;
    path_ = std::filesystem::path(temp) /
            (L"qesh-ui-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
    std::filesystem::create_directories(path_ / L"ini");
    std::filesystem::create_directories(path_ / L"icon");
    // These copy_file calls throw when a build output is missing or the target exists, so a bad
    // stage fails at construction.
    std::filesystem::copy_file(WinePath(QESH_SHELL_EXE), path_ / L"qeshshell.exe");
    std::filesystem::copy_file(WinePath(QESH_PROBE_EXE), path_ / L"probe.exe");
    for (const auto& icon : std::filesystem::directory_iterator(WinePath(QESH_DEMO_DIR) + L"\\icon"))
        std::filesystem::copy_file(icon.path(), path_ / L"icon" / icon.path().filename());
}

Stage::~Stage() {
    // The error_code overload keeps the destructor from throwing when a file is still held open.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void Stage::WriteBytes(const std::wstring& relative, const std::string& bytes) const {
    std::ofstream(path_ / relative, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Stage::WriteAnsi(const std::wstring& relative, const std::wstring& text) const {
    WriteBytes(relative, platform::ToAnsi(text));
}

std::string Stage::ReadBytes(const std::wstring& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ShellProcess::~ShellProcess() { Kill(); }

bool ShellProcess::Start(const Stage& stage, const std::wstring& arguments) {
    const std::wstring exe = (stage.path() / L"qeshshell.exe").wstring();
    // The exe is quoted so that a stage path with spaces stays one argument; arguments follow
    // after a single space.
    std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    // Null standard handles: the program must not hold the test runner's output pipe.
    STARTUPINFOW startup{sizeof(startup)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info{};
    if (!job_.Start(exe.c_str(), commandLine, 0, stage.path().c_str(), startup, info))
        return false;
    // Only the process handle is kept, for the waits and Running.
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    processId_ = info.dwProcessId;
    return true;
}

HWND ShellProcess::WaitForMainWindow(DWORD timeoutMs) const {
    HWND found = nullptr;
    WaitFor(
        [&] {
            // The loop does not break, so the last matching window of the enumeration is the one
            // returned.
            for (HWND w : TopLevelWindowsOf(processId_))
                if (ClassOf(w) == L"QeshMainWindow" && IsWindowVisible(w)) found = w;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

bool ShellProcess::WaitForExit(DWORD timeoutMs) const {
    // Returns false at once when no process is held, i.e. before Start succeeds or after Kill.
    return process_ && WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

bool ShellProcess::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

void ShellProcess::Kill() {
    job_.EndAll();
    // The job is ended first, so calling Kill again only repeats EndAll.
    if (!process_) return;
    CloseHandle(process_);
    process_ = nullptr;
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        // The condition is checked before the deadline, so a timeout of 0 still tests it once.
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(50);
    }
}

HWND FindDescendant(HWND parent, const wchar_t* className, const std::wstring& text) {
    struct Search {
        const wchar_t* className;
        const std::wstring* text;
        HWND found;
    } search{className, &text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            if ((!s->className || _wcsicmp(ClassOf(child).c_str(), s->className) == 0) && TextOf(child) == *s->text) {
                s->found = child;
                // Returning FALSE stops the enumeration at the first match; EnumChildWindows walks
                // all descendants, not only direct children.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    struct Search {
        DWORD id;
        std::vector<HWND> windows;
    } search{processId, {}};
    EnumWindows(
        [](HWND w, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == s->id) s->windows.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = L"";
    // WM_GETTEXT with a time-out: a hung program must not hang the test.
    DWORD_PTR ignored = 0;
    // On a time-out the buffer stays empty, so a hung window reads as "".
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &ignored);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = L"";
    GetClassNameW(window, name, 128);
    return name;
}

std::vector<std::wstring> ListItems(HWND list) {
    std::vector<std::wstring> items;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        // An item of 255 characters or more would overflow the buffer, so it is kept as an empty
        // string and the indices still match the rows.
        if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < 255)
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

}  // namespace ui
