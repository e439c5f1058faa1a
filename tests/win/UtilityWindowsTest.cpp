// qeshapi's window members on windows the test creates, and the screen dimming read back
// from the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "sysapi/qeshapi.h"

namespace {

// A top-level window that records its WM_CLOSE messages and answers them with a chosen
// result; closeAnswer 0 with destroy lets it close as the default handling does.
class TestWindow {
public:
    // Hidden unless asked: under Wine without a window manager, hiding or destroying a
    // visible window waits two seconds.
    TestWindow(const wchar_t* title, DWORD exStyle = 0, bool visible = false,
               COLORREF colour = RGB(255, 255, 255)) {
        // Registered once, on the first construction; a function-local static is initialised only
        // once, even across threads, and every later TestWindow shares the class.
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = L"QeshUtilityTestWindow";
            return RegisterClassW(&wc);
        }();
        (void)atom;
        // Stored before CreateWindowExW because the window procedure already runs during creation.
        colour_ = colour;
        // this travels as the creation parameter; Proc stores it at WM_NCCREATE so later messages
        // find the object.
        hwnd_ =
            CreateWindowExW(exStyle, L"QeshUtilityTestWindow", title, WS_POPUP | (visible ? WS_VISIBLE : 0),
                            100, 100, 200, 120, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    }
    // The window may already be gone, destroyed by its own WM_CLOSE handling.
    ~TestWindow() {
        if (IsWindow(hwnd_))
            DestroyWindow(hwnd_);
    }
    // Not copyable: the window's user data points at this exact object.
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND hwnd() const { return hwnd_; }

    struct Close {
        WPARAM wp;
        LPARAM lp;
    };
    // wParam and lParam of every WM_CLOSE, in arrival order.
    std::vector<Close> closes;
    // Returned for WM_CLOSE, so it is what SendMessage gives the sender.
    LRESULT closeAnswer = 0;
    bool destroyOnClose = true;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        // WM_NCCREATE carries the creation parameter; messages before it find no object and take
        // the default handling.
        if (msg == WM_NCCREATE) {
            SetWindowLongPtrW(
                hwnd, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        }
        auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_CLOSE) {
            self->closes.push_back({wp, lp});
            // Destroyed during the call, so a sent WM_CLOSE has closed the window by the time the
            // sender resumes.
            if (self->destroyOnClose)
                DestroyWindow(hwnd);
            return self->closeAnswer;
        }
        if (self && msg == WM_ERASEBKGND) {
            RECT rect;
            GetClientRect(hwnd, &rect);
            const HBRUSH brush = CreateSolidBrush(self->colour_);
            // Filling the whole client area with colour_ and returning 1 marks the background
            // erased, so the screen shows exactly this colour.
            FillRect(reinterpret_cast<HDC>(wp), &rect, brush);
            DeleteObject(brush);
            return 1;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    HWND hwnd_ = nullptr;
    COLORREF colour_ = 0;
};

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Handles this thread's messages until the screen shows `colour` at the 2 x 2 pixels
// from (x, y): what the test then reads is drawn on the screen, not merely queued. Hang
// guard only; the assertions after it say what was wrong.
bool PumpUntilScreenShows(HDC screen, int x, int y, COLORREF colour) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    for (;;) {
        Pump();
        bool shown = true;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) shown = shown && GetPixel(screen, x + dx, y + dy) == colour;
        if (shown) return true;
        if (GetTickCount64() > deadline) return false;
        // Sleeps up to 20 ms or until a message arrives, so the loop does not spin while waiting
        // for the screen.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

TEST(UtilityWindows, FindhwndFindsATopLevelWindowByTitle) {
    TestWindow window(L"工具测试窗口 Find");
    qeshapi api;
    // The window is hidden, yet a title lookup still finds it.
    EXPECT_EQ(api.findhwnd(L"工具测试窗口 Find"), window.hwnd());
    EXPECT_EQ(api.findhwnd(L"工具测试窗口 FIND"), window.hwnd()) << "case is ignored";
    EXPECT_EQ(api.findhwnd(L"工具测试窗口"), nullptr) << "the whole title";
    EXPECT_EQ(api.findhwnd(L"no window has this title"), nullptr);
}

TEST(UtilityWindows, KillFormsGiveFalseAndSendNothingWithoutAWindow) {
    TestWindow other(L"bystander");
    qeshapi api;
    // No match: both give false, and the bystander receives nothing even after pumping.
    EXPECT_FALSE(api.SendKillForm(L"no window has this title"));
    EXPECT_FALSE(api.PostKillForm(L"no window has this title"));
    Pump();
    EXPECT_TRUE(other.closes.empty());
}

TEST(UtilityWindows, PostKillFormPostsWmCloseAndGivesTrue) {
    TestWindow window(L"post kill 窗口");
    qeshapi api;
    EXPECT_TRUE(api.PostKillForm(L"post kill 窗口"));
    EXPECT_TRUE(window.closes.empty()) << "posted, not sent";
    Pump();
    ASSERT_EQ(window.closes.size(), 1u);
    EXPECT_EQ(window.closes[0].wp, 0u);
    EXPECT_EQ(window.closes[0].lp, 0);
    // The default destroyOnClose removed the window once the message was handled.
    EXPECT_FALSE(IsWindow(window.hwnd()));
}

TEST(UtilityWindows, SendKillFormGivesTheWindowsAnswer) {
    qeshapi api;
    {
        // The default answer to WM_CLOSE is 0: the window closes, yet the result is false.
        TestWindow window(L"send kill 0");
        EXPECT_FALSE(api.SendKillForm(L"send kill 0"));
        ASSERT_EQ(window.closes.size(), 1u) << "sent and handled before the call returns";
        EXPECT_EQ(window.closes[0].wp, 0u);
        EXPECT_EQ(window.closes[0].lp, 0);
        EXPECT_FALSE(IsWindow(window.hwnd()));
    }
    {
        TestWindow window(L"send kill 1");
        window.closeAnswer = 1;
        window.destroyOnClose = false;
        // With closeAnswer 1 and destroyOnClose off, the result is true and the window stays.
        EXPECT_TRUE(api.SendKillForm(L"send kill 1"));
        EXPECT_EQ(window.closes.size(), 1u);
        EXPECT_TRUE(IsWindow(window.hwnd()));
    }
}

// A 32 x 32 monochrome cursor file: header, one directory entry, the bitmap header, two
// colours and the XOR and AND masks.
std::string CursorFile() {
    std::string bytes;
    // Writes little-endian, as the file format requires.
    const auto put16 = [&bytes](unsigned value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    };
    const auto put32 = [&](unsigned value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    put16(0);
    put16(2);
    put16(1);
    bytes += static_cast<char>(32);
    bytes += static_cast<char>(32);
    bytes += '\0';
    bytes += '\0';
    put16(1);  // hot spot
    put16(1);
    // Bitmap size 304: the 40-byte header, two 4-byte colours, and two masks of 32 rows by 4
    // bytes.
    put32(40 + 8 + 128 + 128);
    // Offset 22: the 6-byte file header plus one 16-byte directory entry.
    put32(22);
    put32(40);
    put32(32);
    // Height 64, twice the width, because the XOR and AND masks are stacked in one bitmap.
    put32(64);
    put16(1);
    put16(1);
    put32(0);
    put32(128 + 128);
    put32(0);
    put32(0);
    put32(2);
    put32(0);
    put32(0x00000000);
    put32(0x00FFFFFF);
    bytes += std::string(128, '\x55');  // XOR mask
    bytes += std::string(128, '\0');    // AND mask
    return bytes;
}

HCURSOR ClassCursor(HWND hwnd) {
    return reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd, GCLP_HCURSOR));
}

TEST(UtilityWindows, ExtaniSetsTheClassCursorFromAFile) {
    testing_support::TempDir dir;
    const auto file = dir.Write(L"指针.cur", CursorFile());
    TestWindow window(L"cursor");
    const HCURSOR before = ClassCursor(window.hwnd());
    // The class was registered with the arrow cursor, so the starting cursor is set.
    ASSERT_NE(before, nullptr);
    qeshapi api;
    api.extani(window.hwnd(), file.wstring());
    const HCURSOR loaded = ClassCursor(window.hwnd());
    EXPECT_NE(loaded, nullptr);
    EXPECT_NE(loaded, before);
    TestWindow sibling(L"same class");
    EXPECT_EQ(ClassCursor(sibling.hwnd()), loaded) << "every window of the class";

    api.extani(window.hwnd(), (dir / L"missing.cur").wstring());
    EXPECT_EQ(ClassCursor(window.hwnd()), nullptr) << "no file, no cursor";
    DestroyCursor(loaded);
    // The class outlives this test, so the arrow is put back for the windows of later tests.
    SetClassLongPtrW(window.hwnd(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(before));
}

bool IsTopmost(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Top-level windows of this process, top first.
std::vector<HWND> ZOrder(const std::vector<HWND>& ours) {
    std::vector<HWND> order;
    // Walks all top-level windows from the top down, keeping only ours, so the result lists them
    // in z-order.
    for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        for (HWND mine : ours) {
            if (hwnd == mine)
                order.push_back(hwnd);
        }
    }
    return order;
}

TEST(UtilityWindows, ZOrderMembersMoveTheWindow) {
    TestWindow pinned(L"pinned", WS_EX_TOPMOST, true);
    TestWindow first(L"first", 0, true);
    TestWindow second(L"second", 0, true);
    // Puts first on top of the non-topmost windows so the starting order is known.
    SetWindowPos(first.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const std::vector<HWND> ours = {pinned.hwnd(), first.hwnd(), second.hwnd()};
    ASSERT_EQ(ZOrder(ours), (std::vector<HWND>{pinned.hwnd(), first.hwnd(), second.hwnd()}));
    RECT before;
    GetWindowRect(second.hwnd(), &before);
    qeshapi api;

    // FormUp sets WS_EX_TOPMOST; among our windows, first is then the lowest.
    api.FormUp(second.hwnd());
    EXPECT_TRUE(IsTopmost(second.hwnd()));
    EXPECT_EQ(ZOrder(ours).back(), first.hwnd()) << "above every window that is not topmost";

    api.FormZC(second.hwnd());
    EXPECT_FALSE(IsTopmost(second.hwnd()));
    EXPECT_EQ(ZOrder(ours), (std::vector<HWND>{pinned.hwnd(), second.hwnd(), first.hwnd()}))
        << "behind the topmost windows, at the top of the others";

    api.FormZC(first.hwnd());
    EXPECT_EQ(ZOrder(ours), (std::vector<HWND>{pinned.hwnd(), second.hwnd(), first.hwnd()}))
        << "no change for a window that is not topmost";

    api.FormDown(second.hwnd());
    EXPECT_EQ(ZOrder(ours), (std::vector<HWND>{pinned.hwnd(), first.hwnd(), second.hwnd()}));
    EXPECT_EQ(GetWindow(second.hwnd(), GW_HWNDLAST), second.hwnd()) << "the bottom of the z-order";

    api.FormDown(pinned.hwnd());
    EXPECT_FALSE(IsTopmost(pinned.hwnd())) << "the bottom is below the topmost band";

    RECT after;
    GetWindowRect(second.hwnd(), &after);
    EXPECT_TRUE(EqualRect(&before, &after)) << "only the z-order changes";
    // A null handle and a value that is no window; the calls must return without throwing.
    for (HWND invalid :
         {static_cast<HWND>(nullptr), reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ffff0))}) {
        api.FormUp(invalid);
        api.FormZC(invalid);
        api.FormDown(invalid);
    }
}

TEST(UtilityWindows, DimmingBlackensEverySecondPixelUntilTheWindowsRepaint) {
    const COLORREF colour = RGB(0x40, 0xA0, 0xE0);
    // Topmost and visible, so nothing covers the sampled pixels.
    TestWindow window(L"screen", WS_EX_TOPMOST, true, colour);
    const int x = 150, y = 150;  // inside the window
    HDC screen = GetDC(nullptr);
    PumpUntilScreenShows(screen, x, y, colour);
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) ASSERT_EQ(GetPixel(screen, x + dx, y + dy), colour) << dx << "," << dy;
    }

    qeshapi api;
    api.PMWRZX();  // no pattern prepared: nothing is painted
    EXPECT_EQ(GetPixel(screen, x, y), colour);

    // PMWRCSH prepares the pattern brush that the next PMWRZX paints with.
    api.PMWRCSH();
    api.PMWRZX();
    // Pattern rows alternate 0x55 and 0xAA from the screen's corner: a pixel turns black
    // where x + y is even and keeps its colour where it is odd.
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            // Example: at (150, 150) the sum 300 is even, so the pixel is black; at (151, 150) the
            // sum is 301, odd, so the colour stays.
            const bool black = (x + dx + y + dy) % 2 == 0;
            EXPECT_EQ(GetPixel(screen, x + dx, y + dy), black ? RGB(0, 0, 0) : colour) << dx << "," << dy;
        }
    }
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(GetPixel(screen, width - 2, height - 2) & 0xFFFFFF, 0u) << "the whole screen";

    api.PMWRZX();  // the brush was spent: a second dimming needs a new PMWRCSH
    EXPECT_EQ(GetPixel(screen, x + 1, y), colour);

    api.UNPMWR();
    // UNPMWR has the windows repaint; the loop waits until the colour is back on screen.
    PumpUntilScreenShows(screen, x, y, colour);
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(GetPixel(screen, x + dx, y + dy), colour) << dx << "," << dy;
    }
    // Every GetDC needs a matching ReleaseDC.
    ReleaseDC(nullptr, screen);
}

}  // namespace
