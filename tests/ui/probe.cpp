// A stand-in for a launched program: writes how it was started (its command line and the
// show command it was given) to probe-<n>.txt beside itself, then ends.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    STARTUPINFOW startup{sizeof(startup)};
    GetStartupInfoW(&startup);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder.resize(folder.find_last_of(L'\\') + 1);
    const std::wstring report = std::wstring(GetCommandLineW()) + L"\n" +
                                std::to_wstring((startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1);
    // Write to a temporary name, then rename: the test never sees a half-written report.
    const std::wstring temp = folder + L"probe.tmp", final = folder + L"probe.txt";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, report.data(), static_cast<DWORD>(report.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(temp.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING);
    return 0;
}
