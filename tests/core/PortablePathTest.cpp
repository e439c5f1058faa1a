/*
 * Checks the path rules for running from a drive whose letter can change. PathRoot finds a drive
 * or share root. PortableStoredPath drops the drive letter of paths on the program's removable
 * drive, and OnProgramRoot puts the program folder's root back in front of a path that starts with
 * one separator; the two must round-trip. IsAddress tells scheme addresses from file paths, and
 * OpenedItem picks what an entry really opens.
 */
#include "core/PortablePath.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

namespace {

// A root needs a letter and a colon, since "1:" has none, or two separators with both a host and a
// share. Backslashes and forward slashes are both accepted.
TEST(PortablePath, RootOfAPath) {
    const struct {
        const wchar_t* path;
        const wchar_t* root;
    } cases[] = {
        {L"E:\\qesh", L"E:"},
        {L"e:\\", L"e:"},
        {L"C:relative", L"C:"},
        {L"\\\\host\\share\\dir\\x.exe", L"\\\\host\\share"},
        {L"\\\\host\\share", L"\\\\host\\share"},
        {L"//host/share/x", L"//host/share"},
        {L"\\\\host", L""},
        {L"\\\\host\\", L""},
        {L"\\\\\\share", L""},
        {L"\\Tools\\a.exe", L""},
        {L"a.exe", L""},
        {L"1:\\x", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(core::PathRoot(c.path), c.root) << std::wstring(c.path).size();
}

// Only a single leading separator is taken. The separator is kept as written, so "/Tools" becomes
// "E:/Tools".
TEST(PortablePath, ASingleBackslashIsTakenOnTheProgramFoldersRoot) {
    const struct {
        const wchar_t* path;
        const wchar_t* programFolder;
        const wchar_t* opened;
    } cases[] = {
        {L"\\Tools\\a.exe", L"E:\\qesh", L"E:\\Tools\\a.exe"},
        {L"\\Tools\\a.exe", L"f:\\", L"f:\\Tools\\a.exe"},
        {L"/Tools/a.exe", L"E:\\qesh", L"E:/Tools/a.exe"},
        {L"\\Tools\\a.exe", L"\\\\host\\share\\qesh", L"\\\\host\\share\\Tools\\a.exe"},
        {L"\\", L"E:\\qesh", L"E:\\"},
        // Not a root without a drive: left as it is.
        {L"\\\\host\\share\\a.exe", L"E:\\qesh", L"\\\\host\\share\\a.exe"},
        {L"C:\\Tools\\a.exe", L"E:\\qesh", L"C:\\Tools\\a.exe"},
        {L"a.exe", L"E:\\qesh", L"a.exe"},
        {L"", L"E:\\qesh", L""},
        // A program folder without a root gives nothing to put in front.
        {L"\\Tools\\a.exe", L"qesh", L"\\Tools\\a.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::OnProgramRoot(c.path, c.programFolder), c.opened);
}

// Drive letters match regardless of case, and only a removable drive is stripped. Drive-relative
// paths such as "E:a.exe" keep the letter.
TEST(PortablePath, FilesOnTheProgramsRemovableDriveAreStoredWithoutTheLetter) {
    const struct {
        const wchar_t* path;
        const wchar_t* programFolder;
        bool removable;
        const wchar_t* stored;
    } cases[] = {
        {L"E:\\Tools\\a.exe", L"E:\\qesh", true, L"\\Tools\\a.exe"},
        {L"e:\\Tools\\a.exe", L"E:\\qesh", true, L"\\Tools\\a.exe"},
        {L"E:/Tools/a.exe", L"e:\\qesh", true, L"/Tools/a.exe"},
        // Another drive, a fixed drive, a share, a drive-relative path: kept whole.
        {L"C:\\Windows\\notepad.exe", L"E:\\qesh", true, L"C:\\Windows\\notepad.exe"},
        {L"E:\\Tools\\a.exe", L"E:\\qesh", false, L"E:\\Tools\\a.exe"},
        {L"\\\\host\\share\\a.exe", L"\\\\host\\share\\qesh", true, L"\\\\host\\share\\a.exe"},
        {L"E:a.exe", L"E:\\qesh", true, L"E:a.exe"},
        {L"E:", L"E:\\qesh", true, L"E:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::PortableStoredPath(c.path, c.programFolder, c.removable), c.stored);
        // What is stored opens the same file while the drive keeps its letter (whose case
        // does not matter).
        std::wstring opened =
            core::OnProgramRoot(core::PortableStoredPath(c.path, c.programFolder, c.removable), c.programFolder);
        std::wstring path = c.path;
        for (std::wstring* p : {&opened, &path})
            if (!p->empty()) (*p)[0] = static_cast<wchar_t>(std::towupper((*p)[0]));
        EXPECT_EQ(opened, path);
    }
}

// These cases need at least two characters before the colon, starting with a letter. Letters,
// digits, '+' and '-' may follow, so a single letter counts as a drive, and a leading digit or a
// space is refused.
TEST(PortablePath, AddressesAreToldFromFiles) {
    const struct {
        const wchar_t* text;
        bool address;
    } cases[] = {
        {L"http://www.example.com/", true},
        {L"HTTPS://example.com", true},
        {L"mailto:someone@example.com", true},
        {L"ms-settings:display", true},
        {L"svn+ssh://host/repo", true},
        {L"C:\\Windows\\notepad.exe", false},
        {L"c:notepad.exe", false},
        {L"\\\\host\\share\\a.exe", false},
        {L"\\Tools\\a.exe", false},
        {L"notepad.exe", false},
        {L"1a://x", false},
        {L"my tool:x", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(core::IsAddress(c.text), c.address) << std::wstring(c.text).size();
}

// The quoted item is returned only when the program is named explorer.exe in any case, with no
// longer name such as myexplorer.exe. The arguments must also be exactly one nonempty quoted item
// after trimming spaces; otherwise the path itself is returned.
TEST(PortablePath, WhatAnEntryOpens) {
    const struct {
        const wchar_t* path;
        const wchar_t* arguments;
        const wchar_t* opened;
    } cases[] = {
        {L"C:\\Windows\\notepad.exe", L"a.txt", L"C:\\Windows\\notepad.exe"},
        {L"C:\\Windows\\explorer.exe", L"\"D:\\Docs\\a b.txt\"", L"D:\\Docs\\a b.txt"},
        {L"C:\\WINDOWS\\EXPLORER.EXE", L" \"http://example.com/\" ", L"http://example.com/"},
        {L"explorer.exe", L"\"D:\\Docs\\\"", L"D:\\Docs\\"},
        // Not one quoted item: the path.
        {L"C:\\Windows\\explorer.exe", L"/select,\"D:\\a.txt\"", L"C:\\Windows\\explorer.exe"},
        {L"C:\\Windows\\explorer.exe", L"\"a\" \"b\"", L"C:\\Windows\\explorer.exe"},
        {L"C:\\Windows\\explorer.exe", L"\"\"", L"C:\\Windows\\explorer.exe"},
        {L"C:\\Windows\\explorer.exe", L"", L"C:\\Windows\\explorer.exe"},
        {L"C:\\Tools\\myexplorer.exe", L"\"D:\\a.txt\"", L"C:\\Tools\\myexplorer.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::OpenedItem(c.path, c.arguments), c.opened);
}

}  // namespace
