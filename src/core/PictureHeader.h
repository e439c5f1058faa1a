// What a picture file is, told by its first bytes alone, and the size it declares: the
// gate every picture passes before a decoder is made for it. Only the kinds the lists may
// name are pictures; any other content is none, whatever the file's name says.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/ParseWork.h"

namespace core {

enum class PictureKind { None, Icon, Cursor, Bmp, Gif, Jpeg, Png };

// Bounds of every image decoded: each side, all its pixels, and each file read.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPicturePixels = 1ll << 26;
inline constexpr std::uint64_t kMaxPictureFileBytes = 32ull << 20;
// The frames of a GIF together: only the first is drawn, but decoders may read them all.
inline constexpr long long kMaxGifFramePixels = kMaxPicturePixels;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Width and height both at least 1 and within the side and pixel bounds.
bool WithinPictureLimits(long long width, long long height);

// Whether the bytes start with the eight bytes of the PNG signature.
bool HasPngSignature(std::string_view head);

// The kind the first bytes show; None for anything else (TIFF, WebP, HEIF, RAW...).
PictureKind SniffPictureKind(std::string_view head);

// The size the header declares, for BMP, GIF (its screen), JPEG (its frame) and PNG;
// nullopt for other kinds or when the bytes end before the size is told.
std::optional<PictureSize> DeclaredPictureSize(std::string_view head);

// A bitmap header (BITMAPCOREHEADER, BITMAPINFOHEADER or a later one) at the start of
// `bytes`, as a .bmp file holds after its file header and an icon entry at its start.
struct DibHeader {
    std::uint32_t headerSize = 0;
    int width = 0;
    int height = 0;  // as stored: negative for rows from the top; icons store twice the image's
    int bitCount = 0;
    std::uint32_t compression = 0;
};
// Nullopt when the bytes end before the header, its size is unknown, the width is not
// positive, the height is 0, or the bit count is none a bitmap can have.
std::optional<DibHeader> ReadDibHeader(std::string_view bytes);

// True when every frame of a GIF file (and its screen) is within the picture bounds and
// the frames together within kMaxGifFramePixels. Walks the blocks without decoding any;
// false for bytes that are no GIF or break its block structure before the trailer.
bool GifFramesWithinLimits(std::string_view bytes, ParseWork* work = nullptr);

}  // namespace core
