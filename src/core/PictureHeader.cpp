/*
 * Recognises picture files by their first bytes and reads the size their headers declare, without
 * decoding any pixels. SniffPictureKind decides the kind, DeclaredPictureSize reads the size field
 * each kind keeps, using ReadDibHeader for bitmaps, and WithinPictureLimits checks a size against
 * the bounds. GifFramesWithinLimits walks a whole GIF's block structure to bound the pixels of all
 * its frames. The byte readers below do no bounds checks, so each caller checks the length first.
 */
#include "core/PictureHeader.h"

#include <cstddef>

#include "core/JpegEighth.h"

namespace core {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);
constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12, kInfoHeaderBytes = 40, kLargestHeaderBytes = 124;
constexpr std::size_t kGifScreenBytes = 13, kGifImageDescriptorBytes = 10;
constexpr std::uint8_t kGifExtension = 0x21, kGifImage = 0x2C, kGifTrailer = 0x3B;

// Reads `count` bytes from `at` as an unsigned little-endian number: bytes 10 02 give 0x0210; Big
// reads the same bytes in the other order.
std::uint32_t Little(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint32_t Big(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint8_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

PictureSize Clamped(std::uint32_t width, std::uint32_t height) {
    // Sizes beyond int stay beyond every bound.
    const auto fit = [](std::uint32_t v) { return static_cast<int>(v > 0x7FFFFFFFu ? 0x7FFFFFFFu : v); };
    return PictureSize{fit(width), fit(height)};
}

}  // namespace

bool WithinPictureLimits(long long width, long long height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

bool HasPngSignature(std::string_view head) {
    return head.substr(0, kPngSignature.size()) == kPngSignature;
}

PictureKind SniffPictureKind(std::string_view head) {
    // An icon or cursor header is a zero reserved word, a type of 1 or 2, and a nonzero image
    // count at offset 4; this is checked before the other kinds.
    if (head.size() >= 6 && Little(head, 0, 2) == 0 && Little(head, 4, 2) != 0) {
        const std::uint32_t type = Little(head, 2, 2);
        if (type == 1)
            return PictureKind::Icon;
        if (type == 2)
            return PictureKind::Cursor;
    }
    // A bitmap needs its 14-byte file header plus the 4-byte size of the DIB header, so
    // ReadDibHeader has its size to read.
    if (head.size() >= kBmpFileHeaderBytes + 4 && head.substr(0, 2) == "BM")
        return PictureKind::Bmp;
    if (head.size() >= 6 && (head.substr(0, 6) == "GIF87a" || head.substr(0, 6) == "GIF89a"))
        return PictureKind::Gif;
    if (head.size() >= 3 && Byte(head, 0) == 0xFF && Byte(head, 1) == 0xD8 && Byte(head, 2) == 0xFF)
        return PictureKind::Jpeg;
    if (HasPngSignature(head))
        return PictureKind::Png;
    return PictureKind::None;
}

std::optional<PictureSize> DeclaredPictureSize(std::string_view head) {
    switch (SniffPictureKind(head)) {
        case PictureKind::Png:
            // The IHDR chunk must come first, right after the 8-byte signature and its 4-byte
            // length; its width and height are big-endian at offsets 16 and 20.
            if (head.size() < 24 || head.substr(12, 4) != "IHDR")
                return std::nullopt;
            return Clamped(Big(head, 16, 4), Big(head, 20, 4));
        case PictureKind::Gif:
            if (head.size() < 10)
                return std::nullopt;
            return Clamped(Little(head, 6, 2), Little(head, 8, 2));
        case PictureKind::Bmp: {
            const auto dib = ReadDibHeader(head.substr(kBmpFileHeaderBytes));
            if (!dib)
                return std::nullopt;
            // A top-down bitmap stores a negative height; its absolute value is taken in long long
            // and capped at the largest int.
            const long long height = dib->height < 0 ? -static_cast<long long>(dib->height) : dib->height;
            return PictureSize{dib->width, static_cast<int>(height > 0x7FFFFFFF ? 0x7FFFFFFF : height)};
        }
        case PictureKind::Jpeg: {
            const auto frame = JpegFrameSize(head);
            if (!frame)
                return std::nullopt;
            return PictureSize{frame->width, frame->height};
        }
        default:
            return std::nullopt;
    }
}

std::optional<DibHeader> ReadDibHeader(std::string_view bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    DibHeader header;
    header.headerSize = Little(bytes, 0, 4);
    // The core header stores unsigned 16-bit sides, so its sizes are never negative; later headers
    // store signed 32-bit sides.
    if (header.headerSize == kCoreHeaderBytes) {
        if (bytes.size() < kCoreHeaderBytes)
            return std::nullopt;
        header.width = static_cast<int>(Little(bytes, 4, 2));
        header.height = static_cast<int>(Little(bytes, 6, 2));
        header.bitCount = static_cast<int>(Little(bytes, 10, 2));
    } else if (header.headerSize >= kInfoHeaderBytes && header.headerSize <= kLargestHeaderBytes) {
        if (bytes.size() < header.headerSize)
            return std::nullopt;
        header.width = static_cast<std::int32_t>(Little(bytes, 4, 4));
        header.height = static_cast<std::int32_t>(Little(bytes, 8, 4));
        header.bitCount = static_cast<int>(Little(bytes, 14, 2));
        header.compression = Little(bytes, 16, 4);
    } else {
        return std::nullopt;
    }
    const int bits = header.bitCount;
    // 0 is the bit count of a JPEG or PNG held inside a bitmap.
    const bool knownBits = bits == 0 || bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    // The most negative height has no positive counterpart.
    if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN || !knownBits)
        return std::nullopt;
    return header;
}

bool GifFramesWithinLimits(std::string_view bytes, ParseWork* work) {
    if (SniffPictureKind(bytes) != PictureKind::Gif || bytes.size() < kGifScreenBytes ||
        !WithinPictureLimits(Little(bytes, 6, 2), Little(bytes, 8, 2)))
        return false;
    // A colour table is present when bit 7 of the flags is set and holds 3 bytes times 2 to the
    // power of the low three bits plus one: flags 0xF7 give 3 << 8 = 768 bytes.
    const auto colourTable = [](std::uint8_t flags) -> std::size_t {
        return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0;
    };
    // The 13-byte logical screen descriptor is followed by the global colour table when its flags,
    // at byte 10, say there is one.
    std::size_t at = kGifScreenBytes + colourTable(Byte(bytes, 10));
    // Data sub-blocks: a length byte and that many bytes, up to a length of 0.
    const auto passBlocks = [&]() {
        while (at < bytes.size()) {
            CountWork(work, 1);
            const std::size_t length = Byte(bytes, at);
            ++at;
            if (length == 0)
                return true;
            // The position may go past the end here; the loop then ends and the missing terminator
            // makes the walk fail.
            at += length;
        }
        return false;
    };
    long long pixels = 0;
    while (at < bytes.size()) {
        CountWork(work, 1);
        const std::uint8_t block = Byte(bytes, at);
        if (block == kGifTrailer)
            return true;
        if (block == kGifExtension) {
            at += 2;  // introducer and label
            if (!passBlocks())
                return false;
        } else if (block == kGifImage) {
            if (at + kGifImageDescriptorBytes > bytes.size())
                return false;
            // The descriptor starts with the 0x2C byte, so left and top come at 1 and 3, width at
            // 5, height at 7 and flags at 9.
            const long long width = Little(bytes, at + 5, 2), height = Little(bytes, at + 7, 2);
            // Frame areas are summed before the check: 1000 by 1000 frames pass for 67 frames, at
            // 67,000,000 pixels, and fail on the 68th, beyond 2^26.
            pixels += width * height;
            if (!WithinPictureLimits(width, height) || pixels > kMaxGifFramePixels)
                return false;
            // Skips the descriptor, the frame's own colour table and the LZW code size byte,
            // landing on the first image data sub-block.
            at += kGifImageDescriptorBytes + colourTable(Byte(bytes, at + 9)) + 1;  // + the LZW code size
            if (!passBlocks())
                return false;
        } else {
            // Any byte other than an extension, an image or the trailer breaks the block
            // structure.
            return false;
        }
    }
    // Ended without a trailer: what came is still bounded, as decoders read a cut file.
    return true;
}

}  // namespace core
