// The graphical push button of the launcher grid and the quick-switch button: a real
// BUTTON window (owner-drawn) whose window text is its caption, so screen readers and
// UI tests find and press it. A 32 x 32 picture (at 96 DPI) sits top centre with the
// caption centred below it; without an image the caption is centred alone.
//
// The click reaches onClick through the parent's reflected WM_COMMAND, so the parent
// must be a controls::Window. A disabled button raises no click, whatever message
// arrives. A double click counts as one click (the second press of an owner-drawn
// button is a double-click notification), so a hurried double click on a launcher
// starts its program once.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/Accessible.h"
#include "platform/Handles.h"
#include "controls/Picture.h"
#include "controls/Window.h"

namespace controls {

inline BOOL WINAPI DestroyWindowOwned(HWND hwnd) {
    return DestroyWindow(hwnd);
}
// A top-level helper window (tooltip) owned by controls; counted with the USER objects.
using UniqueWindow = platform::UniqueHandle<HWND, DestroyWindowOwned, &platform::HandleCounts::user>;

// Screen readers hear a push button named by its caption, described by its tooltip,
// disabled and focused as it is.
class GraphicButton : public Window, public AccessibleSource {
  public:
    GraphicButton() = default;
    ~GraphicButton() override;

    // r: pixels in the parent's client area; index: the element index passed to onClick.
    bool Create(HWND parent, int id, const RECT& r, int index, bool visible = true);

    void SetCaption(const std::wstring& caption);
    std::wstring Caption() const;
    // nullopt: no image.
    void SetPicture(std::optional<Picture> picture);
    bool HasPicture() const { return picture_.has_value(); }
    // An empty text removes the tooltip.
    void SetTooltip(const std::wstring& text);
    std::wstring Tooltip() const { return tooltip_; }
    void SetTag(const std::wstring& tag) { tag_ = tag; }
    const std::wstring& Tag() const { return tag_; }
    void SetShowImage(bool show);
    bool ShowImage() const { return showImage_; }
    int Index() const { return index_; }
    // The side of the image area in pixels at the button's DPI: the size to load
    // pictures at (Picture::Load(path, ImageSide())) for a sharp image.
    int ImageSide() const;
    // The tooltip window, null until a tooltip was set. The buttons of one parent share it.
    HWND TooltipWindow() const { return tooltipWindow_ ? tooltipWindow_->get() : nullptr; }

    std::function<void(int index)> onClick;

    bool OnReflectedCommand(WORD code) override;
    bool OnReflectedDrawItem(const DRAWITEMSTRUCT& item) override;

    std::optional<std::wstring> AccessibleDescription() const override { return tooltip_; }
    std::optional<long> AccessibleRole() const override;
    long AccessibleState(long standard) const override;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

  private:
    void Invalidate();
    void RemoveTool();
    // This button as a tool of the shared tooltip.
    TTTOOLINFOW ToolInfo() const;
    void Paint(HDC dc, const RECT& rect, UINT state);

    int index_ = 0;
    std::wstring caption_;
    std::wstring tooltip_;
    std::wstring tag_;
    std::optional<Picture> picture_;
    bool showImage_ = true;
    bool hover_ = false;
    std::shared_ptr<UniqueWindow> tooltipWindow_;
    bool toolAdded_ = false;
};

}  // namespace controls
