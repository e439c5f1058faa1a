// Measures process start to main window visible: starts each program in turn, the order
// rotated by one program each run (so none always follows the same one), polls for its visible top-level window of the class
// given, and records with the high-resolution counter two moments:
//   shown    the window has WS_VISIBLE, and
//   painted  the window and each of its visible descendants also has nothing left to
//            paint: what the user sees. A program may show its window and go on working
//            before its message loop paints it; "shown" alone would not count that work.
// While it polls it notes the process's other top-level windows (a loading window,
// tooltips, ...) and their descendants; at "painted" the window's own descendants; then the
// process's peak working set, read again 300 ms later. Then it ends the program.
//
//   startup_bench RUNS NAME EXE WORKDIR CLASS ARGS [NAME EXE WORKDIR CLASS ARGS ...]
// ARGS is the rest of the program's command line, "-" for none. Prints per program:
//   NAME median q1 q3 min max run1 run2 ...        painted, ms (q1, q3: the quartiles)
//   NAME shown median q1 q3 min max run1 ...       shown, ms
//   NAME children ALL VISIBLE                      descendants of the window (largest count seen)
//   NAME window CLASS COUNT DESCENDANTS            other top-level windows (largest counts seen)
//   NAME peak_kib median min max                   peak working set
//
//   startup_bench --hotkey RUNS NAME EXE WORKDIR CLASS ARGS [...]
// Hot key to window painted, from outside: each program is started, and once its window
// is painted it is closed (to the tray: the catalogue's settings must keep the tray on)
// and brought back with Ctrl+Shift+X sent as real input, RUNS times in blocks of
// kHotKeysPerStart per start, the programs taking turns. Prints per program:
//   NAME hotkey median q1 q3 min max run1 ...      ms from the keys sent to painted
//
//   startup_bench --follow RUNS NAME EXE WORKDIR CLASS ARGS [...]
// A save's commit to the grid repainted: each program is started, and once its window is
// painted, RUNS times: a save's journal is written into WORKDIR\ini, run1.ini is written
// with its first launcher renamed, and the journal is removed (the commit); the time runs
// from that removal until the launcher with the new caption shows and the window has
// nothing left to paint. Prints per program:
//   NAME follow median q1 q3 min max run1 ...      ms from the commit to painted
//
//   startup_bench --idle SECONDS NAME EXE WORKDIR CLASS ARGS
// Idle phases for an outside observer: starts the program, waits for its window painted,
// moves the pointer away from it and waits 3 s more, then prints (and flushes) "phase
// shown", waits SECONDS, prints "phase pointing" and puts the pointer on the middle of
// the window, waits 2 s, prints "phase pointed", waits SECONDS, prints "phase closing"
// and closes the window to the tray, waits 2 s, prints "phase hidden", waits SECONDS,
// prints "phase end", waits 2 s (for the observer's last reading) and ends the program. With each phase it prints
// the peak working set so far: "peak_kib PHASE KIB".
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A hang guard, far beyond any start-up worth measuring.
constexpr double kGiveUpMs = 60000;
constexpr DWORD kPeakRereadMs = 300;
constexpr DWORD kSettleMs = 200;
constexpr int kHotKeysPerStart = 5;
constexpr double kHiddenGiveUpMs = 10000;

struct WindowCount {
    int windows = 0, descendants = 0;
};

struct Program {
    std::wstring name, exe, workDir, windowClass, arguments;
    std::vector<double> shownMs, paintedMs, peakKib, hotKeyMs;
    int children = 0, visibleChildren = 0;
    std::map<std::wstring, WindowCount> others;
};

struct RunResult {
    double shownMs = -1, paintedMs = -1, peakKib = 0;
    std::vector<double> hotKeyMs, followMs;
    int children = 0, visibleChildren = 0;
    std::map<std::wstring, WindowCount> others;
    std::wstring failure;
};

// The class name as one word, so the output splits on blanks.
std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    std::wstring word(name);
    std::replace(word.begin(), word.end(), L' ', L'_');
    return word;
}

DWORD ProcessOf(HWND window) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner;
}

using Visit = std::function<bool(HWND)>;

struct TopLevelVisit {
    DWORD processId;
    const Visit* visit;
};

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM lParam) {
    const auto& state = *reinterpret_cast<const TopLevelVisit*>(lParam);
    if (ProcessOf(window) != state.processId)
        return TRUE;
    return (*state.visit)(window) ? TRUE : FALSE;
}

BOOL CALLBACK VisitDescendant(HWND window, LPARAM lParam) {
    return (*reinterpret_cast<const Visit*>(lParam))(window) ? TRUE : FALSE;
}

// Calls visit(window) for each top-level window of the process until it returns false.
void ForEachTopLevel(DWORD processId, const Visit& visit) {
    TopLevelVisit state{processId, &visit};
    EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&state));
}

// Calls visit(window) for each descendant until it returns false.
void ForEachDescendant(HWND parent, const Visit& visit) {
    EnumChildWindows(parent, VisitDescendant, reinterpret_cast<LPARAM>(&visit));
}

HWND FindVisible(DWORD processId, const std::wstring& windowClass) {
    HWND found = nullptr;
    ForEachTopLevel(processId, [&](HWND window) {
        if (IsWindowVisible(window) && ClassOf(window) == windowClass)
            found = window;
        return found == nullptr;
    });
    return found;
}

bool NeedsPaint(HWND window) {
    return GetUpdateRect(window, nullptr, FALSE) != FALSE;
}

bool Painted(HWND window) {
    if (NeedsPaint(window))
        return false;
    bool painted = true;
    ForEachDescendant(window, [&](HWND child) {
        if (IsWindowVisible(child) && NeedsPaint(child))
            painted = false;
        return painted;
    });
    return painted;
}

// Merges the top-level windows the process has now, other than those of the class
// measured, into the largest counts seen so far.
void NoteOtherWindows(DWORD processId, const std::wstring& except,
                      std::map<std::wstring, WindowCount>& most) {
    std::map<std::wstring, WindowCount> now;
    ForEachTopLevel(processId, [&](HWND window) {
        const std::wstring windowClass = ClassOf(window);
        if (windowClass != except) {
            WindowCount& count = now[windowClass];
            ++count.windows;
            ForEachDescendant(window, [&](HWND) {
                ++count.descendants;
                return true;
            });
        }
        return true;
    });
    for (const auto& [windowClass, count] : now) {
        WindowCount& seen = most[windowClass];
        seen.windows = std::max(seen.windows, count.windows);
        seen.descendants = std::max(seen.descendants, count.descendants);
    }
}

double PeakKib(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process, &counters, sizeof(counters)))
        return 0;
    return static_cast<double>(counters.PeakWorkingSetSize) / 1024.0;
}

double Now() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Polls until done() or the time is up; false then.
bool WaitUntil(const std::function<bool()>& done, double giveUpMs) {
    const double begin = Now();
    while (!done()) {
        if (Now() - begin > giveUpMs)
            return false;
        Sleep(1);
    }
    return true;
}

void SendHotKey() {
    INPUT keys[6] = {};
    const WORD sequence[6] = {VK_CONTROL, VK_SHIFT, 'X', 'X', VK_SHIFT, VK_CONTROL};
    for (int i = 0; i < 6; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i];
        keys[i].ki.dwFlags = i >= 3 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(6, keys, sizeof(INPUT));
}

// Closes the painted window to the tray and brings it back with the hot key, times times.
void TimeHotKey(HWND window, int times, RunResult& result) {
    for (int i = 0; i < times && result.failure.empty(); ++i) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (!WaitUntil([&] { return !IsWindowVisible(window); }, kHiddenGiveUpMs)) {
            result.failure = L"the window did not hide on close (is the tray off?)";
            break;
        }
        Sleep(kSettleMs);
        const double begin = Now();
        SendHotKey();
        if (!WaitUntil([&] { return IsWindowVisible(window) && Painted(window); }, kGiveUpMs)) {
            result.failure = L"the hot key did not bring the window back";
            break;
        }
        result.hotKeyMs.push_back(Now() - begin);
    }
}

void Phase(const char* name, HANDLE process) {
    std::printf("peak_kib %s %.0f\n", name, PeakKib(process));
    std::printf("phase %s\n", name);
    std::fflush(stdout);
}

std::wstring FromAnsiBytes(const std::string& bytes) {
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return text;
}

std::string ToAnsiBytes(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

bool ReadBytes(const std::wstring& path, std::string& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes.assign(static_cast<std::size_t>(GetFileSize(file, nullptr)), '\0');
    DWORD read = 0;
    const bool ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    CloseHandle(file);
    return ok;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

// A shown button of the window with this caption.
bool ShowsButton(HWND window, const std::wstring& caption) {
    bool found = false;
    ForEachDescendant(window, [&](HWND child) {
        wchar_t text[128] = L"";
        GetWindowTextW(child, text, 128);
        found = caption == text && IsWindowVisible(child) && ClassOf(child) == L"Button";
        return !found;
    });
    return found;
}

// Commit to repainted (see the top of the file), `times` times.
void TimeFollow(HWND window, const std::wstring& workDir, int times, RunResult& result) {
    const std::wstring ini = workDir + L"\\ini\\";
    std::string original;
    if (!ReadBytes(ini + L"run1.ini", original)) {
        result.failure = L"cannot read ini\\run1.ini";
        return;
    }
    const std::wstring text = FromAnsiBytes(original);
    const std::size_t equals = text.find(L'=');
    const std::size_t bar = text.find(L'|', equals);
    if (equals == std::wstring::npos || bar == std::wstring::npos) {
        result.failure = L"run1.ini has no launcher to rename";
        return;
    }
    for (int i = 0; i < times; ++i) {
        const std::wstring caption = L"跟随" + std::to_wstring(i + 1);
        const std::string changed = ToAnsiBytes(text.substr(0, equals + 1) + caption + text.substr(bar));
        if (!WriteBytes(ini + L"listedit.journal", "qesh-bench\r\n") || !WriteBytes(ini + L"run1.ini", changed)) {
            result.failure = L"cannot write the lists";
            break;
        }
        Sleep(20);  // a save's steps take a moment; the journal is still there meanwhile
        const double commit = Now();
        DeleteFileW((ini + L"listedit.journal").c_str());
        if (!WaitUntil([&] { return ShowsButton(window, caption) && Painted(window); }, kGiveUpMs)) {
            result.failure = L"the new caption never showed";
            break;
        }
        result.followMs.push_back(Now() - commit);
        Sleep(300);
    }
    WriteBytes(ini + L"run1.ini", original);
}

// The idle phases (see the top of the file).
void IdlePhases(HWND window, HANDLE process, int seconds, RunResult& result) {
    RECT frame{};
    GetWindowRect(window, &frame);
    // The pointer away from the window first, then resting on its middle, where hover
    // tracking and tooltips may keep a program busy. Away is beside the window on the
    // empty desktop, level with its top: a screen's corner can be a taskbar's.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int besideRight = static_cast<int>(frame.right) + 40, besideLeft = static_cast<int>(frame.left) - 40;
    SetCursorPos(besideRight < screenWidth ? besideRight : std::max(besideLeft, 0), std::max(static_cast<int>(frame.top) + 40, 0));
    Sleep(3000);
    Phase("shown", process);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    Phase("pointing", process);
    SetCursorPos((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    Sleep(2000);
    Phase("pointed", process);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    Phase("closing", process);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!WaitUntil([&] { return !IsWindowVisible(window); }, kHiddenGiveUpMs)) {
        result.failure = L"the window did not hide on close (is the tray off?)";
        return;
    }
    Sleep(2000);
    Phase("hidden", process);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    Phase("end", process);
    Sleep(2000);
}

// Starts the program, waits for its window painted; hotKeys > 0 then times the hot key,
// idleSeconds > 0 goes through the idle phases.
RunResult RunOnce(const Program& program, int hotKeys = 0, int idleSeconds = 0, int follows = 0) {
    RunResult result;
    std::wstring commandLine = L"\"" + program.exe + L"\"";
    if (program.arguments != L"-")
        commandLine += L" " + program.arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Null standard handles: the program must not hold the caller's output open.
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info{};
    LARGE_INTEGER frequency, begin, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(program.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        program.workDir.c_str(), &startup, &info)) {
        result.failure = L"cannot start (error " + std::to_wstring(GetLastError()) + L")";
        return result;
    }
    CloseHandle(info.hThread);
    HWND window = nullptr;
    for (;;) {
        NoteOtherWindows(info.dwProcessId, program.windowClass, result.others);
        if (!window)
            window = FindVisible(info.dwProcessId, program.windowClass);
        const bool painted = window && Painted(window);
        QueryPerformanceCounter(&now);
        const double ms = 1000.0 * static_cast<double>(now.QuadPart - begin.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        if (window && result.shownMs < 0)
            result.shownMs = ms;
        if (painted) {
            result.paintedMs = ms;
            break;
        }
        DWORD exitCode = 0;
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
            GetExitCodeProcess(info.hProcess, &exitCode);
            result.failure = L"ended with code " + std::to_wstring(exitCode) + L" before its window was " +
                             (window ? L"painted" : L"visible");
            break;
        }
        if (ms > kGiveUpMs) {
            result.failure = window ? L"window never painted" : L"no visible window";
            break;
        }
        // A short sleep leaves the CPUs to the program measured.
        Sleep(1);
    }
    if (result.failure.empty()) {
        ForEachDescendant(window, [&](HWND child) {
            ++result.children;
            if (IsWindowVisible(child))
                ++result.visibleChildren;
            return true;
        });
        const double first = PeakKib(info.hProcess);
        Sleep(kPeakRereadMs);
        result.peakKib = std::max(first, PeakKib(info.hProcess));
        if (hotKeys > 0)
            TimeHotKey(window, hotKeys, result);
        if (idleSeconds > 0)
            IdlePhases(window, info.hProcess, idleSeconds, result);
        if (follows > 0)
            TimeFollow(window, program.workDir, follows, result);
    }
    TerminateProcess(info.hProcess, 0);
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hProcess);
    Sleep(kSettleMs);  // let the display settle before the next start
    return result;
}

// The value below which the fraction q of the values lie, interpolated between ranks.
double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double rank = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(rank);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

double Median(const std::vector<double>& values) {
    return Quantile(values, 0.5);
}

void PrintTimes(const std::vector<double>& ms) {
    std::printf(" %.1f %.1f %.1f %.1f %.1f", Median(ms), Quantile(ms, 0.25), Quantile(ms, 0.75),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
    for (double value : ms) std::printf(" %.1f", value);
    std::printf("\n");
}

}  // namespace

int HotKeyMain(int runs, std::vector<Program>& programs) {
    for (int done = 0; done < runs; done += kHotKeysPerStart)
        for (std::size_t turn = 0; turn < programs.size(); ++turn) {
            const std::size_t block = static_cast<std::size_t>(done / kHotKeysPerStart);
            Program& program = programs[(block + turn) % programs.size()];
            RunResult result = RunOnce(program, std::min(kHotKeysPerStart, runs - done));
            if (!result.failure.empty()) {
                std::fwprintf(stderr, L"%ls: %ls\n", program.name.c_str(), result.failure.c_str());
                return 1;
            }
            program.hotKeyMs.insert(program.hotKeyMs.end(), result.hotKeyMs.begin(), result.hotKeyMs.end());
        }
    for (const auto& program : programs) {
        std::printf("%ls hotkey", program.name.c_str());
        PrintTimes(program.hotKeyMs);
    }
    return 0;
}

int FollowMain(int runs, std::vector<Program>& programs) {
    for (Program& program : programs) {
        RunResult result = RunOnce(program, 0, 0, runs);
        if (!result.failure.empty()) {
            std::fwprintf(stderr, L"%ls: %ls\n", program.name.c_str(), result.failure.c_str());
            return 1;
        }
        std::printf("%ls follow", program.name.c_str());
        PrintTimes(result.followMs);
    }
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    const bool hotKey = argc > 1 && std::wstring(argv[1]) == L"--hotkey";
    const bool idle = argc > 1 && std::wstring(argv[1]) == L"--idle";
    const bool follow = argc > 1 && std::wstring(argv[1]) == L"--follow";
    if (hotKey || idle || follow) {
        --argc;
        ++argv;
    }
    if (argc < 7 || (argc - 2) % 5 != 0 || _wtoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: startup_bench [--hotkey | --idle | --follow] RUNS NAME EXE WORKDIR CLASS ARGS [...]\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i + 4 < argc; i += 5)
        programs.push_back({argv[i], argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4], {}, {}, {}, {}, 0, 0, {}});
    if (hotKey)
        return HotKeyMain(runs, programs);
    if (follow)
        return FollowMain(runs, programs);
    if (idle) {
        const RunResult result = RunOnce(programs.front(), 0, runs);
        if (!result.failure.empty())
            std::fwprintf(stderr, L"%ls: %ls\n", programs.front().name.c_str(), result.failure.c_str());
        return result.failure.empty() ? 0 : 1;
    }
    // One unmeasured start each: the first start of a program pays for disk caches.
    for (auto& program : programs) RunOnce(program);
    for (int run = 0; run < runs; ++run)
        for (std::size_t turn = 0; turn < programs.size(); ++turn) {
            Program& program = programs[(static_cast<std::size_t>(run) + turn) % programs.size()];
            RunResult result = RunOnce(program);
            if (!result.failure.empty()) {
                std::fwprintf(stderr, L"%ls (window class %ls): %ls\n", program.name.c_str(),
                              program.windowClass.c_str(), result.failure.c_str());
                return 1;
            }
            program.shownMs.push_back(result.shownMs);
            program.paintedMs.push_back(result.paintedMs);
            program.peakKib.push_back(result.peakKib);
            program.children = std::max(program.children, result.children);
            program.visibleChildren = std::max(program.visibleChildren, result.visibleChildren);
            for (const auto& [name, count] : result.others) {
                WindowCount& most = program.others[name];
                most.windows = std::max(most.windows, count.windows);
                most.descendants = std::max(most.descendants, count.descendants);
            }
        }
    for (const auto& program : programs) {
        const wchar_t* name = program.name.c_str();
        std::printf("%ls", name);
        PrintTimes(program.paintedMs);
        std::printf("%ls shown", name);
        PrintTimes(program.shownMs);
        std::printf("%ls children %d %d\n", name, program.children, program.visibleChildren);
        for (const auto& [windowClass, count] : program.others)
            std::printf("%ls window %ls %d %d\n", name, windowClass.c_str(), count.windows,
                        count.descendants);
        std::printf("%ls peak_kib %.0f %.0f %.0f\n", name, Median(program.peakKib),
                    *std::min_element(program.peakKib.begin(), program.peakKib.end()),
                    *std::max_element(program.peakKib.begin(), program.peakKib.end()));
    }
    return 0;
}
