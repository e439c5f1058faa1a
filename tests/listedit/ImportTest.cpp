// Importing a folder tree: what the scan takes and in which order, where the entries go,
// what is skipped, and "listedit.exe /import FOLDER [/category K] [/save]" as one save.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "catalogue/CatalogueStore.h"
#include "catalogue/SafeSave.h"
#include "catalogue/Importing.h"
#include "ListFixtures.h"
#include "core/ListText.h"

namespace {

using catalogue::ImportFolders;
using catalogue::ScanImportFolder;
using testing_support::TempDir;

const std::string kUrl = "[InternetShortcut]\r\nURL=http://www.example.com/\r\n";

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        listedit_test::CopyDemo(dir_);
        std::filesystem::copy_file(listedit_test::BuildPath(QESH_LISTEDIT_EXE), dir_ / L"listedit.exe");
        // A tree of programs: files of other kinds and an empty folder are passed by.
        dir_.Write(L"src\\zeta.exe", "MZ");
        dir_.Write(L"src\\Alpha.url", kUrl);
        dir_.Write(L"src\\notes.txt", "x");
        dir_.Write(L"src\\工具\\beta.EXE", "MZ");
        dir_.Write(L"src\\Empty\\readme.txt", "x");
    }
    std::vector<std::optional<core::LaunchEntry>> Entries(int category) const {
        return core::LaunchEntries(
            listedit_test::ShellDecode(dir_.Read(L"ini\\run" + std::to_wstring(category) + L".ini")));
    }
    std::vector<std::wstring> Captions(int category) const {
        std::vector<std::wstring> captions;
        for (const auto& entry : Entries(category))
            if (entry) captions.push_back(entry->caption);
        return captions;
    }
    TempDir dir_;
};

TEST_F(ImportTest, TheScanTakesEachFolderInNameOrderBeforeItsSubFolders) {
    const auto folders = ScanImportFolder(dir_ / L"src");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].name, L"src");
    ASSERT_EQ(folders[0].files.size(), 2u);
    EXPECT_EQ(folders[0].files[0].filename(), L"Alpha.url");
    EXPECT_EQ(folders[0].files[1].filename(), L"zeta.exe");
    EXPECT_EQ(folders[1].name, L"工具");
    ASSERT_EQ(folders[1].files.size(), 1u);
    EXPECT_EQ(folders[1].files[0].filename(), L"beta.EXE");
    // A folder named with a final separator is the same folder.
    EXPECT_EQ(ScanImportFolder((dir_ / L"src").wstring() + L"\\").size(), 2u);
    EXPECT_TRUE(ScanImportFolder(dir_ / L"none").empty());
}

TEST_F(ImportTest, OneCategoryPerFolderAndWhatIsThereIsSkipped) {
    catalogue::LoadedCatalogue loaded = catalogue::LoadCatalogue(dir_ / L"ini");
    const int before = loaded.catalogue.Count();
    const auto outcome = ImportFolders(loaded.catalogue, ScanImportFolder(dir_ / L"src"), -1, dir_.path());
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.added, 3);
    EXPECT_EQ(outcome.already, 0);
    ASSERT_EQ(loaded.catalogue.Count(), before + 2);
    EXPECT_EQ(loaded.catalogue.Category(before).caption, L"src");
    EXPECT_EQ(loaded.catalogue.Category(before + 1).caption, L"工具");
    const auto first = loaded.catalogue.Run(before).Entry(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->caption, L"Alpha");
    EXPECT_NE(first->arguments.find(L"http://www.example.com/"), std::wstring::npos);
    EXPECT_EQ(loaded.catalogue.Run(before).Entry(1)->path, (dir_ / L"src\\zeta.exe").wstring());
    EXPECT_EQ(loaded.catalogue.Run(before + 1).Entry(0)->caption, L"beta");

    // Again: every program is there already (compared without case), nothing is added.
    const auto again = ImportFolders(loaded.catalogue, ScanImportFolder(dir_ / L"src"), 0, dir_.path());
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.already, 3);
    EXPECT_EQ(loaded.catalogue.Count(), before + 2);
}

TEST_F(ImportTest, AFolderOfMoreThan24MakesNumberedCategoriesAndAFullCategoryCountsTheRest) {
    for (int i = 1; i <= 30; ++i) dir_.Write(L"many\\多\\p" + std::to_wstring(100 + i) + L".exe", "MZ");
    catalogue::LoadedCatalogue loaded = catalogue::LoadCatalogue(dir_ / L"ini");
    const int before = loaded.catalogue.Count();
    const auto outcome = ImportFolders(loaded.catalogue, ScanImportFolder(dir_ / L"many"), -1, dir_.path());
    EXPECT_EQ(outcome.added, 30);
    ASSERT_EQ(loaded.catalogue.Count(), before + 2);
    EXPECT_EQ(loaded.catalogue.Category(before).caption, L"多");
    EXPECT_EQ(loaded.catalogue.Category(before + 1).caption, L"多 2");
    EXPECT_TRUE(loaded.catalogue.Run(before).Entry(23));
    EXPECT_EQ(loaded.catalogue.Run(before + 1).Entry(5)->caption, L"p130");
    EXPECT_FALSE(loaded.catalogue.Run(before + 1).Entry(6));

    // Into one category: its free places, and the count of what did not fit.
    catalogue::LoadedCatalogue other = catalogue::LoadCatalogue(dir_ / L"ini");
    int free = 0;
    for (int slot = 0; slot < core::kButtonCount; ++slot) free += other.catalogue.Run(0).Entry(slot) ? 0 : 1;
    const auto into = ImportFolders(other.catalogue, ScanImportFolder(dir_ / L"many"), 0, dir_.path());
    EXPECT_EQ(into.added, free);
    EXPECT_EQ(into.notFitting, 30 - free);
}

TEST_F(ImportTest, ACancelledImportSaysSo) {
    catalogue::LoadedCatalogue loaded = catalogue::LoadCatalogue(dir_ / L"ini");
    int calls = 0;
    const auto outcome = ImportFolders(loaded.catalogue, ScanImportFolder(dir_ / L"src"), -1, dir_.path(),
                                       [&](int done, int total) {
                                           EXPECT_LE(done, total);
                                           return ++calls < 2;
                                       });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(calls, 2);
}

TEST_F(ImportTest, TheCommandLineImportsInOneSaveWithTheExitCodesOfAdd) {
    const std::wstring src = L"\"" + (dir_ / L"src").wstring() + L"\"";
    const auto before = catalogue::LoadCatalogue(dir_ / L"ini").catalogue.Count();
    EXPECT_EQ(listedit_test::RunEditor(dir_, L"/import " + src + L" /save"), 0u);
    EXPECT_EQ(catalogue::LoadCatalogue(dir_ / L"ini").catalogue.Count(), before + 2);
    EXPECT_EQ(Captions(before + 1), (std::vector<std::wstring>{L"Alpha", L"zeta"}));
    EXPECT_EQ(Captions(before + 2), (std::vector<std::wstring>{L"beta"}));
    // One save: one version in the history.
    int versions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / L"ini\\backup"))
        versions += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(versions, 1);

    // Everything is there already: 0, and the lists stay as they are.
    const auto unchanged = listedit_test::Snapshot(dir_ / L"ini");
    EXPECT_EQ(listedit_test::RunEditor(dir_, L"/import " + src + L" /category 1 /save"), 0u);
    EXPECT_EQ(listedit_test::Snapshot(dir_ / L"ini"), unchanged);

    // Into a category that has too few places: 5, and the free places are filled.
    std::string full;
    for (int i = 1; i <= 23; ++i) full += std::to_string(i) + "=p" + std::to_string(i) + "|||x.exe||\r\n";
    dir_.Write(L"ini\\run1.ini", full);
    dir_.Write(L"more\\a.exe", "MZ");
    dir_.Write(L"more\\b.exe", "MZ");
    EXPECT_EQ(listedit_test::RunEditor(dir_, L"/import \"" + (dir_ / L"more").wstring() + L"\" /category 1 /save"),
              5u);
    const auto entries = Entries(1);
    ASSERT_TRUE(entries[23]);
    EXPECT_EQ(entries[23]->caption, L"a");

    const auto kept = listedit_test::Snapshot(dir_ / L"ini");
    EXPECT_EQ(listedit_test::RunEditor(dir_, L"/import \"" + (dir_ / L"none").wstring() + L"\" /save"), 6u);
    EXPECT_EQ(listedit_test::RunEditor(dir_, L"/import " + src + L" /category 99 /save"), 4u);
    EXPECT_EQ(listedit_test::RunEditor(dir_, L"/import " + src + L" /category /save"), 2u);
    EXPECT_EQ(listedit_test::Snapshot(dir_ / L"ini"), kept);
}

// A folder whose name the list files' code page cannot hold (Hangul, an emoji) makes a
// category named as an unnamed folder's is, and a shortcut in it, whose own path is its
// tooltip, gets the path it starts as tooltip instead: nothing is refused for a name, and
// the import says how many names it changed.
TEST_F(ImportTest, NamesTheCodePageCannotHoldAreMendedAndCounted) {
    const auto tool = dir_ / L"tool.exe";
    dir_.Write(L"tool.exe", "MZ");
    for (const std::wstring folder : {L"게임", L"\U0001F3AE"}) {
        SCOPED_TRACE(testing::PrintToString(folder));
        const auto root = dir_ / (L"hostile" + std::to_wstring(folder.size()));
        std::filesystem::create_directories(root / folder);
        ASSERT_TRUE(listedit_test::MakeShortcut(root / folder / L"记事本.lnk", tool.wstring(), L"", L"", L"", 0));
        auto loaded = catalogue::LoadCatalogue(dir_ / L"ini");
        const int before = loaded.catalogue.Count();
        const auto outcome = ImportFolders(loaded.catalogue, ScanImportFolder(root), -1, dir_.path());
        EXPECT_EQ(outcome.added, 1);
        EXPECT_EQ(outcome.rejected, 0);
        EXPECT_EQ(outcome.renamed, 2) << "the category's name and the shortcut's tooltip";
        ASSERT_EQ(loaded.catalogue.Count(), before + 1);
        EXPECT_EQ(loaded.catalogue.Category(before).caption, L"导入");
        const auto entry = loaded.catalogue.Run(before).Entry(0);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->caption, L"记事本");
        EXPECT_EQ(entry->tooltip, tool.wstring());
        const auto plan = catalogue::PlanSave(loaded.catalogue, loaded.files);
        EXPECT_TRUE(plan.unencodable.empty());
    }
    // The command line's import is saved, not dropped whole.
    const auto root = dir_ / L"hostile2";
    EXPECT_EQ(listedit_test::RunEditor(dir_, L"/import \"" + root.wstring() + L"\" /save"), 0u);
    const auto saved = catalogue::LoadCatalogue(dir_ / L"ini").catalogue;
    EXPECT_EQ(saved.Category(saved.Count() - 1).caption, L"导入");
}

}  // namespace
