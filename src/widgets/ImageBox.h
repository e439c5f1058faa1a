// A picture shown scaled into its area on the parent's colour (the engine picture of
// the bottom bar). Until a picture is loaded it can show a neutral 16 x 16 search
// symbol drawn by itself.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "picture/Picture.h"
#include "picture/PicturePipeline.h"
#include "window/Window.h"

namespace controls {

class ImageBox : public Window {
  public:
    // Its pictures are decoded by `pictures`, which outlives the box.
    explicit ImageBox(picture::Pipeline& pictures);
    ~ImageBox() override;

    bool Create(HWND parent, int id, const RECT& r);
    // Shows the picture of the file, decoded by the workers: at once when the cache
    // holds it, else when it comes. False when it is known at once that the file gives no
    // picture (a missing file); the old picture stays then, and also when a file turns
    // out not to be a picture once decoded.
    bool Load(const std::wstring& path);
    void SetPicture(std::optional<picture::Picture> picture);
    bool HasPicture() const { return picture_.has_value(); }
    // Drops the picture and shows the drawn 16 x 16 placeholder instead.
    void SetIcon16Default();
    bool ShowsPlaceholder() const { return !picture_ && placeholder_; }
    void SetBackColor(COLORREF color);
    COLORREF BackColor() const { return back_; }

  protected:
    bool HasPaint() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override;

  private:
    void Invalidate();

    std::optional<picture::Picture> picture_;
    // The file last asked for and its size, while it has not come.
    std::wstring pending_;
    int pendingSide_ = 0;
    picture::PictureRequests pictures_;
    bool placeholder_ = false;
    COLORREF back_ = GetSysColor(COLOR_BTNFACE);
};

}  // namespace controls
