/*
 * These tests drive the catalogue store through its whole cycle: LoadCatalogue reads an ini folder
 * into a catalogue, the loaded file contents and a read-only reason, and edits then go through the
 * catalogue. PlanSave compares the edited catalogue with those loaded files to produce writes,
 * removals and texts that cannot be encoded. Commit applies a plan through a writer, either the
 * real SystemFileWriter or a FaultyWriter that fails on a chosen call. The tests check byte-exact
 * round trips, what the shell decodes, run file renumbering, detection of outside changes,
 * read-only loads, code page failures, rollback after failure and the backup history.
 */
#include "catalogue/CatalogueStore.h"
#include "catalogue/SafeSave.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FaultyWriter.h"
#include "ListFixtures.h"
#include "core/ListText.h"
#include "catalogue/SaveJournal.h"

namespace {

using catalogue::Commit;
using catalogue::LoadCatalogue;
using catalogue::PlanSave;
using listedit_test::kGames;
using listedit_test::kNotepad;
using listedit_test::kTools;
using listedit_test::S;
using listedit_test::ShellDecode;
using listedit_test::Snapshot;
using testing_support::TempDir;

// Valid lists the shell reads, with everything the editor must keep: keys that are not
// numbers, field 2, fields after the sixth, a second "=", lines after the 24th, lone LFs,
// a count line written "+2", lines after the categories.
struct OddCatalogue {
    // The count line "+2" must still read as two. The first category carries an extra third field
    // "x", and the trailing "after" line follows the categories.
    std::string itemList = "+2\r\n" + S(kTools) + "|tools.ico|x\r\n" + S(kGames) + "|games.ico\r\nafter\r\n";
    // This file holds a non-numeric key, field 2, a second "=" inside the arguments, fields after
    // the sixth, a lone LF inside a line, an empty line and a line whose key is empty.
    std::string run1 = "first=" + S(kNotepad) +
                       "|n.ico|field2|C:\\Windows\\notepad.exe|a=b|tip|seven|eight\r\n" + "lf\nline\r\n\r\n" +
                       "=||||\r\n";
    std::string run2;

    // Builds 30 lines keyed k0 to k29, so six of them lie past the 24th line.
    OddCatalogue() {
        for (int i = 0; i < 30; ++i)
            run2 += "k" + std::to_string(i) + "=c" + std::to_string(i) + "|||x.exe||\r\n";
    }
    // Writes the three texts as raw bytes, so the loader sees exactly these strings.
    void WriteTo(const TempDir& dir) const {
        dir.Write(L"ini/ItemList.ini", itemList);
        dir.Write(L"ini/run1.ini", run1);
        dir.Write(L"ini/run2.ini", run2);
    }
};

// Every expected byte string below, from S() and EncodeExact, assumes code page 936. Any other
// code page would make the later tests fail for the wrong reason.
TEST(CatalogueStore, TestsRunUnderTheUsersCodePage) { ASSERT_EQ(GetACP(), 936u); }

TEST(CatalogueStore, UntouchedCataloguesWriteBackByteForByte) {
    TempDir demo;
    listedit_test::CopyDemo(demo);
    TempDir odd;
    OddCatalogue().WriteTo(odd);
    // The same round-trip checks run on the demo catalogue and on the odd one.
    for (const TempDir* dir : {&demo, &odd}) {
        const auto loaded = LoadCatalogue(dir->path() / L"ini");
        // An empty reason means the load allows saving.
        ASSERT_EQ(loaded.readOnlyReason, L"");
        ASSERT_GE(loaded.catalogue.Count(), 2);
        // Each text as it would be saved, compared with the file it came from.
        EXPECT_EQ(catalogue::EncodeExact(loaded.catalogue.ItemListText()), dir->Read(L"ini/ItemList.ini"));
        for (int i = 0; i < loaded.catalogue.Count(); ++i) {
            // Run index i is stored in a one-based file name, so index 0 maps to run1.ini.
            EXPECT_EQ(catalogue::EncodeExact(loaded.catalogue.Run(i).Text()),
                      dir->Read(L"ini/" + catalogue::RunFileName(i + 1)));
        }
        const auto before = Snapshot(dir->path() / L"ini");
        // Nothing was edited, so the plan must contain no writes and no removals.
        const auto plan = PlanSave(loaded.catalogue, loaded.files);
        EXPECT_TRUE(plan.Empty());
        // Committing the empty plan must still succeed and leave the folder snapshot unchanged,
        // including no backup folder.
        ASSERT_TRUE(Commit(dir->path() / L"ini", plan, catalogue::SystemFileWriter()).ok);
        EXPECT_EQ(Snapshot(dir->path() / L"ini"), before);
    }
}

TEST(CatalogueStore, EditsAreSavedAsTheShellReadsThem) {
    TempDir dir;
    const OddCatalogue odd;
    odd.WriteTo(dir);
    auto loaded = LoadCatalogue(dir / L"ini");
    core::Catalogue& catalogue = loaded.catalogue;
    // Index 1 is the second category, the one read from the games line.
    ASSERT_TRUE(catalogue.SetCategoryField(1, core::CategoryField::kCaption, L"小游戏"));
    ASSERT_TRUE(catalogue.Run(0).SetField(0, core::RunField::kTooltip, L"打开记事本"));
    // The new entry takes slot 1, right after the existing "first" entry.
    const auto added = catalogue.Run(0).AddEntry(L"计算器");
    ASSERT_EQ(added, 1);
    ASSERT_TRUE(catalogue.Run(0).SetField(1, core::RunField::kPath, L"C:\\Windows\\System32\\calc.exe"));
    ASSERT_TRUE(catalogue.Run(0).SetField(1, core::RunField::kImage, L"calc.ico"));

    const auto plan = PlanSave(catalogue, loaded.files);
    ASSERT_TRUE(plan.unencodable.empty());
    // The writes are run1.ini and ItemList.ini, and the category list comes last.
    ASSERT_EQ(plan.writes.size(), 2u);  // run2.ini did not change
    EXPECT_EQ(plan.writes.back().first, L"ItemList.ini");
    ASSERT_TRUE(Commit(dir / L"ini", plan, catalogue::SystemFileWriter()).ok);

    const std::wstring itemList = ShellDecode(dir.Read(L"ini/ItemList.ini"));
    // The count is read from the first line, which is now a plain 2 or still "+2"; either way it
    // must equal 2.
    EXPECT_EQ(core::CategoryCount(core::SplitLines(itemList).front()), 2);
    EXPECT_EQ(core::CategoryAt(itemList, 1).caption, L"工具");
    EXPECT_EQ(core::CategoryAt(itemList, 2).caption, L"小游戏");
    // Changing the caption keeps the category's picture field.
    EXPECT_EQ(core::CategoryAt(itemList, 2).picture, L"games.ico");

    const std::string run1 = dir.Read(L"ini/run1.ini");
    const auto entries = core::LaunchEntries(ShellDecode(run1));
    ASSERT_TRUE(entries[0]);
    EXPECT_EQ(entries[0]->caption, L"记事本");
    EXPECT_EQ(entries[0]->arguments, L"a");  // the "=" in the arguments still ends what the shell reads
    EXPECT_EQ(entries[0]->tooltip, L"打开记事本");
    ASSERT_TRUE(entries[1]);
    EXPECT_EQ(entries[1]->caption, L"计算器");
    EXPECT_EQ(entries[1]->image, L"calc.ico");
    // The expected command line is the path followed by two trailing spaces, because the arguments
    // are empty.
    EXPECT_EQ(entries[1]->CommandLine(), L"C:\\Windows\\System32\\calc.exe  ");
    // Key, field 2 and the text after the second "=" are as they were; the fields after it too.
    EXPECT_EQ(run1.substr(0, run1.find("\r\n")),
              "first=" + S(kNotepad) + "|n.ico|field2|C:\\Windows\\notepad.exe|a|" +
                  std::string("\xb4\xf2\xbf\xaa\xbc\xc7\xca\xc2\xb1\xbe") + "=b|tip|seven|eight");
    // run2.ini was not planned for writing, so its bytes are unchanged, including the lines past
    // the 24th.
    EXPECT_EQ(dir.Read(L"ini/run2.ini"), odd.run2);
}

// Removed categories take their run files with them: the files after them move down, a
// new category's file is written empty, and files past the last category are deleted.
TEST(CatalogueStore, RemovedCategoriesTakeTheirRunFilesWithThem) {
    // Each case applies one edit to the four-category demo, then checks the removals, where given,
    // and the resulting run files.
    struct Case {
        const char* what;
        void (*edit)(core::Catalogue&);
        // What the plan deletes, where the case says.
        std::optional<std::vector<std::wstring>> removals;
        // Run files after the save: the demo's run file whose bytes each has, "" for an
        // empty file, null for a file that must not exist.
        std::vector<std::pair<const wchar_t*, const wchar_t*>> files;
        // The new fourth category's caption, where one is added.
        const wchar_t* added;
    };
    // In the first case, removing index 1 leaves [run1, run3, run4]. Swapping 1 and 2 gives [run1,
    // run4, run3], and adding gives a fourth, empty category. So run2.ini holds the old run4,
    // run4.ini is empty and run5.ini is absent. In the second case, removing index 0 leaves [run2,
    // run3, run4]. So run3.ini gets the old run4 bytes and run4.ini is deleted.
    const Case cases[] = {
        {"the second removed, two swapped, one added",
         [](core::Catalogue& catalogue) {
             catalogue.RemoveCategory(1);
             catalogue.SwapCategories(1, 2);
             ASSERT_TRUE(catalogue.AddCategory(L"新类别"));
         },
         std::nullopt,
         // The new fourth category has no entries: the old fourth file must not show in it.
         {{L"run2.ini", L"run4.ini"}, {L"run3.ini", L"run3.ini"}, {L"run4.ini", L""}, {L"run5.ini", nullptr}},
         L"新类别"},
        {"the first removed",
         [](core::Catalogue& catalogue) { catalogue.RemoveCategory(0); },
         std::vector<std::wstring>{L"run4.ini"},
         {{L"run3.ini", L"run4.ini"}, {L"run4.ini", nullptr}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        listedit_test::CopyDemo(dir);
        // Keeps the original bytes of run1 to run4 before the edit, so moved files can be compared
        // with their sources.
        std::map<std::wstring, std::string> demo;
        for (int k = 1; k <= 4; ++k) {
            const std::wstring name = L"run" + std::to_wstring(k) + L".ini";
            demo[name] = dir.Read(L"ini/" + name);
        }
        auto loaded = LoadCatalogue(dir / L"ini");
        ASSERT_EQ(loaded.catalogue.Count(), 4);
        c.edit(loaded.catalogue);
        // An ASSERT inside the edit lambda only returns from the lambda, so the case is stopped
        // here.
        ASSERT_FALSE(HasFatalFailure());
        const auto plan = PlanSave(loaded.catalogue, loaded.files);
        // Removals are compared only for cases that state them.
        if (c.removals) {
            EXPECT_EQ(plan.removals, *c.removals);
        }
        ASSERT_TRUE(Commit(dir / L"ini", plan, catalogue::SystemFileWriter()).ok);

        for (const auto& [name, source] : c.files) {
            if (!source) {
                EXPECT_FALSE(std::filesystem::exists(dir / L"ini" / name)) << "ini/" << std::filesystem::path(name);
            } else {
                // An empty source string means the file must exist and be empty.
                EXPECT_EQ(dir.Read(std::wstring(L"ini/") + name), *source ? demo.at(source) : "")
                    << "ini/" << std::filesystem::path(name);
            }
        }
        if (c.added) {
            const std::wstring itemList = ShellDecode(dir.Read(L"ini/ItemList.ini"));
            EXPECT_EQ(core::CategoryCount(core::SplitLines(itemList).front()), 4);
            EXPECT_EQ(core::CategoryAt(itemList, 4).caption, c.added);
        }
    }
}

// ChangedSinceLoad compares the folder with the bytes recorded at load time.
TEST(CatalogueStore, ChangesMadeByOthersSinceLoadingAreNoticed) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    const auto loaded = LoadCatalogue(dir / L"ini");
    EXPECT_TRUE(catalogue::ChangedSinceLoad(dir / L"ini", loaded.files).empty());
    // One file is rewritten and another deleted behind the loader's back. Both must be reported,
    // by name.
    dir.Write(L"ini/run2.ini", "1=other|||||");
    std::filesystem::remove(dir / L"ini/run4.ini");
    EXPECT_EQ(catalogue::ChangedSinceLoad(dir / L"ini", loaded.files),
              (std::vector<std::wstring>{L"run2.ini", L"run4.ini"}));
}

// A missing ini folder loads as a writable, empty catalogue with nothing to save.
TEST(CatalogueStore, AnEmptyFolderStartsAnEmptyCatalogue) {
    TempDir dir;
    auto loaded = LoadCatalogue(dir / L"ini");
    EXPECT_EQ(loaded.readOnlyReason, L"");
    EXPECT_EQ(loaded.catalogue.Count(), 0);
    EXPECT_TRUE(PlanSave(loaded.catalogue, loaded.files).Empty());
    ASSERT_TRUE(loaded.catalogue.AddCategory(L"工具"));
    ASSERT_TRUE(loaded.catalogue.Run(0).AddEntry(L"记事本"));
    ASSERT_TRUE(
        Commit(dir / L"ini", PlanSave(loaded.catalogue, loaded.files), catalogue::SystemFileWriter()).ok);
    // The new list has no trailing CRLF, and the category line ends in a single "|".
    EXPECT_EQ(dir.Read(L"ini/ItemList.ini"), "1\r\n" + S(kTools) + "|");
    // The first entry is keyed 1, and its six fields are joined by five "|" separators.
    EXPECT_EQ(dir.Read(L"ini/run1.ini"), "1=" + S(kNotepad) + "|||||");
}

TEST(CatalogueStore, WhatCannotBeWrittenBackIsOpenedReadOnly) {
    struct Case {
        const char* what;
        std::string itemList;
        std::string run1;
    };
    // Each case describes a folder the store could not write back as read. The load must still
    // finish, but with a non-empty reason.
    const Case cases[] = {
        {"count is no number", "two\r\na|b\r\nc|d", "1=a|||||"},
        {"count is negative", "-2\r\na|b\r\nc|d", "1=a|||||"},
        {"count is above what the shell loads", "1001", ""},
        {"category list is no text in the code page", "1\r\n\xff\xfe|b", "1=a|||||"},
        {"run file is no text in the code page", "1\r\na|b", "1=\x81\x20|||||"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write(L"ini/ItemList.ini", c.itemList);
        dir.Write(L"ini/run1.ini", c.run1);
        const auto loaded = LoadCatalogue(dir / L"ini");
        EXPECT_NE(loaded.readOnlyReason, L"") << c.what;
    }
}

// A list file over the size the shell reads is one the shell counts as missing: the editor
// names it and writes nothing over it. A file another program holds open for writing is
// read as usual.
TEST(CatalogueStore, AListFileOverTheCapIsNamedAndOpenedReadOnly) {
    // The oversized file is first ItemList.ini, then run1.ini. WriteLong pads it to one byte past
    // kMaxListFileBytes.
    for (const bool itemList : {false, true}) {
        SCOPED_TRACE(itemList ? "ItemList.ini" : "run1.ini");
        TempDir dir;
        dir.Write(L"ini/ItemList.ini", "1\r\n" + S(kTools) + "|");
        dir.Write(L"ini/run1.ini", "1=" + S(kNotepad) + "|||||");
        const wchar_t* name = itemList ? L"ItemList.ini" : L"run1.ini";
        dir.WriteLong(std::wstring(L"ini/") + name, itemList ? "1\r\nA|" : "1=A|||||",
                      core::kMaxListFileBytes + 1);
        const auto loaded = LoadCatalogue(dir / L"ini");
        // The reason must contain the prefix followed by the name of the oversized file.
        EXPECT_NE(loaded.readOnlyReason.find(std::wstring(L"无法读取 ") + name), std::wstring::npos)
            << "the reason names the file";
    }
    TempDir dir;
    dir.Write(L"ini/ItemList.ini", "1\r\n" + S(kTools) + "|");
    const auto run1 = dir.Write(L"ini/run1.ini", "1=" + S(kNotepad) + "|||||");
    // Another handle holds the file open for writing while sharing read, write and delete. The
    // load must open it in a way compatible with that and read its content normally.
    const HANDLE writer = CreateFileW(run1.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const auto loaded = LoadCatalogue(dir / L"ini");
    // The writer is closed only after the load, so the whole load ran while it was open.
    CloseHandle(writer);
    EXPECT_EQ(loaded.readOnlyReason, L"");
    ASSERT_EQ(loaded.catalogue.Count(), 1);
    EXPECT_EQ(loaded.catalogue.Run(0).FieldText(0, core::RunField::kCaption), L"记事本");
}

TEST(CatalogueStore, TextsTheCodePageCannotHoldAreNamedAndNotSaved) {
    // None of these texts can be encoded in the code page, and each must fail EncodeExact. The
    // emoji is a surrogate pair, so text[0] is its high surrogate.
    const std::wstring_view texts[] = {L"한글", L"\U0001F600", L"\u00C0", L"\u0100"};
    for (const std::wstring_view text : texts) {
        EXPECT_FALSE(catalogue::EncodeExact(text)) << static_cast<unsigned>(text[0]);
        TempDir dir;
        listedit_test::CopyDemo(dir);
        auto loaded = LoadCatalogue(dir / L"ini");
        // Run(2) is the third category. Slot 0's arguments get an ASCII prefix plus the
        // unencodable text.
        ASSERT_TRUE(loaded.catalogue.Run(2).SetField(0, core::RunField::kArguments,
                                                     std::wstring(L"-x ") + std::wstring(text)));
        const auto plan = PlanSave(loaded.catalogue, loaded.files);
        // Exactly one field fails to encode, and the message names the category one-based together
        // with the arguments field.
        ASSERT_EQ(plan.unencodable.size(), 1u);
        EXPECT_NE(plan.unencodable[0].find(L"第 3 个类别"), std::wstring::npos) << plan.unencodable[0];
        EXPECT_NE(plan.unencodable[0].find(L"参数"), std::wstring::npos) << plan.unencodable[0];
    }
    // Mixed text encodes as its encodable part followed by the unchanged ASCII.
    EXPECT_EQ(catalogue::EncodeExact(L"工具 abc"), S(kTools) + " abc");
}

using listedit_test::FaultyWriter;

// failOn selects which call of the given operation fails, counting from 1. failedFile names the
// ".new" file for writes and the list file itself for copies and replacements. Only existing files
// are copied, so the second copy is ItemList.ini: run5.ini is new and has nothing to copy.
TEST(CatalogueStore, AFailedSaveLeavesTheOldFilesAndNoLeftovers) {
    struct Case {
        const char* what;
        FaultyWriter::Operation operation;
        int failOn;
        const wchar_t* failedFile;
    };
    // Three files change: run1.ini, run5.ini (new) and ItemList.ini, in this order.
    const Case cases[] = {
        {"no ini folder", FaultyWriter::kEnsureFolder, 1, L"ini"},
        {"first new file", FaultyWriter::kWrite, 1, L"run1.ini.new"},
        {"last new file", FaultyWriter::kWrite, 3, L"ItemList.ini.new"},
        {"copy of an old file", FaultyWriter::kCopy, 2, L"ItemList.ini"},
        {"first replacement", FaultyWriter::kReplace, 1, L"run1.ini"},
        {"replacement after others", FaultyWriter::kReplace, 3, L"ItemList.ini"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        listedit_test::CopyDemo(dir);
        const auto before = Snapshot(dir / L"ini");
        auto loaded = LoadCatalogue(dir / L"ini");
        ASSERT_TRUE(loaded.catalogue.Run(0).AddEntry(L"新项目"));
        ASSERT_TRUE(loaded.catalogue.AddCategory(L"新类别"));
        // Index 4 is the category just added, which is stored in run5.ini.
        ASSERT_TRUE(loaded.catalogue.Run(4).AddEntry(L"x"));
        const auto plan = PlanSave(loaded.catalogue, loaded.files);
        ASSERT_EQ(plan.writes.size(), 3u);

        FaultyWriter writer;
        writer.Fail(c.operation, c.failOn, ERROR_ACCESS_DENIED);
        const auto result = Commit(dir / L"ini", plan, writer);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.failedFile, c.failedFile) << c.what;
        EXPECT_NE(result.error, 0u) << c.what;
        // After the failure the folder matches the pre-save snapshot, so no ".new" file, backup or
        // partly replaced list remains.
        EXPECT_EQ(Snapshot(dir / L"ini"), before) << c.what;
    }
}

TEST(CatalogueStore, ASaveLeavesOnlyTheListFiles) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    auto loaded = LoadCatalogue(dir / L"ini");
    ASSERT_TRUE(loaded.catalogue.Run(0).AddEntry(L"新项目"));
    ASSERT_TRUE(loaded.catalogue.AddCategory(L"新类别"));
    auto before = Snapshot(dir / L"ini");
    ASSERT_TRUE(
        Commit(dir / L"ini", PlanSave(loaded.catalogue, loaded.files), catalogue::SystemFileWriter()).ok);
    auto after = Snapshot(dir / L"ini");
    std::vector<std::wstring> beforeNames;
    std::vector<std::wstring> afterNames;
    for (const auto& file : before) beforeNames.push_back(file.first);
    for (const auto& file : after) afterNames.push_back(file.first);
    // A successful save adds the new run file and the backup folder, and nothing else.
    beforeNames.push_back(L"run5.ini");
    beforeNames.push_back(L"backup");  // the lists as they were before this save
    // The before names are re-sorted after appending, so they can be compared in order with the
    // after snapshot's names.
    std::sort(beforeNames.begin(), beforeNames.end());
    EXPECT_EQ(afterNames, beforeNames);
    // A single save leaves exactly one history version.
    const auto versions = catalogue::ListHistory(dir / L"ini");
    ASSERT_EQ(versions.size(), 1u);
    std::vector<std::pair<std::wstring, std::string>> kept;
    for (const auto& file : before) {
        // The backup version holds only the list files the folder contained before the save.
        if (catalogue::IsListFileName(file.first)) kept.push_back(file);
    }
    EXPECT_EQ(Snapshot(dir / L"ini/backup" / versions[0].folder), kept);
}

}  // namespace
