// How the sidebar looks: the rows drawn in the skin, the divider at its right edge and
// the list's background below the last row.
#include "widgets/Sidebar.h"

#include <algorithm>

#include "widgets/SidebarList.h"
#include "window/DrawKit.h"
#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {
namespace {

// Row geometry in pixels at 96 DPI.
constexpr int kHeaderIndent = 10;
// Left inset of a tool's picture or caption at 96 DPI.
constexpr int kToolIndent = 14;
// Gap between a tool's picture and its caption at 96 DPI.
constexpr int kPictureTextGap = 8;
// The divider is a column at the sidebar's right edge that the list does not cover.
constexpr int kDividerWidth = 1;

}  // namespace

void Sidebar::Layout() {
    if (!ListWindow())
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int divider = ScaleForDpi(kDividerWidth, Dpi());
    // The list fills the client area except the divider column. std::max keeps the width at 0 or
    // more when the sidebar is narrower than the divider; a client 200 wide with a 1-pixel divider
    // gives a list 199 wide.
    MoveWindow(ListWindow(), 0, 0, std::max(0, static_cast<int>(client.right) - divider), client.bottom,
               TRUE);
}

void Sidebar::OnPaint(HDC dc, const RECT& client) {
    // Only the divider column stays visible once the list is laid over the rest of this fill.
    FillSolid(dc, client, back_);
    const int divider = ScaleForDpi(kDividerWidth, Dpi());
    const RECT line{client.right - divider, client.top, client.right, client.bottom};
    FillSolid(dc, line, MixColor(back_, Skin().Color(SkinBrush::Border), 140));
}

void Sidebar::EraseBelowRows(HDC dc) {
    HWND list = ListWindow();
    RECT client{};
    GetClientRect(list, &client);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    LONG bottom = 0;
    RECT last{};
    // With no rows, or no rect for the last row, bottom stays 0 and the whole client area is
    // filled.
    if (count > 0 && SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                                  reinterpret_cast<LPARAM>(&last)) != LB_ERR)
        bottom = std::max(LONG{0}, last.bottom);
    // Only the space below the last row is filled, so the owner-drawn rows are not erased.
    // Example: a last row ending at 180 in a client area 300 high fills 180 to 300.
    if (bottom < client.bottom) {
        const RECT empty{client.left, bottom, client.right, client.bottom};
        FillRect(dc, &empty, BackBrush());
    }
}

HBRUSH Sidebar::BackBrush() {
    // The brush is made on first use and held by backBrush_, which owns it.
    if (!backBrush_)
        backBrush_.reset(CreateSolidBrush(back_));
    return backBrush_.get();
}

HFONT Sidebar::BoldFont(int dpi) {
    // The bold font is rebuilt whenever the DPI differs from the one it was made for, by copying
    // the regular font's description and raising only its weight.
    if (!boldFont_ || boldFontDpi_ != dpi) {
        LOGFONTW font{};
        GetObjectW(SongTiFont(dpi), sizeof(font), &font);
        font.lfWeight = FW_BOLD;
        boldFont_.reset(CreateFontIndirectW(&font));
        boldFontDpi_ = dpi;
    }
    // If making the bold font failed, the regular font is used so that text still has a font.
    return boldFont_ ? boldFont_.get() : SongTiFont(dpi);
}

void Sidebar::DrawRow(const DRAWITEMSTRUCT& item) {
    // An empty list sends itemID -1 when it draws its focus; there is no row to draw.
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const SidebarNode* node = NodeAtRow(static_cast<int>(item.itemID));
    if (!node)
        return;
    const RECT& rect = item.rcItem;
    BufferedPaint buffer(item.hDC, rect);
    HDC dc = buffer.dc();
    const int dpi = Dpi();
    const auto scale = [dpi](int pixels) { return ScaleForDpi(pixels, dpi); };
    const SkinEngine& skin = Skin();
    SetBkMode(dc, TRANSPARENT);
    constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT;
    // The keyboard's place is framed on every kind of row, in the ink that stands out
    // on the row's face, so that it shows in every skin.
    const auto frameFocus = [&](const RECT& frame, COLORREF face) {
        if (ShowsFocus(item)) DrawDottedFrame(dc, frame, ContrastingInk(face));
    };

    if (node->NodeKind() == SidebarNode::Kind::Band) {
        const auto& band = static_cast<const SidebarBand&>(*node);
        // A band is a solid accent strip with a bold caption; its focus frame is inset 1 pixel so
        // that it stays inside the strip.
        FillSolid(dc, rect, skin.Color(SkinBrush::Accent));
        platform::SelectRestorer font(dc, BoldFont(dpi));
        SetTextColor(dc, skin.Color(SkinBrush::AccentText));
        RECT text{rect.left + scale(kHeaderIndent), rect.top, rect.right - scale(4), rect.bottom};
        DrawTextW(dc, band.Caption().c_str(), -1, &text, kTextFormat);
        frameFocus(RECT{rect.left + scale(1), rect.top + scale(1), rect.right - scale(1), rect.bottom - scale(1)},
                   skin.Color(SkinBrush::Accent));
        return;
    }
    if (node->NodeKind() == SidebarNode::Kind::ChildBand) {
        const auto& child = static_cast<const SidebarChildBand&>(*node);
        const COLORREF border = skin.Color(SkinBrush::Border);
        const COLORREF strip = MixColor(back_, border, 45);
        // A child band is a light strip over a darker bottom line; its focus frame ends 2 pixels
        // up so that it leaves that line clear.
        FillSolid(dc, rect, strip);
        const RECT line{rect.left, rect.bottom - scale(1), rect.right, rect.bottom};
        FillSolid(dc, line, MixColor(back_, border, 120));
        platform::SelectRestorer font(dc, SongTiFont(dpi));
        SetTextColor(dc, ReadableTextColor(strip, skin.Color(SkinBrush::Text)));
        RECT text{rect.left + scale(kHeaderIndent), rect.top, rect.right - scale(4), rect.bottom};
        DrawTextW(dc, child.Caption().c_str(), -1, &text, kTextFormat);
        frameFocus(RECT{rect.left + scale(1), rect.top + scale(1), rect.right - scale(1), rect.bottom - scale(2)},
                   strip);
        return;
    }

    const auto& tool = static_cast<const SidebarTool&>(*node);
    const bool enabled = tool.IsEnabled();
    // A disabled tool never looks selected or hot, even when the list has it selected.
    const bool selected = enabled && (item.itemState & ODS_SELECTED) != 0;
    const bool hot = enabled && list_ && list_->HotRow() == static_cast<int>(item.itemID);
    FillSolid(dc, rect, back_);
    COLORREF text = ReadableTextColor(back_, skin.Color(SkinBrush::Text));
    // At 96 DPI the face is the row inset 4 pixels at the sides and 1 pixel at top and bottom.
    RECT face{rect.left + scale(4), rect.top + scale(1), rect.right - scale(4), rect.bottom - scale(1)};
    COLORREF faceColor = back_;
    // Selection wins over hover. faceColor follows whichever face was painted, so the focus frame
    // is drawn in ink that contrasts with it.
    if (selected) {
        const COLORREF accent = skin.Color(SkinBrush::Accent);
        FillRoundRect(dc, face, scale(6), accent, accent, scale(1));
        text = skin.Color(SkinBrush::AccentText);
        faceColor = accent;
    } else if (hot) {
        const COLORREF hover = skin.Color(SkinBrush::Hover);
        faceColor = hover;
        FillRoundRect(dc, face, scale(6), hover, MixColor(hover, skin.Color(SkinBrush::Border), 110),
                      scale(1));
        text = ReadableTextColor(hover, skin.Color(SkinBrush::Text));
    }
    if (!enabled)
        text = MixColor(back_, text, 110);
    if (tool.State() == core::EntryState::kChecked) {
        // A checked tool gets a bar 3 pixels wide at the face's left edge. The bar takes the
        // accent text colour on a selected face so that it still shows on the accent.
        const RECT mark{face.left + scale(2), face.top + scale(4), face.left + scale(5),
                        face.bottom - scale(4)};
        FillSolid(dc, mark, selected ? skin.Color(SkinBrush::AccentText) : skin.Color(SkinBrush::Accent));
    }

    const core::EntryLayout layout = tool.Layout();
    const int side = PictureSide();
    int textLeft = rect.left + scale(kToolIndent);
    if (layout != core::EntryLayout::kCaptionOnly) {
        const int left =
            layout == core::EntryLayout::kPictureOnly ? (rect.left + rect.right - side) / 2 : textLeft;
        const int top = (rect.top + rect.bottom - side) / 2;
        const RECT pictureRect{left, top, left + side, top + side};
        // GetPicture may ask the workers for the picture and give nothing while it is pending;
        // nothing is drawn then.
        if (const auto& picture = tool.GetPicture()) {
            if (enabled)
                picture->Draw(dc, pictureRect);
            else
                picture->DrawDisabled(dc, pictureRect);
        }
        // Room for the picture is kept even while it has not loaded, so the caption does not shift
        // when the picture arrives.
        textLeft += side + scale(kPictureTextGap);
    }
    if (layout != core::EntryLayout::kPictureOnly) {
        platform::SelectRestorer font(dc, tool.IsBold() ? BoldFont(dpi) : SongTiFont(dpi));
        SetTextColor(dc, text);
        RECT textRect{textLeft, rect.top, rect.right - scale(8), rect.bottom};
        DrawTextW(dc, tool.Caption().c_str(), -1, &textRect, kTextFormat);
    }
    frameFocus(RECT{face.left + scale(2), face.top + scale(1), face.right - scale(2), face.bottom - scale(1)},
               faceColor);
}

// The list's own flag is not enough: a list may repaint every row without it and
// frame the focus separately afterwards, and a later full repaint then loses the
// frame. So the list is also asked where its caret is and whether it has the focus.
bool Sidebar::ShowsFocus(const DRAWITEMSTRUCT& item) const {
    // ODS_NOFOCUSRECT hides keyboard cues and wins over everything. ODS_FOCUS is trusted when it
    // is set. Otherwise the frame shows only if the list has focus, its UI state does not hide
    // focus, and its caret is on this row.
    if (item.itemState & ODS_NOFOCUSRECT) return false;
    if (item.itemState & ODS_FOCUS) return true;
    const HWND list = ListWindow();
    if (!list || GetFocus() != list) return false;
    if (SendMessageW(list, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) return false;
    return SendMessageW(list, LB_GETCARETINDEX, 0, 0) == static_cast<LRESULT>(item.itemID);
}

}  // namespace controls
