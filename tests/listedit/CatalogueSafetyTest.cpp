// What a reader and a second writer see of a save: the shell reads the lists in force at
// every kill point of a save and of its recovery, a recovery cut short is recovered again,
// each failure branch of the recovery keeps the catalogue, and two editors that reach one
// folder by two spellings never both write.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "catalogue/CatalogueStore.h"
#include "catalogue/SafeSave.h"
#include "CrashingWriter.h"
#include "FaultyWriter.h"
#include "ListFixtures.h"
#include "SavedFolder.h"
#include "catalogue/SaveJournal.h"
#include "catalogue/WriterLock.h"
#include "core/ListText.h"
#include "catalogue/CatalogueFiles.h"
#include "platform/CodePage.h"

namespace {

using catalogue::Commit;
using catalogue::FileWriter;
using catalogue::LoadCatalogue;
using catalogue::PlanSave;
using catalogue::Recover;
using catalogue::SystemFileWriter;
using listedit_test::Crash;
using listedit_test::CrashingWriter;
using listedit_test::Files;
using listedit_test::HistoryFolders;
using listedit_test::ListFiles;
using listedit_test::Strays;
using platform::ToUtf8;
using testing_support::TempDir;

// The catalogue as the shell shows it.
struct ShellView {
    std::wstring itemList;
    std::vector<std::wstring> runs;
    bool operator==(const ShellView& other) const { return itemList == other.itemList && runs == other.runs; }
};

ShellView ShellReads(const std::filesystem::path& ini) {
    catalogue::CatalogueTexts texts = catalogue::ReadCatalogue(ini);
    return {std::move(texts.itemList), std::move(texts.runs)};
}

// What the shell must show for these list files.
ShellView ViewOf(const Files& files) {
    ShellView view;
    const auto text = [&](const std::wstring& name) {
        const auto found = files.find(name);
        return found == files.end() ? std::wstring() : listedit_test::ShellDecode(found->second);
    };
    view.itemList = text(L"ItemList.ini");
    const int count = core::CategoryCount(core::SplitLines(view.itemList, 2).front());
    view.runs.assign(1, std::wstring());
    for (int k = 1; k <= count; ++k) view.runs.push_back(text(L"run" + std::to_wstring(k) + L".ini"));
    return view;
}

// Everything under `from` into the folder `to`, which may exist already.
void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        const auto target = to / std::filesystem::relative(entry.path(), from);
        if (entry.is_directory()) {
            std::filesystem::create_directories(target);
        } else {
            std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing);
        }
    }
}

// An added category with an entry whose picture the save creates (a Chinese file name),
// or a removed category: run files shift and the last is removed.
enum class Edit { kAddWithPicture, kRemoveCategory };
const std::wstring kCreatedIcon = L"icon\\新图标.ico";
const std::string kCreatedBytes = "an icon the save writes";

catalogue::SavePlan PlanEdit(const std::filesystem::path& ini, Edit edit) {
    auto loaded = LoadCatalogue(ini);
    if (edit == Edit::kAddWithPicture) {
        EXPECT_TRUE(loaded.catalogue.AddCategory(L"新类别"));
        const int added = loaded.catalogue.Count() - 1;
        EXPECT_TRUE(loaded.catalogue.Run(added).AddEntry(L"x"));
        EXPECT_TRUE(loaded.catalogue.Run(added).SetField(0, core::RunField::kImage, L"新图标.ico"));
        EXPECT_TRUE(loaded.catalogue.Run(0).SetField(0, core::RunField::kTooltip, L"改过"));
    } else {
        loaded.catalogue.RemoveCategory(1);
    }
    auto plan = PlanSave(loaded.catalogue, loaded.files);
    if (edit == Edit::kAddWithPicture) plan.creates.emplace_back(kCreatedIcon, kCreatedBytes);
    return plan;
}

// A save of the lists in `ini` with one tooltip changed.
catalogue::SaveResult CommitTooltipEdit(const std::filesystem::path& ini) {
    auto loaded = LoadCatalogue(ini);
    EXPECT_TRUE(loaded.catalogue.Run(0).SetField(0, core::RunField::kTooltip, L"新"));
    return Commit(ini, PlanSave(loaded.catalogue, loaded.files), SystemFileWriter());
}

// A program folder with the demo catalogue and a history of `kHistoryKept` saved versions,
// so that the next save prunes one.
void MakeFullHistory(const TempDir& dir) {
    listedit_test::CopyDemo(dir);
    for (std::size_t i = 0; i < catalogue::kHistoryKept; ++i) {
        auto loaded = LoadCatalogue(dir / L"ini");
        ASSERT_TRUE(loaded.catalogue.Run(1).SetField(0, core::RunField::kTooltip, L"版本" + std::to_wstring(i)));
        ASSERT_TRUE(Commit(dir / L"ini", PlanSave(loaded.catalogue, loaded.files), SystemFileWriter()).ok) << i;
    }
    ASSERT_EQ(catalogue::ListHistory(dir / L"ini").size(), catalogue::kHistoryKept);
}

// What a start finds after a recovery: the lists the shell showed, nothing stray, the
// picture only with the new lists, a whole history of kept versions.
void ExpectSettled(const std::filesystem::path& programFolder, const Files& expected, const ShellView& shown,
                   bool picture, const std::string& where) {
    const auto ini = programFolder / L"ini";
    EXPECT_EQ(ListFiles(ini), expected) << where;
    EXPECT_TRUE(ShellReads(ini) == shown) << where;
    EXPECT_EQ(Strays(ini), std::vector<std::wstring>{}) << where;
    EXPECT_EQ(std::filesystem::exists(programFolder / kCreatedIcon), picture) << where;
    const auto backup = HistoryFolders(ini);
    EXPECT_EQ(backup.size(), catalogue::kHistoryKept) << where;
    for (const auto& name : backup) EXPECT_TRUE(catalogue::IsHistoryName(name)) << where << " " << ToUtf8(name);
    const auto again = Recover(ini, SystemFileWriter());
    EXPECT_TRUE(again.ok) << where;
    EXPECT_EQ(again.done, L"") << where;
    EXPECT_EQ(LoadCatalogue(ini).readOnlyReason, L"") << where;
}

TEST(CatalogueSafety, AtEveryKillPointOfASaveAndOfItsRecoveryTheShellShowsWhollyOldOrWhollyNewLists) {
    TempDir base;
    MakeFullHistory(base);
    if (HasFatalFailure()) return;
    const Files oldFiles = ListFiles(base / L"ini");
    struct Scenario {
        Edit edit;
        int failReplace;  // -1: the save goes through; else it is undone after that replace fails
    };
    for (const Scenario scenario : {Scenario{Edit::kAddWithPicture, -1}, Scenario{Edit::kRemoveCategory, -1},
                                    Scenario{Edit::kAddWithPicture, 1}}) {
        const Edit edit = scenario.edit;
        const bool undone = scenario.failReplace >= 0;
        const bool creates = edit == Edit::kAddWithPicture;
        Files newFiles;
        int total = 0;
        {
            TempDir whole;
            CopyTree(base.path(), whole.path());
            ASSERT_TRUE(Commit(whole / L"ini", PlanEdit(whole / L"ini", edit), SystemFileWriter()).ok);
            newFiles = ListFiles(whole / L"ini");
        }
        {
            TempDir whole;
            CopyTree(base.path(), whole.path());
            CrashingWriter counter(-1, scenario.failReplace);
            EXPECT_EQ(Commit(whole / L"ini", PlanEdit(whole / L"ini", edit), counter).ok, !undone);
            total = counter.operations();
            ExpectSettled(whole.path(), undone ? oldFiles : newFiles, ViewOf(undone ? oldFiles : newFiles),
                          creates && !undone, "whole");
        }
        const ShellView oldView = ViewOf(oldFiles);
        const ShellView newView = ViewOf(newFiles);
        ASSERT_FALSE(oldView == newView);
        int shownOld = 0;
        int shownNew = 0;
        int recoveriesCut = 0;
        for (int crashAt = 0; crashAt < total; ++crashAt) {
            TempDir cut;
            CopyTree(base.path(), cut.path());
            CrashingWriter writer(crashAt, scenario.failReplace);
            EXPECT_THROW(Commit(cut / L"ini", PlanEdit(cut / L"ini", edit), writer), Crash) << crashAt;
            const ShellView shown = ShellReads(cut / L"ini");
            const bool isNew = shown == newView;
            ASSERT_TRUE(isNew || shown == oldView) << "the shell shows a mix after operation " << crashAt;
            (isNew ? shownNew : shownOld)++;

            // The recovery, cut short at each of its own steps, then run again whole.
            for (int recoverAt = 0;; ++recoverAt) {
                TempDir start;
                CopyTree(cut.path(), start.path());
                CrashingWriter recovering(recoverAt);
                bool crashed = false;
                try {
                    const auto recovery = Recover(start / L"ini", recovering);
                    EXPECT_TRUE(recovery.ok) << crashAt << "/" << recoverAt << " " << ToUtf8(recovery.problem);
                } catch (const Crash&) {
                    crashed = true;
                    ++recoveriesCut;
                    EXPECT_TRUE(ShellReads(start / L"ini") == shown)
                        << "the shell's lists changed side during recovery " << crashAt << "/" << recoverAt;
                    const auto recovery = Recover(start / L"ini", SystemFileWriter());
                    ASSERT_TRUE(recovery.ok) << crashAt << "/" << recoverAt << " " << ToUtf8(recovery.problem);
                }
                ExpectSettled(start.path(), isNew ? newFiles : oldFiles, shown, creates && isNew,
                              std::to_string(crashAt) + "/" + std::to_string(recoverAt));
                if (!crashed) break;
            }
        }
        // Both ends are met; with a failing replace too: a kill between the commit note and
        // the failure means the failure never happened, and the save is finished.
        EXPECT_GT(shownOld, 3);
        EXPECT_GT(shownNew, 1);
        EXPECT_GT(recoveriesCut, total);
    }
}

using listedit_test::FaultyWriter;

TEST(CatalogueSafety, AReplaceFailingDuringRecoveryKeepsTheCommittedSaveInForceForTheShell) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto ini = dir / L"ini";
    Files newFiles;
    {
        TempDir whole;
        listedit_test::CopyDemo(whole);
        ASSERT_TRUE(Commit(whole / L"ini", PlanEdit(whole / L"ini", Edit::kAddWithPicture), SystemFileWriter()).ok);
        newFiles = ListFiles(whole / L"ini");
    }
    FaultyWriter writer;
    writer.Die(FaultyWriter::kReplace, 1);
    EXPECT_THROW(Commit(ini, PlanEdit(ini, Edit::kAddWithPicture), writer), Crash);
    EXPECT_TRUE(ShellReads(ini) == ViewOf(newFiles));

    writer.Fail(FaultyWriter::kReplace, FaultyWriter::kEveryCall, ERROR_SHARING_VIOLATION);
    const auto recovery = Recover(ini, writer);
    EXPECT_FALSE(recovery.ok);
    EXPECT_NE(recovery.problem.find(L".new"), std::wstring::npos) << ToUtf8(recovery.problem);
    const auto journal = catalogue::ParseJournal(dir.Read(L"ini/listedit.journal"));
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->state, catalogue::JournalState::kCommit);
    EXPECT_TRUE(ShellReads(ini) == ViewOf(newFiles));
    // No save goes over the unfinished one.
    const auto refused = CommitTooltipEdit(ini);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, static_cast<unsigned long>(ERROR_FILE_EXISTS));

    ASSERT_TRUE(Recover(ini, SystemFileWriter()).ok);
    EXPECT_EQ(ListFiles(ini), newFiles);
    EXPECT_EQ(dir.Read(kCreatedIcon), kCreatedBytes);
}

TEST(CatalogueSafety, LeftoversThatCannotBeMovedAsideStopSavesAndStayWhereTheyAre) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto ini = dir / L"ini";
    const Files lists = ListFiles(ini);
    dir.Write(L"ini/run1.ini.new", "1=half");
    FaultyWriter writer;
    writer.Fail(FaultyWriter::kReplace, FaultyWriter::kEveryCall, ERROR_SHARING_VIOLATION);
    const auto recovery = Recover(ini, writer);
    EXPECT_FALSE(recovery.ok);
    EXPECT_NE(recovery.problem.find(L".new"), std::wstring::npos);
    EXPECT_EQ(dir.Read(L"ini/run1.ini.new"), "1=half");
    EXPECT_EQ(ListFiles(ini), lists);
    EXPECT_TRUE(ShellReads(ini) == ViewOf(lists));

    // A save meets the leftover and leaves everything as it was.
    const auto result = CommitTooltipEdit(ini);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, static_cast<unsigned long>(ERROR_FILE_EXISTS));
    EXPECT_EQ(result.failedFile, L"run1.ini.new");
    EXPECT_EQ(ListFiles(ini), lists);
    EXPECT_EQ(dir.Read(L"ini/run1.ini.new"), "1=half");
    EXPECT_FALSE(std::filesystem::exists(ini / L"listedit.journal"));
}

TEST(CatalogueSafety, AJournalAlreadyThereIsNeverReplacedBySaveOrCreation) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto ini = dir / L"ini";
    const Files lists = ListFiles(ini);
    const std::string theirs =
        "listedit journal 1\r\nstate prepare\r\nhistory 20260101-000000-000\r\nwrite run1.ini old\r\nend\r\n";
    dir.Write(L"ini/listedit.journal", theirs);
    const auto result = CommitTooltipEdit(ini);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, static_cast<unsigned long>(ERROR_FILE_EXISTS));
    EXPECT_EQ(dir.Read(L"ini/listedit.journal"), theirs);
    EXPECT_EQ(ListFiles(ini), lists);
    // The creation itself, met by a journal that appeared after the check.
    EXPECT_FALSE(SystemFileWriter().CreateJournal(ini / L"listedit.journal", "mine"));
    EXPECT_EQ(dir.Read(L"ini/listedit.journal"), theirs);
    EXPECT_FALSE(std::filesystem::exists(ini / L"listedit.journal.tmp"));
}

TEST(CatalogueSafety, AFileTheSaveWouldCreateThatIsThereAlreadyStopsTheSave) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto ini = dir / L"ini";
    const Files lists = ListFiles(ini);
    dir.Write(kCreatedIcon, "someone else's");
    const auto result = Commit(ini, PlanEdit(ini, Edit::kAddWithPicture), SystemFileWriter());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(ListFiles(ini), lists);
    EXPECT_EQ(dir.Read(kCreatedIcon), "someone else's");
}

TEST(CatalogueSafety, ListsPastTheirJointBudgetAreReadNoFurther) {
    TempDir dir;
    dir.Write(L"ini/ItemList.ini", "6\r\na|\r\nb|\r\nc|\r\nd|\r\ne|\r\nf|\r\n");
    constexpr unsigned long long kFifteenMiB = 15ull << 20;
    for (int k = 1; k <= 6; ++k)
        dir.WriteLong(L"ini/run" + std::to_wstring(k) + L".ini", "1=x|||||\r\n", kFifteenMiB);
    const catalogue::CatalogueTexts texts = catalogue::ReadCatalogue(dir / L"ini");
    // 4 x 15 MiB fit in 64 MiB, a fifth does not.
    EXPECT_EQ(texts.count, 4);
    EXPECT_TRUE(texts.cut);
    ASSERT_EQ(texts.runs.size(), 5u);
    EXPECT_EQ(texts.runs[4].substr(0, 8), L"1=x|||||");

    const auto loaded = LoadCatalogue(dir / L"ini");
    EXPECT_NE(loaded.readOnlyReason.find(L"64 MB"), std::wstring::npos) << ToUtf8(loaded.readOnlyReason);
    EXPECT_NE(loaded.readOnlyReason.find(L"run5.ini"), std::wstring::npos);
}

// The folder as Wine reaches it through its Unix path on drive Z:, a second spelling of a
// folder on drive C:. Empty outside Wine.
std::filesystem::path SecondSpelling(const std::filesystem::path& folder) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return {};
    char* name = unixName(folder.c_str());
    if (!name) return {};
    std::wstring path = L"Z:";
    for (const char* c = name; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    HeapFree(GetProcessHeap(), 0, name);
    return path;
}

TEST(CatalogueSafety, TheWriterLockHoldsAcrossTwoSpellingsAndNamesItsHolder) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto other = SecondSpelling(dir.path());
    if (other.empty()) GTEST_SKIP() << "needs Wine's Unix path of the folder";
    ASSERT_TRUE(std::filesystem::exists(other / L"ini" / L"ItemList.ini"));
    ASSERT_NE(_wcsicmp(other.c_str(), dir.path().c_str()), 0);
    {
        catalogue::WriterLock first;
        ASSERT_EQ(first.Take(dir / L"ini"), catalogue::WriterLock::Outcome::kTaken);
        catalogue::WriterLock second;
        EXPECT_EQ(second.Take(other / L"ini"), catalogue::WriterLock::Outcome::kHeld);
        EXPECT_FALSE(second.Taken());
        wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        ASSERT_TRUE(GetComputerNameW(computer, &size));
        EXPECT_EQ(catalogue::WriterLock::HolderOf(other / L"ini").substr(0, size), std::wstring(computer));
        EXPECT_NE(second.ReadOnlyReason().find(computer), std::wstring::npos) << ToUtf8(second.ReadOnlyReason());
        // Nobody deletes or renames the lock away from its holder.
        EXPECT_FALSE(DeleteFileW((other / L"ini" / L"listedit.lock").c_str()));
    }
    catalogue::WriterLock after;
    EXPECT_EQ(after.Take(other / L"ini"), catalogue::WriterLock::Outcome::kTaken);
}

// Runs the editor at `exe` in its folder with no standard handles; the process.
HANDLE StartEditor(const std::filesystem::path& exe, const std::wstring& arguments) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + arguments;
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        exe.parent_path().c_str(), &startup, &process)) {
        return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Ends every process it holds when it goes, whatever the test asserted.
class Processes {
public:
    Processes() = default;
    Processes(const Processes&) = delete;
    Processes& operator=(const Processes&) = delete;
    ~Processes() {
        for (const HANDLE process : processes_) {
            TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
    HANDLE Add(HANDLE process) {
        if (process) processes_.push_back(process);
        return process;
    }
    // The exit code, waiting as a hang guard only.
    static DWORD Wait(HANDLE process) {
        if (!process || WaitForSingleObject(process, 120000) != WAIT_OBJECT_0) return 0xffffffff;
        DWORD code = 0xffffffff;
        GetExitCodeProcess(process, &code);
        return code;
    }

private:
    std::vector<HANDLE> processes_;
};

int EntriesIn(const std::string& runBytes) {
    const auto entries = core::LaunchEntries(listedit_test::ShellDecode(runBytes));
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.has_value(); }));
}

TEST(CatalogueSafety, TwoEditorsOnOneFolderByTwoSpellingsNeverBothWrite) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto exe = dir / L"listedit.exe";
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_LISTEDIT_EXE), exe);
    const auto program = listedit_test::BuildPath(QESH_TEST_PROGRAM);
    const auto other = SecondSpelling(dir.path());
    if (other.empty()) GTEST_SKIP() << "needs Wine's Unix path of the folder";
    const std::wstring add = L"/add \"" + program.wstring() + L"\" /category 3 /save";
    const int before = EntriesIn(dir.Read(L"ini/run3.ini"));

    // An editor open by one spelling: an /add by the other is refused, nothing written.
    Processes processes;
    const HANDLE open = processes.Add(StartEditor(exe, L""));
    ASSERT_NE(open, nullptr);
    // The holder writes its name once it holds the lock; a probe before that could take it.
    for (int i = 0; i < 600 && catalogue::WriterLock::HolderOf(other / L"ini").empty(); ++i) Sleep(50);  // hang guard
    {
        catalogue::WriterLock probe;
        ASSERT_EQ(probe.Take(other / L"ini"), catalogue::WriterLock::Outcome::kHeld);
    }
    const Files lists = ListFiles(dir / L"ini");
    EXPECT_EQ(Processes::Wait(processes.Add(StartEditor(other / L"listedit.exe", add))), 3u);
    EXPECT_EQ(ListFiles(dir / L"ini"), lists);
    TerminateProcess(open, 0);
    WaitForSingleObject(open, 30000);

    // Saves by both spellings at once: each either saves whole or is refused.
    constexpr int kEach = 4;
    std::vector<HANDLE> adds;
    for (int i = 0; i < kEach; ++i) {
        adds.push_back(processes.Add(StartEditor(exe, add)));
        adds.push_back(processes.Add(StartEditor(other / L"listedit.exe", add)));
    }
    int saved = 0;
    for (const HANDLE process : adds) {
        const DWORD code = Processes::Wait(process);
        EXPECT_TRUE(code == 0 || code == 3) << code;
        saved += code == 0;
    }
    EXPECT_GE(saved, 1);
    EXPECT_EQ(EntriesIn(dir.Read(L"ini/run3.ini")), before + saved);
    EXPECT_EQ(catalogue::ListHistory(dir / L"ini").size(), static_cast<std::size_t>(saved));
    EXPECT_FALSE(std::filesystem::exists(dir / L"ini" / L"listedit.journal"));
}

}  // namespace
