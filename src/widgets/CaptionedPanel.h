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

}  // namespace controls
