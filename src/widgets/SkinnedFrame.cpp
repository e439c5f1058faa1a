#include "widgets/SkinnedFrame.h"

#include "skin/SkinPaint.h"

namespace controls {

bool SkinnedFrame::Create(HWND parent, int id, const std::wstring& caption, const RECT& r,
                          COLORREF secondBackground) {
    body_ = secondBackground;
    return CreatePanel(L"QeshSkinnedFrame", parent, id, caption, r);
}

void SkinnedFrame::SetBackColor(COLORREF color) {
    body_ = color;
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, FALSE);
}

int SkinnedFrame::CaptionHeight() const {
    return CaptionBarHeight(Dpi(), 4);
}

void SkinnedFrame::OnPaint(HDC dc, const RECT& client) {
    DrawCaptionedPanel(dc, Skin(), client, Text(), body_, CaptionHeight(), Dpi(), IsWindowEnabled(hwnd()) != FALSE);
}

}  // namespace controls
