// What the skinned buttons share: a real BUTTON window (owner-drawn, so BM_CLICK, the
// keyboard and screen readers work as with any button) whose face we paint, hover
// tracking, and one rule for clicks. A click acts only while the button and every
// window it lies in are enabled, whatever message brought it. Every press counts: the
// second press of a double click (which an owner-drawn button reports as a double-click
// notice, not as a press) is a click of its own, unless the button merges it into the
// first (a launcher, so that a hurried double click starts a program once). Screen
// readers hear the caption as name, the role of the button's kind and its state.
#pragma once

#include <functional>
#include <string>

#include "skin/SkinHost.h"
#include "window/Accessible.h"
#include "window/Window.h"

namespace controls {

class ButtonBase : public Window, public AccessibleSource, public SkinnedControl {
  public:
    std::function<void()> onClick;

    // Whether the mouse is over the button.
    bool IsHot() const { return hover_.Inside(); }
    // Whether a click may act: the button and every window it lies in are enabled.
    bool CanClick() const;

    bool OnReflectedCommand(WORD code) override;
    bool OnReflectedDrawItem(const DRAWITEMSTRUCT& item) override;

    // What screen readers call a button whose caption says nothing out of context ("...").
    // Empty: the caption.
    void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }
    std::optional<std::wstring> AccessibleName() const override;
    // Push button; unavailable when it or a window it lies in is disabled, focused when
    // it has the focus.
    std::optional<long> AccessibleRole() const override;
    long AccessibleState(long standard) const override;

    // Whether the second press of a double click is no click of its own.
    void SetMergesDoubleClick(bool merges) { mergesDoubleClick_ = merges; }

  protected:
    // An owner-drawn button is a push button to the system, whatever it shows: the
    // role comes from here.
    const AccessibleSource* ScreenReaderSource() const override { return this; }
    bool CreateButton(HWND parent, int id, const std::wstring& caption, const RECT& r, bool visible = true);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnDpiChanged(const DpiChange& change) override;

    // Paints the whole face into dc (a memory DC the size of r).
    virtual void DrawFace(HDC dc, const RECT& r, UINT state) = 0;
    // A user's click on an enabled button.
    virtual void Clicked();
    // Enter presses the button too (push buttons; option buttons keep Space only).
    virtual bool PressesOnEnter() const { return false; }
    // Repaints the face when the window next paints.
    virtual void Invalidate();

    // Calls a click handler through a copy: the handler may replace itself or end the
    // window that holds the button.
    template <class Handler, class... Args>
    static void Raise(const Handler& handler, Args... args) {
        if (auto copy = handler)
            copy(args...);
    }

    HoverTracker hover_;

  private:
    // Whether the window has a non-client frame (border, edge or scroll bar) to paint.
    bool HasFrame() const;

    std::wstring accessibleName_;
    bool mergesDoubleClick_ = false;
};

}  // namespace controls
