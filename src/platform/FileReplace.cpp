/*
 * Replaces a file by writing the bytes to "<path>.tmp" beside it, flushing, then renaming over the
 * target. On any failure the temporary file is deleted and the first error is restored for the
 * caller.
 */
#include "platform/FileReplace.h"

#include <windows.h>

#include <algorithm>

#include "platform/Handles.h"

namespace platform {
namespace {

// The folder part of a path, or empty when it has none.
std::wstring FolderOf(const std::wstring& path) {
    // "C:\a\b.txt" gives "C:\a"; a bare name gives empty, and no folder is made.
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool WriteNew(const std::wstring& path, std::string_view bytes) noexcept {
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
    if (!file) return false;
    while (!bytes.empty()) {
        // Written in pieces of at most 1 MiB, so each count fits WriteFile's DWORD.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        // Zero bytes written also fails, since the loop would otherwise never end.
        if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    // Flushed before the rename, so the name never points at data not yet on disk.
    return FlushFileBuffers(file.get()) != FALSE;
}

}  // namespace

bool ReplaceFileWhole(const std::wstring& path, std::string_view bytes) noexcept {
    try {
        const std::wstring folder = FolderOf(path);
        if (!folder.empty() && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
            CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring temp = path + L".tmp";
        if (WriteNew(temp, bytes) &&
            MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        // Saved first, since DeleteFileW may replace the thread's last error.
        const DWORD error = GetLastError();
        DeleteFileW(temp.c_str());
        SetLastError(error);
        return false;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

}  // namespace platform
