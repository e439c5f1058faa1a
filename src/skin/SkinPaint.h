// Drawing helpers of the skinned controls, beside the general ones of DrawKit.h: outlines,
// gradients, the option mark and captioned panels. They create no brushes or pens.
#pragma once

#include <windows.h>

#include <string>

#include "window/DrawKit.h"

namespace controls {

class SkinEngine;

// Outline thickness: one pixel, two from 192 DPI on, so lines stay whole pixels.
inline int BorderWidth(int dpi) {
    return dpi >= 192 ? 2 : 1;
}

// Text colour of a disabled control on back.
COLORREF GreyedText(COLORREF text, COLORREF back);
// The background of fields the user types or picks in (text box, list box): white under
// light skins, the skin's face under dark ones.
COLORREF FieldColor(const SkinEngine& skin);
// A brush of FieldColor, borrowed from the stock objects or the skin's cache.
HBRUSH FieldBrush(SkinEngine& skin);

// An outline of `thickness` pixels just inside r.
void FrameSolid(HDC dc, const RECT& r, COLORREF color, int thickness);
void FillVerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom);
// A round option mark in box (square), anti-aliased: ring, inner fill, and a dot when
// chosen; back is the colour around the circle.
void DrawOptionMark(HDC dc, const RECT& box, COLORREF back, COLORREF ring, COLORREF fill, COLORREF dot,
                    bool chosen);
// The dotted focus rectangle (every other pixel of a one-pixel frame just inside r), in
// one ink.
void DrawDottedFrame(HDC dc, const RECT& r, COLORREF ink);
// The dotted focus rectangle, in the colours of the text on back.
void DrawFocusFrame(HDC dc, const RECT& r, COLORREF text, COLORREF back);

// The height of a skinned caption bar at a DPI: the controls' font with `padding`
// pixels (at 96 DPI) above and below.
int CaptionBarHeight(int dpi, int padding);
// A panel with a caption bar in the accent colour, a 1-pixel outline and a body of
// colour `body`. `enabled` greys the caption.
void DrawCaptionedPanel(HDC dc, const SkinEngine& skin, const RECT& client, const std::wstring& caption,
                        COLORREF body, int captionHeight, int dpi, bool enabled);

}  // namespace controls
