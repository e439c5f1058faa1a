// Long use in one process: refills, skin switches, clock ticks and hide/show cycles must
// not grow the GDI/USER objects we own nor the private bytes of the process.
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <cstddef>
#include <cstdio>

#include "AppFixture.h"
#include "LiveHeapBytes.h"
#include "platform/Handles.h"
#include "core/StartArgument.h"

namespace {

using testing_support::g_liveHeapBytes;

using testing_support::AppFixture;
using SoakTest = AppFixture;

// GetGuiResources answers 0 under Wine, so the counts are those of our own handle owners.
struct Usage {
    long gdi;
    long user;
    long long privateBytes;
    long long heapBytes;
    ULONGLONG atMs;
};

Usage Measure() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    // Wine leaves PrivateUsage at 0; the commit charge it does fill is the same figure on Windows.
    const SIZE_T privateBytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return {platform::HandleCounts::gdi, platform::HandleCounts::user, static_cast<long long>(privateBytes),
            g_liveHeapBytes.load(), GetTickCount64()};
}

void PumpWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

constexpr int kCategories = 4;

// The full counts, painting included: two to six minutes under Wine here.
constexpr int kRefills = 10000;
constexpr int kHideShowCycles = 1000;
constexpr long kHandleBound = 16;
constexpr long long kPrivateBytesBound = 8ll << 20;
// What a leak of a few bytes per refill or tick would pass: 10,000 refills of one
// 8-byte leak each already make 80,000 bytes.
constexpr long long kHeapBytesBound = 64ll << 10;

// Checks one phase against the bounds and prints its figures for the record.
void Report(const char* phase, int repetitions, const Usage& before, const Usage& after) {
    std::printf(
        "[soak] %-18s x%-6d gdi %ld -> %ld, user %ld -> %ld, private bytes %lld -> %lld (%+lld KiB), live heap "
        "%lld -> %lld (%+lld bytes), %llu ms\n",
        phase, repetitions, before.gdi, after.gdi, before.user, after.user, before.privateBytes,
        after.privateBytes, (after.privateBytes - before.privateBytes) / 1024, before.heapBytes, after.heapBytes,
        after.heapBytes - before.heapBytes, after.atMs - before.atMs);
    std::fflush(stdout);
    EXPECT_LE(after.gdi - before.gdi, kHandleBound) << phase;
    EXPECT_LE(after.user - before.user, kHandleBound) << phase;
    EXPECT_LE(after.privateBytes - before.privateBytes, kPrivateBytesBound) << phase;
    EXPECT_LE(after.heapBytes - before.heapBytes, kHeapBytesBound) << phase;
}

// The counter sees what it must: a block that is kept shows, and freeing it takes it back.
TEST(SoakHeapCount, CountsLiveBytes) {
    const long long before = g_liveHeapBytes.load();
    char* volatile kept = new char[1000];  // volatile: the pair must not be elided
    EXPECT_EQ(g_liveHeapBytes.load() - before, 1000);
    delete[] kept;
    EXPECT_EQ(g_liveHeapBytes.load(), before);
}

TEST_F(SoakTest, LongUseGrowsNeitherHandlesNorPrivateBytes) {
    // Four full categories of 24 buttons with pictures, every picture a demo icon.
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
    for (int k = 1; k <= kCategories; ++k) {
        std::wstring text;
        for (int i = 1; i <= 24; ++i)
            text += std::to_wstring(i) + L"=按钮" + std::to_wstring(k) + L"-" + std::to_wstring(i) + L"|" +
                    icons[static_cast<std::size_t>(k * 24 + i) % icons.size()] +
                    L"||C:\\windows\\notepad.exe|x.txt|提示\r\n";
        runTexts.push_back(text);
    }
    Catalogue(runTexts);
    int seconds = 0;
    auto effects = Recording();
    effects.now = [&seconds] {
        return core::ClockTime{2009, 3, 5, (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60};
    };
    auto& form = Open(effects);
    form.ShowMain();
    form.Panel().Toggle();
    auto& bar = form.DTool();

    // One round of everything first: caches of brushes, fonts and pictures fill as used.
    for (int k = 1; k <= kCategories; ++k) form.loadlist(core::kCategoryIdBase + k);
    for (int position = 1; position <= 25; ++position) form.Panel().ChooseSkin(position);
    bar.Tick();
    ShowWindow(form.hwnd(), SW_HIDE);
    form.ShowMain();
    PumpWaiting();
    const Usage start = Measure();

    Usage before = start;
    for (int i = 0; i < kRefills; ++i) {
        form.loadlist(core::kCategoryIdBase + 1 + i % kCategories);
        if (i % 100 == 0)
            PumpWaiting();  // paint the new buttons now and then
    }
    PumpWaiting();
    Usage after = Measure();
    Report("grid refills", kRefills, before, after);
    EXPECT_EQ(form.ShellA(23).Caption(), L"按钮4-24") << "the last refill showed category 4";

    before = after;
    for (int i = 0; i < 1000; ++i) {
        form.Panel().ChooseSkin(1 + i % 25);
        if (i % 50 == 0)
            PumpWaiting();
    }
    PumpWaiting();
    after = Measure();
    Report("skin switches", 1000, before, after);

    before = after;
    for (int i = 0; i < 3600; ++i) {
        bar.显示内容(i < 1800 ? 0 : 1);  // both clock modes, a second apart
        ++seconds;
        bar.Tick();
        if (i % 100 == 0)
            PumpWaiting();
    }
    PumpWaiting();
    after = Measure();
    Report("clock ticks", 3600, before, after);

    before = after;
    for (int i = 0; i < kHideShowCycles; ++i) {
        ShowWindow(form.hwnd(), SW_HIDE);
        form.ShowMain();
        if (i % 10 == 0)
            PumpWaiting();
    }
    PumpWaiting();
    after = Measure();
    Report("hide/show cycles", kHideShowCycles, before, after);
    EXPECT_TRUE(IsWindowVisible(form.hwnd()));

    Report("all together", kRefills + 4600 + kHideShowCycles, start, after);
}

}  // namespace
