/*
 * Creates a skinned child window that holds other controls and repaints it when its caption,
 * enabled state or DPI changes. ColouredPanel adds a body colour that is stored before creation
 * and repaints when it changes.
 */
#include "widgets/CaptionedPanel.h"

namespace controls {

bool CaptionedPanel::CreatePanel(const wchar_t* className, HWND parent, int id, const std::wstring& caption,
                                 const RECT& r) {
    // The skin is taken before the window exists; when that fails no window is made.
    if (!TakeSkin(parent))
        return false;
    const ClassSpec spec{className};
    return Window::Create({spec, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           caption, r, parent, id});
}

bool ColouredPanel::CreateColoured(const wchar_t* className, HWND parent, int id, const std::wstring& caption,
                                   const RECT& r, COLORREF back) {
    // Stored before creation, so the first paint already uses it.
    back_ = back;
    return CreatePanel(className, parent, id, caption, r);
}

void ColouredPanel::SetBackColor(COLORREF color) {
    back_ = color;
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, FALSE);
}

LRESULT CaptionedPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
        case WM_ENABLE: {
            // Default handling runs first so the new text or enabled state is in place when the
            // repaint comes.
            const LRESULT result = Window::HandleMessage(message, wParam, lParam);
            InvalidateRect(hwnd(), nullptr, FALSE);
            return result;
        }
        default:
            return Window::HandleMessage(message, wParam, lParam);
    }
}

bool CaptionedPanel::OnDpiChanged(const DpiChange& /*change*/) {
    InvalidateRect(hwnd(), nullptr, FALSE);
    return true;
}

}  // namespace controls
