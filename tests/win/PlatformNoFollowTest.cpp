// The link-checked file operations on plain files and folders: what passes is changed as
// asked, and what lies outside the root (by "..", or not below it at all) is refused and
// left alone. Planted links are the script test's (tests/listedit/links-refused.sh): a
// Wine process cannot make a Unix link.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "platform/NoFollow.h"

namespace {

using platform::CreateMode;
using testing_support::TempDir;

TEST(NoFollow, WritesCopiesMovesAndDeletesInsideTheRoot) {
    TempDir dir;
    const auto root = dir / L"program";
    const auto ini = root / L"ini";
    std::filesystem::create_directories(root);
    // The first call creates ini under the root. The second call finds it already there and must
    // still succeed.
    ASSERT_TRUE(platform::EnsureFolderConfined(root, ini));
    ASSERT_TRUE(platform::EnsureFolderConfined(root, ini)) << "a folder that is there";
    ASSERT_TRUE(platform::WriteConfined(root, ini / L"a.ini", "first"));
    EXPECT_EQ(dir.Read(L"program/ini/a.ini"), "first");
    // The new content is shorter than the old one. Reading back just "2" shows the file was
    // truncated, not partly overwritten.
    ASSERT_TRUE(platform::WriteConfined(root, ini / L"a.ini", "2"));
    EXPECT_EQ(dir.Read(L"program/ini/a.ini"), "2") << "emptied before it is written";
    // kNew refuses a file that already exists, and the old content stays.
    EXPECT_FALSE(platform::WriteConfined(root, ini / L"a.ini", "new only", CreateMode::kNew));
    EXPECT_EQ(dir.Read(L"program/ini/a.ini"), "2");

    ASSERT_TRUE(platform::CopyConfined(root, ini / L"a.ini", ini / L"b.ini"));
    EXPECT_EQ(dir.Read(L"program/ini/b.ini"), "2");
    // With replacing off, a move onto an existing file fails and reports ERROR_ALREADY_EXISTS
    // through GetLastError. The next step writes a.ini again so that the replacing move has a
    // fresh source.
    EXPECT_FALSE(platform::MoveConfined(root, ini / L"a.ini", ini / L"b.ini", false));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    dir.Write(L"program/ini/a.ini", "moved");
    ASSERT_TRUE(platform::MoveConfined(root, ini / L"a.ini", ini / L"b.ini", true));
    EXPECT_EQ(dir.Read(L"program/ini/b.ini"), "moved");
    EXPECT_FALSE(std::filesystem::exists(ini / L"a.ini"));

    {
        // kOpenAlways opens the existing b.ini as it is. The owner closes it at the end of the
        // block, before the content is read back.
        auto kept = platform::CreateConfined(root, ini / L"b.ini", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                             CreateMode::kOpenAlways);
        ASSERT_TRUE(kept);
    }
    EXPECT_EQ(dir.Read(L"program/ini/b.ini"), "moved") << "opened as it is, not emptied";

    ASSERT_TRUE(platform::DeleteConfined(root, ini / L"b.ini"));
    EXPECT_FALSE(std::filesystem::exists(ini / L"b.ini"));
    // Deleting a file that is already gone fails. CheckConfined tells kMissing (inside the root
    // but absent) apart from kInside (present).
    EXPECT_FALSE(platform::DeleteConfined(root, ini / L"b.ini"));
    EXPECT_EQ(platform::CheckConfined(root, ini / L"b.ini"), platform::Confinement::kMissing);
    EXPECT_EQ(platform::CheckConfined(root, ini), platform::Confinement::kInside);
}

TEST(NoFollow, AFolderGoesWithItsFilesButNotWithAFolderInside) {
    TempDir dir;
    const auto root = dir / L"program";
    const auto version = root / L"ini" / L"backup" / L"20260101-000000-000";
    dir.Write(L"program/ini/backup/20260101-000000-000/run1.ini", "1");
    dir.Write(L"program/ini/backup/20260101-000000-000/ItemList.ini", "2");
    // The version folder holds only files, so it is emptied and removed in one call.
    ASSERT_TRUE(platform::RemoveFolderConfined(root, version));
    EXPECT_FALSE(std::filesystem::exists(version));

    dir.Write(L"program/ini/backup/20260101-000000-000/run1.ini", "1");
    dir.Write(L"program/ini/backup/20260101-000000-000/inner/kept.txt", "kept");
    // A subfolder makes the removal fail. The files directly in the folder are still deleted
    // first, while the subfolder and its content are left untouched.
    EXPECT_FALSE(platform::RemoveFolderConfined(root, version)) << "folders inside are not entered";
    EXPECT_FALSE(std::filesystem::exists(version / L"run1.ini"));
    EXPECT_EQ(dir.Read(L"program/ini/backup/20260101-000000-000/inner/kept.txt"), "kept");
}

TEST(NoFollow, NothingOutsideTheRootIsWrittenOrDeleted) {
    TempDir dir;
    const auto root = dir / L"program";
    std::filesystem::create_directories(root / L"ini");
    dir.Write(L"desktop/thesis.docx", "thesis");
    dir.Write(L"desktop/notes/a.txt", "a");
    // Each of the three paths must be refused by every operation. The file outside is re-read
    // after each one to show it was never changed.
    const std::filesystem::path outside[] = {
        dir / L"desktop" / L"thesis.docx",                         // not below the root
        root / L"ini" / L".." / L".." / L"desktop" / L"thesis.docx",  // below it only as written
        root,                                                       // the root itself
    };
    for (const auto& path : outside) {
        SCOPED_TRACE(path.wstring());
        EXPECT_FALSE(platform::WriteConfined(root, path, "overwritten"));
        EXPECT_FALSE(platform::DeleteConfined(root, path));
        EXPECT_FALSE(platform::MoveConfined(root, path, root / L"ini" / L"taken", true));
        EXPECT_FALSE(platform::CreateConfined(root, path, GENERIC_WRITE, 0, CreateMode::kTruncate));
        EXPECT_EQ(dir.Read(L"desktop/thesis.docx"), "thesis");
    }
    // The ".." escapes the root, so the folder it names is not removed and its file survives.
    EXPECT_FALSE(platform::RemoveFolderConfined(root, root / L".." / L"desktop" / L"notes"));
    EXPECT_EQ(dir.Read(L"desktop/notes/a.txt"), "a");
    // Neither the source nor the target is below the root. The copy fails with kLinkRefusedError
    // as the last error and makes no file.
    EXPECT_FALSE(platform::CopyConfined(root, dir / L"desktop" / L"thesis.docx", dir / L"desktop" / L"copy.docx"));
    EXPECT_EQ(GetLastError(), platform::kLinkRefusedError);
    EXPECT_FALSE(std::filesystem::exists(dir / L"desktop" / L"copy.docx"));
}

}  // namespace

namespace {

// PathBelow compares path names one by one: it ignores case and separator style and removes "."
// and ".." first. It returns the part below the root in the path's own spelling, or nothing.
// Traced: the second case drops the root's trailing separator and the ".", and gives
// "INI\\backup". "C:\\Toolsx" fails because whole names are compared, not text prefixes. The root
// itself gives nothing, because nothing lies below it.
TEST(NoFollow, PathBelowComparesNameByName) {
    struct Case {
        const wchar_t* root;
        const wchar_t* path;
        const wchar_t* below;  // null: not below
    };
    const Case cases[] = {
        {L"C:\\Tools", L"C:\\Tools\\ini\\run1.ini", L"ini\\run1.ini"},
        {L"C:\\Tools\\", L"c:/tools/INI/./backup", L"INI\\backup"},
        {L"C:\\Tools", L"C:\\Tools", nullptr},
        {L"C:\\Tools", L"C:\\Tools\\ini\\..\\..\\Desktop\\a.txt", nullptr},
        {L"C:\\Tools", L"C:\\Toolsx\\ini", nullptr},
        {L"C:\\Tools", L"D:\\Tools\\ini", nullptr},
        // Wine's Unix spelling of a drive holds a name with a colon.
        {L"Z:\\prefix\\dosdevices\\c:\\Tools", L"Z:\\prefix\\dosdevices\\c:\\Tools\\ini\\listedit.lock",
         L"ini\\listedit.lock"},
        {L"\\\\host\\share\\Tools", L"\\\\host\\share\\Tools\\icon\\a.ico", L"icon\\a.ico"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.root) + L" | " + c.path);
        const auto below = platform::PathBelow(c.root, c.path);
        if (c.below) {
            ASSERT_TRUE(below.has_value());
            EXPECT_EQ(*below, c.below);
        } else {
            EXPECT_FALSE(below.has_value());
        }
    }
}

}  // namespace
