/*
 * Shows one picture scaled into the client area over a background colour, or a magnifier symbol
 * drawn in place of a picture. Load asks the pipeline for a decode at the box's size. When the
 * result is not ready, Load records the path and size in pending_, and the callback set up in the
 * constructor shows the result later only if it still matches. SetPicture and SetIcon16Default
 * clear pending_, so a decode that finishes after them is dropped.
 */
#include "widgets/ImageBox.h"

#include <algorithm>

#include "window/DrawKit.h"
#include "platform/Handles.h"

namespace controls {
namespace {

constexpr int kPlaceholderSide = 16;  // pixels at 96 DPI

// A magnifying glass: a ring and a handle, in a colour that shows on `back`.
void DrawMagnifier(HDC dc, const RECT& client, COLORREF back, int dpi) {
    const int side = ScaleForDpi(kPlaceholderSide, dpi);
    const int left = client.left + (client.right - client.left - side) / 2;
    const int top = client.top + (client.bottom - client.top - side) / 2;
    const auto at = [&](int pixels96) { return ScaleForDpi(pixels96, dpi); };
    // A muted ink: the background mixed toward the text colour that ReadableTextColor picks for
    // it, so the symbol shows on any background.
    const COLORREF ink = MixColor(back, ReadableTextColor(back, RGB(0, 0, 0)), 150);
    platform::UniquePen ring(CreatePen(PS_SOLID, std::max(1, at(2)), ink));
    platform::SelectRestorer selectPen(dc, ring.get());
    platform::SelectRestorer selectBrush(dc, GetStockObject(NULL_BRUSH));
    // Coordinates are 96-DPI offsets inside the placeholder square, each scaled by at: a ring from
    // 1 to 12 and a handle from 10 to 15.
    Ellipse(dc, left + at(1), top + at(1), left + at(12), top + at(12));
    platform::UniquePen handle(CreatePen(PS_SOLID, std::max(2, at(3)), ink));
    platform::SelectRestorer selectHandle(dc, handle.get());
    MoveToEx(dc, left + at(10), top + at(10), nullptr);
    LineTo(dc, left + at(15), top + at(15));
}

}  // namespace

ImageBox::ImageBox(picture::Pipeline& pictures)
    : pictures_(pictures, [this](std::uint64_t, const std::wstring& path, int side, std::optional<picture::Picture> picture) {
          // Only the latest request counts: a result for an older path or size, or one that
          // arrives after pending_ was cleared, is ignored.
          if (path != pending_ || side != pendingSide_)
              return;
          pending_.clear();
          // A file that is no picture keeps the old one, as a missing file does.
          if (picture)
              SetPicture(std::move(picture));
      }) {}

ImageBox::~ImageBox() {
    Destroy();
}

bool ImageBox::Create(HWND parent, int id, const RECT& r) {
    static const ClassSpec spec{L"QeshImageBox"};
    return Window::Create({spec, 0, WS_CHILD | WS_VISIBLE, L"", r, parent, id});
}

bool ImageBox::Load(const std::wstring& path) {
    // Decoded no larger than the box, so an icon file gives its image of that size.
    int side = kPlaceholderSide;
    if (hwnd()) {
        RECT client{};
        GetClientRect(hwnd(), &client);
        side = std::max<int>({side, client.right - client.left, client.bottom - client.top});
    }
    auto lookup = pictures_.Request(0, path, side);
    // The outcome is not known yet, so this returns true and the callback decides later.
    if (!lookup.ready) {
        pending_ = path;
        pendingSide_ = side;
        return true;
    }
    pending_.clear();
    if (!lookup.picture)
        return false;
    SetPicture(std::move(lookup.picture));
    return true;
}

void ImageBox::SetPicture(std::optional<picture::Picture> picture) {
    pending_.clear();
    picture_ = std::move(picture);
    Invalidate();
}

void ImageBox::SetIcon16Default() {
    pending_.clear();
    picture_.reset();
    placeholder_ = true;
    Invalidate();
}

void ImageBox::SetBackColor(COLORREF color) {
    back_ = color;
    Invalidate();
}

void ImageBox::Invalidate() {
    // No erase is needed: OnPaint fills the whole client itself.
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, FALSE);
}

void ImageBox::OnPaint(HDC dc, const RECT& client) {
    FillSolid(dc, client, back_);
    if (picture_)
        picture_->Draw(dc, client);
    else if (placeholder_)
        DrawMagnifier(dc, client, back_, Dpi());
}

}  // namespace controls
