// Reading and writing the list files of a program folder's `ini` folder: ItemList.ini
// and run<k>.ini, as bytes in the ANSI code page.
//
// Loading refuses to make editable what it could not write back unchanged. Saving is
// journalled: the new files and a copy of the old ones are on disk before anything is
// replaced, so a save that fails or is cut short (a crash, a power cut) leaves the lists
// wholly old or, once the next start has finished it, wholly new.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ListWriter.h"
#include "platform/CodePage.h"

namespace listedit {

// The exact code-page conversions: the editor writes back only what converts both ways.
using platform::DecodeExact;
using platform::EncodeExact;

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

enum class ListsRead {
    kFiles,    // the list files themselves: the editor holding the lock, after its recovery
    kInForce,  // as the shell reads them while another editor's save may be under way
};
// At most core::kMaxCatalogueBytes of list files together: past that the rest is left
// unread and the catalogue is read-only.
LoadedCatalogue LoadCatalogue(const std::filesystem::path& iniFolder, ListsRead how = ListsRead::kFiles);

// The loaded files whose bytes on disk are no longer those loaded (another editor saved,
// or the files were changed by hand): saving would overwrite those changes.
std::vector<std::wstring> ChangedSinceLoad(const std::filesystem::path& iniFolder,
                                           const std::vector<DiskFile>& loaded);
// The named files as they are on disk now (a file that cannot be read counts as missing).
std::vector<DiskFile> ReadDiskFiles(const std::filesystem::path& iniFolder, const std::vector<DiskFile>& names);

struct SavePlan {
    // File name and new bytes, in the order of replacement: run files first, ItemList.ini last.
    std::vector<std::pair<std::wstring, std::string>> writes;
    // Run files of categories that no longer exist.
    std::vector<std::wstring> removals;
    // Texts the code page cannot hold, described for the user; nothing is saved while any remain.
    std::vector<std::wstring> unencodable;
    // Picture names that would reach outside the icon folder (the shell shows nothing
    // for them): described like `unencodable`; a plan with any is not saved.
    std::vector<std::wstring> picturesOutside;
    // Existing list files the save leaves as they are: the history copy holds them too.
    std::vector<std::wstring> unchanged;
    // New files the new lists name, relative to the program folder ("icon\\<name>"), with
    // their bytes: written after the journal that names them, taken away when the save is
    // undone or cut short before it took effect.
    std::vector<std::pair<std::wstring, std::string>> creates;
    // The files as they must still be on disk when the save replaces them; anything else
    // means another program changed them meanwhile and the save stops.
    std::vector<DiskFile> expected;

    bool Empty() const { return writes.empty() && removals.empty(); }
};

// What saving `edited` over the files it was loaded from takes: only files whose bytes change.
SavePlan PlanSave(const core::Catalogue& edited, const std::vector<DiskFile>& loaded);

// The program folder whose catalogue `path` belongs to: the folder that holds the `ini` or
// `icon` folder it lies in (its parent when it lies in neither). Nothing is written or
// deleted there through a link that leads elsewhere.
std::filesystem::path CatalogueRootOf(const std::filesystem::path& path);
// The first file or folder on the way from that program folder to `path` (itself
// included) that is a link, as found from the program folder ("ini\\backup"); `path`
// itself so named when none is found any more.
std::wstring LinkOnTheWay(const std::filesystem::path& path);
// The first of the places every save writes (the `ini` folder, its `backup` folder, the
// `icon` folder, the list files, the journal, the lock file) that is a link, named as
// above; empty when none is. The catalogue is not written while one is.
std::wstring LinkInCatalogue(const std::filesystem::path& iniFolder);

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

    // The journal: written whole under a temporary name, flushed and renamed over the old
    // one, so it is always one whole journal or the other.
    virtual bool WriteJournal(const std::filesystem::path& file, std::string_view bytes);
    // The first journal of a save, the same way, but never over one that is there.
    virtual bool CreateJournal(const std::filesystem::path& file, std::string_view bytes);
    virtual bool RemoveJournal(const std::filesystem::path& file);
    // A history folder and the files in it.
    virtual bool RemoveFolder(const std::filesystem::path& folder);
};

FileWriter& SystemFileWriter();

struct SaveResult {
    bool ok = false;
    std::wstring failedFile;  // the file an operation failed on
    unsigned long error = 0;  // its system error code
    // The files differed from `SavePlan::expected` right before they were to be replaced.
    std::vector<std::wstring> changedMeanwhile;
    // The file or folder that stopped the save by being a link, as found from the program
    // folder; empty when none did.
    std::wstring link;
    // Empty when the old lists are back as they were; otherwise what is where, for the user
    // (the old files are then kept in the history folder and the next start tries again).
    std::wstring undoProblem;
};

// Carries out a plan in the `ini` folder: the journal, new files as "<name>.new", a copy
// of every old list file in ini\backup\<date-time>\, a last check that no other program
// changed the files, then the replacements. A failure before the last replacement puts
// the old lists back; only history beyond the last `kHistoryKept` saves is deleted.
SaveResult Commit(const std::filesystem::path& iniFolder, const SavePlan& plan, FileWriter& writer);
// Tells a debug-output viewer which file a failed save could not write and why (the
// window that saved, or none for a save from the command line).
void ReportSaveFailure(HWND window, const SaveResult& result) noexcept;

struct RecoveryResult {
    bool ok = true;
    std::wstring done;     // what was finished, undone or moved aside; empty when nothing
    std::wstring problem;  // why the lists must not be written now (ok is false)
};

// Run at every start before the lists are read: finishes a save that was cut short after
// its new files were all on disk, undoes one cut short before, and moves ".new" and ".bak"
// files left by other programs into ini\backup\leftover-<date-time>\.
RecoveryResult Recover(const std::filesystem::path& iniFolder, FileWriter& writer);

inline constexpr std::size_t kHistoryKept = 20;

struct HistoryVersion {
    std::wstring folder;  // its name under ini\backup
    std::wstring when;    // "YYYY-MM-DD HH:MM:SS", the time of the save that replaced it
};
// The kept versions, newest first.
std::vector<HistoryVersion> ListHistory(const std::filesystem::path& iniFolder);
// A save that puts back the lists kept in a history folder over the `loaded` ones.
// Nothing, with the reason, when the folder cannot be read whole.
std::optional<SavePlan> PlanRestore(const std::filesystem::path& iniFolder, const std::wstring& folder,
                                    const std::vector<DiskFile>& loaded, std::wstring* problem);

}  // namespace listedit
