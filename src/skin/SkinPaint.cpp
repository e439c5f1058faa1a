/*
 * Pixel-level drawing helpers. Fills go through FillSolid, except the option mark, which is worked
 * out per pixel in a DIB section and copied in one BitBlt. Colours come either from the caller or
 * from the skin's current colours.
 */
#include "skin/SkinPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Bitmaps.h"
#include "platform/Handles.h"
#include "skin/SkinEngine.h"

namespace controls {
namespace {

// Linear blend per channel: 0 gives a and 1 gives b. For example, with red 200 in a, red 100 in b
// and 0.25, the red channel is lround(200 - 25) = 175.
COLORREF Mix(COLORREF a, COLORREF b, double amountOfB) {
    const auto channel = [amountOfB](int x, int y) {
        return static_cast<BYTE>(std::lround(x + (y - x) * amountOfB));
    };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

// Share of a pixel, centred at distance d from the centre, covered by a disc of radius r.
double Coverage(double r, double d) {
    // Ramps over one pixel: r 5.5 at d 5.5 gives 0.5, half covered; d 5.0 or less gives 1, and d
    // 6.0 or more gives 0.
    return std::clamp(r - d + 0.5, 0.0, 1.0);
}

}  // namespace

COLORREF GreyedText(COLORREF text, COLORREF back) {
    return MixColor(text, back, 150);
}

COLORREF FieldColor(const SkinEngine& skin) {
    // Light versus dark is decided by the window colour's brightness against 128.
    return Brightness(skin.Color(SkinBrush::Window)) >= 128 ? RGB(255, 255, 255)
                                                            : skin.Color(SkinBrush::Face);
}

HBRUSH FieldBrush(SkinEngine& skin) {
    if (Brightness(skin.Color(SkinBrush::Window)) >= 128)
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return skin.Brush(SkinBrush::Face);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF color, int thickness) {
    // An empty or inverted rectangle draws nothing.
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0)
        return;
    thickness = std::max(1, thickness);
    // Each side is clamped to the rectangle, so a thickness larger than the rectangle simply fills
    // it.
    FillSolid(dc, {r.left, r.top, r.right, std::min(r.bottom, r.top + thickness)}, color);
    FillSolid(dc, {r.left, std::max(r.top, r.bottom - thickness), r.right, r.bottom}, color);
    FillSolid(dc, {r.left, r.top, std::min(r.right, r.left + thickness), r.bottom}, color);
    FillSolid(dc, {std::max(r.left, r.right - thickness), r.top, r.right, r.bottom}, color);
}

void FillVerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom) {
    const int height = r.bottom - r.top;
    if (height <= 0)
        return;
    for (int y = 0; y < height; ++y) {
        // t runs from 0 on the top row to 1 on the bottom row; a one-row rectangle takes the top
        // colour.
        const double t = height == 1 ? 0.0 : static_cast<double>(y) / (height - 1);
        FillSolid(dc, {r.left, r.top + y, r.right, r.top + y + 1}, Mix(top, bottom, t));
    }
}

void DrawOptionMark(HDC dc, const RECT& box, COLORREF back, COLORREF ring, COLORREF fill, COLORREF dot,
                    bool chosen) {
    const int size = std::min(box.right - box.left, box.bottom - box.top);
    if (size <= 0)
        return;
    // Top-down, so row y starts at pixels[y * size].
    const BITMAPINFO info = platform::TopDownBitmapInfo(size, size);
    void* bits = nullptr;
    platform::UniqueBitmap bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    platform::UniqueMemoryDc memory(CreateCompatibleDC(dc));
    // If any allocation fails, nothing is drawn.
    if (!bitmap || !memory || !bits)
        return;

    // GDI's Ellipse is not anti-aliased; small circles look ragged without this.
    const double centre = size / 2.0;
    // For a size of 13: centre is 6.5, outer is 6, the ring is max(1, floor(1)) = 1 wide, inner is
    // 5 and the dot radius is 2.7.
    const double outer = size / 2.0 - 0.5;
    const double ringWidth = std::max(1.0, std::floor(size / 13.0));
    const double inner = outer - ringWidth;
    const double dotRadius = outer * 0.45;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            // Layered from the outside in: back blends into the ring by the outer disc's coverage,
            // then the fill covers the inner disc, then the dot is laid on top.
            COLORREF c = Mix(back, ring, Coverage(outer, d));
            c = Mix(c, fill, Coverage(inner, d));
            if (chosen)
                c = Mix(c, dot, Coverage(dotRadius, d));
            // Written as 0x00RRGGBB, the 32-bit DIB order, while a COLORREF holds red in its
            // lowest byte.
            pixels[y * size + x] = (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                                   (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
        }
    }
    platform::SelectRestorer select(memory.get(), bitmap.get());
    // Only the size-by-size square at the box's top-left is drawn; a box that is not square leaves
    // the rest untouched.
    BitBlt(dc, box.left, box.top, size, size, memory.get(), 0, 0, SRCCOPY);
}

void DrawDottedFrame(HDC dc, const RECT& r, COLORREF ink) {
    // Every second pixel from the left and top edges; the right and bottom lines sit one pixel
    // inside r.
    for (int x = r.left; x < r.right; x += 2) {
        SetPixelV(dc, x, r.top, ink);
        SetPixelV(dc, x, r.bottom - 1, ink);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixelV(dc, r.left, y, ink);
        SetPixelV(dc, r.right - 1, y, ink);
    }
}

void DrawFocusFrame(HDC dc, const RECT& r, COLORREF text, COLORREF back) {
    DrawDottedFrame(dc, r, MixColor(back, text, 190));
}

int CaptionBarHeight(int dpi, int padding) {
    // For example, at 96 DPI the font height is 12, and a padding of 4 adds twice the scaled
    // padding.
    return MulDiv(9, dpi, 72) + 2 * ScaleForDpi(padding, dpi);
}

void DrawCaptionedPanel(HDC dc, const SkinEngine& skin, const RECT& client, const std::wstring& caption,
                        COLORREF body, int captionHeight, int dpi, bool enabled) {
    const int border = BorderWidth(dpi);
    const COLORREF accent = skin.Color(SkinBrush::Accent);
    FillSolid(dc, client, body);
    RECT bar = client;
    // Clamped, so a caption height taller than the client fills it and no more.
    bar.bottom = std::min(client.bottom, client.top + captionHeight);
    FillVerticalGradient(dc, bar, MixColor(accent, RGB(255, 255, 255), 60), accent);
    // A hairline under the bar separates it from a body of a similar colour.
    FillSolid(dc, {bar.left, bar.bottom - border, bar.right, bar.bottom}, MixColor(accent, RGB(0, 0, 0), 50));
    // The outline is drawn after the bar so that it lies over the bar's edges.
    FrameSolid(dc, client, skin.Color(SkinBrush::Border), border);

    COLORREF text = skin.Color(SkinBrush::AccentText);
    if (!enabled)
        text = GreyedText(text, accent);
    RECT area = bar;
    area.left += ScaleForDpi(6, dpi);
    area.right -= ScaleForDpi(6, dpi);
    // The previous font goes back into dc when the restorer leaves scope.
    platform::SelectRestorer font(dc, SongTiFont(dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace controls
