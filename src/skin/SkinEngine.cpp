/*
 * Keeps a selected and an applied skin number, and takes every colour from the applied one.
 * Brushes are made on first use, one slot per SkinBrush, and dropped by Apply so the next request
 * rebuilds them in the new colours. Apply then calls the host's handler and repaints this thread's
 * top-level windows. The controls' font is cached per DPI for the life of the program.
 */
#include "skin/SkinEngine.h"

#include <map>

namespace controls {
namespace {

// Returning TRUE keeps the enumeration going; RDW_ALLCHILDREN reaches the controls and RDW_FRAME
// the non-client parts.
BOOL CALLBACK RedrawTopLevel(HWND hwnd, LPARAM) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

}  // namespace

void SkinEngine::SelectDefaultSkin() { selected_ = core::kDefaultSkin; }

bool SkinEngine::SelectSkin(int number) {
    if (number < 0 || number >= core::kNumberedSkinCount) return false;
    selected_ = number;
    return true;
}

COLORREF SkinEngine::Color(SkinBrush which) const {
    const core::SkinColors& c = Colors();
    switch (which) {
        case SkinBrush::Window: return ToColorRef(c.window);
        case SkinBrush::Face: return ToColorRef(c.face);
        case SkinBrush::Hover: return ToColorRef(c.hover);
        case SkinBrush::Pressed: return ToColorRef(c.pressed);
        case SkinBrush::Border: return ToColorRef(c.border);
        case SkinBrush::Text: return ToColorRef(c.text);
        case SkinBrush::Accent: return ToColorRef(c.accent);
        case SkinBrush::AccentText: return ToColorRef(c.accentText);
        case SkinBrush::Panel: return ToColorRef(c.panel);
        case SkinBrush::Count: break;
    }
    // Count, or any value outside the enum, falls back to the window colour.
    return ToColorRef(c.window);
}

HBRUSH SkinEngine::Brush(SkinBrush which) {
    auto& brush = brushes_[static_cast<std::size_t>(which)];
    // When CreateSolidBrush fails, the slot stays empty, so the next call tries again.
    if (!brush) brush.reset(CreateSolidBrush(Color(which)));
    return brush.get();
}

void SkinEngine::Apply() {
    applied_ = selected_;
    // Any brush a control borrowed before this point is destroyed here.
    for (auto& brush : brushes_) brush.reset();
    if (onApplied_) onApplied_();
    EnumThreadWindows(GetCurrentThreadId(), RedrawTopLevel, 0);
}

HFONT SongTiFont(int dpi) {
    static std::map<int, platform::UniqueFont> cache;
    auto& font = cache[dpi];
    if (!font) {
        LOGFONTW lf{};
        // Negative, so it sets the character height rather than the cell height: at 96 DPI,
        // MulDiv(9, 96, 72) gives 12, so the height is -12.
        lf.lfHeight = -MulDiv(9, dpi, 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = GB2312_CHARSET;
        lf.lfQuality = CLEARTYPE_QUALITY;
        wcscpy_s(lf.lfFaceName, L"宋体");
        font.reset(CreateFontIndirectW(&lf));
    }
    return font.get();
}

}  // namespace controls
