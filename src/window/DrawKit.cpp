#include "window/DrawKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Bitmaps.h"
#include "platform/Handles.h"
#include "platform/KeptSurface.h"

namespace controls {

COLORREF MixColor(COLORREF base, COLORREF over, int amount) {
    amount = std::clamp(amount, 0, 255);
    const auto mix = [amount](int a, int b) {
        return static_cast<BYTE>((a * (255 - amount) + b * amount) / 255);
    };
    return RGB(mix(GetRValue(base), GetRValue(over)), mix(GetGValue(base), GetGValue(over)),
               mix(GetBValue(base), GetBValue(over)));
}

int Brightness(COLORREF color) {
    return (GetRValue(color) * 299 + GetGValue(color) * 587 + GetBValue(color) * 114) / 1000;
}

COLORREF ReadableTextColor(COLORREF back, COLORREF preferred) {
    constexpr int kMinimumContrast = 110;
    if (std::abs(Brightness(back) - Brightness(preferred)) >= kMinimumContrast)
        return preferred;
    return Brightness(back) > 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

namespace {

// Relative luminance as contrast ratios use it (0 black, 1 white).
double Luminance(COLORREF color) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(color)) + 0.7152 * channel(GetGValue(color)) +
           0.0722 * channel(GetBValue(color));
}

}  // namespace

COLORREF ContrastingInk(COLORREF face) {
    // Black and white stand out equally at a luminance of about 0.18.
    return Luminance(face) > 0.179 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    const COLORREF previous = SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

void FillRoundRect(HDC dc, const RECT& rect, int radius, COLORREF fill, COLORREF outline, int penWidth) {
    platform::UniqueBrush brush(CreateSolidBrush(fill));
    platform::UniquePen pen(CreatePen(PS_INSIDEFRAME, std::max(1, penWidth), outline));
    platform::SelectRestorer selectBrush(dc, brush.get());
    platform::SelectRestorer selectPen(dc, pen.get());
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, radius, radius);
}

namespace {

// The surface painting goes through, kept by each thread between paints. Only the
// outermost paint of a thread uses it; a paint within a paint makes its own.
struct KeptBuffer {
    platform::KeptSurface surface{platform::KeptSurface::Kind::Compatible};
    bool busy = false;
};

KeptBuffer& ThreadBuffer() {
    thread_local KeptBuffer buffer;
    return buffer;
}

}  // namespace

BufferedPaint::BufferedPaint(HDC target, const RECT& area) : target_(target), area_(area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    // A memory target (a capture, WM_PRINTCLIENT) may have another pixel format than the
    // screen: the buffer is made for it as before.
    KeptBuffer& kept = ThreadBuffer();
    if (!kept.busy && GetObjectType(target) == OBJ_DC && kept.surface.Fit(target, width, height)) {
        kept.busy = true;
        kept_ = true;
        dc_ = kept.surface.dc();
        saved_ = SaveDC(dc_);
        // The same start as a new bitmap: black, whatever the last paint left.
        PatBlt(dc_, 0, 0, width, height, BLACKNESS);
    } else {
        memory_.reset(CreateCompatibleDC(target));
        bitmap_.reset(CreateCompatibleBitmap(target, width, height));
        if (!memory_ || !bitmap_)
            return;
        previous_ = SelectObject(memory_.get(), bitmap_.get());
        dc_ = memory_.get();
    }
    SetWindowOrgEx(dc_, area.left, area.top, nullptr);
}

BufferedPaint::~BufferedPaint() {
    if (!dc_)
        return;
    BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, dc_, area_.left,
           area_.top, SRCCOPY);
    if (kept_) {
        // Colours, modes, objects and origin as the next paint expects a new DC to have.
        RestoreDC(dc_, saved_);
        ThreadBuffer().busy = false;
    } else {
        SelectObject(memory_.get(), previous_);
    }
}

}  // namespace controls
