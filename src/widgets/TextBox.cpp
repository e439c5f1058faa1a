/*
 * Provides a single-line edit control drawn in the skin. HandleMessage enlarges the non-client
 * area by Insets in WM_NCCALCSIZE, so the text sits centred vertically, and PaintFrame draws that
 * area in place of the system border. The frame is repainted on focus, enable and hover changes so
 * that the outline colour follows the state. OnReflectedCtlColor supplies the field colours, and
 * the accessible name, description and role come from stored strings.
 */
#include "widgets/TextBox.h"

#include <oleacc.h>

#include <algorithm>

#include "platform/Handles.h"
#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {

bool TextBox::Create(HWND parent, int id, const RECT& r) {
    // If the skin cannot be taken, no window is created.
    if (!TakeSkin(parent) || !Window::Create(
            {Standard(L"EDIT"), 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, L"", r, parent, id}))
        return false;
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(Dpi())), FALSE);
    // The frame was measured while the edit was created, before our insets applied.
    SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

RECT TextBox::Insets(int windowHeight) const {
    const int dpi = Dpi();
    const int border = BorderWidth(dpi);
    TEXTMETRICW metrics{};
    {
        const platform::WindowDc dc(hwnd());
        platform::SelectRestorer font(dc.get(), SongTiFont(dpi));
        GetTextMetricsW(dc.get(), &metrics);
    }
    // A single-line edit draws its text at the top of its client area; padding the
    // frame centres it.
    const int vertical = std::max(border, (windowHeight - static_cast<int>(metrics.tmHeight)) / 2);
    // The sides get 2 pixels of padding at 96 DPI inside the border.
    const int horizontal = border + ScaleForDpi(2, dpi);
    return {horizontal, vertical, horizontal,
            std::max<int>(border, windowHeight - vertical - metrics.tmHeight)};
}

HBRUSH TextBox::OnReflectedCtlColor(HDC dc) {
    SetBkColor(dc, FieldColor(Skin()));
    // The text colour is chosen to stay readable on the field colour.
    SetTextColor(dc, ReadableTextColor(FieldColor(Skin()), Skin().Color(SkinBrush::Text)));
    return FieldBrush(Skin());
}

void TextBox::PaintFrame() {
    const platform::WindowDc whole(hwnd(), platform::WindowDc::Area::kWhole);
    if (!whole)
        return;
    const HDC dc = whole.get();
    RECT window;
    GetWindowRect(hwnd(), &window);
    POINT clientOrigin{0, 0};
    ClientToScreen(hwnd(), &clientOrigin);
    RECT client;
    GetClientRect(hwnd(), &client);
    // The whole-window DC works in window coordinates, so the client rect is moved from screen
    // offsets into them and the window rect is moved to the origin.
    OffsetRect(&client, clientOrigin.x - window.left, clientOrigin.y - window.top);
    OffsetRect(&window, -window.left, -window.top);

    const SkinEngine& skin = Skin();
    const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
    COLORREF outline = skin.Color(SkinBrush::Border);
    // Outline priority: a disabled edit is faded, then focus gives the accent, then hover a mix,
    // and otherwise the plain border.
    if (!enabled)
        outline = MixColor(outline, skin.Color(SkinBrush::Window), 120);
    else if (GetFocus() == hwnd())
        outline = skin.Color(SkinBrush::Accent);
    else if (hover_.Inside())
        outline = MixColor(outline, skin.Color(SkinBrush::Accent), 140);

    // Excluding the client area keeps the fill from painting over the edit's text.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillSolid(dc, window, FieldColor(Skin()));
    FrameSolid(dc, window, outline, BorderWidth(Dpi()));
}

void TextBox::SetAccessibleDescription(std::wstring description) {
    if (description == accessibleDescription_)
        return;
    accessibleDescription_ = std::move(description);
    // The change is announced only when a window exists and the description really changed.
    if (hwnd())
        NotifyAccessibleChange(hwnd(), EVENT_OBJECT_DESCRIPTIONCHANGE);
}

std::optional<std::wstring> TextBox::AccessibleName() const {
    if (accessibleName_.empty())
        return std::nullopt;
    return accessibleName_;
}

std::optional<std::wstring> TextBox::AccessibleDescription() const {
    if (accessibleDescription_.empty())
        return std::nullopt;
    return accessibleDescription_;
}

std::optional<long> TextBox::AccessibleRole() const {
    return ROLE_SYSTEM_TEXT;
}

LRESULT TextBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCALCSIZE: {
            // With wParam set, the first rect of NCCALCSIZE_PARAMS is the proposed window rect;
            // otherwise lParam is the rect itself. Either way it is shrunk in place to the client
            // rect.
            RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(lParam);
            const RECT inset = Insets(r->bottom - r->top);
            r->left += inset.left;
            r->top += inset.top;
            // std::max keeps the client rect from turning inside out when the window is smaller
            // than the insets.
            r->right = std::max(r->left, r->right - inset.right);
            r->bottom = std::max(r->top, r->bottom - inset.bottom);
            // Returning without the default procedure keeps the edit's own border out of the
            // calculation.
            return 0;
        }
        case WM_NCPAINT:
            // The default non-client painting is skipped entirely.
            PaintFrame();
            return 0;
        case WM_NCHITTEST: {
            // The padding belongs to the field: clicks there place the caret.
            const LRESULT hit = Window::HandleMessage(message, wParam, lParam);
            return hit == HTNOWHERE || hit == HTBORDER ? HTCLIENT : hit;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE: {
            // The default runs first so that focus and enabled state are updated before PaintFrame
            // reads them.
            const LRESULT result = Window::HandleMessage(message, wParam, lParam);
            PaintFrame();
            return result;
        }
        case WM_MOUSEMOVE:
            // The frame is repainted only when hover_.Enter returns true, not on every move.
            if (hover_.Enter(hwnd()))
                PaintFrame();
            break;
        case WM_MOUSELEAVE:
            hover_.Leave();
            PaintFrame();
            break;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

bool TextBox::OnDpiChanged(const DpiChange& change) {
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(change.dpi)), FALSE);
    // SWP_FRAMECHANGED sends WM_NCCALCSIZE again, so the insets are worked out anew with the new
    // font height.
    SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

}  // namespace controls
