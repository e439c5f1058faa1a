// A skinned list box: a real LISTBOX (unsorted, owner-drawn with its strings kept, so
// LB_GETTEXT and screen readers read the items) with a 1-pixel outline, the selection in
// the skin's accent colours and the item under the mouse highlighted. onSelect hears of
// the user's selections with the 1-based position. Screen readers hear a list with the
// name it is given and its items as list items, by their texts.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "window/Accessible.h"
#include "skin/SkinHost.h"
#include "window/Window.h"

namespace controls {

class ListBox : public Window, public AccessibleSource, public SkinnedControl {
  public:
    bool Create(HWND parent, int id, const RECT& r);
    // Appends at the end; the list keeps insertion order.
    void AddItem(const std::wstring& text);
    int Count() const;
    // The item at a 1-based position; empty outside 1..Count().
    std::wstring Item(int position1) const;
    // The selected 1-based position; 0 when nothing is selected.
    int Selected() const;
    // Selects without raising onSelect; 0 or a position outside the list clears the
    // selection.
    void SelectFromCode(int position1);
    // Pixel height of one item at the list's DPI.
    int ItemHeight() const;

    std::function<void(int position1Based)> onSelect;

    // The name screen readers hear (the caption of the label beside the list).
    void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }
    std::optional<std::wstring> AccessibleName() const override;
    std::optional<long> AccessibleRole() const override;
    std::optional<long> AccessibleChildCount() const override;
    std::wstring AccessibleChildName(long child) const override { return Item(static_cast<int>(child)); }
    long AccessibleChildRole(long /*child*/) const override;
    long AccessibleChildState(long child) const override;

    bool OnReflectedCommand(WORD code) override;
    bool OnReflectedDrawItem(const DRAWITEMSTRUCT& item) override;
    bool OnReflectedMeasureItem(MEASUREITEMSTRUCT& item) override;
    HBRUSH OnReflectedCtlColor(HDC dc) override;

  protected:
    const AccessibleSource* ScreenReaderSource() const override { return this; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnDpiChanged(const DpiChange& /*change*/) override {
        ApplyDpi();
        return true;
    }

  private:
    void ApplyDpi();
    void PaintFrame();
    void SetHot(int index);

    std::wstring accessibleName_;
    int hot_ = -1;
    HoverTracker pointer_;
};

}  // namespace controls
