/*
 * Paints the command button's face. CreateButton makes the window, and DrawFace then gets a memory
 * DC with the owner-draw state. Colours come from the skin and are mixed per state; default_ adds
 * an inner ring, and SetDefault repaints when it changes.
 */
#include "widgets/CommandButton.h"

#include "platform/Handles.h"
#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {
namespace {

// The pressed face runs between these two greys, darker at the top, as if pushed in.
constexpr COLORREF kPushedLight = 16514043;  // 251, 251, 251
constexpr COLORREF kPushedDark = 14474460;   // 220, 220, 220

}  // namespace

bool CommandButton::Create(HWND parent, int id, const std::wstring& caption, const RECT& r) {
    return CreateButton(parent, id, caption, r);
}

void CommandButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, FALSE);
}

void CommandButton::DrawFace(HDC dc, const RECT& r, UINT state) {
    const SkinEngine& skin = Skin();
    const int dpi = Dpi();
    const int border = BorderWidth(dpi);
    const bool disabled = (state & ODS_DISABLED) != 0;
    // Pressed and hot are ignored while disabled, so a disabled button shows neither.
    const bool pressed = (state & ODS_SELECTED) != 0 && !disabled;
    const bool hot = IsHot() && !disabled;
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF window = skin.Color(SkinBrush::Window);
    const COLORREF accent = skin.Color(SkinBrush::Accent);

    COLORREF face = skin.Color(SkinBrush::Face);
    COLORREF outline = skin.Color(SkinBrush::Border);
    RECT inner = r;
    // inner is r shrunk by border on each side, for example 0..100 becomes 1..99 with a border of
    // 1; the outline fills the strip left over.
    InflateRect(&inner, -border, -border);
    if (disabled) {
        face = MixColor(face, window, 110);
        outline = MixColor(outline, window, 130);
        FillSolid(dc, inner, face);
    } else if (pressed) {
        // Light skins take the classic pushed greys; dark skins their own pressed shade,
        // so the caption stays readable.
        const bool light = Brightness(skin.Color(SkinBrush::Face)) >= 128;
        const COLORREF top = light ? kPushedDark : MixColor(skin.Color(SkinBrush::Pressed), RGB(0, 0, 0), 40);
        face = light ? kPushedLight : skin.Color(SkinBrush::Pressed);
        FillVerticalGradient(dc, inner, top, face);
        outline = MixColor(outline, accent, 110);
    } else {
        if (hot) {
            face = skin.Color(SkinBrush::Hover);
            outline = MixColor(outline, accent, 150);
        }
        FillVerticalGradient(dc, inner, MixColor(face, white, 110), face);
    }
    // Applied after the state mixes, so the accent stacks on the hover or pressed outline.
    if (!disabled && (default_ || (state & ODS_FOCUS)))
        outline = MixColor(outline, accent, 200);
    FrameSolid(dc, r, outline, border);
    if (default_ && !disabled) {
        RECT ring = inner;
        // The ring sits just inside the outline, one border width wide, in the face colour chosen
        // above mixed toward the accent.
        FrameSolid(dc, ring, MixColor(face, accent, 90), border);
    }

    COLORREF text = ReadableTextColor(face, skin.Color(SkinBrush::Text));
    if (disabled)
        text = GreyedText(text, face);
    const std::wstring caption = Text();
    RECT area = inner;
    // While pressed the caption moves right and down by one border width.
    if (pressed)
        OffsetRect(&area, border, border);
    platform::SelectRestorer font(dc, SongTiFont(dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);

    // Drawn two DPI-scaled pixels inside inner, in the text colour, unless the state asks for no
    // focus rectangle.
    if ((state & ODS_FOCUS) && !(state & ODS_NOFOCUSRECT) && !disabled) {
        RECT focus = inner;
        InflateRect(&focus, -ScaleForDpi(2, dpi), -ScaleForDpi(2, dpi));
        DrawFocusFrame(dc, focus, text, face);
    }
}

}  // namespace controls
