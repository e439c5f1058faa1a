// Small drawing helpers shared by the custom-drawn controls: DPI scaling, colour
// mixing and readable text colours, filled rounded rectangles.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Handles.h"

namespace controls {

// Sent to child windows after their top-level window moved to another DPI (Windows 10
// 1703 and later); spelled out because the headers hide it below that version.
inline constexpr UINT kDpiChangedAfterParent = 0x02E3;

// A length given in pixels at 96 DPI, at another DPI.
inline int ScaleForDpi(int pixels96, int dpi) {
    return MulDiv(pixels96, dpi, 96);
}

// `amount` of `over` mixed into `base` (0 = base, 255 = over).
COLORREF MixColor(COLORREF base, COLORREF over, int amount);
// Relative brightness 0..255.
int Brightness(COLORREF color);
// `preferred` when it stands out on `back`; black or white otherwise.
COLORREF ReadableTextColor(COLORREF back, COLORREF preferred);

void FillSolid(HDC dc, const RECT& rect, COLORREF color);
// Black or white, whichever stands out more on `face` (by contrast ratio): for marks that
// must show in every skin, where inverting (DrawFocusRect) is lost on mid-tone faces.
COLORREF ContrastingInk(COLORREF face);
// Filled rectangle with rounded corners and an outline of `penWidth` pixels; outside
// the corners the DC keeps what it had.
void FillRoundRect(HDC dc, const RECT& rect, int radius, COLORREF fill, COLORREF outline, int penWidth);

// Draws into a memory bitmap and copies it to the target on destruction: flicker-free
// painting for the custom-drawn controls. The bitmap starts black, as a new one does.
class BufferedPaint {
public:
    BufferedPaint(HDC target, const RECT& area);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    // The memory DC, or the target itself when no buffer could be made.
    HDC dc() const { return dc_ ? dc_ : target_; }

private:
    HDC target_;
    RECT area_;
    HDC dc_ = nullptr;    // the memory DC drawn into, kept or our own
    bool kept_ = false;   // the thread's kept buffer, restored to its saved state after
    int saved_ = 0;
    platform::UniqueMemoryDc memory_;
    platform::UniqueBitmap bitmap_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace controls
