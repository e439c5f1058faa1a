#include "widgets/PictureBox.h"

#include <oleacc.h>

#include <algorithm>

#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {

bool PictureBox::Create(HWND parent, int id, const RECT& r) {
    if (!TakeSkin(parent))
        return false;
    static const ClassSpec spec{L"QeshPictureBox"};
    return Window::Create({spec, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           L"", r, parent, id});
}

COLORREF PictureBox::BackColor() const {
    return back_ ? *back_ : Skin().Color(SkinBrush::Window);
}

void PictureBox::SetBackColor(COLORREF color) {
    back_ = color;
    if (hwnd())
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void PictureBox::Cls() {
    printed_.clear();
    surfaceBack_ = CLR_INVALID;  // repaint the surface from nothing
    if (!hwnd())
        return;
    SetWindowTextW(hwnd(), L"");
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void PictureBox::PrintAt(const std::wstring& text, int x, int y, COLORREF color) {
    printed_.push_back({text, x, y, color});
    ShowLastLine();
}

void PictureBox::Reprint(const std::wstring& text, int x, int y, COLORREF color) {
    std::vector<Printed> old = std::move(printed_);
    printed_.assign(1, {text, x, y, color});
    if (!hwnd())
        return;
    // A surface drawn anew holds the new line already and is repainted whole.
    if (EnsureSurface() || !surfaceReady_) {
        SetWindowTextW(hwnd(), text.c_str());
        InvalidateRect(hwnd(), nullptr, FALSE);
        return;
    }
    // Only the places of the old lines and of the new one change.
    RECT changed = LineRect(printed_.back());
    for (const Printed& line : old) {
        const RECT was = LineRect(line);
        UnionRect(&changed, &changed, &was);
    }
    FillSolid(surface_.dc(), changed, surfaceBack_);
    Draw(surface_.dc(), printed_.back());
    SetWindowTextW(hwnd(), text.c_str());
    // Copied to the screen at once, as a static control shows its new text: a paint
    // message would cost the window server several more requests every second.
    if (IsWindowVisible(hwnd())) {
        const platform::WindowDc screen(hwnd());
        if (screen && BitBlt(screen.get(), changed.left, changed.top, changed.right - changed.left,
                             changed.bottom - changed.top, surface_.dc(), changed.left, changed.top, SRCCOPY))
            return;
    }
    InvalidateRect(hwnd(), &changed, FALSE);
}

void PictureBox::ShowLastLine() {
    if (!hwnd())
        return;
    // A surface drawn anew already holds every line, the last one too.
    if (!EnsureSurface() && surfaceReady_)
        Draw(surface_.dc(), printed_.back());
    SetWindowTextW(hwnd(), printed_.back().text.c_str());
    InvalidateRect(hwnd(), nullptr, FALSE);
}

std::wstring PictureBox::PrintedText() const {
    std::wstring all;
    for (const Printed& line : printed_) {
        if (&line != &printed_.front())
            all += L'\n';
        all += line.text;
    }
    return all;
}

void PictureBox::SetFont(HFONT font) {
    borrowedFont_ = font;
    surfaceBack_ = CLR_INVALID;
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, FALSE);
}

HFONT PictureBox::PrintFont() {
    if (borrowedFont_)
        return borrowedFont_;
    const int dpi = Dpi();
    if (!defaultFont_ || defaultFontDpi_ != dpi) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        LOGFONTW lf{};
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
            lf = metrics.lfMessageFont;
            // The system reports the font at the system DPI; the window may have another.
            const int systemDpi = GetDeviceCaps(platform::WindowDc(nullptr).get(), LOGPIXELSY);
            if (systemDpi > 0)
                lf.lfHeight = MulDiv(lf.lfHeight, dpi, systemDpi);
        } else {
            GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        }
        defaultFont_.reset(CreateFontIndirectW(&lf));
        defaultFontDpi_ = dpi;
    }
    return defaultFont_ ? defaultFont_.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HBRUSH PictureBox::BackBrush() {
    const COLORREF color = BackColor();
    if (!back_)
        return Skin().Brush(SkinBrush::Window);
    if (!backBrush_ || backBrushColor_ != color) {
        backBrush_.reset(CreateSolidBrush(color));
        backBrushColor_ = color;
    }
    return backBrush_.get();
}

void PictureBox::Draw(HDC dc, const Printed& line) {
    platform::SelectRestorer font(dc, PrintFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, line.color);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dc, line.x, line.y, line.text.c_str(), static_cast<int>(line.text.size()));
}

RECT PictureBox::LineRect(const Printed& line) {
    SIZE extent{0, 0};
    {
        platform::SelectRestorer font(surface_.dc(), PrintFont());
        GetTextExtentPoint32W(surface_.dc(), line.text.c_str(), static_cast<int>(line.text.size()), &extent);
    }
    const LONG margin = extent.cy / 4 + 1;
    return {line.x - margin, line.y, line.x + extent.cx + margin, line.y + extent.cy};
}

bool PictureBox::EnsureSurface() {
    RECT client;
    GetClientRect(hwnd(), &client);
    const SIZE size{std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
    const COLORREF back = BackColor();
    const int dpi = Dpi();
    const bool sameSize = size.cx == surfaceSize_.cx && size.cy == surfaceSize_.cy;
    if (surfaceReady_ && sameSize && back == surfaceBack_ && dpi == surfaceDpi_)
        return false;
    if (!surfaceReady_ || !sameSize) {
        // The window's DC only when the surface is made or resized: it costs a trip to
        // the window server.
        surfaceReady_ = surface_.Fit(platform::WindowDc(hwnd()).get(), size.cx, size.cy);
        if (!surfaceReady_)
            return false;
        surfaceSize_ = size;
    }
    FillSolid(surface_.dc(), {0, 0, size.cx, size.cy}, back);
    for (const Printed& line : printed_) Draw(surface_.dc(), line);
    surfaceBack_ = back;
    surfaceDpi_ = dpi;
    return true;
}

void PictureBox::OnPaint(HDC dc, const RECT& client) {
    EnsureSurface();
    if (!surfaceReady_) {
        FillSolid(dc, client, BackColor());
        return;
    }
    // Only what needs painting: the DC is clipped to it.
    RECT area;
    if (GetClipBox(dc, &area) == ERROR || !IntersectRect(&area, &area, &client))
        area = client;
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, surface_.dc(), area.left,
           area.top, SRCCOPY);
}

std::optional<COLORREF> PictureBox::PlainBackground() const {
    if (!printed_.empty())
        return std::nullopt;
    return BackColor();
}

std::optional<std::wstring> PictureBox::AccessibleName() const {
    if (printed_.empty())
        return std::nullopt;
    return Text();  // the newest line, as ShowLastLine made it
}

std::optional<long> PictureBox::AccessibleRole() const {
    if (printed_.empty())
        return std::nullopt;  // a surface holding other controls
    return ROLE_SYSTEM_STATICTEXT;
}

LRESULT PictureBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // Children of ours answer for themselves; other children are given the back
            // colour, so they blend into the surface.
            if (Window* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
                if (HBRUSH brush = child->OnReflectedCtlColor(reinterpret_cast<HDC>(wParam)))
                    return reinterpret_cast<LRESULT>(brush);
            }
            SetBkColor(reinterpret_cast<HDC>(wParam), BackColor());
            return reinterpret_cast<LRESULT>(BackBrush());
        }
        default:
            return Window::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace controls
