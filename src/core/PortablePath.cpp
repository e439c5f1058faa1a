/*
 * Recognises drive and share roots in Windows-style paths, taking either slash as a separator and
 * comparing ASCII letters without case. OnProgramRoot puts the program folder's root before a path
 * that starts with one separator. PortableStoredPath takes the drive off a path on a removable
 * program drive. OpenedItem and IsAddress look at what an entry opens.
 */
#include "core/PortablePath.h"

namespace core {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool SameText(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

}  // namespace

std::wstring PathRoot(std::wstring_view path) {
    // The letter keeps its case: "e:x" gives "e:".
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':') return std::wstring(path.substr(0, 2));
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return {};
    // \\host\share: the host and the share, each ending at the next separator.
    std::size_t end = 2;
    for (int part = 0; part < 2; ++part) {
        const std::size_t begin = end;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end == begin) return {};
        if (part == 0) {
            // A host with no separator after it, as in "\\host", or an empty host or share has no
            // root; "\\host\share\x" gives "\\host\share".
            if (end == path.size()) return {};
            ++end;
        }
    }
    return std::wstring(path.substr(0, end));
}

bool IsDriveRelativeRoot(std::wstring_view path) {
    return !path.empty() && IsSeparator(path[0]) && (path.size() == 1 || !IsSeparator(path[1]));
}

std::wstring OnProgramRoot(std::wstring_view path, std::wstring_view programFolder) {
    if (!IsDriveRelativeRoot(path)) return std::wstring(path);
    const std::wstring root = PathRoot(programFolder);
    // A program in "\\srv\apps\qesh" puts "\Tools\a.exe" at "\\srv\apps\Tools\a.exe"; with no root
    // the path comes back unchanged.
    return root + std::wstring(path);
}

std::wstring PortableStoredPath(std::wstring_view path, std::wstring_view programFolder, bool programDriveRemovable) {
    if (!programDriveRemovable) return std::wstring(path);
    const std::wstring root = PathRoot(programFolder);
    // Only a drive letter changes from one computer to the next; a share keeps its name.
    if (root.size() != 2 || root[1] != L':') return std::wstring(path);
    // Drive letters match in either case and a separator must follow them, so a drive-relative
    // "E:a.exe" is kept whole, while "e:\x" with root "E:" gives "\x".
    if (path.size() < 3 || !SameText(path.substr(0, 2), root) || !IsSeparator(path[2])) return std::wstring(path);
    return std::wstring(path.substr(2));
}

bool IsAddress(std::wstring_view text) {
    const std::size_t colon = text.find(L':');
    if (colon == std::wstring_view::npos || colon < 2 || !IsDriveLetter(text[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const wchar_t c = text[i];
        if (!IsDriveLetter(c) && !(c >= L'0' && c <= L'9') && c != L'+' && c != L'-' && c != L'.') return false;
    }
    return true;
}

std::wstring OpenedItem(std::wstring_view path, std::wstring_view arguments) {
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
    if (!SameText(name, L"explorer.exe")) return std::wstring(path);
    const std::size_t first = arguments.find_first_not_of(L' ');
    const std::size_t last = arguments.find_last_not_of(L' ');
    // Spaces around the arguments are ignored. last - first < 2 turns away an empty pair of
    // quotes, and a quote inside the item gives back the path.
    if (first == std::wstring_view::npos || last - first < 2 || arguments[first] != L'"' || arguments[last] != L'"')
        return std::wstring(path);
    const std::wstring_view item = arguments.substr(first + 1, last - first - 1);
    if (item.find(L'"') != std::wstring_view::npos) return std::wstring(path);
    return std::wstring(item);
}

}  // namespace core
