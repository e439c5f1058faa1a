// The icon files the editor writes for added programs, and the names it gives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/IconFile.h"
#include "core/ListText.h"

namespace {

using core::IconFileBytes;
using core::IconImage;

// Reads a little-endian 32-bit value: it shifts in the bytes from at+3 down to at, so 28 00 00 00
// gives 40. Reads past the end throw from at() instead of reading outside the string.
std::uint32_t U32(const std::string& d, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(d.at(at + i));
    return value;
}

// Fills the image with one colour but sets pixel 0 to 0, so the written mask has exactly one set
// bit. The png field is left empty, so the image is stored as pixels.
IconImage Square(int side, std::uint32_t colour) {
    IconImage image{
        side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side) * side, colour), {}};
    image.pixels[0] = 0;  // the top-left pixel is transparent
    return image;
}

TEST(IconFile, EveryImageIsAnEntryOfItsOwnSize) {
    std::vector<IconImage> images;
    // Adding side to the colour gives each size its own colour (side 16 gives 0xFF102040), so
    // entries that were swapped would fail.
    for (const int side : core::kIconSides) images.push_back(Square(side, 0xFF102030u + side));
    // The bytes begin with the PNG signature. The test only expects them copied into the file
    // unchanged.
    const std::string png = "\x89PNG\r\n\x1a\nrest of a png";
    images.push_back({256, 256, {}, png});
    const std::string bytes = IconFileBytes(images);
    const auto directory = core::IconDirectory(bytes);
    ASSERT_EQ(directory.size(), images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& entry = directory[i];
        const IconImage& image = images[i];
        EXPECT_EQ(entry.width, image.width);
        EXPECT_EQ(entry.height, image.height);
        EXPECT_EQ(entry.bitCount, 32);
        if (!image.png.empty()) {
            EXPECT_EQ(bytes.substr(entry.offset, entry.size), png);
            continue;
        }
        const std::size_t side = static_cast<std::size_t>(image.width);
        // Mask rows hold one bit per pixel, padded to a multiple of 4 bytes: side 16 gives 4 bytes
        // and side 48 gives 8.
        const std::size_t maskStride = (side + 31) / 32 * 4;
        // The entry size is a 40-byte header, 4 bytes per pixel and the mask. For side 16 that is
        // 40 + 1024 + 64 = 1128.
        ASSERT_EQ(entry.size, 40 + side * side * 4 + maskStride * side) << side;
        EXPECT_EQ(U32(bytes, entry.offset), 40u);
        EXPECT_EQ(U32(bytes, entry.offset + 4), side);
        EXPECT_EQ(U32(bytes, entry.offset + 8), 2 * side);  // colour and mask rows
        // Rows are stored bottom up: the top-left pixel is the first of the last row.
        const std::size_t topLeft = entry.offset + 40 + (side - 1) * side * 4;
        // This is the pixel Square cleared, and the pixel after it keeps the image's colour.
        EXPECT_EQ(U32(bytes, topLeft), 0u);
        EXPECT_EQ(U32(bytes, topLeft + 4), 0xFF102030u + side);
        // The mask marks just that pixel: the high bit of the first byte of its last row.
        const std::size_t mask = entry.offset + 40 + side * side * 4;
        EXPECT_EQ(static_cast<unsigned char>(bytes[mask + (side - 1) * maskStride]), 0x80) << side;
        // The first mask byte covers the bottom row, whose pixels are all opaque, so it is 0.
        EXPECT_EQ(static_cast<unsigned char>(bytes[mask]), 0x00) << side;
    }
}

// Each list must give an empty string. The lists are: no images, a zero size, a side over 256, too
// few pixels (15 * 16 for 16 * 16), and a valid image followed by a 32 by 16 image with 256
// pixels. The last shows that one bad image means no file at all.
TEST(IconFile, ImagesThatCannotBeStoredGiveNoFile) {
    const std::vector<std::vector<IconImage>> bad = {
        {},
        {IconImage{0, 0, {}, {}}},
        {IconImage{257, 257, std::vector<std::uint32_t>(257 * 257), {}}},
        {IconImage{16, 16, std::vector<std::uint32_t>(15 * 16), {}}},
        {Square(16, 1), IconImage{32, 16, std::vector<std::uint32_t>(16 * 16), {}}},
    };
    for (const auto& images : bad) EXPECT_EQ(IconFileBytes(images), "") << images.size();
}

TEST(IconFile, DirectoriesPointingOutsideTheFileAreRefused) {
    std::string bytes = IconFileBytes({Square(16, 0xFF000000u)});
    ASSERT_EQ(core::IconDirectory(bytes).size(), 1u);
    // With the last byte cut off, the last entry's data runs past the end, and the whole directory
    // is refused, not trimmed.
    EXPECT_TRUE(core::IconDirectory(bytes.substr(0, bytes.size() - 1)).empty());
    EXPECT_TRUE(core::IconDirectory("not an icon").empty());
    bytes[2] = 2;  // a cursor file
    // Only the type field changed and the entries are intact, yet the result is empty.
    EXPECT_TRUE(core::IconDirectory(bytes).empty());
}

TEST(IconFile, NamesArePlainFileNamesInTheFolder) {
    struct Case {
        std::wstring caption;
        int n;
        std::wstring name;
    };
    const Case cases[] = {
        {L"记事本", 1, L"记事本.ico"},
        {L"记事本", 2, L"记事本 (2).ico"},
        {L"..\\..\\win.ini", 1, L".._.._win.ini.ico"},
        {L"C:/x:y*?\"<>|a=b", 1, L"C__x_y______a_b.ico"},
        {L"tab\there", 1, L"tab_here.ico"},
        {L"  dots and blanks. . ", 1, L"dots and blanks.ico"},
        {L"..", 1, L"icon.ico"},
        {L"", 3, L"icon (3).ico"},
        {L"con", 1, L"_con.ico"},
        {L"LPT1.txt", 1, L"_LPT1.txt.ico"},
        {L"console", 1, L"console.ico"},
        // The same device names the shell refuses to open as a picture.
        {L"CONIN$", 1, L"_CONIN$.ico"},
        {L"conout$.log", 1, L"_conout$.log.ico"},
        {L"nul .txt", 1, L"_nul .txt.ico"},
        {L"com\u00B9", 1, L"_com\u00B9.ico"},
        {L"COM0", 2, L"_COM0 (2).ico"},
        {std::wstring(100, L'x'), 1, std::wstring(64, L'x') + L".ico"},
    };
    for (const Case& c : cases) {
        const std::wstring name = core::IconFileName(c.caption, c.n);
        // The caption is narrowed char by char only to label a failure. Characters outside ASCII
        // come out garbled there without changing the check.
        EXPECT_EQ(name, c.name) << std::string(c.caption.begin(), c.caption.end());
        // Whatever the caption, the name holds no path separator or drive colon, so it cannot
        // point outside the folder.
        EXPECT_EQ(name.find_first_of(L"\\/:"), std::wstring::npos);
        // A name the editor makes is one the lists may name.
        EXPECT_TRUE(core::IsIconFolderName(name)) << std::string(c.caption.begin(), c.caption.end());
    }
}

}  // namespace
