// In-process timings under the system's high-resolution counter: one grid refill of 24
// pictured buttons, its parts (picture decoding, hiding and showing the buttons), the
// painting that follows it, one clock tick and the platform's floor for it, and the
// catalogue loader for 10, 100 and 1,000 categories with the floor of its file reading. Prints "[bench] name
// median_ms runs" lines for scripts/bench.sh.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "AppFixture.h"
#include "controls/Picture.h"
#include "controls/PictureCache.h"
#include "core/StartArgument.h"
#include "startup/CatalogFiles.h"
#include "startup/LoadingWindow.h"

namespace {

using testing_support::AppFixture;

double lastMin = 0, lastMax = 0;  // of the last Median

// Handles what the last run left queued (painting above all), as the program's message
// loop does between two clicks, and lets the display server draw it in its own process,
// so no run pays for the one before.
void Settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Sleep(15);
}

// before: untimed preparation of each run. Runs that draw nothing go back to back.
double Median(int runs, const std::function<void(int)>& work, const std::function<void(int)>& before = {},
              bool settle = true) {
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before(i);
        if (settle)
            Settle();
        QueryPerformanceCounter(&begin);
        work(i);
        QueryPerformanceCounter(&end);
        ms.push_back(1000.0 * static_cast<double>(end.QuadPart - begin.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
    }
    std::sort(ms.begin(), ms.end());
    lastMin = ms.front();
    lastMax = ms.back();
    return ms[ms.size() / 2];
}

// "[bench] name median runs min max" of the runs just measured.
void Print(const char* name, double median, int runs) {
    std::printf("[bench] %s %.3f %d %.3f %.3f\n", name, median, runs, lastMin, lastMax);
    std::fflush(stdout);
}

class InProcessBench : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        std::wstring demoIcons = L"Z:";  // the build's Unix path as Wine sees it
        for (const char* p = QESH_DEMO_DIR "/icon"; *p; ++p)
            demoIcons += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
        for (const auto& icon : std::filesystem::directory_iterator(demoIcons)) {
            std::filesystem::copy_file(icon.path(), dir_ / L"icon" / icon.path().filename());
            icons_.push_back(icon.path().filename().wstring());
        }
        ASSERT_FALSE(icons_.empty());
    }
    const std::wstring& Icon(int n) const { return icons_[static_cast<std::size_t>(n) % icons_.size()]; }
    // Category k's 24 entries: captions and tooltips of their own, pictures when asked.
    std::wstring RunText(int k, bool pictures) const {
        std::wstring text;
        for (int i = 1; i <= 24; ++i)
            text += std::to_wstring(i) + L"=按钮" + std::to_wstring(k) + L"-" + std::to_wstring(i) + L"|" +
                    (pictures ? Icon(k + i) : L"") + L"||C:\\windows\\notepad.exe||提示" +
                    std::to_wstring(k) + L"\r\n";
        return text;
    }

    std::vector<std::wstring> icons_;
};

TEST_F(InProcessBench, GridRefillAndClockTick) {
    Catalogue({RunText(1, true), RunText(2, true), RunText(3, false), RunText(4, false)});
    auto& form = Load();
    form.ShowMain();
    constexpr int kRuns = 100;

    Print("loadlist_24_pictures",
          Median(kRuns, [&](int i) { form.loadlist(core::kCategoryIdBase + 1 + i % 2); }), kRuns);
    Print("loadlist_24_no_pictures",
          Median(kRuns, [&](int i) { form.loadlist(core::kCategoryIdBase + 3 + i % 2); }), kRuns);
    const int side = form.ShellA(0).ImageSide();
    Print("picture_load_one_icon",
          Median(
              kRuns, [&](int i) { controls::Picture::Load(startup::IconPath(Icon(i)).wstring(), side); }, {},
              false),
          kRuns);
    Print("hide_and_show_24_buttons",
          Median(kRuns,
                 [&](int) {
                     for (int b = 0; b < core::kButtonCount; ++b) form.ShellA(b).Show(false);
                     for (int b = 0; b < core::kButtonCount; ++b) form.ShellA(b).Show(true);
                 }),
          kRuns);
    Print("paint_24_buttons",
          Median(kRuns,
                 [&](int) {
                     RedrawWindow(form.RMB().hwnd(), nullptr, nullptr,
                                  RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                 }),
          kRuns);
    auto& bar = form.DTool();
    Print("clock_tick",
          Median(
              1000, [&](int) { bar.Tick(); }, {}, false),
          1000);

    // The floor of a tick: the platform calls any clock must make each second. The line
    // drawn into a kept bitmap in the bar's font, the window text set, a repaint asked for.
    HWND strip = bar.Picture1().hwnd();
    RECT client{};
    GetClientRect(strip, &client);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC screen = GetDC(strip);
    HBITMAP surface = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(strip, screen);
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    const std::wstring line = bar.Picture1().PrintedText();
    Print("clock_tick_floor",
          Median(
              1000,
              [&](int) {
                  HDC memory = CreateCompatibleDC(nullptr);
                  HGDIOBJ oldBitmap = SelectObject(memory, surface);
                  HGDIOBJ oldFont = SelectObject(memory, font);
                  FillRect(memory, &client, back);
                  SetBkMode(memory, TRANSPARENT);
                  TextOutW(memory, 10, 3, line.c_str(), static_cast<int>(line.size()));
                  SelectObject(memory, oldFont);
                  SelectObject(memory, oldBitmap);
                  DeleteDC(memory);
                  SetWindowTextW(strip, line.c_str());
                  InvalidateRect(strip, nullptr, FALSE);
              },
              {}, false),
          1000);
    DeleteObject(back);
    DeleteObject(surface);
    DeleteObject(font);
}

// The loader on catalogues of 24 pictured entries per category (icons shared as in a
// real catalogue), with the main window already loaded so the figure is the catalogue's
// own: reading every list file, and one sidebar entry with its picture per category.
// Each run starts with an empty picture cache, as a start-up does.
TEST_F(InProcessBench, CatalogueLoader) {
    for (const int count : {10, 100, 1000}) {
        std::wstring itemList = std::to_wstring(count) + L"\r\n";
        for (int k = 1; k <= count; ++k) {
            itemList += L"类别" + std::to_wstring(k) + L"|" + Icon(k) + L"\r\n";
            WriteAnsi(L"ini\\run" + std::to_wstring(k) + L".ini", RunText(k, true));
        }
        WriteAnsi(L"ini\\ItemList.ini", itemList);
        const int runs = count < 1000 ? 10 : 5;
        std::unique_ptr<startup::LoadingWindow> loading;
        const double median = Median(
            runs, [&](int) { loading->loadlb(); },
            [&](int) {
                loading.reset();
                mainwindow::MainWindow::DestroyForTests();
                controls::PictureCache::Shared().Clear();
                Load();
                loading = std::make_unique<startup::LoadingWindow>();
                ASSERT_TRUE(loading->Create());
            });
        ASSERT_EQ(mainmod::RunText.size(), static_cast<std::size_t>(count) + 1);
        const std::string name = "loadlb_" + std::to_string(count);
        Print(name.c_str(), median, runs);
        loading.reset();

        // The floor of the reading part: each list file opened, read whole and closed,
        // with nothing done to the bytes.
        std::vector<char> buffer(1 << 16);
        const double reading = Median(runs, [&](int) {
            for (int k = 0; k <= count; ++k) {
                const std::wstring file =
                    (dir_ / L"ini" / (k == 0 ? L"ItemList.ini" : L"run" + std::to_wstring(k) + L".ini"))
                        .wstring();
                HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                DWORD read = 0;
                ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr);
                CloseHandle(handle);
            }
        });
        Print(("read_files_floor_" + std::to_string(count)).c_str(), reading, runs);
    }
}

}  // namespace
