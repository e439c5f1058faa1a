// A memory surface kept between uses, for buffered painting and picture blending. Each
// is used only on the thread that made it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Handles.h"

namespace platform {

// A memory DC with a bitmap selected, kept between uses and grown to the largest size
// asked for: under Wine making them costs more than most drawing does. A DIB surface
// also gives its pixels, 32 bits each, rows from the top.
class KeptSurface {
public:
    enum class Kind { Compatible, Dib };
    explicit KeptSurface(Kind kind) : kind_(kind) {}
    ~KeptSurface();
    KeptSurface(const KeptSurface&) = delete;
    KeptSurface& operator=(const KeptSurface&) = delete;
    // Ready for at least width x height, made like `like`; false when the system refused.
    bool Fit(HDC like, int width, int height);
    HDC dc() const { return memory_.get(); }
    std::uint32_t* Bits() const { return bits_; }
    int Stride() const { return static_cast<int>(size_.cx); }  // pixels a row

private:
    Kind kind_;
    UniqueMemoryDc memory_;
    UniqueBitmap bitmap_;
    std::uint32_t* bits_ = nullptr;
    SIZE size_{0, 0};
    HGDIOBJ previous_ = nullptr;
};

}  // namespace platform
