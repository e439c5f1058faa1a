// The journalled save of the list files, its recovery at the next start, and the history
// of the versions it replaced in ini\backup.
//
// A save writes the journal, the new files as "<name>.new" and a copy of every old list
// file before anything is replaced, so a save that fails or is cut short (a crash, a
// power cut) leaves the lists wholly old or, once the next start has finished it, wholly new.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CatalogueStore.h"

namespace catalogue {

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

}  // namespace catalogue
