#include "widgets/GraphicButton.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "window/DrawKit.h"
#include "platform/SystemLibrary.h"
#include "skin/SkinEngine.h"

namespace controls {
namespace {

constexpr int kImageSide = 32;  // pixels at 96 DPI
constexpr int kImageTextGap = 3;
constexpr int kCornerRadius = 6;
constexpr int kTextPadding = 4;
constexpr int kTooltipWidth = 400;  // longer tips wrap

// One tooltip window serves every button of a parent, as a tooltip control is meant to:
// creating one costs more than creating the button itself. It goes when the last
// button that used it goes. Windows belong to the thread that made them, so each thread
// keeps its own.
std::shared_ptr<UniqueWindow> SharedTooltip(HWND parent, int dpi) {
    thread_local std::unordered_map<HWND, std::weak_ptr<UniqueWindow>> byParent;
    std::erase_if(byParent, [](const auto& entry) { return entry.second.expired(); });
    if (auto tip = byParent[parent].lock(); tip && IsWindow(tip->get()))
        return tip;
    // Owned by the parent's top-level window, so it never outlives the buttons' window.
    auto tip = std::make_shared<UniqueWindow>(
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, parent, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!tip->get())
        return nullptr;
    SendMessageW(tip->get(), TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(kTooltipWidth, dpi));
    byParent[parent] = tip;
    return tip;
}

}  // namespace

GraphicButton::~GraphicButton() {
    // The tooltip is a member: the window goes while it is still here.
    Destroy();
}

bool GraphicButton::Create(HWND parent, int id, const RECT& r, int index, bool visible) {
    index_ = index;
    if (!CreateButton(parent, id, caption_, r, visible))
        return false;
    if (!tooltip_.empty())
        SetTooltip(tooltip_);
    return true;
}

void GraphicButton::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    if (!hwnd() || Text() == caption)
        return;
    SetText(caption);
    Invalidate();
}

int GraphicButton::ImageSide() const {
    return ScaleForDpi(kImageSide, hwnd() ? Dpi() : DpiOf(nullptr));
}

std::wstring GraphicButton::Caption() const {
    return hwnd() ? Text() : caption_;
}

void GraphicButton::SetPicture(std::optional<picture::Picture> picture) {
    picture_ = std::move(picture);
    Invalidate();
}

void GraphicButton::SetShowImage(bool show) {
    showImage_ = show;
    Invalidate();
}

void GraphicButton::SetTooltip(const std::wstring& text) {
    tooltip_ = text;
    if (!hwnd())
        return;
    if (tooltip_.empty()) {
        RemoveTool();
        return;
    }
    if (!tooltipWindow_) {
        tooltipWindow_ = SharedTooltip(GetParent(hwnd()), Dpi());
        if (!tooltipWindow_)
            return;
    }
    // Mouse messages reach the tooltip from HandleMessage (TTM_RELAYEVENT); a subclass
    // by the tooltip would put a property lookup in front of every message.
    TTTOOLINFOW info = ToolInfo();
    info.uFlags = TTF_IDISHWND;
    info.lpszText = tooltip_.data();
    SendMessageW(tooltipWindow_->get(), toolAdded_ ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&info));
    toolAdded_ = true;
}

TTTOOLINFOW GraphicButton::ToolInfo() const {
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = GetParent(hwnd());
    info.uId = reinterpret_cast<UINT_PTR>(hwnd());
    return info;
}

void GraphicButton::RemoveTool() {
    if (!toolAdded_ || !tooltipWindow_ || !IsWindow(tooltipWindow_->get()))
        return;
    TTTOOLINFOW info = ToolInfo();
    SendMessageW(tooltipWindow_->get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    toolAdded_ = false;
}

void GraphicButton::Invalidate() {
    // A button that is not on screen is drawn whole when it shows.
    if (hwnd() && IsWindowVisible(hwnd()))
        InvalidateRect(hwnd(), nullptr, FALSE);
}

void GraphicButton::OnDestroy() {
    RemoveTool();
    tooltipWindow_.reset();
}

void GraphicButton::Clicked() {
    Raise(onClick, index_);
}

LRESULT GraphicButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (toolAdded_ && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG relayed{hwnd(), message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        GetCursorPos(&relayed.pt);
        SendMessageW(tooltipWindow_->get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    switch (message) {
        // The standard button repaints its face at once on a new text or state. Our face
        // is drawn whole when the window next paints, so one refill of the grid paints
        // each button once instead of at every change.
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcW(hwnd(), message, wParam, lParam);
            Invalidate();
            return result;
        }
        case WM_ENABLE:
            hover_.Forget();
            Invalidate();
            return 0;
        default:
            break;
    }
    return ButtonBase::HandleMessage(message, wParam, lParam);
}

void GraphicButton::DrawFace(HDC dc, const RECT& rect, UINT state) {
    const int dpi = Dpi();
    const auto scale = [dpi](int pixels) { return ScaleForDpi(pixels, dpi); };
    SkinEngine& skin = Skin();
    const bool disabled = (state & ODS_DISABLED) != 0;
    const bool pressed = !disabled && (state & ODS_SELECTED) != 0;
    const bool hot = !disabled && IsHot();

    // Corners outside the rounded face show the parent. A parent of one colour is
    // simply that colour; having it paint into this DC costs a paint of the parent.
    const Window* parent = FromHandle(GetParent(hwnd()));
    if (const auto plain = parent ? parent->PlainBackground() : std::nullopt) {
        FillSolid(dc, rect, *plain);
    } else {
        FillSolid(dc, rect, skin.Color(SkinBrush::Window));
        RECT parentArea = rect;
        using DrawThemeParentBackgroundFn = HRESULT(WINAPI*)(HWND, HDC, const RECT*);
        static const auto drawParent = platform::SystemFunction<DrawThemeParentBackgroundFn>(
            L"uxtheme.dll", "DrawThemeParentBackground");
        if (drawParent) drawParent(hwnd(), dc, &parentArea);
    }

    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF border = MixColor(face, skin.Color(SkinBrush::Border), 170);
    COLORREF text = GetSysColor(COLOR_BTNTEXT);
    if (disabled) {
        border = MixColor(face, skin.Color(SkinBrush::Border), 90);
        text = GetSysColor(COLOR_GRAYTEXT);
    } else if (pressed || hot) {
        face = skin.Color(pressed ? SkinBrush::Pressed : SkinBrush::Hover);
        border = skin.Color(SkinBrush::Border);
        text = ReadableTextColor(face, skin.Color(SkinBrush::Text));
    }
    if (!disabled && (state & ODS_FOCUS))
        border = skin.Color(SkinBrush::Accent);
    FillRoundRect(dc, rect, scale(kCornerRadius), face, border, scale(1));

    const int shift = pressed ? scale(1) : 0;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    platform::SelectRestorer selectFont(dc, SongTiFont(dpi));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int padding = scale(kTextPadding);
    RECT textRect{rect.left + padding + shift, rect.top + shift, rect.right - padding + shift,
                  rect.bottom + shift};
    if (showImage_) {
        const int side = ImageSide(), gap = scale(kImageTextGap);
        const int total = side + gap + metrics.tmHeight;
        const int top = rect.top + std::max(scale(2), (height - total) / 2) + shift;
        const int left = rect.left + (width - side) / 2 + shift;
        const RECT imageRect{left, top, left + side, top + side};
        if (picture_) {
            if (disabled)
                picture_->DrawDisabled(dc, imageRect);
            else
                picture_->Draw(dc, imageRect);
        }
        textRect.top = imageRect.bottom + gap;
        textRect.bottom = std::min<LONG>(rect.bottom - scale(1), textRect.top + metrics.tmHeight);
    }

    const std::wstring caption = Text();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);

    if ((state & ODS_FOCUS) && !(state & ODS_NOFOCUSRECT)) {
        RECT focus = rect;
        InflateRect(&focus, -scale(3), -scale(3));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace controls
