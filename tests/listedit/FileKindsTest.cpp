// Each kind of file the editor is given: what its entry starts and what it is called.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "catalogue/Adding.h"
#include "catalogue/FileKinds.h"
#include "ListFixtures.h"

namespace {

using listedit_test::MakeShortcut;
using testing_support::TempDir;

// Builds the expected path of explorer.exe from the system's Windows folder; the cases below
// expect it as the program that opens web addresses, folders and documents.
std::wstring Explorer() {
    wchar_t folder[MAX_PATH] = {};
    GetWindowsDirectoryW(folder, MAX_PATH);
    return (std::filesystem::path(folder) / L"explorer.exe").wstring();
}

// Each case below names a file, what TargetOf must return for it, and how to compare it. The
// caption comes from the file: for the program it differs from its file name "测试", and for the
// others it is the file name without its extension.
TEST(FileKinds, EachKindOfFileStartsWhatTheUserMeant) {
    TempDir dir;
    const auto program = dir / L"测试.exe";
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_TEST_PROGRAM), program);
    const auto document = dir.Write(L"说明.txt", "text");
    std::filesystem::create_directories(dir / L"资料");
    const auto lnk = dir / L"我的程序.lnk";
    // The arguments hold a quoted part with a space, so the test can see that they come back
    // whole. The icon location points at the document with index 2.
    ASSERT_TRUE(MakeShortcut(lnk, program.wstring(), L"/x \"a b\"", dir.path().wstring(), document.wstring(), 2));
    const auto url = dir.Write(L"首页.url",
                               "[InternetShortcut]\r\nURL=https://example.org/a/b\r\nIconFile=C:\\x.ico\r\nIconIndex=3\r\n");
    const auto queryUrl = dir.Write(L"查询.url", "[InternetShortcut]\r\nURL=https://example.org/?q=1\r\n");
    // The quote in this address would end the quoted argument, and " /c calc" would be read as
    // arguments of its own.
    const auto badUrl = dir.Write(L"坏.url", "[InternetShortcut]\r\nURL=https://x\" /c calc\r\n");
    // A file: address points at a local file, not a web page, so TargetOf must not accept it.
    const auto fileUrl = dir.Write(L"本地.url", "[InternetShortcut]\r\nURL=file:///C:/Windows/system.ini\r\n");

    struct Case {
        const wchar_t* what;
        std::filesystem::path file;
        std::wstring path, arguments, caption, tooltip, iconFile;
        int iconIndex;
    };
    const Case cases[] = {
        {L"program", program, program.wstring(), L"", L"测试用的小程序", program.wstring(), program.wstring(), 0},
        {L"shortcut", lnk, program.wstring(), L"/x \"a b\"", L"我的程序", lnk.wstring(), document.wstring(), 2},
        {L"internet shortcut", url, Explorer(), L"\"https://example.org/a/b\"", L"首页",
         L"https://example.org/a/b", L"C:\\x.ico", 3},
        // "=" cannot stand in a list line: the shortcut file itself is opened.
        {L"internet shortcut with a query", queryUrl, Explorer(), L"\"" + queryUrl.wstring() + L"\"", L"查询",
         queryUrl.wstring(), queryUrl.wstring(), 0},
        {L"folder", dir / L"资料", Explorer(), L"\"" + (dir / L"资料").wstring() + L"\"", L"资料",
         (dir / L"资料").wstring(), (dir / L"资料").wstring(), 0},
        {L"document", document, Explorer(), L"\"" + document.wstring() + L"\"", L"说明", document.wstring(),
         document.wstring(), 0},
    };
    // Every field is compared for each kind, and c.what names the kind that failed.
    for (const Case& c : cases) {
        const auto target = catalogue::TargetOf(c.file);
        ASSERT_TRUE(target) << c.what;
        EXPECT_EQ(target->path, c.path) << c.what;
        EXPECT_EQ(target->arguments, c.arguments) << c.what;
        EXPECT_EQ(target->caption, c.caption) << c.what;
        EXPECT_EQ(target->tooltip, c.tooltip) << c.what;
        EXPECT_EQ(target->iconFile, c.iconFile) << c.what;
        EXPECT_EQ(target->iconIndex, c.iconIndex) << c.what;
    }
    // An address that would add arguments of its own, or one that is no web address.
    EXPECT_FALSE(catalogue::TargetOf(badUrl));
    EXPECT_FALSE(catalogue::TargetOf(fileUrl));

    // The entry written for a shortcut: its target with the arguments, as the shell runs it.
    const auto entry = catalogue::EntryForFile(lnk);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->caption, L"我的程序");
    EXPECT_EQ(entry->path, program.wstring());
    EXPECT_EQ(entry->arguments, L"/x \"a b\"");
    // The tooltip is the shortcut file itself, not the program it points at, just as the TargetOf
    // case above expects.
    EXPECT_EQ(entry->tooltip, lnk.wstring());
}

}  // namespace
