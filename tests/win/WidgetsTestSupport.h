// Shared helpers of the controls' tests: a top-level window to put controls on, a
// message pump, and pixel read-back.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/Bitmaps.h"
#include "platform/Handles.h"
#include "skin/SkinHost.h"
#include "window/Window.h"

namespace controls_test {

// The one visible top-level window of the test program. Wine without a window manager
// waits two seconds for every top-level window that is hidden or destroyed, so the
// tests put their windows into this one instead of making their own.
HWND Stage();

// A window filled with one colour, on the stage, that records the commands it hears. The
// controls made on it draw in its own skin engine, made with it.
class Host : public controls::Window, public controls::SkinnedHost {
  public:
    explicit Host(COLORREF back = RGB(12, 200, 40)) : back_(back) {}
    controls::SkinEngine& Skin() const override { return skin_; }
    bool Create(int width = 520, int height = 380) {
        static const ClassSpec spec{L"QeshControlsTestHost"};
        return Window::Create(
            {spec, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", {0, 0, width, height}, Stage()});
    }
    bool CreateTopLevel(const wchar_t* caption, int width = 520, int height = 380) {
        static const ClassSpec spec{L"QeshControlsTestHost"};
        return Window::Create(
            {spec, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, caption, {20, 20, 20 + width, 20 + height}});
    }
    COLORREF back() const { return back_; }
    // Commands that reached the host itself, after reflection to the controls.
    std::vector<WORD> commandCodes;

  protected:
    bool HasPaint() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override {
        SetDCBrushColor(dc, back_);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    bool OnCommand(WORD, WORD code, HWND) override {
        commandCodes.push_back(code);
        return false;
    }

  private:
    mutable controls::SkinEngine skin_;
    COLORREF back_;
};

// A hidden top-level window of ours with no skin, owned by nothing: nothing above it
// hands a skin on.
class BareWindow : public controls::Window {
  public:
    bool Create() {
        static const ClassSpec spec{L"QeshControlsTestBare"};
        return Window::Create({spec, 0, WS_POPUP | WS_CLIPCHILDREN, L"", {0, 0, 200, 100}});
    }
};

// Handles messages for `ms` milliseconds.
inline void Pump(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

// Handles messages until done() holds; false when it still does not after `guardMs`.
inline bool PumpUntil(const std::function<bool()>& done, DWORD guardMs = 5000) {
    const ULONGLONG end = GetTickCount64() + guardMs;
    while (!done()) {
        if (GetTickCount64() >= end)
            return false;
        Pump(10);
    }
    return true;
}

// Pixels of a window's client area, row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> data;

    COLORREF At(int x, int y) const { return data[static_cast<std::size_t>(y) * width + x]; }
    int Count(const RECT& area, const std::function<bool(COLORREF)>& match) const {
        int n = 0;
        for (int y = std::max<int>(0, area.top); y < std::min<int>(height, area.bottom); ++y)
            for (int x = std::max<int>(0, area.left); x < std::min<int>(width, area.right); ++x)
                if (match(At(x, y)))
                    ++n;
        return n;
    }
    int Count(const std::function<bool(COLORREF)>& match) const {
        return Count({0, 0, width, height}, match);
    }
};

namespace detail {
template <typename Paint>
Pixels Read(HWND hwnd, Paint paint) {
    RECT client;
    GetClientRect(hwnd, &client);
    Pixels pixels;
    pixels.width = client.right;
    pixels.height = client.bottom;
    if (pixels.width <= 0 || pixels.height <= 0)
        return pixels;
    BITMAPINFO info = platform::TopDownBitmapInfo(pixels.width, pixels.height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    paint(memory);
    GdiFlush();
    const auto* raw = static_cast<const std::uint32_t*>(bits);
    pixels.data.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
    for (std::size_t i = 0; i < pixels.data.size(); ++i)
        pixels.data[i] = RGB((raw[i] >> 16) & 0xFF, (raw[i] >> 8) & 0xFF, raw[i] & 0xFF);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return pixels;
}
}  // namespace detail

// What the window paints when asked to print its client area.
inline Pixels Render(HWND hwnd) {
    return detail::Read(hwnd, [hwnd](HDC dc) {
        SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    });
}

// What the window shows on the screen after a full repaint.
inline Pixels Capture(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(30);
    return detail::Read(hwnd, [hwnd](HDC dc) {
        HDC window = GetDC(hwnd);
        RECT client;
        GetClientRect(hwnd, &client);
        BitBlt(dc, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
        ReleaseDC(hwnd, window);
    });
}

inline bool Near(COLORREF a, COLORREF b, int tolerance = 8) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

inline HWND Stage() {
    static Host* stage = [] {
        // Lives until the process ends.
        auto* host = new Host(RGB(230, 230, 230));
        host->CreateTopLevel(L"控件测试", 700, 560);
        return host;
    }();
    return stage->hwnd();
}

inline RECT Rect(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}


}  // namespace controls_test
