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

#include "core/ParseWork.h"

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
// kJpegEighthMaxPixels, data that breaks the format (a code no table holds), a scan no
// valid file could have, or work beyond kJpegEighthWorkPerBlock for each block of the
// frame. A scan ends where its data is used up; what it did not reach stays grey, as
// decoders leave a cut file. `work` counts the steps taken on the bytes (blocks, bytes
// passed, tables built), not the frame-sized work of making the pixels.
inline constexpr int kJpegEighthWorkPerBlock = 16;
std::optional<JpegEighthImage> DecodeJpegEighth(std::string_view bytes, ParseWork* work = nullptr);

// True when the file is one a decoder may be given: one frame of 1 to 4 components
// within the picture bounds, and only scans a valid file can have (each component's
// coefficients coded once, then refined a bit at a time, so a frame has a few thousand
// scans at the very most). Reads markers and scan headers, decodes nothing.
bool JpegScansWithinBounds(std::string_view bytes, ParseWork* work = nullptr);

}  // namespace core
