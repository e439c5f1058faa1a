// A one-line text label. It draws on its parent's background (the parent paints itself
// into the label through WM_PRINTCLIENT), or on a colour of its own when one is set.
#pragma once

#include <optional>
#include <string>

#include "skin/SkinHost.h"
#include "window/Window.h"

namespace controls {

class Label : public Window, public SkinnedControl {
  public:
    // growToFit: the window is made at least as large as its text, now and whenever the
    // text, the size or the DPI changes.
    bool Create(HWND parent, int id, const std::wstring& text, const RECT& r, bool growToFit);
    // Repaints at once, so a status line follows progress while the thread is busy.
    void SetText(const std::wstring& text);
    // An opaque background instead of the parent's.
    void SetBackColor(COLORREF color);
    // The pixels the text needs with the label's font at its DPI.
    SIZE TextExtent() const;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnDpiChanged(const DpiChange& /*change*/) override {
        Refit();
        InvalidateRect(hwnd(), nullptr, FALSE);
        return true;
    }
    bool HasPaint() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override;

  private:
    void Refit();

    bool growToFit_ = false;
    SIZE requested_{};
    std::optional<COLORREF> back_;
};

// Paints the parent's background under `child` into dc, whose origin is the child's
// client origin, as a transparent child needs it. Fills with `fallback` first, for
// parents that paint nothing on request.
void PaintParentBackground(HWND child, HDC dc, const RECT& client, COLORREF fallback);

}  // namespace controls
