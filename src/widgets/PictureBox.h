// A picture box: a surface filled with its back colour that can hold child windows
// (clipped, with their transparent parts painted from the surface) and keeps what is
// printed on it until Cls. Printed text lives in a memory bitmap that WM_PAINT copies to
// the screen, so it survives every repaint; the list of printed lines lets the bitmap
// be rebuilt when the size, the back colour or the DPI changes. The bitmap and its DC
// are kept: a box reprinted every second (the clock) makes no GDI object per print, and
// only the place of the old and the new line is repainted. Once something is printed,
// screen readers hear the box as static text named by its newest line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/KeptSurface.h"
#include "window/Accessible.h"
#include "skin/SkinHost.h"
#include "window/Window.h"

namespace controls {

class PictureBox : public Window, public AccessibleSource, public SkinnedControl {
  public:
    bool Create(HWND parent, int id, const RECT& r);

    // Until a colour is set, the back colour follows the skin's window colour.
    void SetBackColor(COLORREF color);
    COLORREF BackColor() const;

    // Clears everything printed.
    void Cls();
    // Prints one row of text with its top-left corner at x, y (pixels), in color. The
    // row is cut at the right edge; it never wraps. The window text becomes the line.
    void PrintAt(const std::wstring& text, int x, int y, COLORREF color);
    // Cls followed by PrintAt, with one change of the window text; only the places of the
    // old lines and the new one are redrawn, straight to the screen while it is shown.
    void Reprint(const std::wstring& text, int x, int y, COLORREF color);
    // What was printed since the last Cls, lines joined by "\n".
    std::wstring PrintedText() const;
    // The font to print with (borrowed; it must outlive its use here). Null selects the
    // default: the system's message font at the window's DPI.
    void SetFont(HFONT font);

    std::optional<std::wstring> AccessibleName() const override;
    std::optional<long> AccessibleRole() const override;
    // The back colour while nothing is printed.
    std::optional<COLORREF> PlainBackground() const override;

  protected:
    const AccessibleSource* ScreenReaderSource() const override { return this; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnDpiChanged(const DpiChange& /*change*/) override {
        InvalidateRect(hwnd(), nullptr, FALSE);
        return true;
    }
    bool HasPaint() const override { return true; }
    // The surface is the buffer already: painting copies the part asked for straight to
    // the screen.
    bool PaintsBuffered() const override { return false; }
    void OnPaint(HDC dc, const RECT& client) override;

  private:
    struct Printed {
        std::wstring text;
        int x, y;
        COLORREF color;
    };
    // Makes the bitmap match the window and the back colour, repainting it from the
    // printed lines when anything changed.
    // Builds the surface when it is missing or out of date; true when it drew every line.
    bool EnsureSurface();
    // Draws the newest line into the surface and makes it the window text.
    void ShowLastLine();
    void Draw(HDC dc, const Printed& line);
    // Where a line's text lies on the surface, with a margin for glyphs that reach past
    // their advance.
    RECT LineRect(const Printed& line);
    HFONT PrintFont();
    HBRUSH BackBrush();

    std::optional<COLORREF> back_;
    std::vector<Printed> printed_;
    platform::KeptSurface surface_{platform::KeptSurface::Kind::Compatible};
    bool surfaceReady_ = false;
    SIZE surfaceSize_{0, 0};
    COLORREF surfaceBack_ = CLR_INVALID;
    int surfaceDpi_ = 0;
    HFONT borrowedFont_ = nullptr;
    platform::UniqueFont defaultFont_;
    int defaultFontDpi_ = 0;
    platform::UniqueBrush backBrush_;
    COLORREF backBrushColor_ = CLR_INVALID;
};

}  // namespace controls
