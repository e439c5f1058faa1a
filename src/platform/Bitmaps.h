// The one bitmap layout the program draws into and reads back: 32 bits a pixel, rows
// from the top, no compression.
#pragma once

#include <windows.h>

namespace platform {

inline BITMAPINFO TopDownBitmapInfo(int width, int height) noexcept {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: the first row is the top one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace platform
