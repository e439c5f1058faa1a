// A plain frame in the group-box look: a 1-pixel outline with the caption set into its
// top edge, on a background colour of its own. Controls are created as its children.
// Disabling the frame disables the children too, so they look and act disabled;
// enabling it again re-enables only those the frame disabled, so a child that was
// disabled on its own stays disabled.
#pragma once

#include <string>
#include <vector>

#include "widgets/CaptionedPanel.h"

namespace controls {

class PlainFrame : public CaptionedPanel {
  public:
    bool Create(HWND parent, int id, const std::wstring& caption, const RECT& r, COLORREF background);
    void SetBackColor(COLORREF color);
    COLORREF BackColor() const { return background_; }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(HDC dc, const RECT& client) override;

  private:
    void EnableChildren(bool enabled);

    COLORREF background_ = RGB(255, 255, 255);
    std::vector<HWND> disabledByFrame_;
};

}  // namespace controls
