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

class PlainFrame : public ColouredPanel {
  public:
    bool Create(HWND parent, int id, const std::wstring& caption, const RECT& r, COLORREF background);

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(HDC dc, const RECT& client) override;

  private:
    void EnableChildren(bool enabled);

    std::vector<HWND> disabledByFrame_;
};

}  // namespace controls
