// Added programs, shortcuts, folders and documents bring their pictures: written into
// the icon folder as new multi-size icon files that the shell's decoder reads at each
// size it draws.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "catalogue/IconExport.h"
#include "ListFixtures.h"
#include "picture/Picture.h"
#include "core/IconFile.h"
#include "core/ListText.h"

namespace {

using listedit_test::BuildPath;
using listedit_test::RunEditor;
using testing_support::TempDir;

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 256-pixel PNG image stored in an icon file, or empty.
std::string LargePng(const std::string& bytes) {
    for (const auto& entry : core::IconDirectory(bytes)) {
        if (entry.width == 256 && bytes.compare(entry.offset, 4, "\x89PNG") == 0)
            return bytes.substr(entry.offset, entry.size);
    }
    return {};
}

// The written file holds an image of each side the shell draws, and the shell's decoder
// gives a picture of exactly that side with something visible in it.
void ExpectEverySide(const std::filesystem::path& icon, const std::string& what) {
    const std::string bytes = ReadBytes(icon);
    std::set<int> sides;
    for (const auto& entry : core::IconDirectory(bytes)) {
        if (entry.width == entry.height)
            sides.insert(entry.width);
    }
    for (const int side : core::kIconSides) {
        EXPECT_TRUE(sides.count(side)) << what << " has no " << side << "-pixel image";
        const auto picture = picture::Picture::Load(icon.wstring(), side);
        ASSERT_TRUE(picture) << what << " at " << side;
        EXPECT_EQ(picture->Size().cx, side) << what;
        EXPECT_EQ(picture->Size().cy, side) << what;
        const auto& pixels = picture->Pixels();
        EXPECT_GT(
            std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) > 128; }),
            side)
            << what << " at " << side << " is empty";
    }
}

// Both pictures decoded at `side` by the shell's decoder, pixel for pixel.
void ExpectSamePicture(const std::filesystem::path& a, const std::filesystem::path& b, int side,
                       const std::string& what) {
    const auto first = picture::Picture::Load(a.wstring(), side);
    const auto second = picture::Picture::Load(b.wstring(), side);
    ASSERT_TRUE(first && second) << what;
    ASSERT_EQ(first->Pixels().size(), second->Pixels().size()) << what;
    int different = 0;
    for (std::size_t i = 0; i < first->Pixels().size(); ++i) {
        const std::uint32_t p = first->Pixels()[i], q = second->Pixels()[i];
        for (int shift = 0; shift < 32; shift += 8)
            different +=
                std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 1;
    }
    EXPECT_EQ(different, 0) << what << " at " << side;
}

class AddingIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        listedit_test::CopyDemo(dir_);
        std::filesystem::copy_file(BuildPath(QESH_LISTEDIT_EXE), dir_ / L"listedit.exe");
        program_ = dir_ / L"程序\\测试.exe";
        std::filesystem::create_directories(program_.parent_path());
        std::filesystem::copy_file(BuildPath(QESH_TEST_PROGRAM), program_);
    }
    // The picture named by the entry called `caption` in category 2, as saved.
    std::vector<std::wstring> ImagesOf(const std::wstring& caption) const {
        std::vector<std::wstring> images;
        for (const auto& entry :
             core::LaunchEntries(listedit_test::ShellDecode(dir_.Read(L"ini\\run2.ini")))) {
            if (entry && entry->caption == caption)
                images.push_back(entry->image);
        }
        return images;
    }
    TempDir dir_;
    std::filesystem::path program_;
};

TEST_F(AddingIcons, EachKindOfFileGetsAMultiSizeIcon) {
    const auto fixtures = BuildPath(QESH_LISTEDIT_FIXTURES);
    const auto lnk = dir_ / L"我的程序.lnk";
    // Icon 1 of the program is its second icon: a single 32-pixel image.
    ASSERT_TRUE(listedit_test::MakeShortcut(lnk, program_.wstring(), L"/x", dir_.path().wstring(),
                                            program_.wstring(), 1));
    std::filesystem::create_directories(dir_ / L"资料");
    const auto document = dir_.Write(L"说明.txt", "text");
    struct Case {
        const char* what;
        std::filesystem::path added;
        std::wstring caption;
        std::wstring image;          // the name written
        std::filesystem::path same;  // an icon file with the same pictures, or empty
        bool large;                  // the 256-pixel PNG image comes along
    };
    const Case cases[] = {
        {"program", program_, L"测试用的小程序", L"测试用的小程序.ico", fixtures / L"multisize.ico", true},
        {"shortcut with an icon location", lnk, L"我的程序", L"我的程序.ico", fixtures / L"only32.ico",
         false},
        {"folder", dir_ / L"资料", L"资料", L"资料.ico", {}, false},
        {"document", document, L"说明", L"说明.ico", {}, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RunEditor(dir_, L"/add \"" + c.added.wstring() + L"\" /category 2 /save"), 0u) << c.what;
        const auto images = ImagesOf(c.caption);
        ASSERT_EQ(images.size(), 1u) << c.what;
        EXPECT_EQ(images[0], c.image) << c.what;
        const auto icon = dir_ / (L"icon\\" + images[0]);
        ASSERT_TRUE(std::filesystem::exists(icon)) << c.what;
        ExpectEverySide(icon, c.what);
        const std::string png = LargePng(ReadBytes(icon));
        if (c.large) {
            // Copied as it is stored in the program: the same bytes as in its icon.
            EXPECT_FALSE(png.empty()) << c.what;
            EXPECT_EQ(png, LargePng(ReadBytes(c.same))) << c.what;
            const auto large = picture::Picture::Load(icon.wstring(), 256);
            ASSERT_TRUE(large) << c.what;
            EXPECT_EQ(large->Size().cx, 256) << c.what;
        }
        if (!c.same.empty())
            ExpectSamePicture(icon, c.same, 32, c.what);
    }
    // The program's own 16 and 48 pixel images are taken, not scaled from another size.
    ExpectSamePicture(dir_ / L"icon\\测试用的小程序.ico", fixtures / L"multisize.ico", 16, "program");
    ExpectSamePicture(dir_ / L"icon\\测试用的小程序.ico", fixtures / L"multisize.ico", 48, "program");
}

TEST_F(AddingIcons, AnIconFileAlreadyThereIsNeverOverwritten) {
    dir_.Write(L"icon\\测试用的小程序.ico", "someone else's picture");
    const std::wstring add = L"/add \"" + program_.wstring() + L"\" /category 2 /save";
    ASSERT_EQ(RunEditor(dir_, add), 0u);
    const std::string first = dir_.Read(L"icon\\测试用的小程序 (2).ico");
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(RunEditor(dir_, add), 0u);
    EXPECT_EQ(ImagesOf(L"测试用的小程序"),
              (std::vector<std::wstring>{L"测试用的小程序 (2).ico", L"测试用的小程序 (3).ico"}));
    EXPECT_EQ(dir_.Read(L"icon\\测试用的小程序.ico"), "someone else's picture");
    EXPECT_EQ(dir_.Read(L"icon\\测试用的小程序 (2).ico"), first);
    EXPECT_EQ(dir_.Read(L"icon\\测试用的小程序 (3).ico"), first);

    // An add that is refused leaves no picture behind.
    std::string full;
    for (int i = 1; i <= 24; ++i) full += std::to_string(i) + "=p" + std::to_string(i) + "|||x.exe||\r\n";
    dir_.Write(L"ini\\run1.ini", full);
    const auto before = listedit_test::Snapshot(dir_ / L"icon");
    EXPECT_EQ(RunEditor(dir_, L"/add \"" + program_.wstring() + L"\" /category 1 /save"), 5u);
    EXPECT_EQ(listedit_test::Snapshot(dir_ / L"icon"), before);
}

TEST(AddingIconSources, EntriesNameWhatTheirPictureComesFrom) {
    TempDir dir;
    const auto program = dir / L"工具.exe";
    std::filesystem::copy_file(BuildPath(QESH_TEST_PROGRAM), program);
    std::filesystem::create_directories(dir / L"资料");
    struct Case {
        const char* what;
        std::wstring path, arguments;
        bool found;
        std::wstring file;  // the icon location expected
    };
    const Case cases[] = {
        {"program", program.wstring(), L"", true, program.wstring()},
        {"bare name in the program folder", L"工具.exe", L"", true, program.wstring()},
        {"folder opened by explorer", L"C:\\windows\\explorer.exe", L"\"" + (dir / L"资料").wstring() + L"\"",
         true, (dir / L"资料").wstring()},
        {"address opened by explorer", L"C:\\windows\\explorer.exe", L"\"https://example.org/\"", true,
         L"C:\\windows\\explorer.exe"},
        {"missing program", L"missing.exe", L"", false, L""},
        {"no path", L"", L"", false, L""},
    };
    for (const Case& c : cases) {
        const auto source = catalogue::IconSourceOfEntry(c.path, c.arguments, dir.path());
        ASSERT_EQ(source.has_value(), c.found) << c.what;
        if (!source)
            continue;
        EXPECT_EQ(std::filesystem::path(source->file), std::filesystem::path(c.file)) << c.what;
    }
}

}  // namespace
