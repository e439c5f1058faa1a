#include "controls/ButtonBase.h"

#include <oleacc.h>

#include "controls/DrawKit.h"
#include "controls/SkinEngine.h"
#include "controls/SkinPaint.h"

namespace controls {

bool ButtonBase::CreateButton(HWND parent, int id, const std::wstring& caption, const RECT& r) {
    if (!CreateStandard(L"BUTTON", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, caption, r.left,
                        r.top, r.right - r.left, r.bottom - r.top, parent, id))
        return false;
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(Dpi())), FALSE);
    return true;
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
    // A copy: the handler may replace onClick or end the dialog that holds us.
    if (auto handler = onClick)
        handler();
}

bool ButtonBase::OnReflectedCommand(WORD code) {
    if (code != BN_CLICKED)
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

LRESULT ButtonBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return TRUE;  // the face covers every pixel
        case WM_LBUTTONDBLCLK:
            // An owner-drawn button reports a double click as its own notification and
            // skips the pressed look; treat the second press as a press.
            return Window::HandleMessage(WM_LBUTTONDOWN, wParam, lParam);
        case WM_MOUSEMOVE:
            if (!hot_) {
                hot_ = true;
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd(), 0};
                TrackMouseEvent(&track);
                InvalidateRect(hwnd(), nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
            hot_ = false;
            InvalidateRect(hwnd(), nullptr, FALSE);
            break;
        case WM_ENABLE:
            if (!wParam)
                hot_ = false;
            InvalidateRect(hwnd(), nullptr, FALSE);
            break;
        case WM_GETDLGCODE: {
            LRESULT code = Window::HandleMessage(message, wParam, lParam);
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (PressesOnEnter() && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_KEYDOWN:
            // Enter presses a focused push button, as in dialogs; held keys repeat nothing.
            if (wParam == VK_RETURN && PressesOnEnter() && !(lParam & (1 << 30))) {
                if (CanClick()) {
                    SendMessageW(GetParent(hwnd()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd()), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(hwnd()));
                }
                return 0;
            }
            break;
        case kDpiChangedAfterParent:
            SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(Dpi())), TRUE);
            return 0;
        case WM_GETOBJECT:
            // An owner-drawn button is a push button to the system, whatever it shows.
            if (const LRESULT answer = AnswerGetObject(hwnd(), *this, wParam, lParam))
                return answer;
            break;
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
