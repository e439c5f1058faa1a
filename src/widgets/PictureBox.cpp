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
    printed_.assign(1, {text, x, y, color});
    surfaceBack_ = CLR_INVALID;  // repaint the surface from nothing
    ShowLastLine();
}

void PictureBox::ShowLastLine() {
    if (!hwnd())
        return;
    // A surface drawn anew already holds every line, the last one too.
    if (!EnsureSurface() && surface_) {
        platform::UniqueMemoryDc memory(CreateCompatibleDC(nullptr));
        if (memory) {
            platform::SelectRestorer select(memory.get(), surface_.get());
            Draw(memory.get(), printed_.back());
        }
    }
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

bool PictureBox::EnsureSurface() {
    RECT client;
    GetClientRect(hwnd(), &client);
    const SIZE size{std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
    const COLORREF back = BackColor();
    const int dpi = Dpi();
    if (surface_ && size.cx == surfaceSize_.cx && size.cy == surfaceSize_.cy && back == surfaceBack_ &&
        dpi == surfaceDpi_)
        return false;
    if (!surface_ || size.cx != surfaceSize_.cx || size.cy != surfaceSize_.cy) {
        surface_.reset(CreateCompatibleBitmap(platform::WindowDc(hwnd()).get(), size.cx, size.cy));
        surfaceSize_ = size;
    }
    // A memory DC of the screen's format needs no window DC, which costs a trip to the
    // window server (the clock redraws every second).
    platform::UniqueMemoryDc memory(CreateCompatibleDC(nullptr));
    if (!surface_ || !memory)
        return false;
    platform::SelectRestorer select(memory.get(), surface_.get());
    FillSolid(memory.get(), {0, 0, size.cx, size.cy}, back);
    for (const Printed& line : printed_) Draw(memory.get(), line);
    surfaceBack_ = back;
    surfaceDpi_ = dpi;
    return true;
}

void PictureBox::OnPaint(HDC dc, const RECT& client) {
    EnsureSurface();
    if (!surface_) {
        FillSolid(dc, client, BackColor());
        return;
    }
    platform::UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (!memory)
        return;
    platform::SelectRestorer select(memory.get(), surface_.get());
    BitBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, memory.get(),
           client.left, client.top, SRCCOPY);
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
