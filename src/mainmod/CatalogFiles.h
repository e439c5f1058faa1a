// Where the catalogue files lie and how they are read: whole, as bytes, converted from
// the ANSI code page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ListText.h"

namespace mainmod {

// The catalogue as the shell shows it, read without writing anything: while a save's
// journal lies in the ini folder, each list is read from the file that holds it in the
// lists in force (core::ListFileInForce), so a save that is cut short or under way shows
// wholly the old or wholly the new lists. Reading stops at the category whose run file
// would take the lists past core::kMaxCatalogueBytes.
struct CatalogueTexts {
    std::wstring itemList;
    std::vector<std::wstring> runs;  // runs[k] is category k's (1-based); runs[0] is empty
    int count = 0;                   // categories loaded: runs.size() - 1
    bool cut = false;                // categories were left out to stay within the budget
    bool unreadable = false;         // a list file that is there could not be read (refused, in use)
};
CatalogueTexts ReadCatalogue(const std::filesystem::path& iniFolder) noexcept;

// Each of these takes the folder that holds the program (StartValues::programFolder).
std::filesystem::path ItemListPath(const std::filesystem::path& programFolder);
// The picture a list names, in the icon folder; nothing for a name that could reach
// outside it (core::IsIconFolderName), which is then never opened.
std::optional<std::filesystem::path> IconPath(const std::filesystem::path& programFolder,
                                              const std::wstring& fileName);

// A launcher's path as it is opened: %NAME% of the environment expanded (an unknown name
// stays as typed), and a path that begins with a single "\" on the program folder's drive.
std::wstring LaunchPath(const std::filesystem::path& programFolder, const std::wstring& path);
// The entry as it starts: its path as LaunchPath gives it, %NAME% in its arguments expanded.
core::LaunchEntry ResolvedEntry(const std::filesystem::path& programFolder, const core::LaunchEntry& entry);
// The list editor, beside the program: named by full path, because the working directory
// could hold a planted listedit.exe.
std::wstring ListEditorPath(const std::filesystem::path& programFolder);

}  // namespace mainmod
