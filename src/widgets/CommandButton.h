// A skinned push button: a flat face in the skin's colours with a 1-pixel outline, a
// lighter face under the mouse, a pressed shade, a focus frame and greyed text when
// disabled. A disabled button raises no click.
#pragma once

#include <functional>
#include <string>

#include "widgets/ButtonBase.h"

namespace controls {

class CommandButton : public ButtonBase {
  public:
    bool Create(HWND parent, int id, const std::wstring& caption, const RECT& r);
    // The button that Enter presses in its window: drawn with the accent outline.
    void SetDefault(bool isDefault);
    bool IsDefault() const { return default_; }

  protected:
    void DrawFace(HDC dc, const RECT& r, UINT state) override;
    bool PressesOnEnter() const override { return true; }

  private:
    bool default_ = false;
};

}  // namespace controls
