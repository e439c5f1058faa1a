// Icon files the editor writes for added programs: the bytes of a multi-size .ico and
// the plain file name it is stored under. No system calls: pixels in, bytes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The sides the shell draws button and category pictures at, at 96, 144 and 192 DPI.
inline constexpr int kIconSides[] = {16, 24, 32, 48, 64};
// The side of the large image a source may carry as PNG.
inline constexpr int kLargeIconSide = 256;

// One image of an icon file: straight (not premultiplied) BGRA pixels in rows from the
// top, or, when `png` is not empty, the bytes of a PNG image of that size.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::string png;
};

// The bytes of an .ico file with these images in this order: pixel images become 32-bit
// DIB entries with an AND mask (set where alpha is 0), PNG images are stored as they
// are. Empty when there is no image, a side is outside 1..256, or pixels do not match
// the size.
std::string IconFileBytes(const std::vector<IconImage>& images);

struct IconDirectoryEntry {
    int width = 0;  // 256 for a stored 0
    int height = 0;
    int bitCount = 0;  // of a cursor: its hot spot's y, which tells nothing
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};
inline constexpr std::size_t kIconHeaderBytes = 6;
inline constexpr std::size_t kIconEntryBytes = 16;
// The bytes a directory of `count` entries takes from the file's start.
inline constexpr std::size_t IconDirectoryBytes(std::size_t count) { return kIconHeaderBytes + kIconEntryBytes * count; }
// The number of entries the first bytes of an icon or cursor file declare (0 for others).
std::size_t IconEntryCount(std::string_view head);

// The one reader of icon directories, for the shell's pictures and the editor's icons.
// `bytes` starts the file and holds at least the directory; `fileSize` is the whole
// file's size (the size of `bytes` by default). Empty when the bytes are no icon file
// (nor cursor file, unless `cursors`), end within the directory, or an entry's data lies
// outside the file or is empty.
inline constexpr std::uint64_t kSizeOfBytes = ~std::uint64_t{0};
std::vector<IconDirectoryEntry> IconDirectory(std::string_view bytes, std::uint64_t fileSize = kSizeOfBytes,
                                              bool cursors = false);

// The entries worth decoding for a picture drawn at most `side` pixels a side, best
// first, and no more than kIconEntriesTried of them: the largest no larger than `side`
// (more colours first), then the larger ones smallest first.
inline constexpr std::size_t kIconEntriesTried = 3;
std::vector<IconDirectoryEntry> IconEntriesToTry(std::vector<IconDirectoryEntry> entries, int side);

// The file name of the picture for an entry called `caption`, the n-th try (1: "name.ico",
// 2: "name (2).ico", ...): characters no file name may hold, nor a list field ("=", "|"),
// become "_", device names (CON, NUL, COM1...) are avoided, trailing dots and blanks go,
// and an empty result is "icon". Always a plain name of one folder level.
std::wstring IconFileName(std::wstring_view caption, int n);

}  // namespace core
