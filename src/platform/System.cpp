#include "platform/System.h"

namespace platform {

std::wstring ModuleFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A full buffer means the path was cut to fit it.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.assign(path.size() * 2, L'\0');
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    // A drive's root keeps its "\": "C:" alone would name the drive's current folder.
    return path.substr(0, slash > 0 && path[slash - 1] == L':' ? slash + 1 : slash);
}

std::wstring SystemErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The buffer is the system's, freed with LocalFree even should the copy below throw.
    struct LocalBuffer {
        wchar_t* text;
        ~LocalBuffer() {
            if (text) LocalFree(text);
        }
    } owner{buffer};
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

std::wstring ExpandEnvironment(const std::wstring& text) {
    // The first call tells the size wanted; the value may change between calls, so ask
    // until the result fits the buffer it was written into.
    std::wstring buffer(text.size() + 1, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD wanted = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (wanted == 0) return text;
        if (wanted <= buffer.size()) {
            // The count holds the terminating null.
            buffer.resize(wanted - 1);
            return buffer;
        }
        buffer.assign(wanted, L'\0');
    }
    return text;
}

bool IsOnRemovableDrive(const std::wstring& path) {
    std::wstring volume(path.size() + MAX_PATH + 1, L'\0');
    if (!GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return false;
    return GetDriveTypeW(volume.c_str()) == DRIVE_REMOVABLE;
}

}  // namespace platform
