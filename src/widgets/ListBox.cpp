/*
 * Wraps a system LISTBOX that is owner-drawn with its strings kept, and turns the control's
 * 0-based indices into the 1-based positions its callers use. The OnReflected handlers supply the
 * item height, draw each item in skin colours, give the field colours and pass selection changes
 * on to onSelect. HandleMessage tracks the row under the mouse through SetHot and repaints the
 * outline after non-client painting and focus changes. The font and item height follow the DPI
 * through ApplyDpi, which runs after creation and again on each DPI change.
 */
#include "widgets/ListBox.h"

#include <oleacc.h>

#include "window/DrawKit.h"
#include "platform/Handles.h"
#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {

bool ListBox::Create(HWND parent, int id, const RECT& r) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                        LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    // TakeSkin runs first; when it fails, the window is never made.
    if (!TakeSkin(parent) || !Window::Create({Standard(L"LISTBOX"), 0, style, L"", r, parent, id}))
        return false;
    // The list measured its items while it was created, before we could answer.
    ApplyDpi();
    return true;
}

void ListBox::AddItem(const std::wstring& text) {
    SendMessageW(hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int ListBox::Count() const {
    // LB_ERR is reported as 0, so a failed query looks like an empty list.
    const LRESULT count = SendMessageW(hwnd(), LB_GETCOUNT, 0, 0);
    return count == LB_ERR ? 0 : static_cast<int>(count);
}

// Position 1 is index 0. For "abc" the length is 3, the buffer holds 4 for the terminator, 3
// characters are copied and the resize leaves exactly "abc".
std::wstring ListBox::Item(int position1) const {
    if (position1 < 1 || position1 > Count())
        return {};
    const WPARAM index = static_cast<WPARAM>(position1 - 1);
    const LRESULT length = SendMessageW(hwnd(), LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(hwnd(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

int ListBox::Selected() const {
    const LRESULT index = SendMessageW(hwnd(), LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives index 0 for the first row, so it is reported as 1; LB_ERR, meaning no
    // selection, becomes 0.
    return index == LB_ERR ? 0 : static_cast<int>(index) + 1;
}

void ListBox::SelectFromCode(int position1) {
    const bool inside = position1 >= 1 && position1 <= Count();
    // An index of -1 makes LB_SETCURSEL clear the selection.
    SendMessageW(hwnd(), LB_SETCURSEL, inside ? static_cast<WPARAM>(position1 - 1) : static_cast<WPARAM>(-1),
                 0);
}

std::optional<std::wstring> ListBox::AccessibleName() const {
    if (accessibleName_.empty())
        return std::nullopt;
    return accessibleName_;
}

std::optional<long> ListBox::AccessibleRole() const {
    return ROLE_SYSTEM_LIST;
}

std::optional<long> ListBox::AccessibleChildCount() const {
    return Count();
}

long ListBox::AccessibleChildRole(long) const {
    return ROLE_SYSTEM_LISTITEM;
}

long ListBox::AccessibleChildState(long child) const {
    // Child ids start at 1, while rows start at 0; a disabled list also marks every row
    // unavailable.
    return ListRowState(hwnd(), static_cast<int>(child - 1)) | (IsWindowEnabled(hwnd()) ? 0 : STATE_SYSTEM_UNAVAILABLE);
}

int ListBox::ItemHeight() const {
    const platform::WindowDc dc(hwnd());
    TEXTMETRICW metrics{};
    {
        platform::SelectRestorer font(dc.get(), SongTiFont(Dpi()));
        GetTextMetricsW(dc.get(), &metrics);
    }
    // The row height is the font's text height plus a DPI-scaled margin of 5.
    return metrics.tmHeight + ScaleForDpi(5, Dpi());
}

void ListBox::ApplyDpi() {
    // The font is set without redrawing, and the row height is set next, so the single invalidate
    // below repaints everything once.
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(Dpi())), FALSE);
    // With LBS_OWNERDRAWFIXED, the height given for index 0 applies to every row.
    SendMessageW(hwnd(), LB_SETITEMHEIGHT, 0, ItemHeight());
    InvalidateRect(hwnd(), nullptr, FALSE);
}

bool ListBox::OnReflectedCommand(WORD code) {
    if (code != LBN_SELCHANGE)
        return false;
    // A change that leaves nothing selected gives 0 and calls no handler, yet the notification
    // still counts as handled.
    const int position = Selected();
    if (position > 0) {
        // The handler is copied before it runs, so it stays alive even if the call replaces
        // onSelect.
        if (auto handler = onSelect)
            handler(position);
    }
    return true;
}

bool ListBox::OnReflectedMeasureItem(MEASUREITEMSTRUCT& item) {
    item.itemHeight = static_cast<UINT>(ItemHeight());
    return true;
}

HBRUSH ListBox::OnReflectedCtlColor(HDC dc) {
    SetBkColor(dc, FieldColor(Skin()));
    SetTextColor(dc, ReadableTextColor(FieldColor(Skin()), Skin().Color(SkinBrush::Text)));
    return FieldBrush(Skin());
}

bool ListBox::OnReflectedDrawItem(const DRAWITEMSTRUCT& item) {
    // An itemID of -1 arrives when the list has no rows.
    if (item.itemID == static_cast<UINT>(-1))
        return true;  // an empty list has nothing to draw
    RECT r = item.rcItem;
    if (IsRectEmpty(&r))
        return true;
    const SkinEngine& skin = Skin();
    const int dpi = Dpi();
    const bool disabled = !IsWindowEnabled(hwnd());
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // hot_ holds a 0-based row index, the same as itemID.
    const bool hot = static_cast<int>(item.itemID) == hot_ && !disabled;

    COLORREF back = FieldColor(Skin());
    COLORREF text = ReadableTextColor(back, skin.Color(SkinBrush::Text));
    // A selected row takes the accent colours, pulled toward the field colour when disabled. An
    // unselected row under the mouse takes the hover colour. Greying for the disabled state is
    // applied last, against whichever background was chosen.
    if (selected) {
        back = skin.Color(SkinBrush::Accent);
        text = skin.Color(SkinBrush::AccentText);
        if (disabled)
            back = MixColor(back, FieldColor(Skin()), 130);
    } else if (hot) {
        back = skin.Color(SkinBrush::Hover);
        text = ReadableTextColor(back, skin.Color(SkinBrush::Text));
    }
    if (disabled)
        text = GreyedText(text, back);

    BufferedPaint buffer(item.hDC, r);
    const HDC dc = buffer.dc();
    FillSolid(dc, r, back);
    // Item is 1-based, so the 0-based itemID needs the +1.
    const std::wstring caption = Item(static_cast<int>(item.itemID) + 1);
    RECT area = r;
    area.left += ScaleForDpi(4, dpi);
    area.right -= ScaleForDpi(2, dpi);
    platform::SelectRestorer font(dc, SongTiFont(dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The focus frame is drawn only when the row has focus and the system is not hiding focus
    // rectangles.
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT))
        DrawFocusFrame(dc, r, text, back);
    return true;
}

// Only the old hot row and the new one are repainted; -1 means no row. A row that LB_GETITEMRECT
// rejects is skipped.
void ListBox::SetHot(int index) {
    if (index == hot_)
        return;
    RECT r;
    if (hot_ >= 0 && SendMessageW(hwnd(), LB_GETITEMRECT, static_cast<WPARAM>(hot_),
                                  reinterpret_cast<LPARAM>(&r)) != LB_ERR)
        InvalidateRect(hwnd(), &r, FALSE);
    hot_ = index;
    if (hot_ >= 0 && SendMessageW(hwnd(), LB_GETITEMRECT, static_cast<WPARAM>(hot_),
                                  reinterpret_cast<LPARAM>(&r)) != LB_ERR)
        InvalidateRect(hwnd(), &r, FALSE);
}

void ListBox::PaintFrame() {
    const platform::WindowDc whole(hwnd(), platform::WindowDc::Area::kWhole);
    if (!whole)
        return;
    const HDC dc = whole.get();
    RECT window;
    GetWindowRect(hwnd(), &window);
    // A whole-window DC has its origin at the window's top-left corner, so the screen rectangle is
    // moved to 0,0.
    OffsetRect(&window, -window.left, -window.top);
    const SkinEngine& skin = Skin();
    COLORREF outline = skin.Color(SkinBrush::Border);
    if (GetFocus() == hwnd())
        outline = MixColor(outline, skin.Color(SkinBrush::Accent), 200);
    // The system's border is one pixel wide at every DPI.
    FrameSolid(dc, window, outline, 1);
}

LRESULT ListBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Default handling draws the system border and scroll bar first, so the outline painted
        // afterwards lies over the border.
        case WM_NCPAINT: {
            // The scroll bar is the system's; only the outline takes the skin.
            const LRESULT result = Window::HandleMessage(message, wParam, lParam);
            PaintFrame();
            return result;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const LRESULT result = Window::HandleMessage(message, wParam, lParam);
            PaintFrame();
            return result;
        }
        case WM_MOUSEMOVE: {
            pointer_.Enter(hwnd());
            // The low word is the nearest row, and a nonzero high word means the point lies
            // outside the client area, where no row is hot.
            const LRESULT hit = SendMessageW(hwnd(), LB_ITEMFROMPOINT, 0, lParam);
            SetHot(HIWORD(hit) == 0 ? static_cast<int>(LOWORD(hit)) : -1);
            break;
        }
        case WM_MOUSELEAVE:
            pointer_.Leave();
            SetHot(-1);
            break;
        // The rows change colour when the list is enabled or disabled.
        case WM_ENABLE:
            InvalidateRect(hwnd(), nullptr, FALSE);
            break;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace controls
