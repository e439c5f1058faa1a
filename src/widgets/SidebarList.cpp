/*
 * Runs the sidebar list box's own message handling before the list box's default procedure sees
 * it. Create makes an owner-drawn, variable-height list box that notifies its parent.
 * HandleMessage handles mouse, wheel, key, character and dialog-code messages, using RowAt, Hover
 * and SkipHeaders and the hot_ and pressed_ fields. The owner hears of a click only when a
 * button-down and the next button-up fall on the same enabled tool row. After any keyboard move,
 * the selection is pushed off header and disabled rows.
 */
#include "widgets/SidebarList.h"

#include <utility>

namespace controls {
namespace {

// Bit 30 of a key message's lParam is the previous key state, so it is set on auto-repeats.
bool IsRepeat(LPARAM lParam) {
    return (lParam & (1 << 30)) != 0;
}

}  // namespace

bool Sidebar::List::Create(HWND parent, const RECT& r) {
    return Window::Create({Standard(L"LISTBOX"), 0,
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWVARIABLE |
                               LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                           L"", r, parent, kListId});
}

LRESULT Sidebar::List::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Rows paint themselves; only the space below the last one is erased.
            owner_.EraseBelowRows(reinterpret_cast<HDC>(wParam));
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const int row = RowAt(lParam);
            const SidebarTool* tool = owner_.ToolAtRow(row);
            if (!tool || !tool->IsEnabled()) {
                // Headers and disabled entries take no selection.
                pressed_ = -1;
                // Returning here keeps the press from the list box, so the selection does not
                // move, but focus is still taken so the keyboard can be used.
                SetFocus(hwnd());
                return 0;
            }
            // The second press of a double click is no new click.
            pressed_ = message == WM_LBUTTONDOWN ? row : -1;
            break;
        }
        case WM_LBUTTONUP: {
            // The default procedure runs first so that the selection made by the press is in place
            // before the owner acts on the click.
            const LRESULT result = DefaultProc(message, wParam, lParam);
            // pressed_ is cleared in every case, so a release with no matching press does nothing.
            const int pressed = std::exchange(pressed_, -1);
            // A release on another row, or outside every row (RowAt gives -1), cancels the click.
            if (pressed >= 0 && RowAt(lParam) == pressed)
                owner_.ClickRow(pressed);
            return result;
        }
        case WM_MOUSEMOVE:
            Hover(RowAt(lParam));
            pointer_.Enter(hwnd());
            break;
        case WM_MOUSELEAVE:
            pointer_.Leave();
            Hover(-1);
            break;
        case WM_MOUSEWHEEL: {
            // Scrolling moves rows under a still cursor, so the hot row is worked out again from
            // the cursor's current place; a cursor outside the client area clears it.
            const LRESULT result = DefaultProc(message, wParam, lParam);
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(hwnd(), &cursor);
            RECT client{};
            GetClientRect(hwnd(), &client);
            Hover(PtInRect(&client, cursor) ? RowAt(MAKELPARAM(cursor.x, cursor.y)) : -1);
            return result;
        }
        case WM_KEYDOWN: {
            // Enter and Space click the current row once per press; auto-repeats are swallowed,
            // and the list box sees neither key.
            if (wParam == VK_RETURN || wParam == VK_SPACE) {
                if (!IsRepeat(lParam))
                    owner_.ClickRow(CurrentRow());
                return 0;
            }
            // The row before the move lets SkipHeaders tell the direction and where to fall back
            // to.
            const int before = CurrentRow();
            const LRESULT result = DefaultProc(message, wParam, lParam);
            SkipHeaders(before);
            return result;
        }
        case WM_CHAR: {
            if (wParam == L' ' || wParam == L'\r')
                return 0;  // handled as keys
            // Other characters go to the list box's search by first letter, which can land on a
            // header, so they are corrected like keys.
            const int before = CurrentRow();
            const LRESULT result = DefaultProc(message, wParam, lParam);
            SkipHeaders(before);
            return result;
        }
        case WM_GETDLGCODE: {
            LRESULT code = DefaultProc(message, wParam, lParam);
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg && msg->message == WM_KEYDOWN &&
                (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE))
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        default:
            break;
    }
    return DefaultProc(message, wParam, lParam);
}

int Sidebar::List::RowAt(LPARAM point) const {
    const LRESULT hit = SendMessageW(hwnd(), LB_ITEMFROMPOINT, 0, point);
    // LB_ITEMFROMPOINT puts a nonzero high word on points outside the client area.
    if (HIWORD(hit) != 0)
        return -1;  // outside every row
    return static_cast<int>(LOWORD(hit));
}

void Sidebar::List::Hover(int row) {
    const SidebarTool* tool = owner_.ToolAtRow(row);
    // Only an enabled tool can be hot; headers, disabled tools and -1 all give -1.
    const int hot = tool && tool->IsEnabled() ? row : -1;
    if (hot == hot_)
        return;
    // The old and the new hot rows are both invalidated so each repaints in its new look;
    // InvalidateRow ignores -1.
    InvalidateRow(hot_);
    hot_ = hot;
    InvalidateRow(hot_);
}

void Sidebar::List::SkipHeaders(int before) {
    const int row = CurrentRow();
    // Nothing is done when nothing is selected or the key left the selection where it was.
    if (row < 0 || row == before)
        return;
    if (const SidebarTool* tool = owner_.ToolAtRow(row); tool && tool->IsEnabled())
        return;
    const int count = static_cast<int>(SendMessageW(hwnd(), LB_GETCOUNT, 0, 0));
    const int step = row > before ? 1 : -1;
    // Example: a move down from row 2 onto header row 3 gives step +1, so rows 4, 5, … are tried
    // first, then rows 2, 1, … going up.
    for (int direction : {step, -step}) {
        for (int r = row + direction; r >= 0 && r < count; r += direction) {
            if (const SidebarTool* tool = owner_.ToolAtRow(r); tool && tool->IsEnabled()) {
                SendMessageW(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(r), 0);
                return;
            }
        }
    }
    // No enabled tool either way, so the selection goes back to the row before the move.
    SendMessageW(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(before), 0);
}

}  // namespace controls
