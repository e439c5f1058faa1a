// Measures process start to main window visible: starts each program in turn (alternating,
// so both see the same machine state), polls for its visible top-level window of the class
// given, records the time with the high-resolution counter and ends the program.
//
//   startup_bench RUNS NAME EXE WORKDIR CLASS [NAME EXE WORKDIR CLASS ...]
// Prints one line per program: NAME median_ms min_ms max_ms run1 run2 ...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Program {
    std::wstring name, exe, workDir, windowClass;
    std::vector<double> ms;
};

struct Search {
    DWORD processId;
    const std::wstring* windowClass;
    bool found;
};

BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
    auto& search = *reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window))
        return TRUE;
    wchar_t name[128] = L"";
    GetClassNameW(window, name, 128);
    if (*search.windowClass == name) {
        search.found = true;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds to the visible window, or a negative number when it never came.
double RunOnce(const Program& program) {
    std::wstring commandLine = L"\"" + program.exe + L"\"";
    STARTUPINFOW startup{sizeof(startup)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info{};
    LARGE_INTEGER frequency, begin, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(program.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        program.workDir.c_str(), &startup, &info))
        return -1;
    CloseHandle(info.hThread);
    double elapsed = -1;
    Search search{info.dwProcessId, &program.windowClass, false};
    for (;;) {
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        const double ms = 1000.0 * static_cast<double>(now.QuadPart - begin.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        if (search.found) {
            elapsed = ms;
            break;
        }
        if (ms > 60000 || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0)
            break;
        Sleep(0);
    }
    TerminateProcess(info.hProcess, 0);
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hProcess);
    Sleep(200);  // let the display settle before the next start
    return elapsed;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 6 || (argc - 2) % 4 != 0) {
        std::fprintf(stderr, "usage: startup_bench RUNS NAME EXE WORKDIR CLASS [...]\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i + 3 < argc; i += 4)
        programs.push_back({argv[i], argv[i + 1], argv[i + 2], argv[i + 3], {}});
    // One unmeasured start each: the first start of a program pays for disk caches.
    for (auto& program : programs) RunOnce(program);
    for (int run = 0; run < runs; ++run)
        for (auto& program : programs) {
            const double ms = RunOnce(program);
            if (ms < 0) {
                std::fwprintf(stderr, L"%ls: no visible %ls window\n", program.name.c_str(),
                              program.windowClass.c_str());
                return 1;
            }
            program.ms.push_back(ms);
        }
    for (const auto& program : programs) {
        std::printf("%ls %.1f %.1f %.1f", program.name.c_str(), Median(program.ms),
                    *std::min_element(program.ms.begin(), program.ms.end()),
                    *std::max_element(program.ms.begin(), program.ms.end()));
        for (double ms : program.ms) std::printf(" %.1f", ms);
        std::printf("\n");
    }
    return 0;
}
