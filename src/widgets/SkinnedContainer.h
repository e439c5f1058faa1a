// The skinned container of a borderless window: a caption bar with the caption, a
// 1-pixel outline and a body in the skin's window colour. Dragging the caption bar
// moves the top-level window it lies in.
#pragma once

#include <string>

#include "widgets/CaptionedPanel.h"

namespace controls {

class SkinnedContainer : public CaptionedPanel {
  public:
    bool Create(HWND parent, int id, const std::wstring& caption, const RECT& r);
    // Height of the caption bar in pixels at the container's DPI.
    int CaptionHeight() const;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(HDC dc, const RECT& client) override;
};

}  // namespace controls
