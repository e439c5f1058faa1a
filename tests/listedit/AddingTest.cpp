// The command line, entries for added files and the one-editor lock.
#include <gtest/gtest.h>

#include <thread>

#include "catalogue/Adding.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/SafeSave.h"
#include "ListFixtures.h"
#include "catalogue/SingleEditor.h"
#include "core/StartArgument.h"

namespace {

using catalogue::ParseStartCommand;
using catalogue::StartCommand;
using testing_support::TempDir;

// A case that is not valid expects nullopt, and its remaining fields go unchecked.
TEST(Adding, CommandLines) {
    struct Case {
        std::vector<std::wstring> arguments;
        bool valid;
        StartCommand::Mode mode;
        std::wstring path;
        int category;
        bool save;
    };
    using M = StartCommand::Mode;
    // With no arguments the editor just opens. Switches ignore case, and /category and /save may
    // come in either order. A missing or empty path, a category of 0, a negative or non-numeric
    // category, a repeated switch, a second path, /recover with /save and a bare path are all
    // refused.
    const Case cases[] = {
        {{}, true, M::kOpen, L"", 0, false},
        {{L"/add", L"C:\\a b\\x.exe"}, true, M::kAdd, L"C:\\a b\\x.exe", 0, false},
        {{L"/ADD", L"x.exe", L"/Save"}, true, M::kAdd, L"x.exe", 0, true},
        {{L"/add", L"x.exe", L"/category", L"3", L"/save"}, true, M::kAdd, L"x.exe", 3, true},
        {{L"/add", L"x.exe", L"/save", L"/category", L"12"}, true, M::kAdd, L"x.exe", 12, true},
        {{L"/recover"}, true, M::kRecover, L"", 0, false},
        {{L"/add"}, false, M::kOpen, L"", 0, false},
        {{L"/add", L""}, false, M::kOpen, L"", 0, false},
        {{L"/add", L"x.exe", L"/category"}, false, M::kOpen, L"", 0, false},
        {{L"/add", L"x.exe", L"/category", L"0"}, false, M::kOpen, L"", 0, false},
        {{L"/add", L"x.exe", L"/category", L"-1"}, false, M::kOpen, L"", 0, false},
        {{L"/add", L"x.exe", L"/category", L"2x"}, false, M::kOpen, L"", 0, false},
        {{L"/add", L"x.exe", L"/category", L"99999"}, false, M::kOpen, L"", 0, false},
        {{L"/add", L"x.exe", L"/save", L"/save"}, false, M::kOpen, L"", 0, false},
        {{L"/add", L"x.exe", L"y.exe"}, false, M::kOpen, L"", 0, false},
        {{L"/recover", L"/save"}, false, M::kOpen, L"", 0, false},
        {{L"x.exe"}, false, M::kOpen, L"", 0, false},
    };
    for (const Case& c : cases) {
        const auto command = ParseStartCommand(c.arguments);
        const std::wstring joined = [&] {
            std::wstring text;
            for (const auto& argument : c.arguments) text += argument + L" ";
            return text;
        }();
        // The message narrows each wide character to char, so it reads well only for ASCII
        // arguments.
        ASSERT_EQ(command.has_value(), c.valid) << std::string(joined.begin(), joined.end());
        if (!command) continue;
        EXPECT_EQ(command->mode, c.mode);
        EXPECT_EQ(command->path, c.path);
        EXPECT_EQ(command->category, c.category);
        EXPECT_EQ(command->save, c.save);
    }
}

TEST(Adding, AnEntryNamesTheFileByItsFullPath) {
    TempDir dir;
    // The bytes only make the file exist; their content is not checked.
    dir.Write(L"工具/记事本.exe", "MZ");
    dir.Write(L"a=b.exe", "MZ");
    std::filesystem::create_directories(dir / L"我的文件夹.d");
    const auto exe = catalogue::EntryForFile(dir / L"工具/记事本.exe");
    ASSERT_TRUE(exe);
    EXPECT_EQ(exe->caption, L"记事本");
    // The name was written with "/", but the stored path uses "\\", so the entry keeps the Windows
    // form of the full path.
    EXPECT_EQ(exe->path, (dir.path() / L"工具\\记事本.exe").wstring());
    EXPECT_EQ(exe->tooltip, exe->path);
    EXPECT_EQ(exe->arguments, L"");
    // A folder keeps its whole name, dot part included, while the program file above loses ".exe".
    const auto folder = catalogue::EntryForFile(dir / L"我的文件夹.d");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->caption, L"我的文件夹.d");
    // Relative to the current folder, as the caller meant it.
    const auto previous = std::filesystem::current_path();
    // The current folder is restored before the ASSERT, so a failure cannot leave it changed for
    // later tests.
    std::filesystem::current_path(dir / L"工具");
    const auto relative = catalogue::EntryForFile(L"记事本.exe");
    std::filesystem::current_path(previous);
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->path, exe->path);
    // Missing, or a path the run file cannot hold ("=" ends a value).
    EXPECT_FALSE(catalogue::EntryForFile(dir / L"missing.exe"));
    // The file exists but is refused because of the "=" in its name.
    EXPECT_FALSE(catalogue::EntryForFile(dir / L"a=b.exe"));
}

TEST(Adding, EntriesFillTheFreePlacesInOrderUntilTheCategoryIsFull) {
    TempDir dir;
    listedit_test::CopyDemo(dir);
    auto loaded = catalogue::LoadCatalogue(dir / L"ini");
    core::Catalogue& catalogue = loaded.catalogue;
    catalogue::NewEntry entry{L"计算器", L"calc.ico", L"C:\\calc.exe", L"-x", L"C:\\calc.exe"};
    int used = 0;
    // This counts the slots that the demo catalogue already fills in category 3, so the loop adds
    // exactly enough entries to fill it.
    for (int slot = 0; slot < core::kButtonCount; ++slot) used += catalogue.Run(3).Entry(slot).has_value();
    std::optional<int> previous;
    for (int i = used; i < core::kButtonCount; ++i) {
        const auto slot = catalogue::AddTo(catalogue, 3, entry);
        ASSERT_TRUE(slot) << i;
        if (previous) {
            // Each new slot lies above the last one, so free places are taken in ascending order.
            EXPECT_GT(*slot, *previous);
        }
        previous = slot;
        const auto added = catalogue.Run(3).Entry(*slot);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->caption, L"计算器");
        EXPECT_EQ(added->image, L"calc.ico");
        EXPECT_EQ(added->CommandLine(), L"C:\\calc.exe  -x");
        EXPECT_EQ(added->tooltip, L"C:\\calc.exe");
    }
    const std::wstring full = catalogue.Run(3).Text();
    // A full category refuses the entry and leaves its run text byte for byte as it was.
    EXPECT_FALSE(catalogue::AddTo(catalogue, 3, entry));
    EXPECT_EQ(catalogue.Run(3).Text(), full);
    // Category 4 and -1 are refused too.
    EXPECT_FALSE(catalogue::AddTo(catalogue, 4, entry));
    EXPECT_FALSE(catalogue::AddTo(catalogue, -1, entry));
}

TEST(Adding, OneEditorPerIniFolderHoweverItIsSpelled) {
    TempDir dir;
    std::filesystem::create_directories(dir / L"ini");
    const std::wstring spelled = (dir / L"ini").wstring();
    std::wstring upper = spelled;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    // These are upper case, a trailing separator and a ".." detour; each one must give the same
    // lock name as the plain spelling.
    const std::wstring spellings[] = {upper, spelled + L"\\", (dir / L"ini\\..\\ini").wstring()};
    for (const std::wstring& other : spellings)
        EXPECT_EQ(catalogue::EditorLock::NameFor(spelled), catalogue::EditorLock::NameFor(other));
    EXPECT_NE(catalogue::EditorLock::NameFor(spelled), catalogue::EditorLock::NameFor(dir / L"ini2"));

    // A mutex belongs to its thread: the second editor is another thread here.
    auto first = std::make_unique<catalogue::EditorLock>();
    ASSERT_TRUE(first->Acquire(spelled));
    const HWND window = CreateWindowW(L"STATIC", L"editor", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The published window is what a second editor finds through FindHolder.
    first->Publish(window);
    bool secondAcquired = true;
    HWND found = nullptr;
    std::thread([&] {
        catalogue::EditorLock second;
        secondAcquired = second.Acquire(upper);
        // This runs on its own thread because a mutex belongs to the thread that owns it, so the
        // refusal here is a real conflict.
        found = second.FindHolder(1000);
    }).join();
    EXPECT_FALSE(secondAcquired);
    EXPECT_EQ(found, window);
    // Once the first lock is released, a fresh editor can take the same folder.
    first.reset();
    DestroyWindow(window);
    std::thread([&] {
        catalogue::EditorLock again;
        secondAcquired = again.Acquire(spelled);
    }).join();
    EXPECT_TRUE(secondAcquired);
}

TEST(Adding, HandedOverRequestsAreCheckedBeforeUse) {
    const catalogue::AddRequest request{L"C:\\程序\\x.exe", 3, true};
    std::string bytes = catalogue::PackAddRequest(request);
    COPYDATASTRUCT data{catalogue::kAddRequestTag, static_cast<DWORD>(bytes.size()), bytes.data()};
    const auto back = catalogue::UnpackAddRequest(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path, request.path);
    EXPECT_EQ(back->category, 3);
    EXPECT_TRUE(back->save);

    COPYDATASTRUCT wrongTag = data;
    wrongTag.dwData = 1;
    COPYDATASTRUCT odd = data;
    odd.cbData -= 1;
    COPYDATASTRUCT headerOnly = data;
    // This keeps only the 12-byte header and no path. Odd lengths cannot hold whole UTF-16
    // characters, and null data is refused as well.
    headerOnly.cbData = 12;
    COPYDATASTRUCT none = data;
    none.lpData = nullptr;
    std::string badSave = bytes;
    // Byte 8 holds the save flag, so a value other than the packed one makes the request invalid.
    badSave[8] = 7;
    COPYDATASTRUCT badFlag{catalogue::kAddRequestTag, static_cast<DWORD>(badSave.size()), badSave.data()};
    std::string nul = bytes;
    // These two bytes are the first UTF-16 character of the path, so a NUL is embedded at its
    // start.
    nul[12] = 0;
    nul[13] = 0;
    COPYDATASTRUCT embedded{catalogue::kAddRequestTag, static_cast<DWORD>(nul.size()), nul.data()};
    for (const COPYDATASTRUCT& bad : {wrongTag, odd, headerOnly, none, badFlag, embedded})
        EXPECT_FALSE(catalogue::UnpackAddRequest(bad));
}

}  // namespace

// Only the shell of this program folder reads the catalogue the editor saved.
TEST(Adding, TheRunningShellIsTheOneOfThisProgramFolder) {
    // The class is registered so that a window of the shell's class can exist; the test
    // executable's own folder serves as the program folder.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = core::kShellWindowClass;
    RegisterClassW(&windowClass);
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::filesystem::path folder = std::filesystem::path(std::wstring(self, length)).parent_path();

    // Without any window of that class, no shell is found.
    EXPECT_EQ(catalogue::RunningShellOf(folder), nullptr) << "no shell window yet";
    const HWND shell = CreateWindowW(core::kShellWindowClass, L"", 0, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(catalogue::RunningShellOf(folder), shell);
    // The window exists, but it is matched only against this folder, so another folder gets none.
    EXPECT_EQ(catalogue::RunningShellOf(folder / L"other"), nullptr) << "a shell of another folder";
    DestroyWindow(shell);
    // Unregistering the class keeps it from lingering into other tests in the process.
    UnregisterClassW(core::kShellWindowClass, GetModuleHandleW(nullptr));
}
