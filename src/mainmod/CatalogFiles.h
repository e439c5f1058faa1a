// Where the catalogue files lie and how they are read: whole, as bytes, converted from
// the ANSI code page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/ListText.h"

namespace mainmod {

// The whole list file converted from the ANSI code page; empty when it is missing,
// unreadable or larger than core::kMaxListFileBytes.
std::wstring ReadAnsiTextFile(const std::filesystem::path& file) noexcept;

std::filesystem::path ItemListPath();
std::filesystem::path RunFilePath(int category);
// The picture a list names, in the icon folder; nothing for a name that could reach
// outside it (core::IsIconFolderName), which is then never opened.
std::optional<std::filesystem::path> IconPath(const std::wstring& fileName);

// A launcher's path as it is opened: %NAME% of the environment expanded (an unknown name
// stays as typed), and a path that begins with a single "\" on the program folder's drive.
std::wstring LaunchPath(const std::wstring& path);
// The entry as it starts: its path as LaunchPath gives it, %NAME% in its arguments expanded.
core::LaunchEntry ResolvedEntry(const core::LaunchEntry& entry);

}  // namespace mainmod
