// Shared pieces of the rich controls' tests: a visible host window that reflects
// notifications to its children, a message pump, the picture fixtures folder and pixel
// reads of what a window or a DC shows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Bitmaps.h"
#include "window/DrawKit.h"
#include "skin/SkinHost.h"
#include "window/Window.h"

namespace testing_support {

// The controls made on it draw in its own skin engine, made with it.
class HostWindow : public controls::Window, public controls::SkinnedHost {
  public:
    controls::SkinEngine& Skin() const override { return skin_; }
    ~HostWindow() override {
        if (hwnd())
            DestroyWindow(hwnd());
    }
    bool Create(COLORREF back = RGB(200, 210, 220), int width = 640, int height = 480) {
        back_ = back;
        const ClassSpec spec{L"QeshControlsTestHost"};
        if (!Window::Create({spec, 0, WS_POPUP | WS_CLIPCHILDREN, L"host", {0, 0, width, height}}))
            return false;
        // Shown without activation: under Wine without a window manager, hiding an
        // activated window waits two seconds for a manager that never answers.
        SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return true;
    }

  protected:
    bool HasPaint() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override { controls::FillSolid(dc, client, back_); }

  private:
    mutable controls::SkinEngine skin_;
    COLORREF back_ = RGB(200, 210, 220);
};

inline void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The fixture pictures copied beside the test program by the build.
inline std::filesystem::path Fixture(const std::wstring& name) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return std::filesystem::path(exe).parent_path() / L"fixtures" / L"pictures" / name;
}

// A 32-bit top-down bitmap to draw into and read back.
class Canvas {
  public:
    Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
        BITMAPINFO info = platform::TopDownBitmapInfo(width, height);
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        controls::FillSolid(dc_, RECT{0, 0, width, height}, fill);
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    COLORREF At(int x, int y) const {
        GdiFlush();
        const std::uint32_t p = bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // What a window shows now, copied from the screen.
    static COLORREF ScreenPixel(HWND hwnd, int x, int y) {
        UpdateWindow(hwnd);
        HDC dc = GetDC(hwnd);
        const COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return color;
    }

  private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

// Colours compared with a tolerance for rounding in blending and scaling.
inline ::testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance = 8) {
    const auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (close(GetRValue(actual), GetRValue(expected)) && close(GetGValue(actual), GetGValue(expected)) &&
        close(GetBValue(actual), GetBValue(expected)))
        return ::testing::AssertionSuccess();
    char text[96];
    wsprintfA(text, "rgb(%d,%d,%d) is not near rgb(%d,%d,%d)", GetRValue(actual), GetGValue(actual),
              GetBValue(actual), GetRValue(expected), GetGValue(expected), GetBValue(expected));
    return ::testing::AssertionFailure() << text;
}

}  // namespace testing_support
