// Reading and writing the list files of a program folder's `ini` folder: ItemList.ini
// and run<k>.ini, as bytes in the ANSI code page.
//
// Loading refuses to make editable what it could not write back unchanged; saving writes
// every changed file beside the old one first and replaces the old files only when all
// new ones are on disk, so a failed save leaves the old lists as they were.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ListWriter.h"

namespace listedit {

// ANSI code page bytes to text; nothing when the bytes would not convert back to
// themselves (invalid sequences, characters without a way back).
std::optional<std::wstring> DecodeExact(std::string_view bytes);
// Text to ANSI code page bytes; nothing when the code page cannot hold every character.
// Never writes a replacement character.
std::optional<std::string> EncodeExact(std::wstring_view text);

std::wstring ItemListName();
std::wstring RunFileName(int category);  // 1-based

// A list file as it was on disk when the catalogue was loaded.
struct DiskFile {
    std::wstring name;
    std::optional<std::string> bytes;  // nothing: the file did not exist
};

struct LoadedCatalogue {
    core::Catalogue catalogue;
    std::vector<DiskFile> files;  // ItemList.ini, then run1.ini .. run<count>.ini
    // Why the catalogue must not be saved (shown to the user); empty when it may be.
    std::wstring readOnlyReason;
};

LoadedCatalogue LoadCatalogue(const std::filesystem::path& iniFolder);

// The loaded files whose bytes on disk are no longer those loaded (another editor saved,
// or the files were changed by hand): saving would overwrite those changes.
std::vector<std::wstring> ChangedSinceLoad(const std::filesystem::path& iniFolder,
                                           const std::vector<DiskFile>& loaded);

struct SavePlan {
    // File name and new bytes, in the order of replacement: run files first, ItemList.ini last.
    std::vector<std::pair<std::wstring, std::string>> writes;
    // Run files of categories that no longer exist.
    std::vector<std::wstring> removals;
    // Texts the code page cannot hold, described for the user; nothing is saved while any remain.
    std::vector<std::wstring> unencodable;

    bool Empty() const { return writes.empty() && removals.empty(); }
};

// What saving `edited` over the files it was loaded from takes: only files whose bytes change.
SavePlan PlanSave(const core::Catalogue& edited, const std::vector<DiskFile>& loaded);

// The file operations of a save; tests put failures in here.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual bool EnsureFolder(const std::filesystem::path& folder) = 0;
    // Creates or truncates the file, writes all bytes and flushes them to the disk.
    virtual bool Write(const std::filesystem::path& file, std::string_view bytes) = 0;
    virtual bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Moves `from` over `to`, replacing it.
    virtual bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual bool Remove(const std::filesystem::path& file) = 0;
    virtual bool Exists(const std::filesystem::path& file) = 0;
};

FileWriter& SystemFileWriter();

struct SaveResult {
    bool ok = false;
    std::wstring failedFile;  // the file an operation failed on
    unsigned long error = 0;  // its system error code
};

// Carries out a plan in the `ini` folder: new files as "<name>.new", copies of the old
// ones as "<name>.bak", then the replacements. Any failure undoes what was done.
SaveResult Commit(const std::filesystem::path& iniFolder, const SavePlan& plan, FileWriter& writer);

}  // namespace listedit
