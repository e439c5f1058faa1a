/*
 * A custom-class child window that paints a caption bar above a body of a chosen colour through
 * DrawCaptionedPanel, and repaints whenever its text, enabled state, body colour or DPI changes.
 */
#include "controls/SkinnedFrame.h"

#include "controls/SkinPaint.h"

namespace controls {

bool SkinnedFrame::Create(HWND parent, int id, const std::wstring& caption, const RECT& r,
                          COLORREF secondBackground) {
    static const ClassSpec spec{L"QeshSkinnedFrame"};
    // body_ is set before the window exists, so any paint that comes during or after creation
    // already uses the given colour.
    body_ = secondBackground;
    return Window::Create(
        spec, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, caption, r.left,
        r.top, r.right - r.left, r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void SkinnedFrame::SetBackColor(COLORREF color) {
    body_ = color;
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, FALSE);
}

int SkinnedFrame::CaptionHeight() const {
    return CaptionBarHeight(Dpi(), 4);
}

LRESULT SkinnedFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
        case WM_ENABLE: {
            // The default procedure stores the new text or enabled state first, so the repaint
            // that follows draws the new value.
            const LRESULT result = Window::HandleMessage(message, wParam, lParam);
            InvalidateRect(hwnd(), nullptr, FALSE);
            return result;
        }
        case kDpiChangedAfterParent:
            InvalidateRect(hwnd(), nullptr, FALSE);
            return 0;
        default:
            return Window::HandleMessage(message, wParam, lParam);
    }
}

void SkinnedFrame::OnPaint(HDC dc, const RECT& client) {
    DrawCaptionedPanel(dc, client, Text(), body_, CaptionHeight(), Dpi(), IsWindowEnabled(hwnd()) != FALSE);
}

}  // namespace controls
