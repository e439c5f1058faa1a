// Saves that are cut short at every step, undone, or met by leftovers, and the history of
// saved versions: the lists on disk are always wholly the old or wholly the new ones.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/CatalogueStore.h"
#include "catalogue/SafeSave.h"
#include "ListFixtures.h"
#include "CrashingWriter.h"
#include "FaultyWriter.h"
#include "SavedFolder.h"
#include "catalogue/SaveJournal.h"
#include "core/SaveJournal.h"

namespace {

using catalogue::Commit;
using catalogue::FileWriter;
using catalogue::LoadCatalogue;
using catalogue::PlanSave;
using catalogue::Recover;
using catalogue::SystemFileWriter;
using testing_support::TempDir;
using listedit_test::Crash;
using listedit_test::CrashingWriter;
using listedit_test::Files;
using listedit_test::HistoryFolders;
using listedit_test::ListFiles;
using listedit_test::Strays;

// Three list files change (run1.ini, a new run5.ini, ItemList.ini) and none is removed; or
// a category goes: run files shift, the last one is removed.
enum class Edit { kAddCategory, kRemoveCategory };

void MakeEdit(core::Catalogue& catalogue, Edit edit) {
    if (edit == Edit::kAddCategory) {
        ASSERT_TRUE(catalogue.Run(0).AddEntry(L"新项目"));
        ASSERT_TRUE(catalogue.AddCategory(L"新类别"));
        ASSERT_TRUE(catalogue.Run(4).AddEntry(L"x"));
    } else {
        catalogue.RemoveCategory(1);
    }
}

TEST(SafeSave, ASaveCutShortAtAnyStepIsWhollyOldOrWhollyNewAfterTheNextStart) {
    for (const Edit edit : {Edit::kAddCategory, Edit::kRemoveCategory}) {
        // How many operations a whole save takes, and what it leaves.
        Files oldFiles;
        Files newFiles;
        int total = 0;
        {
            TempDir dir;
            listedit_test::CopyDemo(dir);
            oldFiles = ListFiles(dir / L"ini");
            auto loaded = LoadCatalogue(dir / L"ini");
            MakeEdit(loaded.catalogue, edit);
            CrashingWriter counter(-1);
            ASSERT_TRUE(Commit(dir / L"ini", PlanSave(loaded.catalogue, loaded.files), counter).ok);
            total = counter.operations();
            newFiles = ListFiles(dir / L"ini");
        }
        ASSERT_NE(oldFiles, newFiles);
        ASSERT_GT(total, 10);
        int endedOld = 0;
        int endedNew = 0;
        for (int crashAt = 0; crashAt < total; ++crashAt) {
            TempDir dir;
            listedit_test::CopyDemo(dir);
            const auto ini = dir / L"ini";
            auto loaded = LoadCatalogue(ini);
            MakeEdit(loaded.catalogue, edit);
            CrashingWriter writer(crashAt);
            EXPECT_THROW(Commit(ini, PlanSave(loaded.catalogue, loaded.files), writer), Crash) << crashAt;

            const auto recovery = Recover(ini, SystemFileWriter());
            ASSERT_TRUE(recovery.ok) << crashAt << " " << std::string(recovery.problem.begin(), recovery.problem.end());
            const Files now = ListFiles(ini);
            EXPECT_TRUE(now == oldFiles || now == newFiles) << "cut short at operation " << crashAt;
            endedOld += now == oldFiles;
            endedNew += now == newFiles;
            EXPECT_EQ(Strays(ini), std::vector<std::wstring>{}) << crashAt;
            // At most the one whole copy of the old lists is kept.
            const auto history = HistoryFolders(ini);
            ASSERT_LE(history.size(), 1u) << crashAt;
            if (!history.empty()) {
                EXPECT_TRUE(catalogue::IsHistoryName(history[0])) << crashAt;
                EXPECT_EQ(ListFiles(ini / L"backup" / history[0]), oldFiles) << crashAt;
                EXPECT_EQ(now, newFiles) << "a history copy is only kept for a save that took place";
            }
            // A second start finds nothing left to do, and the lists load for editing.
            const auto again = Recover(ini, SystemFileWriter());
            EXPECT_TRUE(again.ok);
            EXPECT_EQ(again.done, L"");
            EXPECT_EQ(LoadCatalogue(ini).readOnlyReason, L"");
        }
        // Both ends were met: the steps before and after the point of no return.
        EXPECT_GT(endedOld, 3);
        EXPECT_GT(endedNew, 1);
    }
}

// The save's last replace fails and the undo puts the old files back. When the undo works
// nothing is left behind; when its own copy fails, the copy stays where the message says
// and the next start finishes the undo.
TEST(SafeSave, AnUndoKeepsTheOldFilesWhetherItWorksOrFails) {
    struct Case {
        const char* what;
        int failCopy;  // the copy that fails, counted from 1; 0 for none
        bool undoFails;
    };
    // The demo has four list files besides ItemList.ini: five history copies, then the
    // copy that should put run1.ini back.
    const Case cases[] = {
        {"the undo works", 0, false},
        {"the undo's copy of run1.ini fails", 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        listedit_test::CopyDemo(dir);
        const auto ini = dir / L"ini";
        const auto before = listedit_test::Snapshot(ini);
        const Files oldFiles = ListFiles(ini);
        auto loaded = LoadCatalogue(ini);
        MakeEdit(loaded.catalogue, Edit::kAddCategory);
        const auto plan = PlanSave(loaded.catalogue, loaded.files);
        ASSERT_EQ(plan.writes.size(), 3u);
        listedit_test::FaultyWriter writer;
        writer.Fail(listedit_test::FaultyWriter::kReplace, 3, ERROR_SHARING_VIOLATION);
        if (c.failCopy) writer.Fail(listedit_test::FaultyWriter::kCopy, c.failCopy, ERROR_SHARING_VIOLATION);
        const auto result = Commit(ini, plan, writer);
        EXPECT_FALSE(result.ok);
        if (!c.undoFails) {
            EXPECT_EQ(result.undoProblem, L"");
            EXPECT_EQ(listedit_test::Snapshot(ini), before);
            continue;
        }
        EXPECT_EQ(result.failedFile, L"ItemList.ini");
        ASSERT_NE(result.undoProblem, L"");
        const auto history = HistoryFolders(ini);
        ASSERT_EQ(history.size(), 1u);
        const std::wstring where = L"ini\\backup\\" + history[0] + L"\\run1.ini";
        EXPECT_NE(result.undoProblem.find(where), std::wstring::npos)
            << std::string(result.undoProblem.begin(), result.undoProblem.end());
        // The copy is still there, whole, and the journal remembers the undo.
        EXPECT_EQ(dir.Read(L"ini/backup/" + history[0] + L"/run1.ini"), oldFiles.at(L"run1.ini"));
        const auto journal = catalogue::ParseJournal(dir.Read(L"ini/listedit.journal"));
        ASSERT_TRUE(journal);
        EXPECT_EQ(journal->state, catalogue::JournalState::kRollback);

        // The next start finishes the undo and only then lets the copy go.
        const auto recovery = Recover(ini, SystemFileWriter());
        EXPECT_TRUE(recovery.ok);
        EXPECT_NE(recovery.done, L"");
        EXPECT_EQ(ListFiles(ini), oldFiles);
        EXPECT_EQ(Strays(ini), std::vector<std::wstring>{});
        EXPECT_EQ(HistoryFolders(ini), std::vector<std::wstring>{});
    }
}

// Another program writes run2.ini while the save is under way.
class MeddlingWriter final : public FileWriter {
public:
    explicit MeddlingWriter(const TempDir& dir) : dir_(dir) {}
    bool EnsureFolder(const std::filesystem::path& folder) override { return real_.EnsureFolder(folder); }
    bool Write(const std::filesystem::path& file, std::string_view bytes) override {
        dir_.Write(L"ini/run2.ini", "1=theirs|||||");
        return real_.Write(file, bytes);
    }
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return real_.Copy(from, to);
    }
    bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return real_.Replace(from, to);
    }
    bool Remove(const std::filesystem::path& file) override { return real_.Remove(file); }
    bool Exists(const std::filesystem::path& file) override { return real_.Exists(file); }

private:
    const TempDir& dir_;
    FileWriter& real_ = SystemFileWriter();
};

TEST(SafeSave, ListsChangedByAnotherProgramDuringTheSaveAreNotOverwritten) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto ini = dir / L"ini";
    auto loaded = LoadCatalogue(ini);
    ASSERT_TRUE(loaded.catalogue.Run(0).AddEntry(L"mine"));
    Files expected = ListFiles(ini);
    expected[L"run2.ini"] = "1=theirs|||||";
    MeddlingWriter writer(dir);
    const auto result = Commit(ini, PlanSave(loaded.catalogue, loaded.files), writer);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.changedMeanwhile, std::vector<std::wstring>{L"run2.ini"});
    EXPECT_EQ(ListFiles(ini), expected);
    EXPECT_EQ(Strays(ini), std::vector<std::wstring>{});
    EXPECT_EQ(HistoryFolders(ini), std::vector<std::wstring>{});
}

TEST(SafeSave, LeftoversOfOtherProgramsAreMovedAsideNeverDeleted) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto ini = dir / L"ini";
    const Files lists = ListFiles(ini);
    dir.Write(L"ini/run1.ini.new", "1=half");
    dir.Write(L"ini/ItemList.ini.bak", "2\r\nold|");
    dir.Write(L"ini/listedit.journal.tmp", "listedit journal 1\r\nsta");
    dir.Write(L"ini/notes.txt", "mine");  // not a list file's: left alone
    const auto recovery = Recover(ini, SystemFileWriter());
    ASSERT_TRUE(recovery.ok);
    EXPECT_NE(recovery.done.find(L"run1.ini.new"), std::wstring::npos);
    EXPECT_NE(recovery.done.find(L"ItemList.ini.bak"), std::wstring::npos);
    EXPECT_EQ(ListFiles(ini), lists);
    EXPECT_EQ(Strays(ini), std::vector<std::wstring>{L"notes.txt"});
    const auto history = HistoryFolders(ini);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].substr(0, 9), L"leftover-");
    EXPECT_EQ(dir.Read(L"ini/backup/" + history[0] + L"/run1.ini.new"), "1=half");
    EXPECT_EQ(dir.Read(L"ini/backup/" + history[0] + L"/ItemList.ini.bak"), "2\r\nold|");
    // Leftovers are no saved versions: nothing to restore from them.
    EXPECT_TRUE(catalogue::ListHistory(ini).empty());
}

TEST(SafeSave, AJournalThatCannotBeReadStopsEverySave) {
    const std::string journals[] = {
        "garbage",
        "listedit journal 1\r\nstate commit\r\nhistory 20260101-000000-000\r\nwrite run1.ini old\r\n",  // cut off
        "listedit journal 1\r\nstate commit\r\nhistory 20260101-000000-000\r\nwrite ..\\main.ini old\r\nend\r\n",
    };
    for (const std::string& journal : journals) {
        TempDir dir;
        listedit_test::CopyDemo(dir);
        const auto ini = dir / L"ini";
        dir.Write(L"ini/listedit.journal", journal);
        const auto before = listedit_test::Snapshot(ini);
        const auto recovery = Recover(ini, SystemFileWriter());
        EXPECT_FALSE(recovery.ok) << journal;
        EXPECT_NE(recovery.problem.find(L"listedit.journal"), std::wstring::npos);
        EXPECT_EQ(listedit_test::Snapshot(ini), before) << journal;
    }
}

TEST(SafeSave, JournalsReadBackAsWrittenAndNamesAreChecked) {
    catalogue::SaveJournal journal;
    journal.state = catalogue::JournalState::kCommit;
    journal.history = L"20261213-054000-123";
    journal.writes = {{L"run1.ini", true}, {L"run12.ini", false}, {L"ItemList.ini", true}};
    journal.removals = {L"run13.ini"};
    journal.created = {L"icon\\added-1.ico"};
    const auto back = catalogue::ParseJournal(catalogue::FormatJournal(journal));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->state, journal.state);
    EXPECT_EQ(back->history, journal.history);
    ASSERT_EQ(back->writes.size(), 3u);
    EXPECT_EQ(back->writes[1].name, L"run12.ini");
    EXPECT_FALSE(back->writes[1].existed);
    EXPECT_TRUE(back->writes[2].existed);
    EXPECT_EQ(back->removals, journal.removals);
    EXPECT_EQ(back->created, journal.created);

    struct Name {
        const wchar_t* name;
        bool list;
    };
    const Name names[] = {{L"ItemList.ini", true}, {L"run1.ini", true},   {L"run24.ini", true},
                          {L"run0.ini", false},    {L"run01.ini", false}, {L"run.ini", false},
                          {L"itemlist.ini", false}, {L"run1.ini.new", false}, {L"..\\run1.ini", false},
                          {L"run1x.ini", false}};
    for (const Name& name : names) EXPECT_EQ(catalogue::IsListFileName(name.name), name.list) << name.list;
    EXPECT_TRUE(catalogue::IsHistoryName(L"20261213-054000-123"));
    EXPECT_FALSE(catalogue::IsHistoryName(L"20261213-054000-123.del"));
    EXPECT_FALSE(catalogue::IsHistoryName(L"leftover-20261213-054000-123"));
    EXPECT_FALSE(catalogue::IsCreatedPictureName(L"icon\\..\\ini\\run1.ini"));
    EXPECT_FALSE(catalogue::IsCreatedPictureName(L"icon\\.."));
    EXPECT_FALSE(catalogue::IsCreatedPictureName(L"ini\\run1.ini"));
}

TEST(SafeSave, TheLastTwentyVersionsAreKeptAndOneCanBeRestored) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto ini = dir / L"ini";
    std::vector<Files> states{ListFiles(ini)};
    for (int i = 0; i < 23; ++i) {
        auto loaded = LoadCatalogue(ini);
        ASSERT_TRUE(loaded.catalogue.Run(1).SetField(0, core::RunField::kTooltip, L"第" + std::to_wstring(i)));
        ASSERT_TRUE(Commit(ini, PlanSave(loaded.catalogue, loaded.files), SystemFileWriter()).ok) << i;
        states.push_back(ListFiles(ini));
        Sleep(2);  // distinct folder names without relying on the wait inside
    }
    const auto versions = catalogue::ListHistory(ini);
    ASSERT_EQ(versions.size(), catalogue::kHistoryKept);
    // Newest first; each holds the lists as they were before its save.
    for (std::size_t i = 0; i < versions.size(); ++i) {
        EXPECT_EQ(ListFiles(ini / L"backup" / versions[i].folder), states[states.size() - 2 - i]) << i;
        EXPECT_EQ(versions[i].when.size(), 19u);
        // Named by the saves' sequence: the 23rd save's is the newest.
        const auto name = core::ParseHistoryName(versions[i].folder);
        ASSERT_TRUE(name && name->utc) << i;
        EXPECT_EQ(name->sequence, 23u - i);
        // Shown in local time; the stamp in the name is UTC, less than a day away.
        EXPECT_EQ(versions[i].when.substr(0, 3), name->stamp.substr(0, 3)) << i;
    }
    EXPECT_EQ(HistoryFolders(ini).size(), catalogue::kHistoryKept);  // nothing else in backup

    // Back to the version before the 10th-last save: a save like any other.
    const Files target = states[states.size() - 11];
    auto loaded = LoadCatalogue(ini);
    std::wstring problem;
    const auto plan = catalogue::PlanRestore(ini, versions[9].folder, loaded.files, &problem);
    ASSERT_TRUE(plan) << std::string(problem.begin(), problem.end());
    EXPECT_EQ(plan->writes.size(), 1u);  // only run2.ini differs
    ASSERT_TRUE(Commit(ini, *plan, SystemFileWriter()).ok);
    EXPECT_EQ(ListFiles(ini), target);
    // What was there before the restore is now the newest version.
    const auto after = catalogue::ListHistory(ini);
    ASSERT_EQ(after.size(), catalogue::kHistoryKept);
    EXPECT_EQ(ListFiles(ini / L"backup" / after[0].folder), states.back());

    EXPECT_FALSE(catalogue::PlanRestore(ini, L"..\\..", loaded.files, &problem));
    EXPECT_FALSE(catalogue::PlanRestore(ini, L"20000101-000000-000", loaded.files, &problem));
}

TEST(SafeSave, ARestoreBringsBackRemovedCategoriesAndRemovesAddedOnes) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto ini = dir / L"ini";
    const Files original = ListFiles(ini);
    auto loaded = LoadCatalogue(ini);
    loaded.catalogue.RemoveCategory(0);
    ASSERT_TRUE(Commit(ini, PlanSave(loaded.catalogue, loaded.files), SystemFileWriter()).ok);
    ASSERT_EQ(ListFiles(ini).size(), original.size() - 1);
    Sleep(2);
    loaded = LoadCatalogue(ini);
    const auto versions = catalogue::ListHistory(ini);
    ASSERT_EQ(versions.size(), 1u);
    const auto plan = catalogue::PlanRestore(ini, versions[0].folder, loaded.files, nullptr);
    ASSERT_TRUE(plan);
    ASSERT_TRUE(Commit(ini, *plan, SystemFileWriter()).ok);
    EXPECT_EQ(ListFiles(ini), original);
}

// A whole save that begins after ItemList.ini was read and ends before the run files are:
// the reader sees that a list moved on and reads again, so what it returns is one version.
TEST(SafeSave, ASaveBetweenTwoReadsIsNeverReadHalf) {
    for (const auto how : {catalogue::ListsRead::kInForce, catalogue::ListsRead::kFiles}) {
        TempDir dir;
        listedit_test::CopyDemo(dir);
        const auto ini = dir / L"ini";
        int itemListReads = 0;
        const auto lists = catalogue::ReadLists(ini, how, [&](const std::wstring& name) {
            if (name != L"ItemList.ini" || itemListReads++ > 0) return;
            auto loaded = LoadCatalogue(ini);
            MakeEdit(loaded.catalogue, Edit::kRemoveCategory);
            ASSERT_TRUE(Commit(ini, PlanSave(loaded.catalogue, loaded.files), SystemFileWriter()).ok);
        });
        EXPECT_EQ(itemListReads, 2) << "read again once";
        EXPECT_TRUE(lists.oneVersion);
        Files read;
        for (const auto& file : lists.files)
            if (file.bytes) read[file.name] = *file.bytes;
        EXPECT_EQ(read, ListFiles(ini));
    }
}

// Versions named by the old rule (the local time) that lie in the future, as after the
// clock went back or from a computer a time zone ahead: a save's own version is still the
// newest, never pruned, and the list shows the versions in the order they were made.
TEST(SafeSave, VersionsKeepTheOrderTheyWereMadeInWhateverTheClockSaid) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto ini = dir / L"ini";
    std::vector<std::wstring> oldRule;
    for (std::size_t i = 0; i < catalogue::kHistoryKept; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"20990101-0000%02u-000", static_cast<unsigned>(i));
        oldRule.push_back(name);
        dir.Write(L"ini/backup/" + std::wstring(name) + L"/ItemList.ini", "0\r\n");
    }
    std::vector<Files> replaced;
    for (int save = 0; save < 2; ++save) {
        replaced.push_back(ListFiles(ini));
        auto loaded = LoadCatalogue(ini);
        ASSERT_TRUE(loaded.catalogue.Run(0).AddEntry(L"第" + std::to_wstring(save) + L"次"));
        ASSERT_TRUE(Commit(ini, PlanSave(loaded.catalogue, loaded.files), SystemFileWriter()).ok);
    }
    const auto history = catalogue::ListHistory(ini);
    ASSERT_EQ(history.size(), catalogue::kHistoryKept);
    // Newest first: the two saves', then the old rule's from the latest down; the two
    // oldest went.
    EXPECT_EQ(ListFiles(ini / L"backup" / history[0].folder), replaced[1]);
    EXPECT_EQ(ListFiles(ini / L"backup" / history[1].folder), replaced[0]);
    for (std::size_t i = 2; i < history.size(); ++i)
        EXPECT_EQ(history[i].folder, oldRule[oldRule.size() + 1 - i]) << i;
    EXPECT_FALSE(std::filesystem::exists(ini / L"backup" / oldRule[0]));
    EXPECT_FALSE(std::filesystem::exists(ini / L"backup" / oldRule[1]));
    EXPECT_EQ(history[2].when, L"2099-01-01 00:00:19");
}

}  // namespace
