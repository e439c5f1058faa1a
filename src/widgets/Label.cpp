/*
 * Provides a text label that paints one line of text in the skin's font, either over a fixed back
 * colour or over a copy of its parent's background. With growToFit, every resize is widened to at
 * least the text's extent while requested_ keeps the size the caller asked for. Refit reapplies
 * that request after the text changes, so a label can also shrink back. Hit tests return
 * HTTRANSPARENT, so clicks on the label go to whatever lies beneath it.
 */
#include "widgets/Label.h"

#include <algorithm>

#include "platform/Handles.h"
#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {

void PaintParentBackground(HWND child, HDC dc, const RECT& client, COLORREF fallback) {
    FillSolid(dc, client, fallback);
    const HWND parent = GetParent(child);
    if (!parent)
        return;
    POINT origin{0, 0};
    // The child's origin is mapped into parent coordinates and the DC's window origin is shifted
    // by it. For example, a child at (40,10) in its parent makes the parent's pixel (40,10) land
    // at the child's (0,0).
    MapWindowPoints(child, parent, &origin, 1);
    POINT previous{};
    OffsetWindowOrgEx(dc, origin.x, origin.y, &previous);
    // As the themed-background helper of the system does: the erase for parents that
    // paint with a class brush or a dialog brush, the print for those that paint
    // themselves.
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // Restores the child's own coordinates for the text drawn after this call.
    SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
}

bool Label::Create(HWND parent, int id, const std::wstring& text, const RECT& r, bool growToFit) {
    static const ClassSpec spec{L"QeshLabel"};
    growToFit_ = growToFit;
    // The caller's size, not the grown one, is kept so that shorter text can later shrink the
    // label back.
    requested_ = {r.right - r.left, r.bottom - r.top};
    if (!TakeSkin(parent) || !Window::Create({spec, 0, WS_CHILD | WS_VISIBLE, text, r, parent, id}))
        return false;
    // Creation takes the rectangle as given; Refit runs it through the widening in
    // WM_WINDOWPOSCHANGING.
    Refit();
    return true;
}

void Label::SetText(const std::wstring& text) {
    Window::SetText(text);
    // WM_SETTEXT only invalidates; this paints the new text at once.
    if (hwnd())
        UpdateWindow(hwnd());
}

void Label::SetBackColor(COLORREF color) {
    back_ = color;
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, FALSE);
}

SIZE Label::TextExtent() const {
    SIZE size{0, 0};
    if (!hwnd())
        return size;
    const std::wstring text = Text();
    {
        const platform::WindowDc dc(hwnd());
        platform::SelectRestorer font(dc.get(), SongTiFont(Dpi()));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
        // The height is at least one line of the font, so empty text gives a width of 0 and a
        // height of tmHeight.
        size.cy = std::max(size.cy, metrics.tmHeight);
    }
    return size;
}

void Label::Refit() {
    if (!growToFit_ || !hwnd())
        return;
    // WM_WINDOWPOSCHANGING widens the requested size to the text.
    SetWindowPos(hwnd(), nullptr, 0, 0, requested_.cx, requested_.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Label::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            // Moves made with SWP_NOSIZE leave requested_ unchanged.
            if (growToFit_ && !(pos->flags & SWP_NOSIZE)) {
                requested_ = {pos->cx, pos->cy};
                const SIZE need = TextExtent();
                pos->cx = std::max<int>(pos->cx, need.cx);
                pos->cy = std::max<int>(pos->cy, need.cy);
            }
            break;
        }
        case WM_SETTEXT: {
            const LRESULT result = Window::HandleMessage(message, wParam, lParam);
            Refit();
            InvalidateRect(hwnd(), nullptr, FALSE);
            return result;
        }
        case WM_ENABLE:
            InvalidateRect(hwnd(), nullptr, FALSE);
            break;
        case WM_NCHITTEST:
            // Clicks go to whatever lies under the label.
            return HTTRANSPARENT;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

void Label::OnPaint(HDC dc, const RECT& client) {
    const SkinEngine& skin = Skin();
    if (back_)
        FillSolid(dc, client, *back_);
    else
        PaintParentBackground(hwnd(), dc, client, skin.Color(SkinBrush::Window));
    // The text must read on whatever the parent painted here.
    const COLORREF under = GetPixel(dc, client.left, (client.top + client.bottom) / 2);
    const COLORREF back = under == CLR_INVALID ? skin.Color(SkinBrush::Window) : under;
    COLORREF text = ReadableTextColor(back, skin.Color(SkinBrush::Text));
    if (!IsWindowEnabled(hwnd()))
        text = GreyedText(text, back);

    const std::wstring caption = Text();
    platform::SelectRestorer font(dc, SongTiFont(Dpi()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    RECT area = client;
    // One line with no wrapping; text beyond the client area is clipped.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace controls
