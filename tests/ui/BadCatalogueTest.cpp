// Hostile list, icon and settings files: the real program must still show its main window,
// keep running, and leave every file it reads exactly as it was.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "ShellProcess.h"
#include "platform/CodePage.h"

namespace {

using ui::ShellProcess;
using ui::Stage;

using ui::kStartGuardMs;

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    // Each draw of the generator gives 32 bits, and only the low byte is kept. A fixed seed gives
    // the same bytes on every run, so a failing case can be repeated.
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A BMP header claiming width x height at 24 bits, followed by only a few pixels.
std::string BmpClaiming(std::int32_t width, std::int32_t height) {
    // The 54 header bytes are followed by 64 zero pixel bytes, 118 bytes in all. The header claims
    // far more than that. For 30000 x 30000 it claims 30000 * 30000 * 3 = 2,700,000,000 pixel
    // bytes.
    std::string bytes(54 + 64, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The product is taken in 64 bits so that it cannot overflow before it is narrowed to the
    // 32-bit header fields below.
    const std::uint64_t pixelBytes =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 3u;
    // These are the BMP file header fields: signature, file size and pixel offset 54. Then come
    // the 40-byte info header's fields: width, height, one plane, 24 bits per pixel and image
    // size.
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(54 + pixelBytes));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, static_cast<std::uint32_t>(pixelBytes));
    return bytes;
}

// An icon file whose one directory entry points at a huge bitmap.
std::string IcoClaimingHugeBitmap() {
    std::string dib = BmpClaiming(30000, 60000).substr(14);  // icon images omit the file header
    // There is a 6-byte icon directory and one 16-byte entry. The entry's byte count sits at
    // offset 14 and its image offset at offset 18. The image offset is 22, so the bitmap starts
    // right after the entry.
    std::string bytes(6 + 16, '\0');
    bytes[2] = 1;  // type: icon
    bytes[4] = 1;  // one image
    bytes[6] = 0;  // 0 means 256 wide
    bytes[7] = 0;
    // Planes is 1 and bit count is 24. Both are two-byte fields in the entry, and only their low
    // bytes are set.
    bytes[10] = 1;
    bytes[12] = 24;
    // The dib is the 118-byte bitmap less its 14-byte file header, which leaves 104 bytes.
    const auto size = static_cast<std::uint32_t>(dib.size());
    for (int i = 0; i < 4; ++i) {
        bytes[14 + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
        bytes[18 + static_cast<std::size_t>(i)] = static_cast<char>((22u >> (8 * i)) & 0xFF);
    }
    return bytes + dib;
}

// A sound two-category catalogue; each case then spoils one part of it.
void WriteSoundCatalogue(const Stage& stage) {
    // The catalogue has two categories, each with its own run file. Later cases change or remove
    // exactly these files and the icons named in them.
    stage.WriteAnsi(L"ini\\ItemList.ini", L"2\r\n工具|tools.ico\r\n系统|system.ico");
    stage.WriteAnsi(L"ini\\run1.ini",
                    L"1=记事本|notepad.ico||C:\\windows\\notepad.exe||打开记事本\r\n"
                    L"2=命令行|cmd.ico||C:\\windows\\system32\\cmd.exe|/k ver|");
    stage.WriteAnsi(L"ini\\run2.ini", L"1=计算器|calc.ico||C:\\windows\\system32\\calc.exe||");
    stage.WriteAnsi(L"ini\\main.ini", L"[qeshshell]\r\nstray=0\r\n");
}

// This queries the needed size first, then converts into a buffer of exactly that size. Code page
// 936 makes these the bytes that a GBK system stores.
std::string Gbk(const std::wstring& text) {
    const int size = WideCharToMultiByte(936, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(936, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

// The name becomes the test's parameter name, so each name must be unique and usable in a test
// name. The spoil step runs on a stage that already holds the sound catalogue.
struct HostileCase {
    const char* name;
    std::function<void(const Stage&)> spoil;
};

// A file that is already gone is not an error here: remove just reports false.
void Remove(const Stage& stage, const wchar_t* relative) {
    std::filesystem::remove(stage.path() / relative);
}

// The list is built once, on first use. Tests refer to cases by index, so order matters only for
// that index, and a new entry adds a new test.
const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        {"EmptyItemList", [](const Stage& s) { s.WriteBytes(L"ini\\ItemList.ini", ""); }},
        {"MissingItemList", [](const Stage& s) { Remove(s, L"ini\\ItemList.ini"); }},
        {"MissingEverything",
         [](const Stage& s) {
             // The files are removed but the ini folder stays, so Snapshot can still walk it.
             for (const wchar_t* f :
                  {L"ini\\ItemList.ini", L"ini\\run1.ini", L"ini\\run2.ini", L"ini\\main.ini"})
                 Remove(s, f);
         }},
        {"CountOfLetters",
         [](const Stage& s) { s.WriteBytes(L"ini\\ItemList.ini", "abc\r\nA|tools.ico\r\n"); }},
        {"CountNegative",
         [](const Stage& s) { s.WriteBytes(L"ini\\ItemList.ini", "-5\r\nA|tools.ico\r\n"); }},
        {"CountIntMax",
         [](const Stage& s) { s.WriteBytes(L"ini\\ItemList.ini", "2147483647\r\nA|tools.ico\r\n"); }},
        {"CountBeyondInt",
         [](const Stage& s) { s.WriteBytes(L"ini\\ItemList.ini", "99999999999\r\nA|x.ico"); }},
        {"CountWithoutLines", [](const Stage& s) { s.WriteBytes(L"ini\\ItemList.ini", "7"); }},
        {"BinaryItemList", [](const Stage& s) { s.WriteBytes(L"ini\\ItemList.ini", RandomBytes(4096, 1)); }},
        {"BinaryRunFile", [](const Stage& s) { s.WriteBytes(L"ini\\run1.ini", RandomBytes(65536, 2)); }},
        {"TwentyMegabyteRunFile",
         [](const Stage& s) {
             // Every line gets an increasing number in front, so every key in the file differs.
             std::string line =
                 Gbk(L"=条目|cmd.ico||C:\\windows\\system32\\cmd.exe|/c echo 一二三|说明文字\r\n");
             std::string text;
             // 20u << 20 is 20,971,520 bytes. The loop stops after the first line that passes that
             // size, so the file ends slightly above 20 MiB and on a whole line.
             text.reserve(20u << 20);
             for (int i = 1; text.size() < (20u << 20); ++i) text += std::to_string(i) + line;
             s.WriteBytes(L"ini\\run1.ini", text);
         }},
        {"OneMegabyteLine",
         [](const Stage& s) {
             // 1u << 20 puts 1,048,576 'A's into a single entry's caption. ItemList.ini then gets
             // two captions of the same length, and the second one has no line end.
             s.WriteBytes(L"ini\\run1.ini", "1=" + std::string(1u << 20, 'A') + "|cmd.ico||c:\\a.exe||\r\n");
             s.WriteBytes(L"ini\\ItemList.ini", "2\r\n" + std::string(1u << 20, 'B') + "|tools.ico\r\nC|" +
                                                    std::string(1u << 20, 'C'));
         }},
        {"LinesWithoutEquals",
         [](const Stage& s) {
             s.WriteBytes(L"ini\\run1.ini", "no equals here\r\n1 notepad|x|y\r\n\r\n|||||\r\n");
         }},
        {"LinesOfOnlyEquals",
         [](const Stage& s) { s.WriteBytes(L"ini\\run1.ini", "=\r\n=\r\n==\r\n1=\r\n2==\r\n"); }},
        {"SeparatorsOnly",
         [](const Stage& s) {
             // The second category's line is a lone separator, with no caption and no icon.
             s.WriteBytes(L"ini\\ItemList.ini", "2\r\n|||||||\r\n|");
             // The run file uses keys 0, -1, 24 and 25, along with an entry that is all
             // separators.
             s.WriteBytes(L"ini\\run1.ini", "1=|||||||||||\r\n24=|\r\n25=x|y|z\r\n0=a\r\n-1=b\r\n");
         }},
        {"InvalidGbkSequences",
         [](const Stage& s) {
             // Lead bytes without trail bytes, a lone 0x80 and 0xFF, a lead byte at the very end.
             s.WriteBytes(L"ini\\ItemList.ini", "2\r\n\x81|\xFE\x20.ico\r\n\x80\xFF\x81\x7F|tools.ico\x81");
             // A CR LF sits inside a lead byte's pair here, so the line break itself is part of a
             // broken sequence.
             s.WriteBytes(L"ini\\run1.ini", "1=\x81\x0D\x0A\xFE|\xFF\xFF||c:\\\x81.exe|\x80|\x81");
         }},
        {"MissingIcons",
         [](const Stage& s) {
             // The ItemList and run files still name these icons, so the program finds the names
             // but not the files.
             for (const wchar_t* f : {L"icon\\tools.ico", L"icon\\notepad.ico", L"icon\\cmd.ico"})
                 Remove(s, f);
         }},
        {"EmptyIcons",
         [](const Stage& s) {
             for (const wchar_t* f : {L"icon\\tools.ico", L"icon\\notepad.ico"}) s.WriteBytes(f, "");
         }},
        {"TruncatedIcons",
         [](const Stage& s) {
             for (const wchar_t* f : {L"icon\\tools.ico", L"icon\\notepad.ico", L"icon\\cmd.ico"}) {
                 // Integer division keeps the first third of each real icon. An empty icon stays
                 // empty.
                 const std::string bytes = s.ReadBytes(f);
                 s.WriteBytes(f, bytes.substr(0, bytes.size() / 3));
             }
             // Only 7 bytes of system.ico remain. That is less than even the 6-byte directory plus
             // one full entry.
             s.WriteBytes(L"icon\\system.ico", s.ReadBytes(L"icon\\system.ico").substr(0, 7));
         }},
        {"RandomByteIcons",
         [](const Stage& s) {
             // The size of 766 bytes and the other sizes only decide how many random bytes follow.
             // The seeds differ, so no two files match.
             s.WriteBytes(L"icon\\tools.ico", RandomBytes(766, 3));
             s.WriteBytes(L"icon\\notepad.ico", RandomBytes(4000, 4));
             // Random bytes behind real signatures.
             s.WriteBytes(L"icon\\cmd.ico", std::string("\x89PNG\r\n\x1a\n", 8) + RandomBytes(900, 5));
             s.WriteBytes(L"icon\\system.ico", std::string("GIF89a", 6) + RandomBytes(900, 6));
             s.WriteBytes(L"icon\\calc.ico", std::string("\xFF\xD8\xFF\xE0", 4) + RandomBytes(900, 7));
         }},
        {"IconsOfHugeDimensions",
         [](const Stage& s) {
             s.WriteBytes(L"icon\\tools.ico", BmpClaiming(30000, 30000));
             // The value is written as -2147483647 - 1 because the literal 2147483648 does not fit
             // in int. This gives INT_MIN as an int for both width and height.
             s.WriteBytes(L"icon\\notepad.ico", BmpClaiming(-2147483647 - 1, -2147483647 - 1));
             s.WriteBytes(L"icon\\cmd.ico", IcoClaimingHugeBitmap());
         }},
        {"IconPathsThatLeaveTheFolder",
         [](const Stage& s) {
             // The icon names point outside the icon folder. One climbs out with "..", and one is
             // an absolute path to an executable.
             s.WriteBytes(L"ini\\ItemList.ini",
                          "2\r\nA|..\\..\\..\\..\\windows\\win.ini\r\nB|C:\\windows\\system32\\notepad.exe");
             // The run file's icon names are another ini file, a device path, a device name, and a
             // name of over 400 characters.
             s.WriteBytes(L"ini\\run1.ini",
                          "1=A|..\\ini\\main.ini||c:\\a.exe||\r\n2=B|\\\\?\\nul||c:\\b.exe||\r\n"
                          "3=C|con||c:\\c.exe||\r\n4=D|" +
                              std::string(400, 'x') + ".ico||c:\\d.exe||");
         }},
        {"TextOutsideTheCodePage",
         [](const Stage& s) {
             // UTF-8 bytes and '?' replacements are what such text becomes on a GBK system.
             const std::wstring foreign = L"Ελληνικά Ōsaka 한국어 😀";
             // Each foreign line appears twice, once as UTF-8 bytes and once as GBK bytes, so both
             // decodings the program could meet are covered.
             s.WriteBytes(L"ini\\ItemList.ini", "2\r\n" + Utf8(foreign) + "|" + Utf8(foreign) + ".ico\r\n" +
                                                    Gbk(foreign) + "|tools.ico");
             s.WriteBytes(L"ini\\run1.ini", "1=" + Utf8(foreign) + "|" + Utf8(L"é.ico") + "||C:\\" +
                                                Utf8(foreign) + "\\a.exe|" + Utf8(foreign) +
                                                "|\r\n2=" + Gbk(foreign) + "|?.ico||C:\\?\\*.exe|?|?");
         }},
        {"SettingsOfLetters",
         [](const Stage& s) {
             // Every known key gets text that is not a number.
             s.WriteBytes(
                 L"ini\\main.ini",
                 "[qeshshell]\r\nstray=abc\r\ndtool=x\r\nRfrom=?\r\nssyq=zz\r\nskin=skin\r\nlbcps=-\r\n");
         }},
        {"SettingsOutOfRange",
         [](const Stage& s) {
             // The values are at or beyond the int range, negative, and 20 digits long.
             s.WriteBytes(
                 L"ini\\main.ini",
                 "[qeshshell]\r\nstray=-1\r\ndtool=99999999999\r\nRfrom=-2147483648\r\nssyq=2147483647\r\n"
                 "skin=-99999\r\nlbcps=99999999999999999999\r\n");
         }},
        {"SettingsOfBinary",
         [](const Stage& s) {
             // The ssyq value is 70,000 digits long.
             s.WriteBytes(L"ini\\main.ini", "[qeshshell]\r\nstray=\x81\xFF\r\ndtool=" + RandomBytes(200, 8) +
                                                "\r\nskin=\x80\r\nssyq=" + std::string(70000, '9') + "\r\n");
         }},
        {"SettingsWithoutSection",
         [](const Stage& s) {
             // Keys appear before any section and under another section, but never under
             // [qeshshell].
             s.WriteBytes(L"ini\\main.ini", "stray=0\r\nskin=3\r\n[other]\r\nskin=4\r\n");
         }},
        {"BinarySettings", [](const Stage& s) { s.WriteBytes(L"ini\\main.ini", RandomBytes(8192, 9)); }},
    };
    return cases;
}

// Every file under ini\ and icon\, by relative path.
std::map<std::wstring, std::string> Snapshot(const Stage& stage) {
    // Both folders must exist, or the directory iterator throws. Keys are paths such as
    // ini\run1.ini relative to the stage, so before and after can be matched file by file.
    std::map<std::wstring, std::string> files;
    for (const wchar_t* folder : {L"ini", L"icon"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(stage.path() / folder))
            if (entry.is_regular_file()) {
                const std::wstring relative = entry.path().lexically_relative(stage.path()).wstring();
                files[relative] = stage.ReadBytes(relative);
            }
    return files;
}

// The parameter is an index into Cases(), not the case itself, so parameters stay plain numbers.
class BadCatalogue : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BadCatalogue, ShowsTheMainWindowKeepsRunningAndChangesNoFile) {
    const HostileCase& hostile = Cases()[GetParam()];
    // Each case gets a fresh stage. The snapshot is taken after spoiling and before the start, so
    // only the program's own effects can differ.
    Stage stage;
    WriteSoundCatalogue(stage);
    hostile.spoil(stage);
    const auto before = Snapshot(stage);

    ShellProcess shell;
    // An ASSERT ends the test here, because nothing after it means anything without a started
    // shell.
    ASSERT_TRUE(shell.Start(stage));
    HWND main = shell.WaitForMainWindow(kStartGuardMs);
    ASSERT_NE(main, nullptr) << "no main window for " << hostile.name
                             << "; still running: " << shell.Running();
    // Judged once the window and every control in it (the bar's clock line included)
    // have painted what the hostile files gave them.
    EXPECT_TRUE(testing_support::WaitForPaint(main, kStartGuardMs)) << "the window paints: " << hostile.name;
    EXPECT_TRUE(shell.Running()) << hostile.name;
    EXPECT_TRUE(IsWindow(main) && IsWindowVisible(main)) << hostile.name;
    // With SMTO_ABORTIFHUNG the call returns 0 if the window's thread is hung or does not answer
    // within 10 seconds. A nonzero result means the message loop handled WM_NULL.
    EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr), 0)
        << "the window answers messages: " << hostile.name;
    // The shell is killed before the second snapshot, so it cannot write while the files are
    // compared.
    shell.Kill();

    const auto after = Snapshot(stage);
    // This reports three ways a file can differ: removed, changed or newly created. A removed file
    // stops the test at the first one found.
    for (const auto& [file, bytes] : before) {
        const auto found = after.find(file);
        ASSERT_NE(found, after.end()) << "removed: " << platform::ToAnsi(file);
        EXPECT_TRUE(found->second == bytes) << "changed: " << platform::ToAnsi(file);
    }
    for (const auto& [file, bytes] : after)
        EXPECT_TRUE(before.count(file)) << "created: " << platform::ToAnsi(file) << " for " << hostile.name;
}

// The range is half-open, so there is one test per case with indexes 0 to size minus 1. Each test
// is named after its case instead of its number.
INSTANTIATE_TEST_SUITE_P(Hostile, BadCatalogue, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             return std::string(Cases()[param.param].name);
                         });

// Makes a file `size` bytes long: the head, then zeros that are never written (sparse where
// the file system allows), so hundreds of megabytes take no time or disk.
void WriteLong(const Stage& stage, const std::wstring& relative, const std::string& head, unsigned long long size) {
    // Only the head is written. The handle below reopens the same file with no sharing, so nothing
    // else can touch it while its end moves.
    stage.WriteBytes(relative, head);
    const HANDLE file = CreateFileW((stage.path() / relative).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile only runs if the seek succeeded. It moves the end to the pointer, which grows
    // the file to exactly size bytes.
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
}

// The most memory the process ever had committed; 0 when the system does not tell.
SIZE_T PeakCommit(DWORD processId) {
    // If the process cannot be opened, for example because it has already exited, the result is 0.
    // The caller treats 0 as "not told".
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return 0;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    const BOOL got = GetProcessMemoryInfo(process, &counters, sizeof(counters));
    CloseHandle(process);
    // PeakPagefileUsage is the peak commit charge. The handle is closed before this either way.
    return got ? counters.PeakPagefileUsage : 0;
}

// A run file of 300 MB whose first line is a sound entry: once as a short file, the entry
// shows; as 300 MB (more than the 32-bit program can hold), the file counts as missing,
// the program starts and keeps running, never holds the file in memory, and leaves it as
// it was.
TEST(HugeListFile, AThreeHundredMegabyteRunFileCountsAsMissing) {
    const std::string entry = Gbk(L"1=记事本|notepad.ico||C:\\windows\\notepad.exe||打开记事本\r\n");
    // 300ull << 20 is 314,572,800 bytes.
    const unsigned long long size = 300ull << 20;
    Stage stage;
    WriteSoundCatalogue(stage);
    stage.WriteBytes(L"ini\\run1.ini", entry);
    {
        ShellProcess shell;
        ASSERT_TRUE(shell.Start(stage));
        HWND main = shell.WaitForMainWindow(kStartGuardMs);
        ASSERT_NE(main, nullptr);
        EXPECT_NE(ui::FindDescendant(main, L"Button", L"记事本"), nullptr) << "the short file's entry shows";
        shell.Kill();
    }

    // The first bytes stay exactly the entry written above, and the rest is zeros.
    WriteLong(stage, L"ini\\run1.ini", entry, size);
    // This checks that the file really grew, so the run does not go on with a short file.
    ASSERT_EQ(std::filesystem::file_size(stage.path() / L"ini\\run1.ini"), size);
    ShellProcess shell;
    // The time runs from Start to the main window and is only printed, never compared.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(shell.Start(stage));
    HWND main = shell.WaitForMainWindow(kStartGuardMs);
    ASSERT_NE(main, nullptr) << "no main window; still running: " << shell.Running();
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_TRUE(testing_support::WaitForPaint(main, kStartGuardMs)) << "the window paints";
    EXPECT_TRUE(shell.Running());
    EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr), 0);
    EXPECT_EQ(ui::FindDescendant(main, L"Button", L"记事本"), nullptr) << "the 300 MB file counts as missing";
    // This caption is expected whatever run1.ini holds, so its presence shows the window built the
    // rest of its contents.
    EXPECT_NE(ui::FindDescendant(main, L"Button", L"快速切换"), nullptr) << "the rest of the window is there";
    // The count is read while the process still runs, before Kill.
    const SIZE_T peak = PeakCommit(shell.Id());
    std::printf("300 MB run file: main window after %lld ms; peak commit %llu KiB\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(shown - started).count()),
                static_cast<unsigned long long>(peak / 1024));
    // Reading the file alone would commit 300 MB, and its text 600 MB more.
    ASSERT_NE(peak, 0u) << "the system did not tell the shell's peak commit";
    // 200 << 20 is 209,715,200 bytes, less than the 314,572,800-byte file. A program that loaded
    // the file whole could not stay under it.
    EXPECT_LT(peak, SIZE_T{200} << 20);
    shell.Kill();

    EXPECT_EQ(std::filesystem::file_size(stage.path() / L"ini\\run1.ini"), size) << "the file is left as it was";
    // Only the head is read back. The size check above already covers the zeros after it.
    std::ifstream in(stage.path() / L"ini\\run1.ini", std::ios::binary);
    std::string start(entry.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, entry);
}

}  // namespace
