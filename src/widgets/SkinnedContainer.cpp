/*
 * Provides a captioned panel whose caption bar drags the top-level window it sits in. Create
 * registers it under its own class, and CaptionHeight sizes the bar for the DPI. HandleMessage
 * turns a press in the bar into the system's move loop on the root window, and OnPaint draws the
 * bar, outline and body.
 */
#include "widgets/SkinnedContainer.h"

#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {

bool SkinnedContainer::Create(HWND parent, int id, const std::wstring& caption, const RECT& r) {
    return CreatePanel(L"QeshSkinnedContainer", parent, id, caption, r);
}

int SkinnedContainer::CaptionHeight() const {
    return CaptionBarHeight(Dpi(), 6);
}

LRESULT SkinnedContainer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            // The cast to short keeps coordinates above the client area negative.
            const int y = static_cast<short>(HIWORD(lParam));
            const HWND root = GetAncestor(hwnd(), GA_ROOT);
            // A container that is itself the root window is not handed to a move loop.
            if (y < CaptionHeight() && root && root != hwnd()) {
                // The system's own move loop, as if the top-level window's caption was
                // grabbed.
                POINT screen{static_cast<short>(LOWORD(lParam)), y};
                ClientToScreen(hwnd(), &screen);
                // Capture is released so that the root's move loop can track the mouse.
                ReleaseCapture();
                SendMessageW(root, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return CaptionedPanel::HandleMessage(message, wParam, lParam);
}

void SkinnedContainer::OnPaint(HDC dc, const RECT& client) {
    DrawCaptionedPanel(dc, Skin(), client, Text(), Skin().Color(SkinBrush::Window), CaptionHeight(),
                       Dpi(), true);
}

}  // namespace controls
