// Writing, renaming and deleting inside a folder that someone else may have shaped (a
// shared or portable catalogue), without ever following a link planted in it.
//
// Every object is opened without following a reparse point and checked by handle: it must
// be no reparse point (junction, symbolic link, mount point), and the final path of the
// handle must be the final path of `root` followed by the rest of the path, name by name.
// The second check is the one that holds under Wine, where a Unix link in the prefix opens
// as its target with no reparse attribute. Changes then go through that handle (deletion
// and renaming by disposition and rename information), so what was checked is what
// changes. A folder's contents are deleted one checked file at a time, and never through a
// link. `root` itself is the caller's choice and may be reached through links.
//
// Reading is not restricted here: a user may keep a folder on another drive.
//
// Each refusal is told as one failure-report line and leaves GetLastError at
// kLinkRefusedError, so callers can tell the user which file or folder is a link.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Handles.h"

namespace platform {

// ERROR_STOPPED_ON_SYMLINK: "the operation stopped after reaching a symbolic link".
inline constexpr DWORD kLinkRefusedError = 681;

enum class Confinement {
    kInside,   // a plain file or folder at exactly that place below the root
    kMissing,  // nothing there (GetLastError tells why)
    kLink,     // a reparse point, or its handle ends somewhere else
    kFailed,   // it could not be opened or asked (GetLastError tells why)
};

// What is at `path` (at or below `root`), opened without following a link. Nothing is
// reported: the caller decides whether a link there matters.
Confinement CheckConfined(const std::filesystem::path& root, const std::filesystem::path& path) noexcept;

// `path` opened with `access` and `share` (an existing object; folders too) and checked;
// empty when it is missing, refused or cannot be opened.
UniqueFile OpenConfined(const std::filesystem::path& root, const std::filesystem::path& path, DWORD access,
                        DWORD share) noexcept;

enum class CreateMode {
    kNew,         // only a file that is not there yet (CREATE_NEW)
    kOpenAlways,  // the file as it is, or a new one (OPEN_ALWAYS, nothing truncated)
    kTruncate,    // the file emptied, or a new one (CREATE_ALWAYS)
};
// A file opened for writing by `mode`; the file is truncated only once its handle passed.
UniqueFile CreateConfined(const std::filesystem::path& root, const std::filesystem::path& file, DWORD access,
                          DWORD share, CreateMode mode) noexcept;

// The folder, made when missing; true when a plain folder is there.
bool EnsureFolderConfined(const std::filesystem::path& root, const std::filesystem::path& folder) noexcept;

// Writes all bytes into the file (emptied first, or new when `mode` is kNew) and flushes
// them to the disk; a file that could not be written whole is deleted again.
bool WriteConfined(const std::filesystem::path& root, const std::filesystem::path& file, std::string_view bytes,
                   CreateMode mode = CreateMode::kTruncate) noexcept;

// Copies `from` (read as it is, links allowed) into `to`, which is checked, and flushes it.
bool CopyConfined(const std::filesystem::path& root, const std::filesystem::path& from,
                  const std::filesystem::path& to) noexcept;

// Renames a file or folder; an object at `to` is replaced only when `replace`, and only
// when it passes too.
bool MoveConfined(const std::filesystem::path& root, const std::filesystem::path& from,
                  const std::filesystem::path& to, bool replace) noexcept;

// Deletes a file or an empty folder through its checked handle. A link is left alone.
bool DeleteConfined(const std::filesystem::path& root, const std::filesystem::path& path) noexcept;

// Deletes the files of a folder that pass, then the folder; a folder that is a link, or
// anything in it that is one, is left alone (and the folder with it). Folders inside are
// not entered.
bool RemoveFolderConfined(const std::filesystem::path& root, const std::filesystem::path& folder) noexcept;

// The names below `root` that lead to `path` ("ini\\backup"), compared without regard to
// case; nothing when `path` is `root` itself or does not lie below it as written (".."
// that leaves it included).
std::optional<std::wstring> PathBelow(const std::filesystem::path& root, const std::filesystem::path& path);

// The one failure-report line of a refusal, for a caller that found the link itself
// (CheckConfined); leaves GetLastError at kLinkRefusedError.
void ReportRefusedLink(const std::filesystem::path& path) noexcept;

}  // namespace platform
