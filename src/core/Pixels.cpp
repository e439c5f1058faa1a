/*
 * Premultiplies single pixels and resamples whole BGRA images. ResamplePixels gets area-averaging
 * taps from AreaTaps for columns and rows. It applies the column taps to each source row into a
 * float buffer of source height by target width. Then it applies the row taps down each column of
 * that buffer, rounding only once at the end.
 */
#include "core/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace core {

std::uint32_t Premultiplied(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    // Adding 127 before dividing rounds to the nearest: colour 200 at alpha 128 gives (25600 +
    // 127) / 255 = 100; alpha 255 leaves the colour as it is and alpha 0 clears it.
    const auto c = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    return c(p & 0xFF) | (c((p >> 8) & 0xFF) << 8) | (c((p >> 16) & 0xFF) << 16) | (a << 24);
}

std::vector<std::vector<AreaTap>> AreaTaps(int from, int to) {
    if (from < 1 || to < 1)
        return {};
    std::vector<std::vector<AreaTap>> taps(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        // Target i spans source [i * scale, (i + 1) * scale). Shrinking 3 to 2 (scale 1.5), target
        // 0 takes source 0 with weight 1 / 1.5 = 0.667 and half of source 1 with 0.333, and target
        // 1 is the mirror. Enlarging 2 to 4 gives each target one tap of weight 1.
        const double begin = i * scale, end = (i + 1) * scale;
        const int first = static_cast<int>(std::floor(begin));
        // Clamping to from keeps a rounding error in end from reaching past the last source
        // position, and the 1e-9 test below drops taps that cover nothing real.
        const int last = std::min(from, static_cast<int>(std::ceil(end)));
        for (int s = first; s < last; ++s) {
            const double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
            if (covered > 1e-9)
                taps[static_cast<std::size_t>(i)].push_back({s, static_cast<float>(covered / scale)});
        }
    }
    return taps;
}

std::vector<std::uint32_t> ResamplePixels(const std::vector<std::uint32_t>& source, PixelSize from, PixelSize to) {
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0 ||
        source.size() != static_cast<std::size_t>(from.width) * static_cast<std::size_t>(from.height))
        return {};
    if (from.width == to.width && from.height == to.height)
        return source;
    const auto columns = AreaTaps(from.width, to.width);
    const auto rows = AreaTaps(from.height, to.height);
    const std::size_t fromWidth = static_cast<std::size_t>(from.width),
                      toWidth = static_cast<std::size_t>(to.width);

    // Horizontal pass into float channels (B, G, R, A), then the vertical one.
    std::vector<float> across(static_cast<std::size_t>(from.height) * toWidth * 4);
    for (std::size_t y = 0; y < static_cast<std::size_t>(from.height); ++y) {
        const std::uint32_t* line = source.data() + y * fromWidth;
        for (std::size_t x = 0; x < toWidth; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const AreaTap& tap : columns[x]) {
                const std::uint32_t pixel = line[tap.index];
                for (int c = 0; c < 4; ++c)
                    sum[c] += static_cast<float>((pixel >> (8 * c)) & 0xFF) * tap.weight;
            }
            std::copy(sum, sum + 4, across.begin() + static_cast<std::ptrdiff_t>((y * toWidth + x) * 4));
        }
    }
    std::vector<std::uint32_t> result(toWidth * static_cast<std::size_t>(to.height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(to.height); ++y) {
        for (std::size_t x = 0; x < toWidth; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const AreaTap& tap : rows[y]) {
                const float* pixel = across.data() + (static_cast<std::size_t>(tap.index) * toWidth + x) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += pixel[c] * tap.weight;
            }
            const auto channel = [&](int c) {
                return static_cast<std::uint32_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
            };
            const std::uint32_t alpha = channel(3);
            // Premultiplied colour never exceeds its alpha.
            const std::uint32_t b = std::min(channel(0), alpha), g = std::min(channel(1), alpha),
                                r = std::min(channel(2), alpha);
            result[y * toWidth + x] = b | (g << 8) | (r << 16) | (alpha << 24);
        }
    }
    return result;
}

}  // namespace core
