// In-process timings under the system's high-resolution counter: one grid refill of 24
// pictured buttons, its parts (picture decoding, hiding and showing the buttons), the
// painting that follows it, one clock tick and the platform's floor for it, the
// catalogue loader for 10, 100 and 1,000 categories with the floor of its file reading,
// and the interactions people repeat, each to the window painted: the hot key, a sidebar
// click (warm, and cold on 24 pictures never decoded before), the search button to the
// browser's process created, a skin switch and the panel toggle; and the floors of the
// refill and the hot key, made with plain windows. The cold refill and
// the picture timings on generated icons need QESH_BENCH_CATALOGUE, a generated
// catalogue folder (scripts/bench.sh makes one). Prints "[bench] name median runs min
// max q1 q3" lines (ms) for scripts/bench.sh.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "AppFixture.h"
#include "PicturePumping.h"
#include "picture/Picture.h"
#include "platform/Bitmaps.h"
#include "picture/PictureCache.h"
#include "core/Find.h"
#include "core/StartArgument.h"
#include "catalogue/CatalogueFiles.h"
#include "mainwindow/HotKey.h"
#include "startup/LoadingWindow.h"

namespace {

using testing_support::AppFixture;
using testing_support::PaintAll;

double lastMin = 0, lastMax = 0, lastQ1 = 0, lastQ3 = 0;  // of the last Median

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

// Sorts the times and keeps their spread for Print; returns the median.
double Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    lastMin = ms.front();
    lastMax = ms.back();
    const auto quantile = [&ms](double q) {
        const double rank = q * static_cast<double>(ms.size() - 1);
        const auto below = static_cast<std::size_t>(rank);
        const std::size_t above = std::min(below + 1, ms.size() - 1);
        return ms[below] + (ms[above] - ms[below]) * (rank - static_cast<double>(below));
    };
    lastQ1 = quantile(0.25);
    lastQ3 = quantile(0.75);
    return quantile(0.5);
}

double Elapsed(const LARGE_INTEGER& begin, const LARGE_INTEGER& end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(end.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// before: untimed preparation of each run. Runs that draw nothing go back to back.
double Median(int runs, const std::function<void(int)>& work, const std::function<void(int)>& before = {},
              bool settle = true) {
    LARGE_INTEGER begin, end;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before(i);
        if (settle)
            Settle();
        QueryPerformanceCounter(&begin);
        work(i);
        QueryPerformanceCounter(&end);
        ms.push_back(Elapsed(begin, end));
    }
    return Summarise(std::move(ms));
}

// "[bench] name median runs min max q1 q3" of the runs just measured.
void Print(const char* name, double median, int runs) {
    std::printf("[bench] %s %.3f %d %.3f %.3f %.3f %.3f\n", name, median, runs, lastMin, lastMax, lastQ1, lastQ3);
    std::fflush(stdout);
}

// A press and release in the middle of a sidebar row, as the mouse gives them.
void ClickRow(HWND list, int row) {
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}

// The generated catalogue's folder as the program sees it, or empty.
std::filesystem::path GeneratedCatalogue() {
    wchar_t value[MAX_PATH] = L"";
    const DWORD n = GetEnvironmentVariableW(L"QESH_BENCH_CATALOGUE", value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::filesystem::path(value) : std::filesystem::path();
}

// 1,000 categories of 24 entries each, captions of common Chinese words and Latin names
// mixed as in a user's catalogue.
std::vector<std::wstring> FindCatalogue() {
    static const wchar_t* const kWords[] = {
        L"记事本", L"计算器", L"浏览器", L"音乐", L"播放器", L"编辑器", L"管理", L"工具", L"画图", L"命令行",
        L"注册表", L"下载", L"视频", L"压缩", L"网络", L"设置", L"游戏", L"助手", L"输入法", L"邮件",
        L"QQ", L"Office", L"Word", L"PowerPoint", L"Excel", L"Photo", L"Studio", L"Player", L"Shell", L"Git"};
    constexpr std::size_t kCount = std::size(kWords);
    std::vector<std::wstring> runs{L""};
    for (std::size_t k = 0; k < 1000; ++k) {
        std::wstring text;
        for (std::size_t i = 0; i < 24; ++i) {
            const std::size_t n = k * 24 + i;
            text += L"x=" + std::wstring(kWords[n % kCount]) + kWords[(n / kCount + i) % kCount] + std::to_wstring(n % 97) +
                    L"|||C:\\Program Files\\App" + std::to_wstring(k) + L"\\prog" + std::to_wstring(i) + L".exe||提示" +
                    std::to_wstring(k) + L"\r\n";
        }
        runs.push_back(std::move(text));
    }
    return runs;
}

// One keystroke in the find box over 24,000 entries: the first letter typed (the most
// hits to rank), a full pinyin spelling cut short, and a query found nowhere.
TEST(FindBench, OneKeystrokeOver24000Entries) {
    const core::FindIndex index(core::CatalogueEntries(L"1000", FindCatalogue()));
    ASSERT_EQ(index.Entries().size(), 24000u);
    std::size_t found = 0;
    for (const auto& [name, query] : {std::pair{"find_24000_first_letter", L"j"}, std::pair{"find_24000_jishib", L"jishib"},
                                      std::pair{"find_24000_nothing", L"zzq"}}) {
        Print(name, Median(41, [&](int) { found += index.Find(query).size(); }, {}, false), 41);
    }
    EXPECT_GT(found, 0u);
}

class InProcessBench : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The loading window's bars are not drawn: the figures are the loader's and the
        // main window's own.
        values_.progress = [](int, int, const std::wstring&) {};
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

TEST_F(InProcessBench, Interactions) {
    Catalogue({RunText(1, true), RunText(2, true), RunText(3, false), RunText(4, false)});
    // The search button to the browser's process created. The process is made as the
    // program makes it, but suspended and ended at once: it must not open anything.
    // Timed from the click to the process made.
    int created = 0;
    LARGE_INTEGER begin{}, madeAt{};
    auto effects = Recording();
    effects.runCommand = [&](const std::wstring& line, int, const std::wstring& explorer) {
        std::wstring buffer = line;
        STARTUPINFOW startup{sizeof(startup)};
        PROCESS_INFORMATION process{};
        const bool ok = CreateProcessW(explorer.c_str(), buffer.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                                       nullptr, nullptr, &startup, &process) != FALSE;
        if (ok) {
            ++created;
            TerminateProcess(process.hProcess, 0);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        QueryPerformanceCounter(&madeAt);
        return ok;
    };
    auto& form = Open(effects);
    form.ShowMain();
    HWND main = form.hwnd();
    PaintAll(main);
    constexpr int kRuns = 30;

    Print("hotkey_to_painted",
          Median(
              kRuns,
              [&](int) {
                  SendMessageW(main, WM_HOTKEY, static_cast<WPARAM>(mainwindow::HotKeyId),
                               MAKELPARAM(mainwindow::HotKeyModifiers, mainwindow::HotKeyVKey));
                  PaintAll(main);
              },
              [&](int) { ShowWindow(main, SW_HIDE); }),
          kRuns);
    ASSERT_TRUE(IsWindowVisible(main));

    form.DTool().vkTextBox1().SetText(L"天气 预报");
    constexpr int kSearches = 10;
    std::vector<double> searchMs;
    for (int i = 0; i < kSearches; ++i) {
        Settle();
        QueryPerformanceCounter(&begin);
        SendMessageW(form.DTool().submit().hwnd(), BM_CLICK, 0, 0);
        searchMs.push_back(Elapsed(begin, madeAt));
    }
    ASSERT_EQ(created, kSearches) << "each click makes one process";
    Print("search_to_process_created", Summarise(searchMs), kSearches);

    auto& panel = form.Panel();
    Print("skin_switch_to_painted",
          Median(kRuns,
                 [&](int i) {
                     panel.ChooseSkin(2 + i % 24);
                     PaintAll(main);
                 }),
          kRuns);
    Print("panel_toggle_to_painted",
          Median(kRuns,
                 [&](int) {
                     SendMessageW(form.NiceButton1().hwnd(), BM_CLICK, 0, 0);
                     PaintAll(main);
                 }),
          kRuns);

    // Sidebar clicks between two categories whose pictures are decoded already.
    auto* categories = form.BL().Band(L"主边栏") ? form.BL().Band(L"主边栏")->ChildBand(L"类别") : nullptr;
    ASSERT_NE(categories, nullptr);
    for (int k = 1; k <= 2; ++k) {
        auto& tool = categories->AddTool(1, L"tBold");
        tool.SetId(core::kCategoryIdBase + k);
        tool.SetCaption(L"类别" + std::to_wstring(k));
    }
    HWND list = form.BL().ListWindow();
    const int rows[2] = {form.BL().RowOf(categories->Tool(0)), form.BL().RowOf(categories->Tool(1))};
    ClickRow(list, rows[1]);
    ClickRow(list, rows[0]);
    PaintAll(main);
    Print("sidebar_click_warm_to_painted",
          Median(kRuns,
                 [&](int i) {
                     ClickRow(list, rows[(i + 1) % 2]);
                     PaintAll(main);
                 }),
          kRuns);
    ASSERT_EQ(ShownCaptions(form).size(), 24u);
}

// The floors of the refill and the hot key: the platform calls any program showing the
// same screen must make, through plain windows of a class that paints with one fill, one
// line of text and one blended 32 x 32 picture. A window of the main window's size and
// style with 49 children, 24 of them grid cells (as many as ours has at the first paint).
// The cells' picture, made by the test before the cells.
HDC g_floorPicture = nullptr;

LRESULT CALLBACK FloorCell(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        return TRUE;
    if (message != WM_PAINT)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, (r.right - 32) / 2, 4, 32, 32, g_floorPicture, 0, 0, 32, 32, blend);
    wchar_t text[64];
    const int n = GetWindowTextW(hwnd, text, 64);
    SetBkMode(dc, TRANSPARENT);
    RECT line{r.left, 40, r.right, r.bottom};
    DrawTextW(dc, text, n, &line, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    EndPaint(hwnd, &ps);
    return 0;
}

TEST_F(InProcessBench, Floors) {
    Catalogue({RunText(1, true), RunText(2, true), RunText(3, false), RunText(4, false)});
    auto& form = Load();
    form.ShowMain();
    RECT place{};
    GetWindowRect(form.hwnd(), &place);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(form.hwnd(), GWL_STYLE));
    ShowWindow(form.hwnd(), SW_HIDE);

    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = FloorCell;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"QeshBenchFloorCell";
    RegisterClassExW(&wc);
    const BITMAPINFO info = platform::TopDownBitmapInfo(32, 32);
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(picture && bits);
    std::fill_n(static_cast<std::uint32_t*>(bits), 32 * 32, 0xC0306090u);
    g_floorPicture = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(g_floorPicture, picture);
    HWND top = CreateWindowExW(0, wc.lpszClassName, L"floor", (style | WS_CLIPCHILDREN) & ~WS_VISIBLE, place.left,
                               place.top, place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ASSERT_NE(top, nullptr);
    std::vector<HWND> cells;
    for (int i = 0; i < 49; ++i) {
        const bool cell = i < core::kButtonCount;
        const int x = cell ? 120 + (i % 6) * 90 : 10, y = cell ? 40 + (i / 6) * 70 : 10 + (i - 24) * 12;
        HWND child = CreateWindowExW(0, wc.lpszClassName, L"按钮", WS_CHILD | (cell ? WS_VISIBLE : 0), x, y,
                                     cell ? 86 : 100, cell ? 66 : 10, top, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(child, nullptr);
        if (cell)
            cells.push_back(child);
    }
    constexpr int kRuns = 30;
    ShowWindow(top, SW_SHOW);
    PaintAll(top);
    // A refill: 24 new captions and the cells painted.
    Print("refill_floor_24_windows",
          Median(kRuns,
                 [&](int i) {
                     for (HWND cell : cells) {
                         SetWindowTextW(cell, i % 2 ? L"按钮一" : L"按钮二");
                         InvalidateRect(cell, nullptr, FALSE);
                     }
                     PaintAll(top);
                 }),
          kRuns);
    // The hot key: the hidden window shown, brought forward and painted.
    Print("hotkey_floor",
          Median(
              kRuns,
              [&](int) {
                  ShowWindow(top, SW_SHOW);
                  SetForegroundWindow(top);
                  PaintAll(top);
              },
              [&](int) { ShowWindow(top, SW_HIDE); }),
          kRuns);
    DestroyWindow(top);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    SelectObject(g_floorPicture, previous);
    DeleteDC(g_floorPicture);
    g_floorPicture = nullptr;
    DeleteObject(picture);
}

// Sidebar clicks on a generated catalogue of distinct pictures: each category visited
// for the first time decodes its 24 pictures (cold); two visited ones alternate (warm).
TEST_F(InProcessBench, RefillOnGeneratedCatalogue) {
    const std::filesystem::path catalogue = GeneratedCatalogue();
    if (catalogue.empty())
        GTEST_SKIP() << "QESH_BENCH_CATALOGUE is not set";
    values_.programFolder = catalogue;
    Close();
    startup::LoadingWindow loading;
    ASSERT_TRUE(loading.Create(Inputs(), Recording()));
    form_ = loading.loadlb();
    ASSERT_TRUE(form_);
    auto& form = *form_;
    form.ShowMain();
    HWND main = form.hwnd();
    PaintAll(main);
    auto* categories = form.BL().Band(L"主边栏")->ChildBand(L"类别");
    ASSERT_NE(categories, nullptr);
    ASSERT_GE(categories->ToolCount(), 40u);
    HWND list = form.BL().ListWindow();
    const auto rowOf = [&](int k) { return form.BL().RowOf(categories->Tool(static_cast<std::size_t>(k - 1))); };
    constexpr int kRuns = 30;
    const std::size_t decodesBefore = pictures_.Cache().Decodes();
    Print("sidebar_click_cold_to_painted",
          Median(
              kRuns,
              [&](int i) {
                  ClickRow(list, rowOf(i + 2));
                  PaintAll(main);
              },
              [&](int i) {
                  // The last click's pictures decoded and drawn: no run pays for the one before.
                  testing_support::SettlePictures(pictures_);
                  PaintAll(main);
                  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(rowOf(i + 2)), 0);
                  PaintAll(main);
              }),
          kRuns);
    ASSERT_TRUE(testing_support::SettlePictures(pictures_));
    ASSERT_GE(pictures_.Cache().Decodes() - decodesBefore, static_cast<std::size_t>(24 * kRuns))
        << "each cold click decodes its 24 pictures";
    // The same on categories never shown, up to the last of its 24 pictures drawn.
    Print("sidebar_click_cold_to_all_pictures_drawn",
          Median(
              kRuns,
              [&](int i) {
                  ClickRow(list, rowOf(kRuns + i + 2));
                  PaintAll(main);
                  testing_support::SettlePictures(pictures_);
                  PaintAll(main);
              },
              [&](int i) {
                  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(rowOf(kRuns + i + 2)), 0);
                  PaintAll(main);
              }),
          kRuns);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(rowOf(2)), 0);
    PaintAll(main);
    Print("sidebar_click_warm_generated_to_painted",
          Median(kRuns,
                 [&](int i) {
                     ClickRow(list, rowOf(2 + i % 2));
                     PaintAll(main);
                 }),
          kRuns);

    // One icon file decoded at the grid's size by our loader, and by the platform's
    // icon loader (the floor's way), each file read for the first time.
    const int side = form.ShellA(0).ImageSide();
    const auto entryIcon = [&](int k, int i) {
        return (catalogue / L"icon" / (L"e" + std::to_wstring(k) + L"_" + std::to_wstring(i) + L".ico")).wstring();
    };
    Print("picture_load_generated_icon",
          Median(
              96, [&](int n) { picture::Picture::Load(entryIcon(900 + n / 24, 1 + n % 24), side); }, {}, false),
          96);
    Print("loadimage_generated_icon",
          Median(
              96,
              [&](int n) {
                  DestroyIcon(static_cast<HICON>(LoadImageW(nullptr, entryIcon(950 + n / 24, 1 + n % 24).c_str(),
                                                            IMAGE_ICON, side, side, LR_LOADFROMFILE)));
              },
              {}, false),
          96);
    loading.Unload();
}

// The start-up on the generated catalogue in-process, from the loader to the main window
// painted (late pictures still on their way) and on to the last picture drawn, with the
// cache empty each time.
TEST_F(InProcessBench, StartupToAllPicturesDrawn) {
    const std::filesystem::path catalogue = GeneratedCatalogue();
    if (catalogue.empty())
        GTEST_SKIP() << "QESH_BENCH_CATALOGUE is not set";
    values_.programFolder = catalogue;
    constexpr int kRuns = 7;
    std::vector<double> painted, drawn;
    for (int run = 0; run < kRuns; ++run) {
        Close();
        pictures_.Cache().Clear();
        Settle();
        LARGE_INTEGER begin, shown, all;
        QueryPerformanceCounter(&begin);
        startup::LoadingWindow loading;
        ASSERT_TRUE(loading.Create(Inputs(), Recording()));
        form_ = loading.loadlb();
        ASSERT_TRUE(form_);
        loading.Unload();
        PaintAll(form_->hwnd());
        QueryPerformanceCounter(&shown);
        ASSERT_TRUE(testing_support::SettlePictures(pictures_));
        PaintAll(form_->hwnd());
        QueryPerformanceCounter(&all);
        painted.push_back(Elapsed(begin, shown));
        drawn.push_back(Elapsed(begin, all));
    }
    Print("startup_1000_inprocess_to_painted", Summarise(painted), kRuns);
    Print("startup_1000_inprocess_to_all_pictures_drawn", Summarise(drawn), kRuns);
}

// The two big pictures of the start-up benchmark, loaded at the sidebar's size: what one
// costs when it is named as a picture (QESH_BENCH_BIG: the folder holding them).
TEST_F(InProcessBench, BigPictures) {
    wchar_t folder[MAX_PATH] = L"";
    const DWORD n = GetEnvironmentVariableW(L"QESH_BENCH_BIG", folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        GTEST_SKIP() << "QESH_BENCH_BIG is not set";
    const std::filesystem::path big(folder);
    for (const auto& [name, file] : {std::pair{"picture_load_photo_6000x4000", L"photo.jpg"},
                                     std::pair{"picture_load_bitmap_8000x8000", L"huge.bmp"}}) {
        const std::wstring path = (big / file).wstring();
        bool shown = false;
        Print(name, Median(5, [&](int) { shown = picture::Picture::Load(path, 24).has_value(); }, {}, false), 5);
        std::printf("[bench] %s_shows %d 1 0 0 0 0\n", name, shown ? 1 : 0);
    }
}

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
              kRuns,
              [&](int i) {
                  picture::Picture::Load(catalogue::IconPath(values_.programFolder, Icon(i))->wstring(), side);
              },
              {}, false),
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
                Close();
                pictures_.Cache().Clear();
                Load();
                loading = std::make_unique<startup::LoadingWindow>();
                ASSERT_TRUE(loading->Create(Inputs()));
            });
        ASSERT_EQ(loading->Values().RunText.size(), static_cast<std::size_t>(count) + 1);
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
