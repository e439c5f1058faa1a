// Shared pieces of the list editor's tests: the demo catalogue, list files as GBK bytes
// and reading them back by the shell's rules.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ProcessJob.h"
#include "TempDir.h"
#include "core/ListText.h"

namespace listedit_test {

// A path given by the build (a Unix path) as Wine sees it.
inline std::filesystem::path BuildPath(std::string_view unixPath) {
    std::wstring path = L"Z:";
    for (const char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

inline std::filesystem::path DemoFolder() { return BuildPath(QESH_DEMO_DIR); }

// A program folder holding a copy of the demo catalogue's `ini` and `icon` folders.
inline void CopyDemo(const testing_support::TempDir& dir) {
    const auto options = std::filesystem::copy_options::recursive;
    std::filesystem::copy(DemoFolder() / L"ini", dir / L"ini", options);
    std::filesystem::copy(DemoFolder() / L"icon", dir / L"icon", options);
}

// Every file of a folder with its bytes, to see that nothing changed or appeared.
inline std::vector<std::pair<std::wstring, std::string>> Snapshot(const std::filesystem::path& folder) {
    std::vector<std::pair<std::wstring, std::string>> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().wstring(),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs the editor copied into `dir` (as listedit.exe) with these arguments, in `dir` and
// with no standard handles; its exit code. With `keep` it does not wait: the process is
// handed back and the result is STILL_ACTIVE.
inline DWORD RunEditor(const testing_support::TempDir& dir, const std::wstring& arguments, HANDLE* keep = nullptr) {
    const auto exe = dir / L"listedit.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + arguments;
    // In the test's job: a kept editor ends with the test at the latest.
    if (!testing_support::TestJob().Start(exe.c_str(), commandLine, 0, dir.path().c_str(), startup, process)) {
        return 0xffffffff;
    }
    CloseHandle(process.hThread);
    if (keep) {
        *keep = process.hProcess;
        return STILL_ACTIVE;
    }
    DWORD code = 0xffffffff;
    // Hang guard only.
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hProcess);
    return code;
}

// The visible, unowned top-level window of a process (the editor's main window); null
// while it has none.
inline HWND TopWindowOf(DWORD process) {
    struct Search {
        DWORD process;
        HWND window;
    } search{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != found->process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER))
                return TRUE;
            found->window = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.window;
}

// A shortcut to `target` with these arguments, working folder and icon location.
inline bool MakeShortcut(const std::filesystem::path& lnk, const std::wstring& target, const std::wstring& arguments,
                         const std::wstring& folder, const std::wstring& icon, int iconIndex) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    bool ok = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        link->SetPath(target.c_str());
        link->SetArguments(arguments.c_str());
        link->SetWorkingDirectory(folder.c_str());
        link->SetIconLocation(icon.c_str(), iconIndex);
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            ok = SUCCEEDED(file->Save(lnk.c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return ok;
}

// Bytes of the ANSI code page to text, the way the shell reads its lists.
inline std::wstring ShellDecode(const std::string& bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    std::wstring text(
        static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), static_cast<int>(text.size()));
    return text;
}

inline std::string S(std::string_view a) {
    return std::string(a);
}

// GBK bytes of a few words used by the fixtures.
inline constexpr std::string_view kTools = "\xb9\xa4\xbe\xdf";            // 工具
inline constexpr std::string_view kNotepad = "\xbc\xc7\xca\xc2\xb1\xbe";  // 记事本
inline constexpr std::string_view kGames = "\xd3\xce\xcf\xb7";            // 游戏

}  // namespace listedit_test
