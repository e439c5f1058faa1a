// Saving with a journal, the recovery at start and the history of saved versions.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "SafeSave.h"
#include "SaveJournal.h"
#include "platform/FailureReport.h"
#include "platform/Handles.h"
#include "platform/NoFollow.h"

namespace catalogue {

namespace {

constexpr const wchar_t* kBackupFolder = core::kBackupFolderName;
constexpr wchar_t kLeftoverPrefix[] = L"leftover-";
constexpr wchar_t kDeletedSuffix[] = L".del";

std::wstring Stamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t text[32];
    swprintf(text, std::size(text), L"%04u%02u%02u-%02u%02u%02u-%03u", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond, now.wMilliseconds);
    return text;
}

std::filesystem::path Fresh(const std::filesystem::path& ini, const std::wstring& name) {
    return ini / (name + L".new");
}

// Names in a folder: its files, or its sub-folders.
std::vector<std::wstring> FolderEntries(const std::filesystem::path& folder, bool folders) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const platform::UniqueFind search(FindFirstFileW((folder / L"*").c_str(), &found));
    if (!search) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folders) names.push_back(name);
    } while (FindNextFileW(search.get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

// Every version's name in the backup folder, those being deleted too, oldest first.
std::vector<std::wstring> VersionNames(const std::filesystem::path& backup) {
    std::vector<std::wstring> names;
    for (std::wstring name : FolderEntries(backup, true)) {
        if (name.size() > std::wcslen(kDeletedSuffix) &&
            name.compare(name.size() - std::wcslen(kDeletedSuffix), std::wstring::npos, kDeletedSuffix) == 0)
            name.resize(name.size() - std::wcslen(kDeletedSuffix));
        if (IsHistoryName(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) { return core::HistoryOlder(a, b); });
    return names;
}

std::wstring NewHistoryName(const std::filesystem::path& ini, FileWriter& writer) {
    std::vector<std::wstring> names = VersionNames(ini / kBackupFolder);
    SYSTEMTIME now{};
    GetSystemTime(&now);
    const core::HistoryClock utc{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                                 now.wMilliseconds};
    std::wstring name = core::NextHistoryName(names, utc);
    // Something else of that name (a file): the sequence goes on past it.
    while (writer.Exists(ini / kBackupFolder / name)) {
        names.push_back(name);
        name = core::NextHistoryName(names, utc);
    }
    return name;
}

std::wstring Shown(const std::filesystem::path& ini, const std::filesystem::path& file) {
    // Paths as the user finds them from the program folder.
    const std::wstring base = ini.parent_path().wstring();
    const std::wstring full = file.wstring();
    if (full.size() > base.size() && full.compare(0, base.size(), base) == 0)
        return full.substr(base.size() + (full[base.size()] == L'\\' || full[base.size()] == L'/' ? 1 : 0));
    return full;
}

bool SetState(FileWriter& writer, const std::filesystem::path& ini, SaveJournal& journal, JournalState state) {
    journal.state = state;
    return writer.WriteJournal(ini / kJournalName, FormatJournal(journal));
}

// Keeps the newest `kHistoryKept` versions. A folder is renamed before its files go, so a
// cut-short deletion never leaves a part of a version looking like a whole one.
void PruneHistory(const std::filesystem::path& ini, FileWriter& writer) {
    const auto backup = ini / kBackupFolder;
    std::vector<std::wstring> versions;
    for (const std::wstring& name : FolderEntries(backup, true)) {
        if (IsHistoryName(name)) versions.push_back(name);
    }
    if (versions.size() <= kHistoryKept) return;
    // In the order they were made, which no clock can reverse: the newest, the one the
    // save under way has just made, is never among those that go.
    std::sort(versions.begin(), versions.end(),
              [](const std::wstring& a, const std::wstring& b) { return core::HistoryOlder(a, b); });
    versions.resize(versions.size() - kHistoryKept);  // oldest first: these go
    for (const std::wstring& name : versions) {
        const auto doomed = backup / (name + kDeletedSuffix);
        if (writer.Replace(backup / name, doomed)) writer.RemoveFolder(doomed);
    }
}

// Puts the old files of an undone save back from its history copy. Empty when all is back.
std::wstring RestoreOld(const std::filesystem::path& ini, const SaveJournal& journal, std::size_t count,
                        FileWriter& writer) {
    const auto history = ini / kBackupFolder / journal.history;
    std::wstring problems;
    for (std::size_t i = 0; i < count && i < journal.writes.size(); ++i) {
        const auto& write = journal.writes[i];
        const auto target = ini / write.name;
        const bool ok = write.existed ? writer.Copy(history / write.name, target)
                                      : (!writer.Exists(target) || writer.Remove(target));
        if (!ok) {
            problems += write.existed ? write.name + L"（原有内容保存在 " + Shown(ini, history / write.name) + L"）\r\n"
                                      : write.name + L"（保存之前没有这个文件）\r\n";
        }
    }
    return problems;
}

// Takes away what an undone save added beside the old lists.
void RemoveAdditions(const std::filesystem::path& ini, const SaveJournal& journal, bool removeHistory,
                     bool removeEmptyBackup, FileWriter& writer) {
    for (const auto& write : journal.writes) {
        if (writer.Exists(Fresh(ini, write.name))) writer.Remove(Fresh(ini, write.name));
    }
    for (const std::wstring& created : journal.created) {
        const auto file = ini.parent_path() / created;
        if (writer.Exists(file)) writer.Remove(file);
    }
    if (removeHistory) {
        const auto history = ini / kBackupFolder / journal.history;
        if (writer.Exists(history)) writer.RemoveFolder(history);
        if (removeEmptyBackup && FolderEntries(ini / kBackupFolder, true).empty() &&
            FolderEntries(ini / kBackupFolder, false).empty()) {
            writer.RemoveFolder(ini / kBackupFolder);
        }
    }
}

std::wstring Undone(const std::wstring& problems, const std::filesystem::path& ini) {
    return L"下列文件未能还原为保存之前的内容：\r\n" + problems + L"保存的记录留在 " +
           Shown(ini, ini / kJournalName) + L"，列表编辑器下次启动时会再次还原。";
}

}  // namespace

bool FileWriter::WriteJournal(const std::filesystem::path& file, std::string_view bytes) {
    const auto temp = std::filesystem::path(file.wstring() + L".tmp");
    if (!SystemFileWriter().Write(temp, bytes)) return false;
    if (platform::MoveConfined(CatalogueRootOf(file), temp, file, true)) return true;
    const DWORD error = GetLastError();
    platform::DeleteConfined(CatalogueRootOf(temp), temp);
    SetLastError(error);
    return false;
}

bool FileWriter::CreateJournal(const std::filesystem::path& file, std::string_view bytes) {
    const auto temp = std::filesystem::path(file.wstring() + L".tmp");
    if (!SystemFileWriter().Write(temp, bytes)) return false;
    // Not replacing: fails, as CREATE_NEW does, where a journal is.
    if (platform::MoveConfined(CatalogueRootOf(file), temp, file, false)) return true;
    const DWORD error = GetLastError();
    platform::DeleteConfined(CatalogueRootOf(temp), temp);
    SetLastError(error);
    return false;
}

bool FileWriter::RemoveJournal(const std::filesystem::path& file) {
    return platform::DeleteConfined(CatalogueRootOf(file), file);
}

bool FileWriter::RemoveFolder(const std::filesystem::path& folder) {
    return platform::RemoveFolderConfined(CatalogueRootOf(folder), folder);
}

void ReportSaveFailure(HWND window, const SaveResult& result) noexcept {
    // A save stopped because another program changed the lists is no failure of the system.
    if (result.ok || result.failedFile.empty()) return;
    platform::ReportFailure(window, L"save the catalogue: write", result.failedFile,
                            platform::FailureCause::Win32(result.error));
}

SaveResult Commit(const std::filesystem::path& iniFolder, const SavePlan& plan, FileWriter& writer) {
    SaveResult result;
    if (plan.Empty()) {
        result.ok = true;
        return result;
    }
    const auto fail = [&](const std::filesystem::path& file, DWORD error) {
        result.ok = false;
        result.failedFile = file.filename().wstring();
        result.error = error;
        if (error == platform::kLinkRefusedError) result.link = LinkOnTheWay(file);
    };
    const std::filesystem::path& ini = iniFolder;
    const auto journalFile = ini / kJournalName;
    if (!writer.EnsureFolder(ini)) {
        fail(ini, GetLastError());
        return result;
    }
    // What another save left behind is the recovery's to sort out, never ours to overwrite.
    for (const auto& [name, bytes] : plan.writes) {
        if (writer.Exists(Fresh(ini, name))) {
            fail(Fresh(ini, name), ERROR_FILE_EXISTS);
            return result;
        }
    }
    if (writer.Exists(journalFile)) {
        fail(journalFile, ERROR_FILE_EXISTS);
        return result;
    }
    const auto programFolder = ini.parent_path();
    for (const auto& [name, bytes] : plan.creates) {
        // Only new files: the undo deletes what the journal says the save created.
        if (!IsCreatedPictureName(name) || writer.Exists(programFolder / name)) {
            fail(programFolder / name, ERROR_FILE_EXISTS);
            return result;
        }
    }

    SaveJournal journal;
    journal.history = NewHistoryName(ini, writer);
    for (const auto& [name, bytes] : plan.writes) journal.writes.push_back({name, writer.Exists(ini / name)});
    journal.removals = plan.removals;
    for (const auto& [name, bytes] : plan.creates) journal.created.push_back(name);
    const auto backup = ini / kBackupFolder;
    const auto history = backup / journal.history;
    const bool backupExisted = writer.Exists(backup);
    // Never over another journal: one that appeared meanwhile is another writer's.
    if (!writer.CreateJournal(journalFile, FormatJournal(journal))) {
        fail(journalFile, GetLastError());
        return result;
    }
    const auto abandon = [&] {
        RemoveAdditions(ini, journal, true, !backupExisted, writer);
        writer.RemoveJournal(journalFile);
    };

    // The new files beside the old ones, each flushed.
    for (const auto& [name, bytes] : plan.writes) {
        if (!writer.Write(Fresh(ini, name), bytes)) {
            fail(Fresh(ini, name), GetLastError());
            abandon();
            return result;
        }
    }
    // Files the new lists name (an added entry's picture), written once the journal
    // names them, so an undo or a cut-short save takes them away.
    for (const auto& [name, bytes] : plan.creates) {
        const auto file = programFolder / name;
        const std::string made = bytes.empty() && plan.makeCreate ? plan.makeCreate(name) : std::string();
        if (bytes.empty() && made.empty()) {
            fail(file, ERROR_INVALID_DATA);
            abandon();
            return result;
        }
        if (!writer.EnsureFolder(file.parent_path()) || !writer.Write(file, bytes.empty() ? made : bytes)) {
            fail(file, GetLastError());
            abandon();
            return result;
        }
    }
    // Every old list file into the history folder, flushed: the undo relies on these copies.
    if (!writer.EnsureFolder(backup) || !writer.EnsureFolder(history)) {
        fail(history, GetLastError());
        abandon();
        return result;
    }
    std::vector<std::wstring> old;
    for (const auto& write : journal.writes) {
        if (write.existed) old.push_back(write.name);
    }
    old.insert(old.end(), plan.removals.begin(), plan.removals.end());
    old.insert(old.end(), plan.unchanged.begin(), plan.unchanged.end());
    for (const std::wstring& name : old) {
        if (!writer.Copy(ini / name, history / name)) {
            fail(ini / name, GetLastError());
            abandon();
            return result;
        }
    }
    // Last check before anything is replaced: no other program changed the lists.
    result.changedMeanwhile = ChangedSinceLoad(ini, plan.expected);
    if (!result.changedMeanwhile.empty()) {
        fail(ini / result.changedMeanwhile.front(), ERROR_FILE_CHECKED_OUT);
        abandon();
        return result;
    }
    if (!SetState(writer, ini, journal, JournalState::kCommit)) {
        fail(journalFile, GetLastError());
        abandon();
        return result;
    }

    std::size_t replaced = 0;
    for (; replaced < plan.writes.size(); ++replaced) {
        const std::wstring& name = plan.writes[replaced].first;
        if (!writer.Replace(Fresh(ini, name), ini / name)) break;
    }
    if (replaced == plan.writes.size()) {
        // A leftover run file would be read again should its category number come back.
        for (const std::wstring& name : plan.removals) writer.Remove(ini / name);
        writer.RemoveJournal(journalFile);
        PruneHistory(ini, writer);
        result.ok = true;
        return result;
    }

    fail(ini / plan.writes[replaced].first, GetLastError());
    if (!SetState(writer, ini, journal, JournalState::kRollback)) {
        // The journal still says the new lists are in force: the next start finishes them.
        result.undoProblem = L"保存只完成了一部分，也无法记下撤销的步骤。请关闭后重新启动列表编辑器：它会先完成这次保存。";
        return result;
    }
    const std::wstring problems = RestoreOld(ini, journal, replaced, writer);
    if (!problems.empty()) {
        result.undoProblem = Undone(problems, ini);
        return result;
    }
    // Everything is back: only now, and once the journal no longer names them as the
    // way back, do the copies go. Should that note fail, the next start undoes again.
    if (!SetState(writer, ini, journal, JournalState::kUndone)) return result;
    RemoveAdditions(ini, journal, true, !backupExisted, writer);
    writer.RemoveJournal(journalFile);
    return result;
}

RecoveryResult Recover(const std::filesystem::path& iniFolder, FileWriter& writer) {
    RecoveryResult result;
    const std::filesystem::path& ini = iniFolder;
    if (!writer.Exists(ini)) return result;
    const auto journalFile = ini / kJournalName;
    // A journal that was never renamed into place was never in force.
    if (writer.Exists(ini / kJournalTempName)) writer.RemoveJournal(ini / kJournalTempName);

    if (writer.Exists(journalFile)) {
        const auto bytes = ReadDiskFiles(ini, {DiskFile{kJournalName, std::nullopt}}).front().bytes;
        const auto journal = bytes ? ParseJournal(*bytes) : std::nullopt;
        if (!journal) {
            result.ok = false;
            result.problem = L"上次保存留下的记录 " + Shown(ini, journalFile) +
                             L" 无法读取或不完整，无法判断列表文件是否完整。请检查 ini 文件夹及其 backup 文件夹。";
            return result;
        }
        switch (journal->state) {
            case JournalState::kPrepare:
                // Nothing was replaced yet: the old lists are whole.
                RemoveAdditions(ini, *journal, true, false, writer);
                writer.RemoveJournal(journalFile);
                result.done = L"上次没有完成的保存已撤销，列表仍是保存之前的内容。";
                break;
            case JournalState::kCommit: {
                std::wstring problems;
                for (const auto& write : journal->writes) {
                    const auto target = ini / write.name;
                    if (writer.Exists(Fresh(ini, write.name)) && !writer.Replace(Fresh(ini, write.name), target))
                        problems += write.name + L"\r\n";
                    if (!writer.Exists(target)) problems += write.name + L"\r\n";
                }
                if (!problems.empty()) {
                    result.ok = false;
                    result.problem = L"上次中断的保存无法完成，下列文件未能换成新的内容：\r\n" + problems +
                                     L"新内容在同名的 .new 文件中，原有内容在 " +
                                     Shown(ini, ini / kBackupFolder / journal->history) + L" 中。";
                    return result;
                }
                for (const std::wstring& name : journal->removals) {
                    if (writer.Exists(ini / name)) writer.Remove(ini / name);
                }
                writer.RemoveJournal(journalFile);
                result.done = L"上次中断的保存已完成。";
                break;
            }
            case JournalState::kRollback: {
                const std::wstring problems = RestoreOld(ini, *journal, journal->writes.size(), writer);
                if (!problems.empty()) {
                    result.ok = false;
                    result.problem = Undone(problems, ini);
                    return result;
                }
                SaveJournal undone = *journal;
                if (!SetState(writer, ini, undone, JournalState::kUndone)) {
                    result.ok = false;
                    result.problem = L"保存的记录 " + Shown(ini, journalFile) +
                                     L" 无法改写，列表已还原，但保存之前的副本仍留在 backup 文件夹中。";
                    return result;
                }
                RemoveAdditions(ini, *journal, true, false, writer);
                writer.RemoveJournal(journalFile);
                result.done = L"上次失败的保存已撤销，列表已还原为保存之前的内容。";
                break;
            }
            case JournalState::kUndone:
                // The old lists are back whole; only what the save added is left to take away.
                RemoveAdditions(ini, *journal, true, false, writer);
                writer.RemoveJournal(journalFile);
                result.done = L"上次失败的保存已撤销，列表已还原为保存之前的内容。";
                break;
        }
    }

    // Versions whose deletion was cut short.
    const auto backup = ini / kBackupFolder;
    for (const std::wstring& name : FolderEntries(backup, true)) {
        const std::wstring_view view(name);
        if (view.size() > std::wcslen(kDeletedSuffix) &&
            view.substr(view.size() - std::wcslen(kDeletedSuffix)) == kDeletedSuffix &&
            IsHistoryName(view.substr(0, view.size() - std::wcslen(kDeletedSuffix)))) {
            writer.RemoveFolder(backup / name);
        }
    }

    // A save cut short between its last replacement and the pruning keeps one too many.
    PruneHistory(ini, writer);

    // ".new" and ".bak" files of list files that no journal accounts for: another program's,
    // or an older editor's. They may hold the only copy of something: moved aside, never deleted.
    std::vector<std::wstring> strays;
    for (const std::wstring& name : FolderEntries(ini, false)) {
        if (name.size() <= 4) continue;
        const std::wstring suffix = name.substr(name.size() - 4);
        if ((suffix == L".new" || suffix == L".bak") && IsListFileName(name.substr(0, name.size() - 4)))
            strays.push_back(name);
    }
    if (!strays.empty()) {
        const auto aside = backup / (kLeftoverPrefix + Stamp());
        std::wstring moved;
        bool ok = writer.EnsureFolder(backup) && writer.EnsureFolder(aside);
        for (const std::wstring& name : strays) {
            if (ok && writer.Replace(ini / name, aside / name)) {
                moved += name + L"\r\n";
            } else {
                ok = false;
            }
        }
        if (!ok) {
            result.ok = false;
            result.problem = L"ini 文件夹中有来历不明的 .new 或 .bak 文件，无法把它们移到 " + Shown(ini, aside) +
                             L"。请先检查这些文件。";
            return result;
        }
        result.done += (result.done.empty() ? L"" : L"\r\n") + std::wstring(L"ini 文件夹中来历不明的文件已移到 ") +
                       Shown(ini, aside) + L"：\r\n" + moved;
    }
    return result;
}

std::vector<HistoryVersion> ListHistory(const std::filesystem::path& iniFolder) {
    std::vector<HistoryVersion> versions;
    std::vector<std::wstring> names;
    for (const std::wstring& name : FolderEntries(iniFolder / kBackupFolder, true)) {
        if (IsHistoryName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) { return core::HistoryOlder(b, a); });
    for (const std::wstring& name : names) {
        const core::HistoryName parsed = *core::ParseHistoryName(name);
        // YYYYMMDD-HHMMSS-mmm, shown in this computer's local time.
        const std::wstring& t = parsed.stamp;
        SYSTEMTIME at{};
        at.wYear = static_cast<WORD>(std::stoi(t.substr(0, 4)));
        at.wMonth = static_cast<WORD>(std::stoi(t.substr(4, 2)));
        at.wDay = static_cast<WORD>(std::stoi(t.substr(6, 2)));
        at.wHour = static_cast<WORD>(std::stoi(t.substr(9, 2)));
        at.wMinute = static_cast<WORD>(std::stoi(t.substr(11, 2)));
        at.wSecond = static_cast<WORD>(std::stoi(t.substr(13, 2)));
        SYSTEMTIME local = at;
        if (parsed.utc && !SystemTimeToTzSpecificLocalTime(nullptr, &at, &local)) local = at;
        wchar_t when[32];
        swprintf(when, std::size(when), L"%04u-%02u-%02u %02u:%02u:%02u", local.wYear, local.wMonth, local.wDay,
                 local.wHour, local.wMinute, local.wSecond);
        versions.push_back({name, when});
    }
    return versions;
}

std::optional<SavePlan> PlanRestore(const std::filesystem::path& iniFolder, const std::wstring& folder,
                                    const std::vector<DiskFile>& loaded, std::wstring* problem) {
    const auto fail = [&](const std::wstring& why) -> std::optional<SavePlan> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (!IsHistoryName(folder)) return fail(L"没有这个早先的版本。");
    const auto source = iniFolder / kBackupFolder / folder;
    std::vector<DiskFile> kept;
    for (const std::wstring& name : FolderEntries(source, false)) {
        if (IsListFileName(name)) kept.push_back({name, std::nullopt});
    }
    kept = ReadDiskFiles(source, kept);
    const auto itemList =
        std::find_if(kept.begin(), kept.end(), [](const DiskFile& file) { return file.name == ItemListName(); });
    if (itemList == kept.end() || !itemList->bytes) return fail(L"这个版本中没有 ItemList.ini。");
    for (const DiskFile& file : kept) {
        if (!file.bytes) return fail(L"无法读取这个版本的 " + file.name + L"。");
    }
    // Run files first, the category list last, as every save does.
    std::stable_partition(kept.begin(), kept.end(), [](const DiskFile& file) { return file.name != ItemListName(); });

    SavePlan plan;
    for (const DiskFile& file : kept) {
        const auto now = std::find_if(loaded.begin(), loaded.end(),
                                      [&](const DiskFile& current) { return current.name == file.name; });
        if (now != loaded.end() && now->bytes == file.bytes) {
            plan.unchanged.push_back(file.name);
        } else {
            plan.writes.emplace_back(file.name, *file.bytes);
        }
    }
    for (const DiskFile& current : loaded) {
        if (!current.bytes) continue;
        const bool inVersion = std::any_of(kept.begin(), kept.end(),
                                           [&](const DiskFile& file) { return file.name == current.name; });
        if (!inVersion) plan.removals.push_back(current.name);
    }
    plan.expected = loaded;
    return plan;
}

}  // namespace catalogue
