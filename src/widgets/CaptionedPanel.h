// The common ground of the frames and containers: a child window that holds other
// controls (tab and dialog keys reach into it) and draws its caption itself, so it
// repaints when its caption, its enabled state or its DPI changes.
#pragma once

#include <string>

#include "skin/SkinHost.h"
#include "window/Window.h"

namespace controls {

class CaptionedPanel : public Window, public SkinnedControl {
  protected:
    bool CreatePanel(const wchar_t* className, HWND parent, int id, const std::wstring& caption,
                     const RECT& r);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnDpiChanged(const DpiChange& change) override;
    bool HasPaint() const override { return true; }
};

// A panel whose body has a colour of its own (the frames): given when it is created and
// changed at any time.
class ColouredPanel : public CaptionedPanel {
  public:
    void SetBackColor(COLORREF color);
    COLORREF BackColor() const { return back_; }

  protected:
    bool CreateColoured(const wchar_t* className, HWND parent, int id, const std::wstring& caption, const RECT& r,
                        COLORREF back);

  private:
    COLORREF back_ = RGB(255, 255, 255);
};

}  // namespace controls
