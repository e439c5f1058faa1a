#include "widgets/ButtonBase.h"

#include <oleacc.h>

#include "window/DrawKit.h"
#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {

bool ButtonBase::CreateButton(HWND parent, int id, const std::wstring& caption, const RECT& r, bool visible) {
    const DWORD style = WS_CHILD | WS_TABSTOP | BS_OWNERDRAW | (visible ? WS_VISIBLE : 0u);
    if (!TakeSkin(parent) || !Window::Create({Standard(L"BUTTON"), 0, style, caption, r, parent, id}))
        return false;
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(Dpi())), FALSE);
    return true;
}

bool ButtonBase::HasFrame() const {
    constexpr LONG_PTR kFrameStyles = WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL;
    constexpr LONG_PTR kFrameExStyles = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
    return (GetWindowLongPtrW(hwnd(), GWL_STYLE) & kFrameStyles) != 0 ||
           (GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & kFrameExStyles) != 0;
}

bool ButtonBase::CanClick() const {
    for (HWND h = hwnd(); h; h = GetParent(h)) {
        if (!IsWindowEnabled(h))
            return false;
        if (!(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return hwnd() != nullptr;
}

void ButtonBase::Clicked() {
    Raise(onClick);
}

void ButtonBase::Invalidate() {
    InvalidateRect(hwnd(), nullptr, FALSE);
}

bool ButtonBase::OnReflectedCommand(WORD code) {
    // The second press of a double click comes as its own notice; a button that merges
    // it into the click before lets nobody hear it.
    if (code == BN_DOUBLECLICKED && mergesDoubleClick_)
        return true;
    if (code != BN_CLICKED && code != BN_DOUBLECLICKED)
        return false;
    // The button window itself reports clicks it gets by message (BM_CLICK, posted
    // mouse messages) even while disabled; those must not act.
    if (CanClick())
        Clicked();
    return true;
}

bool ButtonBase::OnReflectedDrawItem(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    if (IsRectEmpty(&r))
        return true;
    BufferedPaint buffer(item.hDC, r);
    DrawFace(buffer.dc(), r, item.itemState);
    return true;
}

bool ButtonBase::OnDpiChanged(const DpiChange& change) {
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(change.dpi)), FALSE);
    Invalidate();
    return true;
}

LRESULT ButtonBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return TRUE;  // the face covers every pixel
        case WM_NCPAINT:
            // Without a border there is no frame to draw, and the default handling
            // still fetches a window DC for it.
            if (!HasFrame())
                return 0;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case BM_CLICK:
            // Posted input reaches disabled windows too; a button that may not be
            // clicked is not even pressed by it.
            if (!CanClick())
                return 0;
            // Enter presses a focused push button, as in dialogs; held keys repeat nothing.
            if (message == WM_KEYDOWN && wParam == VK_RETURN && PressesOnEnter()) {
                if (!(lParam & (1 << 30)))
                    SendMessageW(GetParent(hwnd()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd()), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(hwnd()));
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
            if (hover_.Enter(hwnd()))
                Invalidate();
            break;
        case WM_MOUSELEAVE:
            hover_.Leave();
            Invalidate();
            break;
        case WM_ENABLE:
            if (!wParam)
                hover_.Forget();
            Invalidate();
            break;
        case WM_GETDLGCODE: {
            LRESULT code = Window::HandleMessage(message, wParam, lParam);
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (PressesOnEnter() && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

std::optional<std::wstring> ButtonBase::AccessibleName() const {
    if (accessibleName_.empty()) return std::nullopt;
    return accessibleName_;
}

std::optional<long> ButtonBase::AccessibleRole() const {
    return ROLE_SYSTEM_PUSHBUTTON;
}

long ButtonBase::AccessibleState(long standard) const {
    long state = standard & ~(STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_FOCUSABLE |
                              STATE_SYSTEM_INVISIBLE);
    // A button in a disabled frame is as unavailable as a disabled one.
    state |= CanClick() ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE;
    if (GetFocus() == hwnd())
        state |= STATE_SYSTEM_FOCUSED;
    if (!IsWindowVisible(hwnd()))
        state |= STATE_SYSTEM_INVISIBLE;
    return state;
}

}  // namespace controls
