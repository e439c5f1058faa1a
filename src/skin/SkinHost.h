// How a control finds the skin engine it draws with: through the window it is made in.
// A window that draws in a skin is a SkinnedHost; a control asks the nearest such window
// above it (its parents, then the owner of a pop-up) when it is created, keeps the
// engine and is a host for the controls made inside it in turn. The engine itself is
// made once by whoever starts the program (or the test) and handed to the top window.
#pragma once

#include <windows.h>

#include "skin/SkinEngine.h"

namespace controls {

class SkinnedHost {
  public:
    virtual SkinEngine& Skin() const = 0;

  protected:
    ~SkinnedHost() = default;
};

// The engine of the nearest window of ours at or above `window` (parents, then owners)
// that is a SkinnedHost; null when there is none.
SkinEngine* FindSkin(HWND window);

// A control that draws in the skin of the window it is made in, and hands that skin on.
class SkinnedControl : public SkinnedHost {
  public:
    // Valid once TakeSkin succeeded: a control is created only with a skin.
    SkinEngine& Skin() const override { return *skin_; }

  protected:
    // Takes the skin of `parent`; false (and reported) when no window above has one, so
    // the control is not created.
    bool TakeSkin(HWND parent);

  private:
    SkinEngine* skin_ = nullptr;
};

}  // namespace controls
