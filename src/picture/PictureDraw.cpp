// Drawing a decoded picture: scaled to fit, blended by its alpha, greyed for a disabled
// control.
#include "picture/Picture.h"

#include <cstring>

#include "platform/KeptSurface.h"

namespace picture {
namespace {

// The bitmap pictures are blended from, kept by each thread: a DIB section and a DC for
// every draw cost more under Wine than the blend itself, and a thousand pictures must
// not hold a thousand bitmaps.
platform::KeptSurface& ThreadScratch() {
    thread_local platform::KeptSurface scratch(platform::KeptSurface::Kind::Dib);
    return scratch;
}

}  // namespace

const std::vector<std::uint32_t>& Picture::PixelsAt(SIZE size) const {
    if (size.cx == size_.cx && size.cy == size_.cy)
        return pixels_;
    if (size.cx != scaledSize_.cx || size.cy != scaledSize_.cy || scaled_.empty()) {
        scaled_ = ResamplePixels(pixels_, size_, size);
        scaledSize_ = size;
    }
    return scaled_;
}

void Picture::Draw(HDC dc, const RECT& target) const {
    DrawScaled(dc, target, false);
}

void Picture::DrawDisabled(HDC dc, const RECT& target) const {
    DrawScaled(dc, target, true);
}

void Picture::DrawScaled(HDC dc, const RECT& target, bool disabled) const {
    const int width = target.right - target.left, height = target.bottom - target.top;
    if (pixels_.empty() || width <= 0 || height <= 0)
        return;
    const SIZE fit = FitSize(size_, width, height);
    const std::vector<std::uint32_t>& pixels = PixelsAt(fit);
    if (pixels.empty())
        return;

    platform::KeptSurface& scratch = ThreadScratch();
    if (!scratch.Fit(dc, fit.cx, fit.cy))
        return;
    const auto stride = static_cast<std::size_t>(scratch.Stride());
    for (int y = 0; y < fit.cy; ++y) {
        const std::uint32_t* in = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.cx);
        std::uint32_t* out = scratch.Bits() + static_cast<std::size_t>(y) * stride;
        if (!disabled) {
            std::memcpy(out, in, static_cast<std::size_t>(fit.cx) * sizeof(std::uint32_t));
            continue;
        }
        for (int x = 0; x < fit.cx; ++x) {
            const std::uint32_t p = in[x];
            const std::uint32_t grey = ((p >> 16 & 0xFF) * 77 + (p >> 8 & 0xFF) * 150 + (p & 0xFF) * 29) >> 8;
            // Half the coverage: faded, and still premultiplied.
            const std::uint32_t g = grey / 2, a = (p >> 24) / 2;
            out[x] = g | (g << 8) | (g << 16) | (a << 24);
        }
    }
    GdiFlush();  // the pixels are in place before the blend reads them
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, target.left + (width - fit.cx) / 2, target.top + (height - fit.cy) / 2, fit.cx, fit.cy,
                  scratch.dc(), 0, 0, fit.cx, fit.cy, blend);
}

}  // namespace picture
