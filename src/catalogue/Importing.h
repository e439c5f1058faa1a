// Importing many programs at once: the shortcuts, programs and internet shortcuts of a
// folder and its sub-folders, each made into an entry as /add makes it, placed in the free
// places of one category or in one category per folder.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "IconExport.h"
#include "core/ListWriter.h"

namespace catalogue {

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

// How an import's pictures reach the icon folder.
enum class ImportPictures {
    // Written as each entry is placed: the window's import, whose caller takes them away
    // again when the import is dropped (ImportOutcome::icons).
    kWritten,
    // Named and not written: the save that takes the import writes them once its journal
    // names them (ImportOutcome::pictures), so an import cut short leaves none behind.
    kBySave,
};

// A picture an import named and the save is to write. Its bytes are kept while the kept
// pictures stay small; past that they are empty and made again from `source` by the save.
struct PendingPicture {
    NewIconFile file;
    IconSource source;
};
inline constexpr std::size_t kKeptPictureBytes = std::size_t{64} << 20;

struct ImportOutcome {
    int added = 0;
    int already = 0;     // the same program (target and arguments) was in the catalogue or came twice
    int notFitting = 0;  // the category's places were all taken
    int rejected = 0;    // what the file starts could not be had or stored
    // Names changed because the code page of the list files cannot hold them: captions and
    // tooltips of the entries added, and the names of the categories made from folders.
    int renamed = 0;
    bool cancelled = false;
    std::size_t leftOut = 0;  // files the scan's bound left out
    std::vector<std::wstring> icons;  // kWritten: icon files written into the icon folder
    std::vector<PendingPicture> pictures;  // kBySave: icon files the save is to write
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
                            const std::function<bool(int done, int total)>& step = {},
                            ImportPictures pictures = ImportPictures::kWritten);

// The bytes of a pending picture as the save writes them: kept ones as they are, the
// others made again from their source; empty when it gives no picture now.
std::string PictureBytes(const PendingPicture& picture);

}  // namespace catalogue
