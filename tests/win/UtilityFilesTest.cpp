// qeshapi's file and system members on real files and folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/CodePage.h"
#include "sysapi/qeshapi.h"

namespace {

namespace fs = std::filesystem;

// Returns the raw attribute bits, or INVALID_FILE_ATTRIBUTES when the path cannot be read, so the
// exact comparisons below also fail for a file that has gone.
DWORD Attributes(const fs::path& path) {
    return GetFileAttributesW(path.c_str());
}

// Wine keeps the archive attribute on every regular file; Windows lets it be cleared.
bool ArchiveSticks(const fs::path& file) {
    // Side effect: the file is left with only the normal attribute, or with archive where it
    // sticks, so callers probe before applying their own attributes.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    return (GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_ARCHIVE) != 0;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // check a missing path would count as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t old[32767];
        // 32767 characters is the largest value an environment variable can hold, so the buffer
        // always fits the old value.
        const DWORD length = GetEnvironmentVariableW(name, old, 32767);
        // A return of 0 means either an empty value or no variable; the last error tells them
        // apart, so an existing empty variable is put back as empty instead of being deleted.
        had_ = length > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
        old_.assign(old, length);
        SetEnvironmentVariableW(name, value);
    }
    // Passing nullptr deletes the variable, which restores the state where it was not set before.
    ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::wstring name_, old_;
    bool had_ = false;
};

TEST(UtilityFiles, SysPathGivesTheSystemFolders) {
    // As expected here: numbers 0 and 1 give existing folders without a final backslash, 2 the
    // temporary folder with one, 3 and 18 further folders, 8 the PROGRAMFILES value, and other
    // numbers an empty string.
    qeshapi api;
    for (int number : {0, 1}) {
        const std::wstring path = api.SysPath(number);
        EXPECT_TRUE(IsFolder(path)) << number << ": " << path;
        EXPECT_NE(path.back(), L'\\') << number;
    }
    const std::wstring temp = api.SysPath(2);
    EXPECT_TRUE(IsFolder(temp)) << temp;
    EXPECT_EQ(temp.back(), L'\\');
    EXPECT_TRUE(IsFolder(api.SysPath(3))) << "desktop";
    EXPECT_TRUE(IsFolder(api.SysPath(18))) << "application data";
    EXPECT_EQ(api.SysPath(8), api.PcInf(L"PROGRAMFILES"));
    // Rules out both sides being empty, which would let the equality above pass on its own.
    EXPECT_FALSE(api.SysPath(8).empty());
    // Negative and large numbers, and 20, give an empty string rather than throwing.
    for (int number : {20, -1, 100}) EXPECT_EQ(api.SysPath(number), L"") << number;
}

TEST(UtilityFiles, SysPathReturnsALongTemporaryFolderWhole) {
    // The temporary folder comes from TMP, so a long value shows whether the path is cut.
    const std::wstring longPath = L"C:\\" + std::wstring(120, L'长') + L"\\";
    // The value is 124 characters: 3 for the drive, 120 non-ASCII characters and the final
    // backslash; the folder need not exist, as only the returned text is compared.
    ScopedVariable tmp(L"TMP", longPath.c_str());
    qeshapi api;
    EXPECT_EQ(api.SysPath(2), longPath);
}

TEST(UtilityFiles, PcInfReadsTheEnvironment) {
    qeshapi api;
    {
        // The inner scope restores or deletes the variable before the long-value loop and the
        // unset check further down.
        ScopedVariable variable(L"QESH_TEST_VALUE", L"测试值");
        EXPECT_EQ(api.PcInf(L"QESH_TEST_VALUE"), L"测试值");
        // Looked up in lower case, the name still matches, because environment names ignore case.
        EXPECT_EQ(api.PcInf(L"qesh_test_value"), L"测试值") << "names ignore case";
    }
    // Values of 5000 and 3000 characters, far past MAX_PATH, so the result must be read at its
    // full length; the second is all non-ASCII.
    for (const std::wstring& value : {std::wstring(5000, L'v'), std::wstring(3000, L'长')}) {
        ScopedVariable variable(L"QESH_TEST_VALUE", value.c_str());
        EXPECT_EQ(api.PcInf(L"QESH_TEST_VALUE"), value) << "returned whole";
    }
    EXPECT_EQ(api.PcInf(L"QESH_TEST_VALUE"), L"") << "not set";
    EXPECT_EQ(api.PcInf(L""), L"");
}

TEST(UtilityFiles, GetfileataTestsOneAttributeByNumber) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"属性.txt", "x");
    qeshapi api;
    struct Case {
        DWORD set;
        std::int32_t number;
        bool expected;
    };
    // Read off the rows: 0 tests read-only, 1 hidden, 2 system, 3 archive, and 4 or -1 give false
    // whatever is set; no row expects false for number 3, so the table holds whether or not
    // archive sticks.
    const Case cases[] = {
        {FILE_ATTRIBUTE_ARCHIVE, 3, true},
        {FILE_ATTRIBUTE_ARCHIVE, 2, false},
        {FILE_ATTRIBUTE_ARCHIVE, 4, false},
        {FILE_ATTRIBUTE_ARCHIVE, 0, false},
        {FILE_ATTRIBUTE_ARCHIVE, 1, false},
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0, true},
        {FILE_ATTRIBUTE_HIDDEN, 1, true},
        {FILE_ATTRIBUTE_HIDDEN, 2, false},
        {FILE_ATTRIBUTE_SYSTEM, 2, true},
        {FILE_ATTRIBUTE_SYSTEM, 1, false},
        {FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, -1, false},
    };
    for (const Case& c : cases) {
        // ASSERT stops the test if the attributes cannot be written, instead of checking
        // getfileata against stale bits.
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), c.set));
        EXPECT_EQ(api.getfileata(c.number, file.wstring()), c.expected) << c.set << " #" << c.number;
    }
    // Clears read-only, hidden and system so the file can be deleted with its folder.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(UtilityFiles, GetfileatsListsReadOnlyHiddenArchiveSystem) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"flags.txt", "x");
    qeshapi api;
    struct Case {
        DWORD set;
        const wchar_t* expected;
    };
    // The third flag is the archive flag; under Wine it is 1 on every file.
    const Case cases[] = {
        {FILE_ATTRIBUTE_NORMAL, L"0,0,0,0"},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, L"0,1,0,1"},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, L"1,0,1,0"},
        {FILE_ATTRIBUTE_ARCHIVE, L"0,0,1,0"},
        {FILE_ATTRIBUTE_SYSTEM, L"0,0,0,1"},
        {FILE_ATTRIBUTE_READONLY, L"1,0,0,0"},
    };
    // Probed once, before the loop; the probe resets the file, which the first SetFileAttributesW
    // in the loop overwrites anyway.
    const bool archiveSticks = ArchiveSticks(file);
    for (const Case& c : cases) {
        std::wstring expected = c.expected;
        // Index 4 is the third flag in the order read-only, hidden, archive, system; for example
        // FILE_ATTRIBUTE_READONLY then expects 1,0,1,0 instead of 1,0,0,0.
        if (archiveSticks)
            expected[4] = L'1';
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), c.set));
        EXPECT_EQ(api.getfileats(file.wstring()), expected) << c.set;
    }
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(UtilityFiles, PutfileatsAndPutfileataSetExactlyTheGivenAttributes) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"设置.txt", "x");
    // The bit that remains after any write where archive sticks, and 0 otherwise.
    const DWORD archive = ArchiveSticks(file) ? FILE_ATTRIBUTE_ARCHIVE : 0;
    // With no bits set Windows reports FILE_ATTRIBUTE_NORMAL alone; where archive sticks it
    // reports archive instead.
    const DWORD normal = archive ? archive : FILE_ATTRIBUTE_NORMAL;
    qeshapi api;
    // putfileats takes the attribute bits directly: hidden plus read-only must come back exactly,
    // apart from a sticking archive.
    api.putfileats(file.wstring(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Attributes(file), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | archive);
    api.putfileats(file.wstring(), 0);
    EXPECT_EQ(Attributes(file), normal);
    // putfileata reads a decimal number: 6 is 2 (hidden) plus 4 (system).
    api.putfileata(file.wstring(), L"6");
    EXPECT_EQ(Attributes(file), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | archive);
    // 33 is 1 (read-only) plus 32 (archive), with surrounding spaces accepted; archive is set
    // here, so no adjustment is needed.
    api.putfileata(file.wstring(), L" 33 ");
    EXPECT_EQ(Attributes(file), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    api.putfileata(file.wstring(), L"+4");
    EXPECT_EQ(Attributes(file), FILE_ATTRIBUTE_SYSTEM | archive);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(UtilityFiles, PutfileataRejectsATextThatIsNotANumberAndChangesNothing) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"keep.txt", "x");
    // A starting value other than the default, so any write, even of 0, would show as a change.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const DWORD before = Attributes(file);
    qeshapi api;
    // Empty, blank, letters, trailing junk, hex, a lone sign, a value beyond 32 bits and a decimal
    // fraction; each must throw before touching the file.
    for (const wchar_t* text : {L"", L"  ", L"abc", L"1x", L"0x20", L"-", L"99999999999", L"3.5"}) {
        EXPECT_THROW(api.putfileata(file.wstring(), text), std::invalid_argument) << text;
        EXPECT_EQ(Attributes(file), before) << text;
    }
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(UtilityFiles, AttributeMembersThrowForAMissingPath) {
    testing_support::TempDir dir;
    const std::wstring missing = (dir / L"missing.txt").wstring();
    qeshapi api;
    // Passes when the call throws SystemError with ERROR_FILE_NOT_FOUND and the file name in its
    // message; any other exception escapes the lambda and gtest reports it as a failure.
    const auto expectFileNotFound = [&](auto call, const char* name) {
        try {
            call();
            ADD_FAILURE() << name << " did not throw";
        } catch (const sysapi::SystemError& error) {
            EXPECT_EQ(error.code(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << name;
            EXPECT_NE(std::string(error.what()).find("missing.txt"), std::string::npos) << error.what();
        }
    };
    expectFileNotFound([&] { api.getfileata(0, missing); }, "getfileata");
    expectFileNotFound([&] { api.getfileats(missing); }, "getfileats");
    expectFileNotFound([&] { api.putfileats(missing, 0); }, "putfileats");
    expectFileNotFound([&] { api.putfileata(missing, L"1"); }, "putfileata");
    EXPECT_FALSE(fs::exists(missing));
}

TEST(UtilityFiles, CompFileComparesLengthAndEveryByte) {
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        std::string first, second;
        bool same;
    };
    // Sizes of 10,000 and 20,001 bytes with a difference at the first or last byte, so a match
    // requires every byte compared, not just a prefix.
    const std::string block(10000, 'a');
    const std::string longer(20001, 'b');
    const Case cases[] = {
        {"two empty files", "", "", true},
        {"equal short files", "abc", "abc", true},
        {"10,000 bytes, last differs", block, block.substr(0, 9999) + "z", false},
        {"20,001 bytes, last differs", longer, longer.substr(0, 20000) + "z", false},
        {"20,001 bytes, first differs", longer, "z" + longer.substr(1), false},
        {"20,001 equal bytes", longer, longer, true},
        {"10,000 equal bytes", block, block, true},
        {"different lengths", block, block + "a", false},
        {"empty and one byte", "", "a", false},
    };
    qeshapi api;
    for (const Case& c : cases) {
        // Same names on every row: the files are rewritten, then deleted at the end of the
        // iteration.
        const auto one = dir.Write(L"one.bin", c.first);
        const auto two = dir.Write(L"two.bin", c.second);
        EXPECT_EQ(api.CompFile(one.wstring(), two.wstring()), c.same) << c.name;
        // A repeat call must give the same answer, so the first call left no state behind.
        EXPECT_EQ(api.CompFile(one.wstring(), two.wstring()), c.same) << c.name << ", second call";
        // Both files are closed: nobody holds them, so they open exclusively and delete.
        for (const auto& file : {one, two}) {
            // Share mode 0 succeeds only if no other handle is open on the file, so this shows
            // CompFile closed both.
            const HANDLE exclusive =
                CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << c.name;
            if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
        }
        EXPECT_TRUE(DeleteFileW(one.c_str())) << c.name;
        EXPECT_TRUE(DeleteFileW(two.c_str())) << c.name;
    }
}

TEST(UtilityFiles, CompFileThrowsForAMissingFileAndCreatesNothing) {
    testing_support::TempDir dir;
    const auto present = dir.Write(L"present.bin", "abc");
    const std::wstring missing = (dir / L"缺少.bin").wstring();
    qeshapi api;
    // Both orders, so the missing file is met both before and after the present one; the exclusive
    // open afterwards checks the present file is not left open either way.
    for (bool missingFirst : {true, false}) {
        try {
            missingFirst ? api.CompFile(missing, present.wstring())
                         : api.CompFile(present.wstring(), missing);
            ADD_FAILURE() << "no exception";
        } catch (const sysapi::SystemError& error) {
            EXPECT_EQ(error.code(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        }
        EXPECT_FALSE(fs::exists(missing)) << missingFirst;
    }
    const HANDLE exclusive =
        CreateFileW(present.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << "closed after the failure too";
    if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
    EXPECT_TRUE(DeleteFileW(present.c_str())) << "closed after the failure too";
}

TEST(UtilityFiles, NewPathCreatesEveryMissingFolder) {
    testing_support::TempDir dir;
    qeshapi api;
    const std::wstring base = dir.path().wstring();
    api.NewPath(base + L"\\一\\二\\三");
    EXPECT_TRUE(IsFolder(base + L"\\一\\二\\三"));
    // The final backslash must not create anything inside c, as the count below checks.
    api.NewPath(base + L"\\a\\b\\c\\");
    EXPECT_TRUE(IsFolder(base + L"\\a\\b\\c"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / L"a\\b\\c"), fs::directory_iterator()), 0)
        << "the final backslash makes no extra folder";

    // Existing folders keep what they hold.
    dir.Write(L"a\\b\\keep.txt", "kept");
    // Calling again on existing folders, with and without the final backslash, must not fail or
    // empty them.
    api.NewPath(base + L"\\a\\b");
    api.NewPath(base + L"\\a\\b\\");
    EXPECT_EQ(dir.Read(L"a\\b\\keep.txt"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / L"a\\b"), fs::directory_iterator()), 2);
}

// The desktop's icon view, as the shell nests it: Progman > SHELLDLL_DefView > SysListView32.
struct FakeDesktop {
    // Records every WM_KEYDOWN that reaches the innermost list view, so the test can see what
    // ReDesktop sent.
    static LRESULT CALLBACK IconsProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_KEYDOWN)
            keys.push_back({wp, lp});
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    // Static because the window procedure gets no object pointer; the constructor clears it for
    // each desktop.
    static inline std::vector<std::pair<WPARAM, LPARAM>> keys;

    explicit FakeDesktop(bool withView) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        // Registering a class that already exists fails and keeps the first registration, so
        // building the desktop twice in one process still works.
        for (const wchar_t* name : {L"Progman", L"SHELLDLL_DefView", L"SysListView32"}) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = std::wstring(name) == L"SysListView32" ? IconsProc : DefWindowProcW;
            wc.hInstance = instance;
            wc.lpszClassName = name;
            RegisterClassW(&wc);
        }
        // A top-level window of class Progman, the class the skip check in the test looks for.
        program = CreateWindowExW(0, L"Progman", L"Program Manager", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  instance, nullptr);
        // withView false puts the list view straight under Progman, to check that the
        // SHELLDLL_DefView level is required.
        const HWND parent = withView ? CreateWindowExW(0, L"SHELLDLL_DefView", L"", WS_CHILD, 0, 0, 10, 10,
                                                       program, nullptr, instance, nullptr)
                                     : program;
        CreateWindowExW(0, L"SysListView32", L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, instance, nullptr);
        keys.clear();
    }
    ~FakeDesktop() { DestroyWindow(program); }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    HWND program = nullptr;
};

// Drains this thread's queue so posted messages reach the window procedures before the checks.
void DispatchWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST(UtilityFiles, ReDesktopPostsF5ToTheDesktopIconView) {
    // Skipped where a real desktop exists, since ReDesktop could then reach it instead of the fake
    // one.
    if (FindWindowW(L"Progman", nullptr))
        GTEST_SKIP() << "a desktop shell is running";
    qeshapi api;
    {
        FakeDesktop desktop(true);
        api.ReDesktop();
        DispatchWaiting();
        ASSERT_EQ(FakeDesktop::keys.size(), 1u);
        EXPECT_EQ(FakeDesktop::keys[0].first, static_cast<WPARAM>(VK_F5));
        EXPECT_EQ(FakeDesktop::keys[0].second, static_cast<LPARAM>(0x003F0001));
    }
    {
        FakeDesktop desktop(false);  // the list view is not inside a SHELLDLL_DefView
        api.ReDesktop();
        DispatchWaiting();
        EXPECT_TRUE(FakeDesktop::keys.empty());
    }
    api.ReDesktop();  // no desktop at all: nothing happens
}

// The visible top-level windows of this process: a box that reports something is one.
std::vector<HWND> VisibleWindowsOfThisProcess() {
    std::vector<HWND> windows;
    // The captureless lambda converts to the callback; the LPARAM carries the vector's address,
    // and returning TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND window, LPARAM out) -> BOOL {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == GetCurrentProcessId() && IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(out)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

TEST(UtilityFiles, FileSxFormReportsNothing) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"props.txt", "x");
    qeshapi api;
    // A snapshot, so any window that appears later can be attributed to FileSxForm.
    const auto before = VisibleWindowsOfThisProcess();
    // The system is asked with no user interface of its own: a file it cannot show brings
    // no box, and the call comes back.
    api.FileSxForm((dir / L"missing.txt").wstring(), nullptr);
    DispatchWaiting();
    EXPECT_EQ(VisibleWindowsOfThisProcess(), before) << "a box reported the missing file";
    EXPECT_FALSE(std::filesystem::exists(dir / L"missing.txt"));
    // A file that is there may get its properties window (the system's, which Wine may
    // not have); the file itself is only looked at.
    api.FileSxForm(file.wstring(), nullptr);
    DispatchWaiting();
    for (HWND window : VisibleWindowsOfThisProcess()) {
        if (std::find(before.begin(), before.end(), window) != before.end()) continue;
        wchar_t title[MAX_PATH] = L"";
        GetWindowTextW(window, title, MAX_PATH);
        EXPECT_NE(std::wstring(title).find(L"props.txt"), std::wstring::npos)
            << "a window other than the file's properties: " << platform::ToAnsi(title);
        // Closed by posting WM_CLOSE so the test leaves nothing open; the final dispatch delivers
        // it.
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    DispatchWaiting();
    EXPECT_EQ(dir.Read(L"props.txt"), "x");
}

}  // namespace
