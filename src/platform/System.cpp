#include "platform/System.h"

namespace platform {

namespace {
// FormatMessageW writes at most this many characters into a caller's buffer.
constexpr std::size_t kMaxSystemText = 64 * 1024;
}  // namespace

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

std::size_t SystemErrorTextInto(DWORD code, wchar_t* buffer, std::size_t capacity) noexcept {
    if (capacity == 0) return 0;
    buffer[0] = L'\0';
    const DWORD size = static_cast<DWORD>(capacity < kMaxSystemText ? capacity : kMaxSystemText);
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                  buffer, size, nullptr);
    while (length > 0 && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r' || buffer[length - 1] == L' '))
        --length;
    buffer[length] = L'\0';
    return length;
}

std::wstring SystemErrorText(DWORD code) {
    // Most texts are a line; the longest the system formats is kMaxSystemText.
    std::wstring text(512, L'\0');
    std::size_t length = SystemErrorTextInto(code, text.data(), text.size());
    if (length == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        text.assign(kMaxSystemText, L'\0');
        length = SystemErrorTextInto(code, text.data(), text.size());
    }
    text.resize(length);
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
