// Where the catalogue files lie under a program folder, and the one reader of the lists in
// force: the shell's start and the editor read ItemList.ini and the run files through it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ListText.h"

namespace catalogue {

// A list file as it was on disk when it was read.
struct DiskFile {
    std::wstring name;
    std::optional<std::string> bytes;  // nothing: the file did not exist
};

enum class ListsRead {
    kFiles,    // the list files themselves: the editor holding the lock, after its recovery
    kInForce,  // as the shell reads them while an editor's save may be under way
};

// The list files as one version, as bytes. With kInForce, while a save's journal lies in
// the ini folder, each list is read from the file that holds it in the lists in force
// (core::ListFileInForce), so a save that is cut short or under way shows wholly the old
// or wholly the new lists. The journal and every file read (size and write time) are
// looked at before and after: when anything moved on meanwhile (a save began, went on or
// ended, even one that began and ended between two of the reads), the lists are read again.
struct ListsOnDisk {
    // ItemList.ini, then run1.ini .. run<stated count>.ini; a list not read is without bytes.
    std::vector<DiskFile> files;
    std::vector<std::wstring> unreadable;  // lists that exist but could not be read whole
    // The first list left unread because the lists together would pass
    // core::kMaxCatalogueBytes; empty when none was.
    std::wstring cutFrom;
    // False when the files kept changing over every attempt: what was read last is kept.
    bool oneVersion = true;
};
// `afterRead(name)`, when given, is called after each list is read (tests put a whole save
// between two reads there).
ListsOnDisk ReadLists(const std::filesystem::path& iniFolder, ListsRead how,
                      const std::function<void(const std::wstring& name)>& afterRead = {});

// The catalogue as the shell shows it, read without writing anything (ReadLists, kInForce)
// and converted from the ANSI code page. Reading stops at the category whose run file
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
std::filesystem::path IniFolder(const std::filesystem::path& programFolder);
std::filesystem::path IconFolder(const std::filesystem::path& programFolder);
std::filesystem::path ItemListPath(const std::filesystem::path& programFolder);
// The picture a list names, in the icon folder; nothing for a name that could reach
// outside it (core::IsIconFolderName), which is then never opened.
std::optional<std::filesystem::path> IconPath(const std::filesystem::path& programFolder,
                                              const std::wstring& fileName);

// The entry as it starts: its path as ResolvedPath (PortablePaths.h) gives it, %NAME% in
// its arguments expanded.
core::LaunchEntry ResolvedEntry(const std::filesystem::path& programFolder, const core::LaunchEntry& entry);
// The list editor, beside the program: named by full path, because the working directory
// could hold a planted listedit.exe.
std::wstring ListEditorPath(const std::filesystem::path& programFolder);

}  // namespace catalogue
