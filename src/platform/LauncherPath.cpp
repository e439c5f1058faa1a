#include "platform/LauncherPath.h"

#include <windows.h>

#include <cwctype>
#include <vector>

namespace platform {
namespace {

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

// The full path the system would open, made by text alone (no file is touched).
std::wstring FullPath(const std::wstring& path, const std::filesystem::path& base) {
    std::wstring joined = path;
    if (!base.empty() && std::filesystem::path(path).is_relative())
        joined = (base / path).wstring();
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(joined.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            return joined;
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(length + 1);
    }
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::towupper(text[i]) != std::towupper(prefix[i]))
            return false;
    return true;
}

// Whether a full path (as FullPath makes it) names another host or a remote drive.
bool IsNetworkFullPath(std::wstring full, DriveKinds& drives) {
    // "\\?\C:\..." is a local drive's path in long form; judge it by its drive.
    if (StartsWithNoCase(full, L"\\\\?\\") && full.size() >= 6 && full[5] == L':')
        full.erase(0, 4);
    if (full.size() >= 2 && IsSlash(full[0]) && IsSlash(full[1]))
        return true;  // another host, or a device: never probed
    if (full.size() >= 2 && full[1] == L':' && std::iswalpha(full[0]))
        return drives.IsRemote(full[0]);
    return false;
}

}  // namespace

bool DriveKinds::IsRemote(wchar_t letter) {
    const wchar_t upper = static_cast<wchar_t>(std::towupper(letter));
    const wchar_t root[] = {upper, L':', L'\\', L'\0'};
    if (upper < L'A' || upper > L'Z')
        return GetDriveTypeW(root) == DRIVE_REMOTE;  // no drive of ours: asked, not kept
    Kind& kind = kinds_[static_cast<std::size_t>(upper - L'A')];
    if (kind == Kind::Unknown)
        kind = GetDriveTypeW(root) == DRIVE_REMOTE ? Kind::Remote : Kind::Local;
    return kind == Kind::Remote;
}

bool IsNetworkPath(const std::wstring& path, const std::filesystem::path& base) {
    DriveKinds drives;
    return IsNetworkPath(path, base, drives);
}

bool IsNetworkPath(const std::wstring& path, const std::filesystem::path& base, DriveKinds& drives) {
    return !path.empty() && IsNetworkFullPath(FullPath(path, base), drives);
}

LauncherPathState CheckLauncherPath(const std::wstring& path, const std::filesystem::path& base) {
    DriveKinds drives;
    return CheckLauncherPath(path, base, drives);
}

LauncherPathState CheckLauncherPath(const std::wstring& path, const std::filesystem::path& base, DriveKinds& drives) {
    if (path.empty())
        return LauncherPathState::Missing;
    const std::wstring full = FullPath(path, base);
    if (IsNetworkFullPath(full, drives))
        return LauncherPathState::NotChecked;
    const DWORD attributes = GetFileAttributesW(full.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)
               ? LauncherPathState::Present
               : LauncherPathState::Missing;
}

}  // namespace platform
