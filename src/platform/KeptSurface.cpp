/*
 * Keeps a memory DC with one bitmap that only grows; Fit replaces the bitmap when a larger size is
 * asked for, and the destructor puts the DC's first bitmap back.
 */
#include "platform/KeptSurface.h"

#include <algorithm>
#include <utility>

#include "platform/Bitmaps.h"

namespace platform {

KeptSurface::~KeptSurface() {
    // Put back first, so the bitmap_ member, destroyed before memory_, is no longer selected into
    // the DC when it is deleted.
    if (memory_ && previous_)
        SelectObject(memory_.get(), previous_);
}

bool KeptSurface::Fit(HDC like, int width, int height) {
    if (!memory_) {
        memory_.reset(CreateCompatibleDC(like));
        if (!memory_)
            return false;
    }
    // With size_ 800x600, 640x480 keeps the bitmap, while 900x500 makes a 900x600 one.
    if (bitmap_ && width <= size_.cx && height <= size_.cy)
        return true;
    // Grown to the largest size asked for yet, so it settles after the first uses.
    const SIZE grown{std::max<LONG>(width, size_.cx), std::max<LONG>(height, size_.cy)};
    void* bits = nullptr;
    const BITMAPINFO info = TopDownBitmapInfo(grown.cx, grown.cy);
    UniqueBitmap larger(kind_ == Kind::Dib ? CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                                           : CreateCompatibleBitmap(like, grown.cx, grown.cy));
    if (!larger || (kind_ == Kind::Dib && !bits))
        return false;
    const HGDIOBJ was = SelectObject(memory_.get(), larger.get());
    // Only the first swap returns the DC's own bitmap; later ones return our previous bitmap,
    // which bitmap_ frees when replaced.
    if (!previous_)
        previous_ = was;
    bitmap_ = std::move(larger);
    bits_ = static_cast<std::uint32_t*>(bits);
    size_ = grown;
    return true;
}

}  // namespace platform
