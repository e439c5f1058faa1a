// The editor's side of paths that travel with the program: what it stores for a file it
// adds, and how a stored path resolves on this computer (as the shell opens it).
#pragma once

#include <filesystem>
#include <string>

namespace catalogue {

// The path to store for a file added to the catalogue of `programFolder`: without its
// drive letter when it lies on the program folder's drive and that drive is removable.
std::wstring StoredPath(const std::wstring& path, const std::filesystem::path& programFolder);

// A stored path as the shell opens it: %NAME% of the environment expanded (an unknown name
// stays as typed), a path that begins with a single "\" on the program folder's drive.
std::wstring ResolvedPath(const std::wstring& stored, const std::filesystem::path& programFolder);

// The path column's text: the stored path, followed by what it resolves to when that
// differs ("\Tools\a.exe → E:\Tools\a.exe").
std::wstring PathColumnText(const std::wstring& stored, const std::filesystem::path& programFolder);

}  // namespace catalogue
