// The real listedit.exe, adding a program with "/add PATH /save" or importing a folder with
// "/import FOLDER /save", killed at random instants of its run again and again. After every kill the next start recovers, and the list files
// are byte for byte the old ones or the new ones, with nothing else left in the ini folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Adding.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/Importing.h"
#include "catalogue/SafeSave.h"
#include "ListFixtures.h"
#include "SavedFolder.h"
#include "catalogue/SaveJournal.h"

namespace {

using listedit_test::Files;
using listedit_test::ListFiles;
using testing_support::TempDir;

constexpr int kKills = 200;
constexpr int kCategories = 20;
// An import of three programs into a category of one entry: three runs per category fit.
constexpr int kImportKills = 60;
constexpr int kFilesPerImport = 3;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// The editor copied into `dir`, started with these arguments and not waited for.
HANDLE StartEditor(const TempDir& dir, const std::wstring& arguments) {
    HANDLE process = nullptr;
    listedit_test::RunEditor(dir, arguments, &process);
    return process;
}

// Wakes when a file appears in or leaves a folder: the test waits on the editor's journal
// without spinning a core.
class FolderWatch {
public:
    explicit FolderWatch(const std::filesystem::path& folder)
        : change_(FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME)) {}
    ~FolderWatch() {
        if (change_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    bool Valid() const { return change_ != INVALID_HANDLE_VALUE; }

    enum class Outcome { Appeared, Ended, Hung };
    // Until `file` exists or `process` ends. Hang guard only.
    Outcome WaitForFileOrExit(const std::filesystem::path& file, HANDLE process) {
        for (;;) {
            if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return Outcome::Appeared;
            const HANDLE handles[2] = {process, change_};
            switch (WaitForMultipleObjects(2, handles, FALSE, kHangGuardMs)) {
            case WAIT_OBJECT_0:
                return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES ? Outcome::Appeared
                                                                                   : Outcome::Ended;
            case WAIT_OBJECT_0 + 1:
                FindNextChangeNotification(change_);
                break;
            default:
                return Outcome::Hung;
            }
        }
    }

private:
    static constexpr DWORD kHangGuardMs = 60000;
    HANDLE change_;
};

// The catalogue after "/add PATH /category K /save" on `before`, by the editor's own rules.
// The entry's icon is written into `scratch`, a copy of the icon folder, so it gets the
// name the real run will give it.
Files AfterAdding(const std::filesystem::path& ini, const Files& before, const std::filesystem::path& file,
                  int category, const std::filesystem::path& scratch) {
    std::filesystem::remove_all(scratch);
    const auto icons = ini.parent_path() / L"icon";
    if (std::filesystem::exists(icons))
        std::filesystem::copy(icons, scratch, std::filesystem::copy_options::recursive);
    else
        std::filesystem::create_directories(scratch);
    auto loaded = catalogue::LoadCatalogue(ini);
    const auto entry = catalogue::EntryForFile(file);
    if (!entry || !catalogue::AddWithPicture(loaded.catalogue, category - 1, *entry, scratch)) return before;
    const auto plan = catalogue::PlanSave(loaded.catalogue, loaded.files);
    Files after = before;
    for (const auto& [name, bytes] : plan.writes) after[name] = bytes;
    for (const auto& name : plan.removals) after.erase(name);
    return after;
}

// The catalogue after "/import FOLDER /category K /save" on `before`, by the editor's own
// rules: its pictures are named as the real run names them, and not written.
Files AfterImporting(const std::filesystem::path& ini, const Files& before, const std::filesystem::path& folder,
                     int category) {
    auto loaded = catalogue::LoadCatalogue(ini);
    const auto outcome = catalogue::ImportFolders(loaded.catalogue, catalogue::ScanImportFolder(folder), category - 1,
                                                  ini.parent_path(), {}, catalogue::ImportPictures::kBySave);
    if (outcome.added == 0) return before;
    const auto plan = catalogue::PlanSave(loaded.catalogue, loaded.files);
    Files after = before;
    for (const auto& [name, bytes] : plan.writes) after[name] = bytes;
    for (const auto& name : plan.removals) after.erase(name);
    return after;
}

// Icon files that no list names (the journal is gone once the start has recovered).
std::vector<std::wstring> UnnamedIcons(const std::filesystem::path& programFolder) {
    std::set<std::wstring> named;
    const auto loaded = catalogue::LoadCatalogue(programFolder / L"ini");
    const auto lower = [](std::wstring text) {
        for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
        return text;
    };
    for (int i = 0; i < loaded.catalogue.Count(); ++i) {
        named.insert(lower(loaded.catalogue.Category(i).picture));
        for (int slot = 0; slot < core::kButtonCount; ++slot)
            named.insert(lower(loaded.catalogue.Run(i).FieldText(slot, core::RunField::kImage)));
    }
    std::vector<std::wstring> unnamed;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(programFolder / L"icon", error)) {
        const std::wstring name = entry.path().filename().wstring();
        if (!named.count(lower(name))) unnamed.push_back(name);
    }
    return unnamed;
}

// A catalogue of kCategories categories of one entry each, and the editor beside it.
void MakeCatalogue(const TempDir& dir) {
    std::string itemList = std::to_string(kCategories) + "\r\n";
    for (int k = 1; k <= kCategories; ++k) {
        itemList += std::string(listedit_test::kTools) + std::to_string(k) + "|tools.ico\r\n";
        dir.Write(L"ini/run" + std::to_wstring(k) + L".ini",
                  "1=" + std::string(listedit_test::kNotepad) + "|notepad.ico||C:\\Windows\\notepad.exe||\r\n");
    }
    dir.Write(L"ini/ItemList.ini", itemList);
    std::filesystem::copy_file(listedit_test::BuildPath(QESH_LISTEDIT_EXE), dir / L"listedit.exe");
}

void EmptyFile(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::FILE* out = _wfopen(file.c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
}

// One kind of save run again and again, killed at random instants: `prepare(k)` readies
// run k and gives its arguments and the lists it must leave when it ends by itself.
struct SaveRun {
    std::wstring arguments;
    Files after;
};

void KillAtRandomInstants(const TempDir& dir, int kills, int calibrations,
                          const std::function<SaveRun(int run, const Files& before)>& prepare) {
    const auto ini = dir / L"ini";
    std::mt19937 random(20261213);
    // Every catalogue that was in force: the history may only ever hold one of these.
    std::set<Files> states{ListFiles(ini)};
    // How long a whole run takes, and how long its save lasts from the journal's appearance.
    double runSeconds = 0;
    double saveSeconds = 0;
    for (int calibration = 0; calibration < calibrations; ++calibration) {
        const SaveRun run = prepare(-1 - calibration, ListFiles(ini));
        FolderWatch watch(ini);
        ASSERT_TRUE(watch.Valid());
        const LARGE_INTEGER start = Now();
        const HANDLE process = StartEditor(dir, run.arguments);
        ASSERT_NE(process, nullptr);
        LARGE_INTEGER journalSeen{};
        const auto seen = watch.WaitForFileOrExit(ini / catalogue::kJournalName, process);
        ASSERT_NE(seen, FolderWatch::Outcome::Hung) << "calibration run " << calibration;
        if (seen == FolderWatch::Outcome::Appeared) journalSeen = Now();
        ASSERT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0) << "calibration run " << calibration;
        const LARGE_INTEGER end = Now();
        DWORD code = 1;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        ASSERT_EQ(code, 0u);
        ASSERT_EQ(ListFiles(ini), run.after) << "calibration run " << calibration;
        states.insert(ListFiles(ini));
        runSeconds = std::max(runSeconds, Seconds(start, end));
        if (journalSeen.QuadPart) saveSeconds = std::max(saveSeconds, Seconds(journalSeen, end));
    }
    ASSERT_GT(runSeconds, 0.0);
    if (saveSeconds <= 0) saveSeconds = runSeconds / 4;

    int endedOld = 0;
    int endedNew = 0;
    int finishedFirst = 0;
    int killedMidSave = 0;  // the journal was on disk at the kill
    std::vector<double> instants;
    std::set<std::wstring> checked;  // history folders whose content was compared
    double recoverSeconds = 0;
    std::set<long long> distinct;
    for (int kill = 0; kill < kills; ++kill) {
        const Files before = ListFiles(ini);
        const SaveRun run = prepare(kill, before);
        ASSERT_NE(before, run.after) << kill;
        states.insert(run.after);

        // Half the kills anywhere in the run, half within the save itself: timed from
        // the moment its journal appears.
        const bool inSave = kill % 2 == 1;
        std::uniform_real_distribution<double> anywhere(0.0, runSeconds * 1.1);
        std::uniform_real_distribution<double> withinSave(0.0, saveSeconds);
        const double delay = inSave ? withinSave(random) : anywhere(random);
        FolderWatch watch(ini);
        ASSERT_TRUE(watch.Valid());
        const LARGE_INTEGER start = Now();
        const HANDLE process = StartEditor(dir, run.arguments);
        ASSERT_NE(process, nullptr);
        LARGE_INTEGER from = start;
        bool finished = false;
        if (inSave) {
            const auto seen = watch.WaitForFileOrExit(ini / catalogue::kJournalName, process);
            ASSERT_NE(seen, FolderWatch::Outcome::Hung) << "kill " << kill;
            finished = seen == FolderWatch::Outcome::Ended;
            from = Now();
        }
        // The kill's instant: a wait on the process that ends at the delay (or earlier,
        // when the run ends by itself).
        if (!finished) {
            const double left = delay - Seconds(from, Now());
            const auto ms = left > 0 ? static_cast<DWORD>(left * 1e3) : 0;
            finished = WaitForSingleObject(process, ms) == WAIT_OBJECT_0;
        }
        const double at = Seconds(start, Now());
        if (!finished) {
            TerminateProcess(process, 99);
            WaitForSingleObject(process, INFINITE);
            killedMidSave += GetFileAttributesW((ini / catalogue::kJournalName).c_str()) != INVALID_FILE_ATTRIBUTES;
        }
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        finishedFirst += finished || code != 99;
        instants.push_back(at);
        distinct.insert(static_cast<long long>(at * 1e6));

        // The next start recovers.
        const LARGE_INTEGER recoverStart = Now();
        ASSERT_EQ(listedit_test::RunEditor(dir, L"/recover"), 0u) << kill;
        recoverSeconds += Seconds(recoverStart, Now());
        const Files now = ListFiles(ini);
        const bool isOld = now == before;
        const bool isNew = now == run.after;
        ASSERT_TRUE(isOld || isNew) << "kill " << kill << " at " << at << " s";
        endedOld += isOld;
        endedNew += isNew;
        // Nothing but the lists and the history folder.
        for (const auto& [name, bytes] : listedit_test::Snapshot(ini))
            ASSERT_TRUE(catalogue::IsListFileName(name) || name == L"backup") << "kill " << kill;
        // No picture that no list names: the save writes them after its journal names them.
        const auto unnamed = UnnamedIcons(dir.path());
        ASSERT_TRUE(unnamed.empty()) << "kill " << kill << " at " << at << " s left icon\\" << testing::PrintToString(unnamed.front());
        // Each kept version is a whole catalogue that was in force at some time.
        std::size_t versions = 0;
        for (const auto& entry : std::filesystem::directory_iterator(ini / L"backup")) {
            const std::wstring name = entry.path().filename().wstring();
            ASSERT_TRUE(catalogue::IsHistoryName(name)) << "kill " << kill;
            ++versions;
            // The newest one is new after a save; the older ones were checked before.
            if (!checked.count(name)) {
                ASSERT_TRUE(states.count(ListFiles(entry.path()))) << "kill " << kill;
                checked.insert(name);
            }
        }
        ASSERT_LE(versions, catalogue::kHistoryKept) << "kill " << kill;
    }

    std::sort(instants.begin(), instants.end());
    std::printf("kills: %d (%d ended before the kill), distinct instants: %zu\n", kills, finishedFirst,
                distinct.size());
    std::printf("kill instants after start, ms: min %.2f, 10%% %.2f, median %.2f, 90%% %.2f, max %.2f\n",
                instants.front() * 1e3, instants[instants.size() / 10] * 1e3, instants[instants.size() / 2] * 1e3,
                instants[instants.size() * 9 / 10] * 1e3, instants.back() * 1e3);
    std::printf("run %.1f ms, save from journal to exit %.1f ms; killed with the journal on disk: %d\n",
                runSeconds * 1e3, saveSeconds * 1e3, killedMidSave);
    std::printf("after recovery: old lists %d, new lists %d; recovering start %.1f ms on average\n", endedOld,
                endedNew, recoverSeconds * 1e3 / kills);
    EXPECT_GE(static_cast<int>(distinct.size()), kills * 9 / 10);
    // Kills landed within the save. How many runs ended old and how many new is printed
    // above and depends on the machine's timing; that a kill at each step of a save
    // leaves the old lists or the new ones is shown step by step in SafeSaveTest.
    EXPECT_GT(killedMidSave, kills / 20);
}

TEST(ListEditCrash, KilledAtRandomInstantsTheListsAreWhollyOldOrNew) {
    TempDir dir;
    MakeCatalogue(dir);
    const auto programs = dir / L"程序";
    KillAtRandomInstants(dir, kKills, 5, [&](int run, const Files& before) {
        const int category = run < 0 ? 1 : run % kCategories + 1;
        const auto program = programs / ((run < 0 ? L"工具" + std::to_wstring(-run) : L"程序" + std::to_wstring(run)) + L".exe");
        EmptyFile(program);
        return SaveRun{L"/add \"" + program.wstring() + L"\" /category " + std::to_wstring(category) + L" /save",
                   AfterAdding(dir / L"ini", before, program, category, dir / L"expected-icons")};
    });
}

// "/import FOLDER /save" is one save that writes its pictures itself: killed anywhere, it
// leaves the lists old or new and no picture that no list names.
TEST(ListEditCrash, AnImportKilledAtRandomInstantsLeavesNoPictureBehind) {
    TempDir dir;
    MakeCatalogue(dir);
    KillAtRandomInstants(dir, kImportKills, 3, [&](int run, const Files& before) {
        const int category = run < 0 ? 1 : run % kCategories + 1;
        const auto folder = dir / (L"导入" + std::to_wstring(run + 100));
        for (int k = 0; k < kFilesPerImport; ++k)
            EmptyFile(folder / (L"程序" + std::to_wstring(run + 100) + L"-" + std::to_wstring(k) + L".exe"));
        return SaveRun{L"/import \"" + folder.wstring() + L"\" /category " + std::to_wstring(category) + L" /save",
                   AfterImporting(dir / L"ini", before, folder, category)};
    });
}

}  // namespace
