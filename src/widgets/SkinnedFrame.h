// A skinned frame: a container with a caption bar in the skin's accent colour, a
// 1-pixel outline and a body of a colour of its own. Controls are created as its
// children (positions relative to its top-left corner) and their notifications are
// reflected to them as by any window of ours.
#pragma once

#include <string>

#include "widgets/CaptionedPanel.h"

namespace controls {

class SkinnedFrame : public ColouredPanel {
  public:
    bool Create(HWND parent, int id, const std::wstring& caption, const RECT& r, COLORREF secondBackground);
    // Height of the caption bar in pixels at the frame's DPI.
    int CaptionHeight() const;

  protected:
    void OnPaint(HDC dc, const RECT& client) override;
};

}  // namespace controls
