// Reading files: one way to open a file for reading, and one reader of whole files with a
// size cap, so that no file read whole can make the program allocate without bound.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/Handles.h"

namespace platform {

// Opens an existing file for reading only. Others may go on reading, writing, renaming and
// deleting it meanwhile: the list editor writes, moves and deletes list files while the
// shell may be reading them. Empty on failure, with GetLastError telling why.
UniqueFile OpenForReading(const std::wstring& path, DWORD flags = FILE_ATTRIBUTE_NORMAL) noexcept;

enum class ReadOutcome {
    kRead,        // bytes holds the whole file
    kMissing,     // no such file, or no such folder on the way to it
    kTooLarge,    // more than the cap: read no further than it took to know
    kUnreadable,  // anything else, memory for the bytes included
};

struct WholeFile {
    ReadOutcome outcome = ReadOutcome::kUnreadable;
    std::string bytes;
    // The system's code for what failed: ERROR_FILE_TOO_LARGE for kTooLarge and
    // ERROR_NOT_ENOUGH_MEMORY when the bytes found no room; ERROR_SUCCESS when read.
    DWORD error = ERROR_SUCCESS;

    bool read() const noexcept { return outcome == ReadOutcome::kRead; }
};

// The whole file when it holds at most `cap` bytes. Never throws: an allocation that
// fails makes the file unreadable, not the program end.
WholeFile ReadWholeFile(const std::wstring& path, std::size_t cap) noexcept;

}  // namespace platform
