// Where the catalogue files lie and how they are read: whole, as bytes, converted from
// the ANSI code page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mainmod {

// The whole list file converted from the ANSI code page; empty when it is missing,
// unreadable or larger than core::kMaxListFileBytes.
std::wstring ReadAnsiTextFile(const std::filesystem::path& file) noexcept;

std::filesystem::path ItemListPath();
std::filesystem::path RunFilePath(int category);
// The picture a list names, in the icon folder; nothing for a name that could reach
// outside it (core::IsIconFolderName), which is then never opened.
std::optional<std::filesystem::path> IconPath(const std::wstring& fileName);

}  // namespace mainmod
