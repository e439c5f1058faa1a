// JPEG pictures at an eighth of their size: any bytes give nothing or a picture of the
// size the frame header tells, eighths rounded up, every pixel opaque; and the steps taken
// on the bytes (by the reader and by the scan check) stay within a constant times their
// count, however many scans, restarts or tables they repeat.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzInput.h"
#include "core/JpegEighth.h"

namespace {
constexpr std::uint64_t kWorkPerByte = 160, kFixedWork = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    core::ParseWork decoding, checking;
    const auto image = core::DecodeJpegEighth(bytes, &decoding);
    core::JpegScansWithinBounds(bytes, &checking);
    // A table built (2,048 steps) needs a table segment of at least 17 bytes; every other
    // step a bit or a byte of the input.
    FUZZ_CHECK(decoding.units <= kWorkPerByte * size + kFixedWork);
    FUZZ_CHECK(checking.units <= kWorkPerByte * size + kFixedWork);
    if (!image)
        return 0;
    const auto frame = core::JpegFrameSize(bytes);
    FUZZ_CHECK(frame.has_value());
    FUZZ_CHECK(image->width == (frame->width + 7) / 8 && image->height == (frame->height + 7) / 8);
    FUZZ_CHECK(static_cast<long long>(frame->width) * frame->height <= core::kJpegEighthMaxPixels);
    FUZZ_CHECK(image->pixels.size() == static_cast<std::size_t>(image->width) * image->height);
    for (const std::uint32_t pixel : image->pixels) FUZZ_CHECK(pixel >> 24 == 0xFF);
    return 0;
}
