/*
 * Tests qeshapi::Wait, a pause that keeps the thread's message queue serviced while it runs. Each
 * pause is timed with a clock built on QueryPerformanceCounter. A small visible window counts its
 * WM_PAINT messages, which shows whether messages were dispatched during the pause. The cases
 * cover a normal pause, zero and negative durations, a constructor-supplied timer factory that
 * yields no handle, and a posted quit message that the wait must leave for the caller.
 */
#include <gtest/gtest.h>

#include "sysapi/qeshapi.h"

namespace {

double MillisecondsSince(LARGE_INTEGER start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Converts the tick difference to milliseconds using the counter frequency; e.g. 30000 ticks
    // at 3,000,000 per second gives 1000 * 30000 / 3000000 = 10 ms.
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// A window that counts its WM_PAINT messages.
struct PaintCounter {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            // paints is static because the window procedure has no instance to hold it, so every
            // test resets it before the pause it measures.
            ++paints;
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    static inline int paints = 0;
};

HWND CreatePaintCounter() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintCounter::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QeshWaitTestWindow";
    // A second registration of the same class name fails, and the result is ignored, so later
    // tests reuse the class registered by the first.
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"wait", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                           nullptr, nullptr, wc.hInstance, nullptr);
}

TEST(Wait, PausesAboutTheGivenMillisecondsAndRepaints) {
    HWND window = CreatePaintCounter();
    ASSERT_NE(window, nullptr);
    qeshapi api;
    api.Wait(1);  // let the first paint happen
    PaintCounter::paints = 0;
    // Invalidating queues a paint that only a dispatching wait will deliver to Proc.
    InvalidateRect(window, nullptr, TRUE);
    const auto start = Now();
    api.Wait(10);
    const double elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 9.0);
    EXPECT_LT(elapsed, 1000.0) << "hang guard";
    EXPECT_GE(PaintCounter::paints, 1) << "messages are dispatched during the pause";
    DestroyWindow(window);
}

TEST(Wait, ZeroAndNegativeDispatchOnceAndReturn) {
    HWND window = CreatePaintCounter();
    qeshapi api;
    for (int value : {0, -5}) {
        PaintCounter::paints = 0;
        InvalidateRect(window, nullptr, TRUE);
        const auto start = Now();
        api.Wait(value);
        EXPECT_LT(MillisecondsSince(start), 1000.0) << value;
        // Exactly one paint shows that even a zero or negative wait pumps the queue once before
        // returning.
        EXPECT_EQ(PaintCounter::paints, 1) << value;
    }
    DestroyWindow(window);
}

TEST(Wait, EndsOnTimeWhenTheTimerCannotBeCreated) {
    // A factory that yields no handle must still leave Wait lasting the full 30 ms, neither
    // returning at once nor hanging.
    qeshapi api([]() -> HANDLE { return nullptr; });
    const auto start = Now();
    api.Wait(30);
    const double elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 29.0);
    EXPECT_LT(elapsed, 1000.0);
}

TEST(Wait, LeavesAQuitMessageForTheCaller) {
    qeshapi api;
    PostQuitMessage(3);
    api.Wait(20);
    MSG msg;
    // Wait must not consume WM_QUIT: the caller's own loop still finds it, with exit code 3
    // intact.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
