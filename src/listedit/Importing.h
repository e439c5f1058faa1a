// Importing many programs at once: the shortcuts, programs and internet shortcuts of a
// folder and its sub-folders, each made into an entry as /add makes it, placed in the free
// places of one category or in one category per folder.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/ListWriter.h"

namespace listedit {

// One folder's importable files (core::IsImportableName), in name order.
struct ImportFolder {
    std::wstring name;  // the folder's own name: the category a folder makes is named after it
    std::filesystem::path folder;
    std::vector<std::filesystem::path> files;
};

// At most this many files are taken from one scan: a folder tree of a hundred thousand
// files is no Start menu, and the scan must not run for minutes.
inline constexpr std::size_t kMaxImportFiles = 5000;

// `root` and its sub-folders, each folder before its sub-folders, sub-folders in name
// order; folders without importable files are left out. Links to other folders (junctions)
// are not followed, so a loop cannot make the scan endless.
std::vector<ImportFolder> ScanImportFolder(const std::filesystem::path& root);

// A scan that can be stopped, and that counts what the bound left out.
struct ScanControl {
    std::function<bool()> cancelled;  // asked before each folder and each file
    std::size_t maxFiles = kMaxImportFiles;
};
struct ScanResult {
    std::vector<ImportFolder> folders;
    std::size_t leftOut = 0;  // importable files past the bound
    bool cancelled = false;
};
ScanResult ScanImportFolder(const std::filesystem::path& root, const ScanControl& control);

struct ImportOutcome {
    int added = 0;
    int already = 0;     // the same program (target and arguments) was in the catalogue or came twice
    int notFitting = 0;  // the category's places were all taken
    int rejected = 0;    // what the file starts could not be had or stored
    bool cancelled = false;
    std::size_t leftOut = 0;  // files the scan's bound left out
    std::vector<std::wstring> icons;  // icon files written into the icon folder
    int lastCategory = -1;            // where the last entry went, for the window to show it
    int lastSlot = -1;
};

// The key of an entry as the shell starts it, for finding the same program twice: its path
// and arguments with %NAME% expanded and a root on the program folder's drive.
std::wstring ImportKey(const std::wstring& path, const std::wstring& arguments,
                       const std::filesystem::path& programFolder);

// The keys (ImportKey) of every entry of `catalogue`.
std::set<std::wstring> CatalogueKeys(const core::Catalogue& catalogue, const std::filesystem::path& programFolder);

// Imports the files into `catalogue`: into the free places of category `into` (0-based),
// or, for `into` < 0, into new categories, one per folder (core::FolderCategoryNames).
// `step(done, total)` is called after each file; when it returns false the import stops
// with `cancelled` (the caller then drops the changed catalogue and the icons written).
ImportOutcome ImportFolders(core::Catalogue& catalogue, const std::vector<ImportFolder>& folders, int into,
                            const std::filesystem::path& programFolder,
                            const std::function<bool(int done, int total)>& step = {});

}  // namespace listedit
