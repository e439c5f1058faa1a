// The platform layer's file reader, program folder, error text and code-page conversions,
// on real files under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DropFiles.h"
#include "FailingAllocations.h"
#include "TempDir.h"
#include "core/ListText.h"
#include "platform/CodePage.h"
#include "platform/DroppedFiles.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace {

using platform::ReadOutcome;
using platform::ReadWholeFile;

// The check runs at compile time on an unevaluated call, so the arguments never execute; the build
// fails if the reader stops being declared noexcept.
static_assert(noexcept(ReadWholeFile(std::wstring(), 0)), "no failure of the reader escapes it");

// Repeats a to z so that a lost, doubled or shifted block shows up as differing bytes; for
// example, size 28 gives "abcdefghijklmnopqrstuvwxyzab", and size 0 gives an empty string.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

TEST(PlatformReadWholeFile, ReadsUpToTheCapAndRefusesOneByteMore) {
    testing_support::TempDir dir;
    constexpr std::size_t kBlock = 64 * 1024;  // the reader's first request
    struct Case {
        std::size_t size, cap;
        ReadOutcome outcome;
    };
    // Each row is size, cap and expected outcome. The rows sit on both sides of the cap and of one
    // and several multiples of kBlock, so an off-by-one at a block edge shows as the wrong
    // outcome. A cap of 0 still reads an empty file but refuses a single byte.
    const Case cases[] = {
        {0, 0, ReadOutcome::kRead},
        {1, 0, ReadOutcome::kTooLarge},
        {0, 10, ReadOutcome::kRead},
        {10, 10, ReadOutcome::kRead},
        {11, 10, ReadOutcome::kTooLarge},
        {kBlock - 1, kBlock - 1, ReadOutcome::kRead},
        {kBlock, kBlock - 1, ReadOutcome::kTooLarge},
        {kBlock, kBlock, ReadOutcome::kRead},
        {kBlock + 1, kBlock, ReadOutcome::kTooLarge},
        {kBlock, kBlock + 1, ReadOutcome::kRead},
        {kBlock + 1, kBlock + 1, ReadOutcome::kRead},
        {kBlock + 2, kBlock + 1, ReadOutcome::kTooLarge},
        {5 * kBlock + 7, 5 * kBlock + 7, ReadOutcome::kRead},
        {5 * kBlock + 8, 5 * kBlock + 7, ReadOutcome::kTooLarge},
        {3 * kBlock, 64 * kBlock, ReadOutcome::kRead},
    };
    // Every case rewrites the same file name, so each read sees only that case's bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", cap " << c.cap);
        const std::string bytes = Pattern(c.size);
        const auto file = dir.Write(L"list.ini", bytes);
        const platform::WholeFile read = ReadWholeFile(file.wstring(), c.cap);
        EXPECT_EQ(read.outcome, c.outcome);
        if (c.outcome == ReadOutcome::kRead) {
            EXPECT_TRUE(read.read());
            // Compared with == rather than EXPECT_EQ, so that a failure prints only the count read
            // and not hundreds of kilobytes of pattern.
            EXPECT_TRUE(read.bytes == bytes) << "the bytes differ; " << read.bytes.size() << " read";
            EXPECT_EQ(read.error, static_cast<DWORD>(ERROR_SUCCESS));
        } else {
            EXPECT_FALSE(read.read());
            EXPECT_TRUE(read.bytes.empty());
            EXPECT_EQ(read.error, static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
        }
        // The reader has closed the file: nobody else holds it.
        const HANDLE exclusive =
            CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The open above has share mode 0, so it fails with a sharing violation while any other
        // handle is open. Its success therefore shows the handle was released on both the read
        // path and the refused path.
        EXPECT_NE(exclusive, INVALID_HANDLE_VALUE);
        if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
    }
}

// A missing file and a missing folder both count as missing but keep their distinct system codes.
// Anything that exists but cannot be read is unreadable.
TEST(PlatformReadWholeFile, MissingFilesAndFoldersAreMissingOtherFailuresUnreadable) {
    testing_support::TempDir dir;
    const platform::WholeFile noFile = ReadWholeFile((dir / L"run7.ini").wstring(), core::kMaxListFileBytes);
    EXPECT_EQ(noFile.outcome, ReadOutcome::kMissing);
    EXPECT_EQ(noFile.error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    const platform::WholeFile noFolder =
        ReadWholeFile((dir / L"ini\\run7.ini").wstring(), core::kMaxListFileBytes);
    EXPECT_EQ(noFolder.outcome, ReadOutcome::kMissing);
    EXPECT_EQ(noFolder.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // A folder now exists under the file's name, so the outcome cannot be kMissing. Only the
    // outcome is checked here, not the error code.
    CreateDirectoryW((dir / L"folder.ini").c_str(), nullptr);
    const platform::WholeFile folder = ReadWholeFile((dir / L"folder.ini").wstring(), core::kMaxListFileBytes);
    EXPECT_EQ(folder.outcome, ReadOutcome::kUnreadable) << "a folder is there, but is no file";

    // Held by a process that lets nobody read it: there, but unreadable, not missing.
    const auto locked = dir.Write(L"locked.ini", "1=a|||b||");
    // Write access with share mode 0 makes every other open of the file fail, including the
    // reader's read-only open.
    const HANDLE holder =
        CreateFileW(locked.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const platform::WholeFile refused = ReadWholeFile(locked.wstring(), core::kMaxListFileBytes);
    // Closed right after the read so that the last line can show the same file reads once it is
    // released. That proves the refusal came from the lock and not from the content.
    CloseHandle(holder);
    EXPECT_EQ(refused.outcome, ReadOutcome::kUnreadable);
    EXPECT_EQ(refused.error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadWholeFile(locked.wstring(), core::kMaxListFileBytes).bytes, "1=a|||b||") << "free again";
}

// The writer shares read, write and delete. The reader's open therefore succeeds only if its own
// share mode also allows the writer's existing write and delete access.
TEST(PlatformReadWholeFile, ReadsAFileAnotherProgramHoldsOpenForWritingAndRenaming) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"ItemList.ini", "2\r\nA|a.ico\r\nB|b.ico");
    // As the list editor holds a file it is about to replace.
    const HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const platform::WholeFile read = ReadWholeFile(file.wstring(), core::kMaxListFileBytes);
    CloseHandle(writer);
    // The error code is printed so that an unexpected sharing failure names its cause.
    ASSERT_EQ(read.outcome, ReadOutcome::kRead) << "error " << read.error;
    EXPECT_EQ(read.bytes, "2\r\nA|a.ico\r\nB|b.ico");
}

// MoveFileExW and DeleteFileW on an open file succeed only if every open handle shares delete
// access. This test therefore shows what OpenForReading shares and what it does not.
TEST(PlatformOpenForReading, AnOpenReaderDoesNotStopTheFileBeingRenamedOrDeleted) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"run1.ini", "old");
    const auto moved = dir / L"run1.ini.old";
    {
        const platform::UniqueFile reader = platform::OpenForReading(file.wstring());
        ASSERT_TRUE(reader);
        // The move happens while the reader's handle is still open; the handle closes only at the
        // end of this block.
        EXPECT_TRUE(MoveFileExW(file.c_str(), moved.c_str(), 0))
            << "the editor moves a file the shell is reading; error " << GetLastError();
    }
    EXPECT_EQ(dir.Read(L"run1.ini.old"), "old");
    {
        const platform::UniqueFile reader = platform::OpenForReading(moved.wstring());
        ASSERT_TRUE(reader);
        EXPECT_TRUE(DeleteFileW(moved.c_str())) << "error " << GetLastError();
    }
    // The delete was accepted while the handle was open; the file is gone once that handle closes
    // at the end of the block.
    EXPECT_FALSE(std::filesystem::exists(moved));
    // Reading only: a writer that shares no reading cannot open beside it.
    const auto other = dir.Write(L"run2.ini", "x");
    const platform::UniqueFile reader = platform::OpenForReading(other.wstring());
    ASSERT_TRUE(reader);
    const platform::UniqueFile writer(
        CreateFileW(other.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(writer) << "the reader's handle reads";
    // A missing path yields an empty UniqueFile rather than an exception.
    EXPECT_FALSE(platform::OpenForReading((dir / L"missing").wstring()));
}

// 300ull << 20 is 314,572,800 bytes, built by repeating one list line. The test expects this to be
// over core::kMaxListFileBytes.
TEST(PlatformReadWholeFile, AThreeHundredMegabyteFileIsTooLargeForAListFile) {
    testing_support::TempDir dir;
    const unsigned long long size = 300ull << 20;
    const auto file = dir.WriteLong(L"run1.ini", "1=记事本|||C:\\windows\\notepad.exe||\r\n", size);
    ASSERT_EQ(std::filesystem::file_size(file), size);
    // Allocations of more than a few blocks would fail here: the reader must know the
    // file is too large before it asks for room for it.
    platform::WholeFile read;
    {
        // 1 << 20 is 1,048,576 bytes, sixteen 64 KiB blocks. Inside this scope, larger requests
        // are meant to fail, so sizing a buffer to the whole file before comparing it with the cap
        // would end as a memory failure and not kTooLarge.
        const testing_support::FailAllocationsAbove fail(1 << 20);
        // The result is assigned inside the scope so that the guard is gone before gtest's checks
        // allocate.
        read = ReadWholeFile(file.wstring(), core::kMaxListFileBytes);
    }
    EXPECT_EQ(read.outcome, ReadOutcome::kTooLarge);
    EXPECT_EQ(read.error, static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(read.bytes.empty());
}

// 3u << 20 is 3,145,728 bytes. The last line shows this size is accepted under the cap, but it
// exceeds the 1 MiB limit set below. The reader's failure to get room must therefore come back as
// an outcome, since noexcept lets nothing escape.
TEST(PlatformReadWholeFile, NoMemoryForTheBytesMakesTheFileUnreadable) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"run1.ini", Pattern(3u << 20));
    platform::WholeFile read;
    {
        const testing_support::FailAllocationsAbove fail(1 << 20);
        read = ReadWholeFile(file.wstring(), core::kMaxListFileBytes);
    }
    EXPECT_EQ(read.outcome, ReadOutcome::kUnreadable);
    EXPECT_EQ(read.error, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_TRUE(read.bytes.empty());
    // Outside the guard, the same file reads in full, so the earlier failure came only from the
    // allocation limit.
    EXPECT_EQ(ReadWholeFile(file.wstring(), core::kMaxListFileBytes).bytes.size(), 3u << 20) << "with memory";
}

TEST(PlatformSystem, ModuleFolderIsTheFolderOfTheRunningProgram) {
    wchar_t path[MAX_PATH] = L"";
    // A null module gives the running executable's full path, the reference the folder is checked
    // against.
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    const std::wstring folder = platform::ModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), L'\\');
    const std::wstring full(path);
    // The full path must be the folder, one backslash, then a name with no further backslash.
    EXPECT_EQ(full.substr(0, folder.size() + 1), folder + L"\\");
    EXPECT_EQ(full.find(L'\\', folder.size() + 1), std::wstring::npos) << "the .exe lies directly in it";
    // Ties the result to this test binary's file name.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / L"platform_tests.exe"));
}

TEST(PlatformSystem, SystemErrorTextIsTheSystemsMessageWithoutItsLineBreak) {
    for (const DWORD code : {static_cast<DWORD>(ERROR_FILE_NOT_FOUND), static_cast<DWORD>(ERROR_ACCESS_DENIED),
                             static_cast<DWORD>(ERROR_SHARING_VIOLATION)}) {
        const std::wstring text = platform::SystemErrorText(code);
        EXPECT_FALSE(text.empty()) << code;
        // Stops before text.back() is called on an empty string; the EXPECT above only adds the
        // code to the report.
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), L'\n') << code;
        EXPECT_NE(text.back(), L'\r') << code;
        EXPECT_NE(text.back(), L' ') << code;
    }
    // Different codes must give different texts, so a single fixed string cannot pass.
    EXPECT_NE(platform::SystemErrorText(ERROR_FILE_NOT_FOUND), platform::SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(platform::SystemErrorText(0x2FFFFFF0u), L"") << "a code the system has no message for";
}

// The form that writes into a caller's buffer: the same text, a null after it, and
// nothing half-written when the text does not fit.
TEST(PlatformSystem, SystemErrorTextIntoABufferIsTheSameText) {
    wchar_t buffer[256];
    const std::wstring text = platform::SystemErrorText(ERROR_ACCESS_DENIED);
    const std::size_t length = platform::SystemErrorTextInto(ERROR_ACCESS_DENIED, buffer, std::size(buffer));
    // The returned count excludes the terminating null, which sits at buffer[length].
    EXPECT_EQ(std::wstring(buffer, length), text);
    EXPECT_EQ(buffer[length], L'\0');

    // Four characters are too few for the message. The 'x' fill shows the first character was
    // cleared to a null, with 0 returned.
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(platform::SystemErrorTextInto(ERROR_ACCESS_DENIED, small, std::size(small)), 0u) << text;
    EXPECT_EQ(small[0], L'\0');
    EXPECT_EQ(platform::SystemErrorTextInto(0x2FFFFFF0u, buffer, std::size(buffer)), 0u);
    // A zero capacity also returns 0.
    EXPECT_EQ(platform::SystemErrorTextInto(ERROR_ACCESS_DENIED, buffer, 0), 0u);
}

TEST(PlatformCodePage, AnsiAndExactConversionsOfTheGbkCodePage) {
    // Every expectation below depends on the ANSI code page being 936, so the test stops if it is
    // not.
    ASSERT_EQ(GetACP(), 936u);
    const std::string tools("\xB9\xA4\xBE\xDF", 4);  // 工具 in GBK
    EXPECT_EQ(platform::FromAnsi(tools), L"工具");
    EXPECT_EQ(platform::ToAnsi(L"工具"), tools);
    // ToAnsi substitutes for characters it cannot map, whereas the Exact forms below fail instead.
    EXPECT_EQ(platform::ToAnsi(L"Ωก"), "\xA6\xB8?") << "a character outside the code page becomes ?";
    EXPECT_EQ(platform::FromAnsi(""), L"");

    EXPECT_EQ(platform::DecodeExact(tools + "|a.ico"), L"工具|a.ico");
    EXPECT_EQ(platform::EncodeExact(L"工具|a.ico"), tools + "|a.ico");
    // An empty input gives an empty string that still tests true, so an empty result is told apart
    // from the failed result on the next line.
    EXPECT_EQ(platform::EncodeExact(L""), std::string());
    EXPECT_FALSE(platform::EncodeExact(L"😀")) << "no replacement character is ever written";
    EXPECT_FALSE(platform::DecodeExact("\x81")) << "a lead byte without its trail byte";

    // Checked byte for byte: six bytes for the two characters.
    EXPECT_EQ(platform::ToUtf8(L"工具"), "\xE5\xB7\xA5\xE5\x85\xB7");
    EXPECT_EQ(platform::ToUtf8(L""), "");
}

TEST(PlatformDroppedFiles, EveryPathComesWholeInOrderAndTheDropIsFreed) {
    // This path is 3 + 300 + 7 = 310 characters, above MAX_PATH's 260, so any fixed MAX_PATH
    // buffer would cut it short.
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\程序.exe";
    const struct {
        const char* name;
        std::vector<std::wstring> paths;
    } cases[] = {
        {"nothing", {}},
        {"a drive root", {L"C:\\"}},
        {"Chinese names in order", {L"C:\\工具\\记事本.lnk", L"D:\\b.exe", L"C:\\a.exe"}},
        {"a path longer than MAX_PATH", {deep}},
        {"network and quoted-looking", {L"\\\\host\\share\\x.exe", L"C:\\a b\\c d.exe"}},
    };
    for (const auto& c : cases) {
        // Each case builds a fresh drop; TakeDroppedFiles must return its paths in the order given
        // and free it.
        const HDROP drop = testing_support::MakeDrop(c.paths);
        ASSERT_NE(drop, nullptr) << c.name;
        EXPECT_EQ(platform::TakeDroppedFiles(drop), c.paths) << c.name;
        // DragFinish freed the memory: the handle is no longer a valid one.
        EXPECT_EQ(GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE)) << c.name;
    }
    // A null drop yields an empty list.
    EXPECT_TRUE(platform::TakeDroppedFiles(nullptr).empty());
}

}  // namespace
