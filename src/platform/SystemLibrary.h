// Where DLLs come from. The program folder is often a download folder or a stick full
// of other people's files, so a DLL of a well-known name placed beside the program must
// never be loaded: the loader's search is narrowed to the system folder at the very
// start, and the DLLs that are not KnownDLLs (which Windows always takes from the system
// folder) are not imported but loaded here, by the system folder's path.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// Narrows every later LoadLibrary search to the system folder and takes the working
// directory out of it. The first call of both programs, before anything can load a DLL.
// SetDefaultDllDirectories is looked up: Windows 7 without its update lacks it.
inline void RestrictDllSearch() noexcept {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    if (const HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
        const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
        if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    SetDllDirectoryW(L"");
}

// A DLL from the system folder, or null. The module stays loaded for the life of the
// process: the functions taken from it are kept in statics. Asked for by name with the
// system-folder-only search, so the manifest's redirection still applies (common
// controls 6 come from the side-by-side store); where that flag is unknown (Windows 7
// without its update), by the full path in the system folder.
inline HMODULE LoadSystemLibrary(const wchar_t* fileName) noexcept {
    if (HMODULE module = LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    try {
        return LoadLibraryW((std::wstring(folder, length) + L"\\" + fileName).c_str());
    } catch (...) {
        return nullptr;
    }
}

// A function of a system DLL, or null when the DLL or the function is missing; callers
// treat null as the feature being unavailable. `F` is the function's pointer type.
template <typename F>
F SystemFunction(const wchar_t* fileName, const char* functionName) noexcept {
    const HMODULE module = LoadSystemLibrary(fileName);
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, functionName))) : nullptr;
}

}  // namespace platform
