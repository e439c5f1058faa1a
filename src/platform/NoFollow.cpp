#include "platform/NoFollow.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/FailureReport.h"
#include "platform/Files.h"
#include "platform/SameText.h"

namespace platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Never through a reparse point; folders open as well as files.
constexpr DWORD kNoFollowFlags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

// The path the system gives for an open handle ("\\?\C:\...", "\\?\UNC\host\share\..."),
// links resolved; empty when it cannot tell.
std::wstring FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

// The names of a path, "." left out and ".." taking away the name before it. Split by
// hand: the library's lexical rules take a name with a colon (as Wine's Unix spellings of
// a drive have, "...\dosdevices\c:\...") for a drive.
std::vector<std::wstring> Names(const std::wstring& path) {
    std::vector<std::wstring> names;
    std::wstring name;
    const auto take = [&] {
        if (name == L"..") {
            if (!names.empty() && names.back() != L"..") {
                names.pop_back();
            } else {
                names.push_back(name);
            }
        } else if (!name.empty() && name != L".") {
            names.push_back(name);
        }
        name.clear();
    };
    for (const wchar_t c : path) {
        if (c == L'\\' || c == L'/') {
            take();
        } else {
            name += c;
        }
    }
    take();
    return names;
}

std::optional<std::wstring> RelativeBelow(const std::filesystem::path& root, const std::filesystem::path& path) {
    const std::vector<std::wstring> base = Names(root.native());
    const std::vector<std::wstring> names = Names(path.native());
    if (base.empty() || names.size() <= base.size()) return std::nullopt;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (!SameText(base[i], names[i])) return std::nullopt;
    }
    std::wstring joined;
    for (std::size_t i = base.size(); i < names.size(); ++i) {
        if (names[i] == L".." || names[i].find(L':') != std::wstring::npos) return std::nullopt;
        if (!joined.empty()) joined += L'\\';
        joined += names[i];
    }
    return joined;
}

// Whether the open `handle` is the plain object at `path` below `root`.
bool HandleIsInside(HANDLE handle, const std::filesystem::path& root, const std::filesystem::path& path) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag))) return false;
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return false;
    const auto relative = RelativeBelow(root, path);
    if (!relative) return false;
    // The root as the system resolves it: the user may reach it through links.
    const UniqueFile rootHandle(CreateFileW(root.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!rootHandle) return false;
    std::wstring expected = FinalPath(rootHandle.get());
    const std::wstring actual = FinalPath(handle);
    if (expected.empty() || actual.empty()) return false;
    if (expected.back() != L'\\') expected += L'\\';
    return SameText(actual, expected + *relative);
}

void ReportRefusedHere(const std::filesystem::path& path) noexcept {
    ReportFailure(nullptr, L"write or delete through a link (refused)", path.native(),
                  FailureCause::Win32(kLinkRefusedError));
    SetLastError(kLinkRefusedError);
}

// A full path as the rename information takes it without a folder handle: in the system's
// own form ("\??\C:\...", "\??\UNC\host\share\..."), which needs no conversion on the way.
std::wstring NtName(const std::wstring& given) {
    std::wstring path(given.size() + MAX_PATH, L'\0');
    const DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
    if (length == 0 || length >= path.size()) return given;
    path.resize(length);
    if (path.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + path.substr(4);
    if (path.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + path.substr(2);
    return L"\\??\\" + path;
}

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Opens an existing object without following a link and checks it. `state` says how it went.
UniqueFile OpenChecked(const std::filesystem::path& root, const std::filesystem::path& path, DWORD access, DWORD share,
                       Confinement& state) {
    UniqueFile handle(
        CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING, kNoFollowFlags, nullptr));
    if (!handle) {
        state = IsMissingError(GetLastError()) ? Confinement::kMissing : Confinement::kFailed;
        return {};
    }
    if (!HandleIsInside(handle.get(), root, path)) {
        state = Confinement::kLink;
        SetLastError(kLinkRefusedError);
        return {};
    }
    state = Confinement::kInside;
    return handle;
}

bool SetDeleted(HANDLE handle) noexcept {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition));
}

// The folder a new object goes into must be a plain one below the root, or the root.
bool ParentAllows(const std::filesystem::path& root, const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    if (!RelativeBelow(root, parent)) {
        if (RelativeBelow(root, path)) return true;
        ReportRefusedHere(path);
        return false;
    }
    Confinement state = Confinement::kFailed;
    const UniqueFile folder = OpenChecked(root, parent, 0, kShareAll, state);
    if (state == Confinement::kLink) ReportRefusedHere(parent);
    return state == Confinement::kInside;
}

UniqueFile Create(const std::filesystem::path& root, const std::filesystem::path& file, DWORD access, DWORD share,
                  CreateMode mode) {
    if (!ParentAllows(root, file)) return {};
    // DELETE too: a new file that turns out to lie elsewhere is taken away again.
    access |= DELETE;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (mode != CreateMode::kNew) {
            Confinement state = Confinement::kFailed;
            UniqueFile handle = OpenChecked(root, file, access, share, state);
            if (state == Confinement::kLink) {
                ReportRefusedHere(file);
                return {};
            }
            if (state == Confinement::kInside) {
                // Emptied only now that the handle is known to be the file itself.
                if (mode == CreateMode::kTruncate) {
                    LARGE_INTEGER start{};
                    if (!SetFilePointerEx(handle.get(), start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle.get()))
                        return {};
                }
                return handle;
            }
            if (state != Confinement::kMissing) return {};
        }
        UniqueFile handle(CreateFileW(file.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!handle) {
            const DWORD error = GetLastError();
            // Made by someone else meanwhile: open it as it is now.
            if (mode != CreateMode::kNew && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)) continue;
            return {};
        }
        if (!HandleIsInside(handle.get(), root, file)) {
            // A folder on the way was swapped for a link after it was checked: the file just
            // made lies elsewhere, and it is ours to take away.
            SetDeleted(handle.get());
            handle.reset();
            ReportRefusedHere(file);
            return {};
        }
        return handle;
    }
    return {};
}

bool WriteAll(HANDLE handle, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr) || written != chunk) return false;
        data += chunk;
        size -= chunk;
    }
    return true;
}

// Keeps a failure's error code across the clean-up after it.
void DeleteAfterFailure(UniqueFile& handle) noexcept {
    const DWORD error = GetLastError();
    SetDeleted(handle.get());
    handle.reset();
    SetLastError(error);
}

}  // namespace

void ReportRefusedLink(const std::filesystem::path& path) noexcept { ReportRefusedHere(path); }

std::optional<std::wstring> PathBelow(const std::filesystem::path& root, const std::filesystem::path& path) {
    return RelativeBelow(root, path);
}

Confinement CheckConfined(const std::filesystem::path& root, const std::filesystem::path& path) noexcept {
    try {
        Confinement state = Confinement::kFailed;
        OpenChecked(root, path, 0, kShareAll, state);
        return state;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return Confinement::kFailed;
    }
}

UniqueFile OpenConfined(const std::filesystem::path& root, const std::filesystem::path& path, DWORD access,
                        DWORD share) noexcept {
    try {
        Confinement state = Confinement::kFailed;
        UniqueFile handle = OpenChecked(root, path, access, share, state);
        if (state == Confinement::kLink) ReportRefusedHere(path);
        return handle;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return {};
    }
}

UniqueFile CreateConfined(const std::filesystem::path& root, const std::filesystem::path& file, DWORD access,
                          DWORD share, CreateMode mode) noexcept {
    try {
        return Create(root, file, access, share, mode);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return {};
    }
}

bool EnsureFolderConfined(const std::filesystem::path& root, const std::filesystem::path& folder) noexcept {
    try {
        if (!ParentAllows(root, folder)) return false;
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
        Confinement state = Confinement::kFailed;
        const UniqueFile handle = OpenChecked(root, folder, 0, kShareAll, state);
        if (state == Confinement::kLink) {
            ReportRefusedHere(folder);
            return false;
        }
        if (state != Confinement::kInside) return false;
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof(tag))) return false;
        if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            SetLastError(ERROR_DIRECTORY);
            return false;
        }
        return true;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

bool WriteConfined(const std::filesystem::path& root, const std::filesystem::path& file, std::string_view bytes,
                   CreateMode mode) noexcept {
    UniqueFile handle = CreateConfined(root, file, GENERIC_WRITE, 0, mode == CreateMode::kNew ? mode : CreateMode::kTruncate);
    if (!handle) return false;
    if (WriteAll(handle.get(), bytes.data(), bytes.size()) && FlushFileBuffers(handle.get())) return true;
    DeleteAfterFailure(handle);
    return false;
}

bool CopyConfined(const std::filesystem::path& root, const std::filesystem::path& from,
                  const std::filesystem::path& to) noexcept {
    const UniqueFile source = OpenForReading(from.native());
    if (!source) return false;
    UniqueFile target = CreateConfined(root, to, GENERIC_WRITE, 0, CreateMode::kTruncate);
    if (!target) return false;
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(source.get(), buffer, sizeof(buffer), &read, nullptr)) break;
        if (read == 0) {
            // A copy may be relied on to undo a save: on the disk, not in a cache.
            if (FlushFileBuffers(target.get())) return true;
            break;
        }
        if (!WriteAll(target.get(), buffer, read)) break;
    }
    DeleteAfterFailure(target);
    return false;
}

bool MoveConfined(const std::filesystem::path& root, const std::filesystem::path& from,
                  const std::filesystem::path& to, bool replace) noexcept {
    try {
        const UniqueFile handle = OpenConfined(root, from, DELETE | SYNCHRONIZE, kShareAll);
        if (!handle) return false;
        if (!ParentAllows(root, to)) return false;
        const Confinement there = CheckConfined(root, to);
        if (there == Confinement::kLink) {
            ReportRefusedHere(to);
            return false;
        }
        if (there == Confinement::kInside && !replace) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return false;
        }
        const std::wstring name = NtName(to.native());
        std::vector<BYTE> bytes(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
        auto* info = reinterpret_cast<FILE_RENAME_INFO*>(bytes.data());
        info->ReplaceIfExists = replace ? TRUE : FALSE;
        info->RootDirectory = nullptr;
        info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
        std::copy(name.begin(), name.end(), info->FileName);
        return SetFileInformationByHandle(handle.get(), FileRenameInfo, info, static_cast<DWORD>(bytes.size()));
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

bool DeleteConfined(const std::filesystem::path& root, const std::filesystem::path& path) noexcept {
    const UniqueFile handle = OpenConfined(root, path, DELETE, kShareAll);
    return handle && SetDeleted(handle.get());
}

bool RemoveFolderConfined(const std::filesystem::path& root, const std::filesystem::path& folder) noexcept {
    try {
        {
            const UniqueFile checked = OpenConfined(root, folder, 0, kShareAll);
            if (!checked) return false;
        }
        std::vector<std::wstring> files;
        WIN32_FIND_DATAW found{};
        const UniqueFind search(FindFirstFileW((folder / L"*").c_str(), &found));
        if (search) {
            do {
                const std::wstring name = found.cFileName;
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) files.push_back(name);
            } while (FindNextFileW(search.get(), &found));
        }
        bool ok = true;
        for (const std::wstring& name : files) ok = DeleteConfined(root, folder / name) && ok;
        return DeleteConfined(root, folder) && ok;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

}  // namespace platform
