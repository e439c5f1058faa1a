#include "platform/CommandRunner.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/Handles.h"

namespace platform {
namespace {

WORD ShowCommand(int windowStyle) {
    switch (windowStyle) {
        case 0: return SW_HIDE;
        case 2: return SW_SHOWMINIMIZED;
        case 3: return SW_SHOWMAXIMIZED;
        case 4: return SW_SHOWNOACTIVATE;
        case 6: return SW_SHOWMINNOACTIVE;
        default: return SW_SHOWNORMAL;
    }
}

}  // namespace

std::wstring WindowsProgram(const wchar_t* fileName) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    // Without the folder the name alone still names the program; CreateProcessW then
    // fails rather than searching, as an application name is never searched for.
    if (length == 0 || length >= MAX_PATH) return fileName;
    std::wstring path(folder, length);
    if (path.back() != L'\\') path += L'\\';
    return path + fileName;
}

bool RunCommand(const std::wstring& commandLine, int windowStyle, const std::wstring& applicationName) {
    // CreateProcessW may write into the command line buffer.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{sizeof(startup)};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = ShowCommand(windowStyle);
    PROCESS_INFORMATION process{};
    // No handles are inherited: the started program must not hold ours.
    if (!CreateProcessW(applicationName.empty() ? nullptr : applicationName.c_str(), buffer.data(), nullptr,
                        nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // The started program runs on its own; its handles are of no use to us.
    const platform::UniqueKernelHandle thread(process.hThread), started(process.hProcess);
    return true;
}

bool RunElevated(const std::wstring& file, const std::wstring& arguments, int windowStyle) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // No process handle is asked for; the consent prompt runs modal on this thread.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.nShow = ShowCommand(windowStyle);
    return ShellExecuteExW(&info) != FALSE;
}

}  // namespace platform
