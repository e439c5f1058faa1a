// A skinned single-line text box: a real EDIT without scroll bars that scrolls its text
// sideways, in the controls' font, with a 1-pixel outline (accent while it has the
// focus) and the text centred in its height. Screen readers hear it as editable text,
// with the name and description it is given.
#pragma once

#include <string>
#include <utility>

#include <optional>

#include "window/Accessible.h"
#include "skin/SkinHost.h"
#include "window/Window.h"

namespace controls {

class TextBox : public Window, public AccessibleSource, public SkinnedControl {
  public:
    bool Create(HWND parent, int id, const RECT& r);
    // Text() and SetText() come from Window: the text is the window's text.

    HBRUSH OnReflectedCtlColor(HDC dc) override;

    // The field's name (an edit has no caption of its own; its text is its value).
    void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }
    // Tells screen readers of a new description when it differs.
    void SetAccessibleDescription(std::wstring description);
    std::optional<std::wstring> AccessibleName() const override;
    std::optional<std::wstring> AccessibleDescription() const override;
    std::optional<long> AccessibleRole() const override;

  protected:
    const AccessibleSource* ScreenReaderSource() const override { return this; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnDpiChanged(const DpiChange& change) override;

  private:
    // Space between the window's edge and the edit area: the outline and the padding.
    RECT Insets(int windowHeight) const;
    void PaintFrame();

    HoverTracker hover_;
    std::wstring accessibleName_;
    std::wstring accessibleDescription_;
};

}  // namespace controls
