// A skinned progress bar: a 1-pixel outline with the value, 0..100, filled in the skin's
// accent colour.
#pragma once

#include "skin/SkinHost.h"
#include "window/Window.h"

namespace controls {

class ProgressBar : public Window, public SkinnedControl {
  public:
    bool Create(HWND parent, int id, const RECT& r);
    // Clamped to 0..100. Repaints at once, so progress shows even while the caller keeps
    // the thread busy.
    void SetValue(int percent);
    int Value() const { return value_; }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HasPaint() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override;

  private:
    int value_ = 0;
};

}  // namespace controls
