// qeshapi: finding and closing windows, class cursors, z-order and the screen dimming
// pattern.
#include <windows.h>

#include "platform/CodePage.h"
#include "platform/Handles.h"
#include "sysapi/qeshapi.h"

HWND qeshapi::findhwnd(const std::wstring& frmstr) const {
    return FindWindowA(nullptr, platform::ToAnsi(frmstr).c_str());
}

bool qeshapi::KillForm(const std::wstring& title, bool wait) {
    const HWND window = findhwnd(title);
    LastHwnd_ = reinterpret_cast<LRESULT>(window);
    if (!window)
        return false;
    LastHwnd_ = wait ? SendMessageA(window, WM_CLOSE, 0, 0) : PostMessageA(window, WM_CLOSE, 0, 0);
    return LastHwnd_ != 0;
}

bool qeshapi::SendKillForm(const std::wstring& formstr) {
    return KillForm(formstr, true);
}

bool qeshapi::PostKillForm(const std::wstring& formstr) {
    return KillForm(formstr, false);
}

void qeshapi::extani(HWND hwnd, const std::wstring& anipath) const {
    const HCURSOR cursor = LoadCursorFromFileA(platform::ToAnsi(anipath).c_str());
    SetClassLongPtrA(hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

void qeshapi::FormUp(HWND hwnd) const {
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void qeshapi::FormZC(HWND hwnd) const {
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void qeshapi::FormDown(HWND hwnd) const {
    // Activating the window would bring it straight back to the top (Wine does so).
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void qeshapi::FreePattern() {
    // The brush first: it was made from the bitmap.
    hPatBrush_.reset();
    hPatBmp_.reset();
}

void qeshapi::PMWRCSH() {
    // A second preparation replaces the first; the old objects would otherwise leak.
    FreePattern();
    for (int row = 0; row < 8; ++row) {
        PatBits_[2 * row] = (row % 2 == 0) ? 0x55 : 0xAA;
        PatBits_[2 * row + 1] = 0x00;
    }
    hPatBmp_.reset(CreateBitmap(8, 8, 1, 1, PatBits_));
    hPatBrush_.reset(hPatBmp_ ? CreatePatternBrush(hPatBmp_.get()) : nullptr);
}

void qeshapi::PMWRZX() {
    if (!hPatBrush_)
        return;  // with no brush the AND would change nothing
    if (const platform::WindowDc screen(nullptr); screen) {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        // A 0 bit of the pattern paints the text colour and a 1 bit the background
        // colour; AND with black and white blackens the 0 bits and keeps the rest.
        const COLORREF oldText = SetTextColor(screen.get(), RGB(0, 0, 0));
        const COLORREF oldBack = SetBkColor(screen.get(), RGB(255, 255, 255));
        {
            // The brush must leave the DC before it can be deleted.
            const platform::SelectRestorer brush(screen.get(), hPatBrush_.get());
            PatBlt(screen.get(), 0, 0, width, height, 0x00A000C9);
        }
        SetBkColor(screen.get(), oldBack);
        SetTextColor(screen.get(), oldText);
    }
    hPatBrush_.reset();
}

void qeshapi::UNPMWR() const {
    InvalidateRect(nullptr, nullptr, TRUE);
}
