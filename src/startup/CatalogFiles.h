// Where the catalogue files lie and how they are read: whole, as bytes, converted from
// the ANSI code page.
#pragma once

#include <filesystem>
#include <string>

namespace startup {

// The whole list file converted from the ANSI code page; empty when it is missing,
// unreadable or larger than core::kMaxListFileBytes.
std::wstring ReadAnsiTextFile(const std::filesystem::path& file) noexcept;

std::filesystem::path ItemListPath();
std::filesystem::path RunFilePath(int category);
std::filesystem::path IconPath(const std::wstring& fileName);

}  // namespace startup
