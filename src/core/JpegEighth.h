// JPEG pictures read at one eighth of their size from the DC coefficients alone: the
// mean of each 8 x 8 block is its DC coefficient, so a photo far larger than it is drawn
// needs no inverse transform and no full-size frame. Huffman-coded baseline, extended
// and progressive frames of 8-bit grey or YCbCr (or Adobe RGB) are read; other kinds
// (arithmetic coding, 12-bit, lossless, CMYK) are left to the platform's decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace core {

struct JpegSize {
    int width = 0;
    int height = 0;
};

// The size the first frame header declares (any frame kind), or nullopt when the bytes
// are no JPEG or end before it.
std::optional<JpegSize> JpegFrameSize(std::string_view bytes);

// Opaque pixels, 0xAARRGGBB (BGRA in memory), rows from the top.
struct JpegEighthImage {
    int width = 0;   // the frame's width / 8, rounded up
    int height = 0;  // its height / 8, rounded up
    std::vector<std::uint32_t> pixels;
};

// The largest number of pixels a frame may declare to be read here.
inline constexpr long long kJpegEighthMaxPixels = 1ll << 26;

// The picture at an eighth of its size; nullopt for a kind not read here, a frame over
// kJpegEighthMaxPixels, or data that breaks the format (a code no table holds). Data
// that ends early leaves the rest of the picture grey, as decoders do.
std::optional<JpegEighthImage> DecodeJpegEighth(std::string_view bytes);

}  // namespace core
