// The picture gate on any bytes: a kind only for the kinds the lists may name, a size only
// for a kind, bitmap headers that keep their promises, and a GIF walk whose steps never
// outgrow the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzInput.h"
#include "core/PictureHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const core::PictureKind kind = core::SniffPictureKind(bytes);
    const auto declared = core::DeclaredPictureSize(bytes);
    if (declared) {
        FUZZ_CHECK(kind == core::PictureKind::Png || kind == core::PictureKind::Gif || kind == core::PictureKind::Bmp ||
                   kind == core::PictureKind::Jpeg);
        FUZZ_CHECK(declared->width >= 0 && declared->height >= 0);
    }
    if (const auto dib = core::ReadDibHeader(bytes)) {
        FUZZ_CHECK(dib->width > 0 && dib->height != 0);
        FUZZ_CHECK(dib->headerSize <= size);
    }
    core::ParseWork work;
    const bool gifWithin = core::GifFramesWithinLimits(bytes, &work);
    FUZZ_CHECK(!gifWithin || kind == core::PictureKind::Gif);
    FUZZ_CHECK(work.units <= size + 1);
    return 0;
}
