// The long soak (a benchmark, not a test of the test command): the main window shown on
// a demo-like catalogue of four categories with pictures, the clock running on the
// system's time, a refill of the grid every minute (the next category) and a skin change
// every ten minutes, for QESH_SOAK_MINUTES minutes (default 60). The program waits in
// the message loop the shell runs between those events, so an observer outside
// (scripts/bench-soak.sh) sees the wake-ups and private memory of a shell left open.
// At the end of each minute it prints
//   [soak] minute M gdi G user U private_kib P heap_bytes H categories C skins S
// G and U: our handle owners' live counters (GetGuiResources answers 0 under Wine);
// P: the commit charge as the process reports it; H: the C++ heap's live bytes.
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>

#include "AppFixture.h"
#include "LiveHeapBytes.h"
#include "core/StartArgument.h"
#include "platform/Handles.h"
#include "startup/Startup.h"

namespace {

using testing_support::g_liveHeapBytes;

using testing_support::AppFixture;
using SoakBench = AppFixture;

constexpr int kCategories = 4;
constexpr int kSkins = 25;
constexpr UINT_PTR kMinuteTimer = 1;
constexpr UINT kMinuteMs = 60 * 1000;
constexpr int kMinutesPerSkin = 10;

int Minutes() {
    wchar_t value[16] = L"";
    const DWORD n = GetEnvironmentVariableW(L"QESH_SOAK_MINUTES", value, 16);
    const int minutes = n > 0 && n < 16 ? _wtoi(value) : 0;
    return minutes > 0 ? minutes : 60;
}

long long CommitKib() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    // Wine leaves PrivateUsage at 0; the commit charge it fills is the same figure on Windows.
    const SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return static_cast<long long>(bytes / 1024);
}

TEST_F(SoakBench, ShownWithARefillAMinuteAndASkinChangeEveryTenMinutes) {
    std::wstring demoIcons = L"Z:";  // the build's Unix path as Wine sees it
    for (const char* p = QESH_DEMO_DIR "/icon"; *p; ++p) demoIcons += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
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
    auto effects = Recording();
    effects.now = {};  // the system's clock
    auto& form = Open(effects);
    form.ShowMain();

    const int minutes = Minutes();
    int minute = 0, refills = 0, skins = 0;
    const UINT_PTR timer = SetTimer(nullptr, kMinuteTimer, kMinuteMs, nullptr);
    ASSERT_NE(timer, 0u);
    std::printf("[soak] start minutes %d\n", minutes);
    std::fflush(stdout);
    MSG msg{};
    while (minute < minutes && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == WM_TIMER && msg.wParam == timer) {
            ++minute;
            std::printf("[soak] minute %d gdi %ld user %ld private_kib %lld heap_bytes %lld categories %d skins %d\n",
                        minute, platform::HandleCounts::gdi.load(), platform::HandleCounts::user.load(),
                        CommitKib(), g_liveHeapBytes.load(), refills, skins);
            std::fflush(stdout);
            form.loadlist(core::kCategoryIdBase + 1 + (++refills) % kCategories);
            if (minute % kMinutesPerSkin == 0) form.Panel().ChooseSkin(1 + (++skins) % kSkins);
            continue;
        }
        startup::HandleUiMessage(msg, &form);
    }
    KillTimer(nullptr, timer);
    EXPECT_EQ(minute, minutes);
    EXPECT_TRUE(IsWindowVisible(form.hwnd()));
    std::printf("[soak] end\n");
    std::fflush(stdout);
}

}  // namespace
