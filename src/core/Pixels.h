// Pixels as the pictures keep them: 32-bit BGRA words (blue in the low byte, alpha in the
// high one) with premultiplied colour. Premultiplying a straight colour, and resampling
// to another size by area averaging, which every picture drawn at another size goes
// through.
#pragma once

#include <cstdint>
#include <vector>

namespace core {

// A straight (not premultiplied) BGRA pixel made premultiplied: each colour channel
// times alpha / 255, rounded to the nearest.
std::uint32_t Premultiplied(std::uint32_t straight);

// One source position a target position covers, and the share of the target it makes.
struct AreaTap {
    int index;
    float weight;
};
// For each of `to` target positions, the source positions of `from` it covers and how
// much of each; a target's weights add up to 1. Empty when either count is below 1.
std::vector<std::vector<AreaTap>> AreaTaps(int from, int to);

struct PixelSize {
    int width;
    int height;
};
// Premultiplied BGRA pixels (rows from the top) resampled to another size by area
// averaging: smooth when shrinking, crisp pixel multiples when enlarging. Each channel
// is rounded to the nearest, and no colour exceeds its alpha. Empty when a size is
// below 1 x 1 or the pixels do not fill `from`.
std::vector<std::uint32_t> ResamplePixels(const std::vector<std::uint32_t>& source, PixelSize from, PixelSize to);

}  // namespace core
