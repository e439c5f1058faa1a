// The graphical push button of the launcher grid and the quick-switch button: a real
// BUTTON window (owner-drawn) whose window text is its caption, so screen readers and
// UI tests find and press it. A 32 x 32 picture (at 96 DPI) sits top centre with the
// caption centred below it; without an image the caption is centred alone.
//
// The click reaches onClick through the parent's reflected WM_COMMAND, so the parent
// must be a controls::Window. Clicks follow the rule of every skinned button (see
// ButtonBase): none while the button or a window it lies in is disabled, and a double
// click is one click (a launcher's rule; SetMergesDoubleClick(false) counts every click,
// as the quick-switch button must).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "widgets/ButtonBase.h"
#include "picture/Picture.h"
#include "platform/Handles.h"

namespace controls {

inline BOOL WINAPI DestroyWindowOwned(HWND hwnd) {
    return DestroyWindow(hwnd);
}
// A top-level helper window (tooltip) owned by controls; counted with the USER objects.
using UniqueWindow = platform::UniqueHandle<HWND, DestroyWindowOwned, &platform::HandleCounts::user>;

// Screen readers hear a push button named by its caption, described by its tooltip,
// disabled and focused as it is.
class GraphicButton : public ButtonBase {
  public:
    GraphicButton() { SetMergesDoubleClick(true); }
    ~GraphicButton() override;

    // r: pixels in the parent's client area; index: the element index passed to onClick.
    bool Create(HWND parent, int id, const RECT& r, int index, bool visible = true);

    void SetCaption(const std::wstring& caption);
    std::wstring Caption() const;
    // nullopt: no image.
    void SetPicture(std::optional<picture::Picture> picture);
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

    // The click of a launcher names its place; it stands in for ButtonBase's onClick.
    std::function<void(int index)> onClick;

    std::optional<std::wstring> AccessibleDescription() const override { return tooltip_; }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void DrawFace(HDC dc, const RECT& rect, UINT state) override;
    void Clicked() override;
    bool PressesOnEnter() const override { return true; }
    // Only a button on screen is repainted; a hidden one is drawn whole when it shows.
    void Invalidate() override;

  private:
    void RemoveTool();
    // This button as a tool of the shared tooltip.
    TTTOOLINFOW ToolInfo() const;

    int index_ = 0;
    std::wstring caption_;
    std::wstring tooltip_;
    std::wstring tag_;
    std::optional<picture::Picture> picture_;
    bool showImage_ = true;
    std::shared_ptr<UniqueWindow> tooltipWindow_;
    bool toolAdded_ = false;
};

}  // namespace controls
