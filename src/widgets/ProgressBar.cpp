/*
 * Draws a skinned progress bar holding a value from 0 to 100 and answers the standard progress-bar
 * messages. SetValue clamps the value and repaints at once. HandleMessage maps PBM_GETPOS,
 * PBM_SETPOS and PBM_GETRANGE onto value_. OnPaint draws an outline, a trough and a gradient fill
 * whose width is proportional to the value.
 */
#include "widgets/ProgressBar.h"

#include <commctrl.h>

#include <algorithm>

#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {

bool ProgressBar::Create(HWND parent, int id, const RECT& r) {
    static const ClassSpec spec{L"QeshProgressBar"};
    return TakeSkin(parent) && Window::Create({spec, 0, WS_CHILD | WS_VISIBLE, L"", r, parent, id});
}

void ProgressBar::SetValue(int percent) {
    percent = std::clamp(percent, 0, 100);
    // An unchanged value causes no repaint.
    if (percent == value_)
        return;
    value_ = percent;
    // Before Create, only the value is stored.
    if (!hwnd())
        return;
    InvalidateRect(hwnd(), nullptr, FALSE);
    // UpdateWindow paints now instead of waiting for a queued WM_PAINT.
    UpdateWindow(hwnd());
}

LRESULT ProgressBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The standard progress messages, so tools outside the program can read the value.
    switch (message) {
        case PBM_GETPOS:
            return value_;
        case PBM_SETPOS: {
            const int previous = value_;
            // The previous position is returned, as PBM_SETPOS requires; SetValue clamps wParam.
            SetValue(static_cast<int>(wParam));
            return previous;
        }
        case PBM_GETRANGE:
            if (lParam)
                *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{0, 100};
            // The range is fixed at 0..100. A nonzero wParam asks for the low limit (0), and zero
            // asks for the high limit (100).
            return wParam ? 0 : 100;
        default:
            return Window::HandleMessage(message, wParam, lParam);
    }
}

void ProgressBar::OnPaint(HDC dc, const RECT& client) {
    const SkinEngine& skin = Skin();
    const int dpi = Dpi();
    const int border = BorderWidth(dpi);
    const COLORREF accent = skin.Color(SkinBrush::Accent);
    const COLORREF trough = MixColor(skin.Color(SkinBrush::Panel), skin.Color(SkinBrush::Window), 64);
    FrameSolid(dc, client, skin.Color(SkinBrush::Border), border);

    RECT inner = client;
    InflateRect(&inner, -border, -border);
    FillSolid(dc, inner, trough);
    // A gap of one pixel between outline and fill reads as a bar rather than a block.
    RECT bar = inner;
    InflateRect(&bar, -border, -border);
    const int width = bar.right - bar.left;
    if (width <= 0 || bar.bottom <= bar.top)
        return;
    // For example, a bar 200 pixels wide at value 37 fills MulDiv(200, 37, 100) = 74 pixels.
    bar.right = bar.left + MulDiv(width, value_, 100);
    // At value 0, or when the bar is very narrow, nothing is filled.
    if (bar.right <= bar.left)
        return;
    FillVerticalGradient(dc, bar, MixColor(accent, RGB(255, 255, 255), 70), accent);
}

}  // namespace controls
