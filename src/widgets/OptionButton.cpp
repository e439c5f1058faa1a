/*
 * Makes an owner-drawn button behave as one option of a group. The chosen state is kept in chosen_
 * rather than by the system button, and BM_GETCHECK, BM_SETCHECK and the accessibility state all
 * read from it. SetValue(true) clears the other options of the same group among the sibling
 * windows, then SetChosen repaints and raises a state-change event. Clicked chooses the button
 * before the base class handles the click, and DrawFace paints the round mark and the caption on
 * background_.
 */
#include "widgets/OptionButton.h"

#include <oleacc.h>

#include <algorithm>

#include "platform/Handles.h"
#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {

bool OptionButton::Create(HWND parent, int id, const std::wstring& caption, const RECT& r, int group,
                          COLORREF background) {
    // The group and background are stored before the window exists, so its first paint already
    // uses them.
    group_ = group;
    background_ = background;
    return CreateButton(parent, id, caption, r);
}

void OptionButton::SetValue(bool chosen) {
    // Only choosing touches the siblings; unchoosing changes this button alone.
    if (chosen && hwnd()) {
        const HWND parent = GetParent(hwnd());
        for (HWND sibling = GetWindow(parent, GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
            if (sibling == hwnd())
                continue;
            // Windows that are not OptionButtons are skipped, and so are options of other groups;
            // choosing one in group 1 leaves a chosen option of group 2 as it was.
            auto* other = dynamic_cast<OptionButton*>(FromHandle(sibling));
            if (other && other->group_ == group_)
                other->SetChosen(false);
        }
    }
    SetChosen(chosen);
}

void OptionButton::SetChosen(bool chosen) {
    // An unchanged value causes no repaint and no accessibility event.
    if (chosen_ == chosen)
        return;
    chosen_ = chosen;
    if (hwnd()) {
        InvalidateRect(hwnd(), nullptr, FALSE);
        NotifyAccessibleChange(hwnd(), EVENT_OBJECT_STATECHANGE);
    }
}

std::optional<long> OptionButton::AccessibleRole() const {
    return ROLE_SYSTEM_RADIOBUTTON;
}

long OptionButton::AccessibleState(long standard) const {
    // The checked and pressed bits the base class reports are dropped and replaced by chosen_.
    const long state = ButtonBase::AccessibleState(standard) & ~(STATE_SYSTEM_CHECKED | STATE_SYSTEM_PRESSED);
    return chosen_ ? state | STATE_SYSTEM_CHECKED : state;
}

void OptionButton::SetBackColor(COLORREF color) {
    background_ = color;
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, FALSE);
}

void OptionButton::Clicked() {
    // The value is set before the base class handles the click, so a click handler already reads
    // the new value.
    SetValue(true);
    ButtonBase::Clicked();
}

LRESULT OptionButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case BM_GETCHECK:
            return chosen_ ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            // Only BST_CHECKED chooses; any other value unchooses.
            SetValue(wParam == BST_CHECKED);
            return 0;
        default:
            return ButtonBase::HandleMessage(message, wParam, lParam);
    }
}

void OptionButton::DrawFace(HDC dc, const RECT& r, UINT state) {
    const SkinEngine& skin = Skin();
    const int dpi = Dpi();
    const bool disabled = (state & ODS_DISABLED) != 0;
    const bool pressed = (state & ODS_SELECTED) != 0 && !disabled;
    const bool hot = IsHot() && !disabled;
    FillSolid(dc, r, background_);

    const int height = r.bottom - r.top;
    // The mark is capped at the button's height and centred. With a scaled size of 13 and a height
    // of 20, the mark's top is r.top + 3.
    const int markSize = std::min(ScaleForDpi(13, dpi), height);
    RECT mark{r.left + ScaleForDpi(1, dpi), r.top + (height - markSize) / 2, 0, 0};
    mark.right = mark.left + markSize;
    mark.bottom = mark.top + markSize;

    const COLORREF accent = skin.Color(SkinBrush::Accent);
    COLORREF ring = skin.Color(SkinBrush::Border);
    // Light backgrounds, with brightness 128 or more, get a white fill; darker ones get the skin's
    // face colour.
    COLORREF fill = Brightness(background_) >= 128 ? RGB(255, 255, 255) : skin.Color(SkinBrush::Face);
    COLORREF dot = accent;
    if (pressed) {
        fill = skin.Color(SkinBrush::Pressed);
        ring = MixColor(ring, accent, 160);
    } else if (hot) {
        fill = skin.Color(SkinBrush::Hover);
        ring = MixColor(ring, accent, 160);
    }
    // A disabled mark has its ring, fill and dot all pulled toward the background.
    if (disabled) {
        ring = MixColor(ring, background_, 130);
        fill = MixColor(fill, background_, 110);
        dot = MixColor(dot, background_, 150);
    }
    DrawOptionMark(dc, mark, background_, ring, fill, dot, chosen_);

    COLORREF text = ReadableTextColor(background_, skin.Color(SkinBrush::Text));
    if (disabled)
        text = GreyedText(text, background_);
    const std::wstring caption = Text();
    RECT area{mark.right + ScaleForDpi(4, dpi), r.top, r.right, r.bottom};
    platform::SelectRestorer font(dc, SongTiFont(dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, format);

    if ((state & ODS_FOCUS) && !(state & ODS_NOFOCUSRECT) && !disabled) {
        RECT extent = area;
        // DT_CALCRECT only measures the text, so the frame hugs the caption rather than the whole
        // area. The measured box is then centred vertically and kept inside the button.
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &extent, format | DT_CALCRECT);
        const int textHeight = extent.bottom - extent.top;
        extent.top = r.top + (height - textHeight) / 2;
        extent.bottom = extent.top + textHeight;
        extent.right = std::min(extent.right, r.right - 1);
        InflateRect(&extent, ScaleForDpi(1, dpi), 1);
        extent.top = std::max(extent.top, r.top);
        extent.bottom = std::min(extent.bottom, r.bottom);
        DrawFocusFrame(dc, extent, text, background_);
    }
}

}  // namespace controls
