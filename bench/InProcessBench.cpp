// In-process timings under the system's high-resolution counter: one grid refill of 24
// pictured buttons, its parts (picture decoding, hiding and showing the buttons) and one
// clock tick. Prints "[bench] name median_ms runs" lines for scripts/bench.sh.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "AppFixture.h"
#include "controls/Picture.h"
#include "core/StartArgument.h"
#include "startup/CatalogFiles.h"

namespace {

using testing_support::AppFixture;
using InProcessBench = AppFixture;

double Median(int runs, const std::function<void(int)>& work) {
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QueryPerformanceCounter(&begin);
        work(i);
        QueryPerformanceCounter(&end);
        ms.push_back(1000.0 * static_cast<double>(end.QuadPart - begin.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void Print(const char* name, double median, int runs) {
    std::printf("[bench] %s %.3f %d\n", name, median, runs);
    std::fflush(stdout);
}

TEST_F(InProcessBench, GridRefillAndClockTick) {
    std::wstring demoIcons = L"Z:";  // the build's Unix path as Wine sees it
    for (const char* p = QESH_DEMO_DIR "/icon"; *p; ++p)
        demoIcons += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    std::vector<std::wstring> icons;
    for (const auto& icon : std::filesystem::directory_iterator(demoIcons)) {
        std::filesystem::copy_file(icon.path(), dir_ / L"icon" / icon.path().filename());
        icons.push_back(icon.path().filename().wstring());
    }
    ASSERT_FALSE(icons.empty());
    std::vector<std::wstring> runTexts;
    for (int k = 1; k <= 4; ++k) {
        std::wstring text;
        for (int i = 1; i <= 24; ++i)
            text += std::to_wstring(i) + L"=按钮" + std::to_wstring(i) + L"|" +
                    (k <= 2 ? icons[static_cast<std::size_t>(k + i) % icons.size()] : L"") +
                    L"||C:\\windows\\notepad.exe||提示\r\n";
        runTexts.push_back(text);
    }
    Catalogue(runTexts);
    auto& form = Load();
    form.ShowMain();
    constexpr int kRuns = 100;

    Print("loadlist_24_pictures",
          Median(kRuns, [&](int i) { form.loadlist(core::kCategoryIdBase + 1 + i % 2); }), kRuns);
    Print("loadlist_24_no_pictures",
          Median(kRuns, [&](int i) { form.loadlist(core::kCategoryIdBase + 3 + i % 2); }), kRuns);
    const int side = form.ShellA(0).ImageSide();
    Print("picture_load_one_icon",
          Median(kRuns,
                 [&](int i) {
                     controls::Picture::Load(
                         startup::IconPath(icons[static_cast<std::size_t>(i) % icons.size()]).wstring(),
                         side);
                 }),
          kRuns);
    Print("hide_and_show_24_buttons",
          Median(kRuns,
                 [&](int) {
                     for (int b = 0; b < core::kButtonCount; ++b) form.ShellA(b).Show(false);
                     for (int b = 0; b < core::kButtonCount; ++b) form.ShellA(b).Show(true);
                 }),
          kRuns);
    auto& bar = form.DTool();
    Print("clock_tick", Median(1000, [&](int) { bar.Tick(); }), 1000);
}

}  // namespace
