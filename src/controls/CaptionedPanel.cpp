/*
 * Creates a child panel of a window class the caller names and repaints it whenever its caption,
 * enabled state or DPI changes. WS_EX_CONTROLPARENT lets dialog keyboard navigation reach into its
 * children.
 */
#include "controls/CaptionedPanel.h"

#include "controls/DrawKit.h"

namespace controls {

bool CaptionedPanel::CreatePanel(const wchar_t* className, HWND parent, int id, const std::wstring& caption,
                                 const RECT& r) {
    const ClassSpec spec{className};
    return Window::Create(
        spec, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, caption, r.left,
        r.top, r.right - r.left, r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

LRESULT CaptionedPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
        case WM_ENABLE: {
            // Default handling runs first so the new caption or state is stored before the repaint
            // is queued; FALSE asks for no background erase.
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

}  // namespace controls
