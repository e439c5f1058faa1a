/*
 * Paints a group-box-style frame on its own background colour and passes enabling and disabling on
 * to its child windows. Create builds the window through CreateColoured with the frame's class
 * name and colour. On WM_ENABLE, EnableChildren disables each child that is still enabled and
 * records it in disabledByFrame_, and on re-enable turns back on only the recorded ones. The frame
 * is then repainted. OnPaint fills the background, draws the outline half a text line down, and
 * clears a strip behind the caption so the text sits in a gap in the top edge.
 */
#include "widgets/PlainFrame.h"

#include <algorithm>

#include "platform/Handles.h"
#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {

bool PlainFrame::Create(HWND parent, int id, const std::wstring& caption, const RECT& r,
                        COLORREF background) {
    return CreateColoured(L"QeshPlainFrame", parent, id, caption, r, background);
}

void PlainFrame::EnableChildren(bool enabled) {
    if (!enabled) {
        // Walks direct children only (GW_CHILD, then GW_HWNDNEXT); grandchildren are left alone.
        for (HWND child = GetWindow(hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            // A child already disabled is not recorded, so re-enabling the frame leaves it
            // disabled.
            if (!IsWindowEnabled(child))
                continue;
            disabledByFrame_.push_back(child);
            EnableWindow(child, FALSE);
        }
        return;
    }
    const std::vector<HWND> children = std::move(disabledByFrame_);
    // A moved-from vector is valid but unspecified, so clear() guarantees the next disable starts
    // from an empty record.
    disabledByFrame_.clear();
    for (HWND child : children) {
        // A recorded handle may have been destroyed or moved to another parent while the frame was
        // disabled; such handles are skipped.
        if (IsWindow(child) && GetParent(child) == hwnd())
            EnableWindow(child, TRUE);
    }
}

LRESULT PlainFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ENABLE:
            EnableChildren(wParam != FALSE);
            // OnPaint reads the enabled state for the outline and caption colours, so the whole
            // frame must repaint.
            InvalidateRect(hwnd(), nullptr, FALSE);
            return 0;
        default:
            return ColouredPanel::HandleMessage(message, wParam, lParam);
    }
}

void PlainFrame::OnPaint(HDC dc, const RECT& client) {
    const SkinEngine& skin = Skin();
    const int dpi = Dpi();
    const int border = BorderWidth(dpi);
    const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
    const COLORREF background = BackColor();
    FillSolid(dc, client, background);

    const std::wstring caption = Text();
    platform::SelectRestorer font(dc, SongTiFont(dpi));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);

    // The outline runs through the middle of the caption's line, as in a group box.
    RECT outline = client;
    // With tmHeight 16 the outline starts 8 pixels below the client top, level with the caption's
    // middle.
    outline.top += metrics.tmHeight / 2;
    COLORREF line = skin.Color(SkinBrush::Border);
    if (!enabled)
        line = MixColor(line, background, 120);
    FrameSolid(dc, outline, line, border);

    if (caption.empty())
        return;
    const int pad = ScaleForDpi(3, dpi);
    // Suppose client.left is 0 and client.right is 200, and ScaleForDpi gives 8, 4 and 3. A
    // 50-pixel caption then gives an area from 8 to min(196, 8 + 50 + 6) = 64.
    RECT area{client.left + ScaleForDpi(8, dpi), client.top, 0, client.top + metrics.tmHeight};
    area.right = std::min<LONG>(client.right - ScaleForDpi(4, dpi), area.left + extent.cx + 2 * pad);
    // Clearing this strip erases the outline behind the caption.
    FillSolid(dc, area, background);
    COLORREF text = ReadableTextColor(background, skin.Color(SkinBrush::Text));
    if (!enabled)
        text = GreyedText(text, background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    // The padding is applied after the fill, so the cleared strip has pad pixels on both sides of
    // the text.
    area.left += pad;
    // DT_NOPREFIX keeps '&' literal. DT_END_ELLIPSIS cuts a caption wider than the clipped area.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace controls
