// A skinned single-line text box: a real EDIT without scroll bars that scrolls its text
// sideways, in the controls' font, with a 1-pixel outline (accent while it has the
// focus) and the text centred in its height.
#pragma once

#include <string>

#include "controls/Window.h"

namespace controls {

class TextBox : public Window {
  public:
    bool Create(HWND parent, int id, const RECT& r);
    // Text() and SetText() come from Window: the text is the window's text.

    HBRUSH OnReflectedCtlColor(HDC dc) override;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // Space between the window's edge and the edit area: the outline and the padding.
    RECT Insets(int windowHeight) const;
    void PaintFrame();

    bool hot_ = false;
};

}  // namespace controls
