/*
 * Provides a coloured panel drawn as a captioned frame with a smaller caption pad than the
 * container. OnPaint passes on whether the window is enabled, so a disabled frame is drawn as
 * disabled.
 */
#include "widgets/SkinnedFrame.h"

#include "skin/SkinPaint.h"

namespace controls {

bool SkinnedFrame::Create(HWND parent, int id, const std::wstring& caption, const RECT& r,
                          COLORREF secondBackground) {
    return CreateColoured(L"QeshSkinnedFrame", parent, id, caption, r, secondBackground);
}

int SkinnedFrame::CaptionHeight() const {
    return CaptionBarHeight(Dpi(), 4);
}

void SkinnedFrame::OnPaint(HDC dc, const RECT& client) {
    DrawCaptionedPanel(dc, Skin(), client, Text(), BackColor(), CaptionHeight(), Dpi(), IsWindowEnabled(hwnd()) != FALSE);
}

}  // namespace controls
