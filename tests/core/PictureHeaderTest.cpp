// The gate of every picture: the kind told by the first bytes, the size declared, the
// bounds, the icon directory shared by the shell and the editor, and the JPEG reader's
// limits, with the hostile files of tests/fixtures/pictures/hostile.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/IconFile.h"
#include "core/JpegEighth.h"
#include "core/ListText.h"
#include "core/PictureHeader.h"

namespace {

using core::PictureKind;

// Reads the whole file in binary mode; if the file cannot be opened, the stream yields no
// characters and the result is an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Each of these three helpers joins a fixture folder, given as a macro defined outside this file,
// with a file name and reads that file.
std::string Hostile(const char* name) { return Read(std::string(QESH_HOSTILE_FIXTURES) + "/" + name); }
std::string Picture(const char* name) { return Read(std::string(QESH_PICTURE_FIXTURES) + "/" + name); }
std::string Jpeg(const char* name) { return Read(std::string(QESH_JPEG_FIXTURES) + "/" + name); }

// Appends the low `bytes` bytes of value, least significant first unless big is set. For example,
// Put(out, 13, 4, true) appends 00 00 00 0D, and Put(out, 13, 2) appends 0D 00.
void Put(std::string& out, std::uint32_t value, int bytes, bool big = false) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (big ? bytes - 1 - i : i);
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// Builds the 29 leading bytes of a PNG. These are the 8-byte signature, then an IHDR chunk with
// length 13, its type, the big-endian width and height, then bit depth 8, colour type 6 and three
// zero method bytes. Cutting the result at 20 bytes leaves the width but not the height.
std::string PngHead(std::uint32_t width, std::uint32_t height) {
    std::string out("\x89PNG\r\n\x1A\n", 8);
    Put(out, 13, 4, true);
    out += "IHDR";
    Put(out, width, 4, true);
    Put(out, height, 4, true);
    out += std::string("\x08\x06\0\0\0", 5);
    return out;
}

// Lays out a 40-byte Windows bitmap info header: size, width and height as 32-bit little-endian
// values, one plane, the bit count, then 24 zero bytes. A negative height is written in two's
// complement through the cast. The size field can differ from the bytes present, so tests can
// declare headers longer or shorter than the data.
std::string InfoHeader(std::int32_t width, std::int32_t height, int bits, std::uint32_t size = 40) {
    std::string out;
    Put(out, size, 4);
    Put(out, static_cast<std::uint32_t>(width), 4);
    Put(out, static_cast<std::uint32_t>(height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(bits), 2);
    out.append(24, '\0');
    return out;
}

// Builds a minimal GIF89a with a square logical screen and no global colour table. Each frame is a
// graphic control extension and an image descriptor at 0,0 of w by h, with one byte of image data.
// The file ends with the 3B trailer.
std::string Gif(int screen, const std::vector<std::pair<int, int>>& frames) {
    std::string out = "GIF89a";
    Put(out, static_cast<std::uint32_t>(screen), 2);
    Put(out, static_cast<std::uint32_t>(screen), 2);
    // Packed screen flags, background index and aspect ratio, all zero.
    out += std::string("\0\0\0", 3);
    for (const auto& [w, h] : frames) {
        out += "\x21\xF9\x04";
        out += std::string("\0\0\0\0\0", 5);
        out += '\x2C';
        Put(out, 0, 4);
        Put(out, static_cast<std::uint32_t>(w), 2);
        Put(out, static_cast<std::uint32_t>(h), 2);
        out += std::string("\0\x02\x01\x44\0", 5);  // flags, code size, one byte of data
    }
    return out + "\x3B";
}

TEST(PictureHeader, KindsAreToldByTheFirstBytesAlone) {
    struct Case {
        std::string head;
        PictureKind kind;
    };
    // Icon and cursor headers: reserved zero, type 1 or 2, and an entry count of 1. The cases
    // below need a nonzero count and type 1 or 2.
    const std::string icon("\0\0\1\0\1\0", 6), cursor("\0\0\2\0\1\0", 6);
    // The cases require the exact GIF versions 87a and 89a, all three bytes FF D8 FF for JPEG, and
    // "BM" followed by a whole info header for BMP. TIFF, WebP, HEIF and empty input all give
    // None.
    const Case cases[] = {
        {icon, PictureKind::Icon},
        {cursor, PictureKind::Cursor},
        {std::string("\0\0\1\0\0\0", 6), PictureKind::None},  // no entries
        {std::string("\0\0\3\0\1\0", 6), PictureKind::None},
        {"BM" + std::string(12, '\0') + InfoHeader(2, 2, 24), PictureKind::Bmp},
        {"BM", PictureKind::None},
        {"GIF87a", PictureKind::Gif},
        {"GIF89a", PictureKind::Gif},
        {"GIF90a", PictureKind::None},
        {"\xFF\xD8\xFF", PictureKind::Jpeg},
        {"\xFF\xD8", PictureKind::None},
        {PngHead(1, 1), PictureKind::Png},
        {Hostile("tiff-named.bmp"), PictureKind::None},
        {"MM\0*", PictureKind::None},
        {"RIFF\0\0\0\0WEBPVP8 ", PictureKind::None},
        {std::string("\0\0\0\x18" "ftypheic", 12), PictureKind::None},
        {"", PictureKind::None},
    };
    // The head size is streamed rather than the head, since heads hold unprintable bytes.
    for (const Case& c : cases) EXPECT_EQ(core::SniffPictureKind(c.head), c.kind) << c.head.size();
    // Every real fixture must be recognised as some kind.
    for (const char* name : {"blue-square.gif", "grey-32x16.jpg", "half-white-green.png", "multi-size.ico", "red-20x10.bmp"})
        EXPECT_NE(core::SniffPictureKind(Picture(name)), PictureKind::None) << name;
}

TEST(PictureHeader, DeclaredSizesOfEveryKind) {
    struct Case {
        std::string head;
        int width, height;
    };
    // A PNG width of 0xFFFFFFFF must come back as 0x7FFFFFFF, clamped rather than wrapped
    // negative. A top-down bitmap with height -9 reports 9.
    const Case cases[] = {
        {Picture("red-20x10.bmp"), 20, 10},
        {Picture("blue-square.gif"), 16, 16},
        {Picture("grey-32x16.jpg"), 32, 16},
        {PngHead(100000, 3), 100000, 3},
        {PngHead(0xFFFFFFFFu, 1), 0x7FFFFFFF, 1},
        {"BM" + std::string(12, '\0') + InfoHeader(7, -9, 32), 7, 9},
        {Hostile("huge-header.png"), 100000, 100000},
        {Hostile("many-large-frames.gif"), 8192, 8192},
        {Hostile("empty-scans.jpg"), 8192, 8192},
    };
    for (const Case& c : cases) {
        const auto size = core::DeclaredPictureSize(c.head);
        ASSERT_TRUE(size) << c.width;
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
    // Twenty bytes end right after the width, so there is no height and no size.
    EXPECT_FALSE(core::DeclaredPictureSize(PngHead(5, 5).substr(0, 20)));
    EXPECT_FALSE(core::DeclaredPictureSize(Hostile("tiff-named.bmp")));
    EXPECT_FALSE(core::DeclaredPictureSize(std::string("\0\0\1\0\1\0", 6)));  // icons: per entry
}

// Each side must lie in 1..16384 and the area must be at most 2^26 = 67108864. For example, 16384
// x 4096 and 8192 x 8192 both hit that exactly, while 16384 x 4097 is 16384 pixels over.
TEST(PictureHeader, LimitsOfSidesAndPixels) {
    EXPECT_TRUE(core::WithinPictureLimits(1, 1));
    EXPECT_TRUE(core::WithinPictureLimits(16384, 4096));  // 2^26 exactly
    EXPECT_TRUE(core::WithinPictureLimits(8192, 8192));
    EXPECT_FALSE(core::WithinPictureLimits(16384, 4097));
    EXPECT_FALSE(core::WithinPictureLimits(16385, 1));
    EXPECT_FALSE(core::WithinPictureLimits(1, 16385));
    EXPECT_FALSE(core::WithinPictureLimits(0, 10));
    EXPECT_FALSE(core::WithinPictureLimits(10, -1));
}

TEST(PictureHeader, BitmapHeaders) {
    const auto info = core::ReadDibHeader(InfoHeader(32, 64, 32));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->headerSize, 40u);
    EXPECT_EQ(info->width, 32);
    EXPECT_EQ(info->height, 64);
    EXPECT_EQ(info->bitCount, 32);
    // Header size 124 with 84 more zero bytes after the 40 written, so the whole declared header
    // is present.
    const auto topDown = core::ReadDibHeader(InfoHeader(3, -4, 8, 124) + std::string(84, '\0'));
    ASSERT_TRUE(topDown);
    EXPECT_EQ(topDown->height, -4);
    // A 12-byte core header: 32-bit size, then 16-bit width, height, planes and bit count.
    std::string coreHeader;
    Put(coreHeader, 12, 4);
    Put(coreHeader, 5, 2);
    Put(coreHeader, 6, 2);
    Put(coreHeader, 1, 2);
    Put(coreHeader, 4, 2);
    const auto old = core::ReadDibHeader(coreHeader);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->width, 5);
    EXPECT_EQ(old->height, 6);
    EXPECT_EQ(old->bitCount, 4);
    // Each of these must be refused: zero width or height, negative width, 7 bits, a height of
    // INT32_MIN whose absolute value has no int, a declared size of 20, a declared size of 200
    // beyond the data, and either header one byte short.
    for (const std::string& bad : {InfoHeader(0, 4, 32), InfoHeader(4, 0, 32), InfoHeader(-4, 4, 32),
                                   InfoHeader(4, 4, 7), InfoHeader(4, INT32_MIN, 32), InfoHeader(4, 4, 32, 20),
                                   InfoHeader(4, 4, 32, 200), InfoHeader(4, 4, 32).substr(0, 39), coreHeader.substr(0, 11)})
        EXPECT_FALSE(core::ReadDibHeader(bad)) << bad.size();
}

TEST(PictureHeader, EveryGifFrameIsWithinTheLimitsAndAllTogetherToo) {
    EXPECT_TRUE(core::GifFramesWithinLimits(Picture("blue-square.gif")));
    EXPECT_TRUE(core::GifFramesWithinLimits(Gif(100, {{100, 100}, {50, 50}})));
    EXPECT_FALSE(core::GifFramesWithinLimits(Gif(100, {{100, 100}, {16385, 1}})));       // a side
    // Both sides are allowed, but 16384 x 16384 = 2^28 pixels is over the area limit.
    EXPECT_FALSE(core::GifFramesWithinLimits(Gif(100, {{100, 100}, {16384, 16384}})));   // pixels
    EXPECT_FALSE(core::GifFramesWithinLimits(Gif(20000, {{1, 1}})));                     // the screen
    // One 8192 x 8192 frame is exactly 2^26 and passes alone. Two of them total 2^27, so the limit
    // applies to the sum of all frames.
    EXPECT_FALSE(core::GifFramesWithinLimits(Gif(8192, {{8192, 8192}, {8192, 8192}})));  // all frames
    std::string cut = Gif(100, {{100, 100}});
    cut.resize(cut.size() - 3);  // inside the data sub-blocks
    // After the cut, the last sub-block declares one byte that is missing, and the terminator and
    // trailer are gone.
    EXPECT_FALSE(core::GifFramesWithinLimits(cut));
    // A bare signature with no screen descriptor is refused.
    EXPECT_FALSE(core::GifFramesWithinLimits("GIF89a"));
    const std::string hostile = Hostile("many-large-frames.gif");
    core::ParseWork work;
    EXPECT_FALSE(core::GifFramesWithinLimits(hostile, &work));
    // ParseWork counts the steps spent; the hostile frames may cost no more units than the file
    // has bytes.
    EXPECT_LE(work.units, hostile.size());
}

TEST(PictureHeader, OneIconDirectoryReaderForShellAndEditor) {
    const std::string icon = Picture("multi-size.ico");
    const auto whole = core::IconDirectory(icon);
    ASSERT_GE(whole.size(), 2u);
    // The shell reads only the directory, and tells the file's size.
    const std::size_t directory = core::IconDirectoryBytes(core::IconEntryCount(icon));
    const auto head = core::IconDirectory(std::string_view(icon).substr(0, directory), icon.size());
    ASSERT_EQ(head.size(), whole.size());
    EXPECT_EQ(head[0].offset, whole[0].offset);
    // One byte short of the directory, or a file length one byte short, refuses the whole list
    // rather than trimming it.
    EXPECT_TRUE(core::IconDirectory(std::string_view(icon).substr(0, directory - 1), icon.size()).empty());
    EXPECT_TRUE(core::IconDirectory(std::string_view(icon).substr(0, directory), icon.size() - 1).empty());
    std::string cursor = icon;
    // Byte 2 is the low byte of the type, so this turns the icon into a cursor. The default call
    // refuses it, and passing kSizeOfBytes and true reads the same entries.
    cursor[2] = 2;
    EXPECT_TRUE(core::IconDirectory(cursor).empty());
    EXPECT_EQ(core::IconDirectory(cursor, core::kSizeOfBytes, true).size(), whole.size());
}

TEST(PictureHeader, AFewEntriesClosestToTheSizeDrawnAreTried) {
    std::vector<core::IconDirectoryEntry> entries;
    for (const int side : {16, 256, 48, 32, 24, 64, 32})
        entries.push_back(core::IconDirectoryEntry{side, side, side == 32 && entries.size() > 3 ? 8 : 32, 1, 0});
    struct Case {
        int drawn;
        std::vector<int> sides;
    };
    // These cases fit this order: sides not larger than the drawn size, largest first, then larger
    // sides, smallest first. For drawn 40: 32, 32, 24, 16 come before 48, so 32, 32, 24 are kept.
    // For drawn 8, nothing is smaller, so 16, 24, 32 are used.
    const Case cases[] = {
        {32, {32, 32, 24}},
        {40, {32, 32, 24}},
        {256, {256, 64, 48}},
        {8, {16, 24, 32}},
        {20, {16, 24, 32}},
    };
    for (const Case& c : cases) {
        const auto chosen = core::IconEntriesToTry(entries, c.drawn);
        ASSERT_EQ(chosen.size(), c.sides.size()) << c.drawn;
        for (std::size_t i = 0; i < chosen.size(); ++i) EXPECT_EQ(chosen[i].width, c.sides[i]) << c.drawn;
    }
    EXPECT_EQ(core::IconEntriesToTry(entries, 32)[0].bitCount, 32) << "more colours first";

    const std::string many = Hostile("entries-65535.ico");
    EXPECT_EQ(core::IconEntryCount(many), 65535u);
    EXPECT_EQ(core::IconDirectory(many).size(), 65535u);
    // A 16-bit count of 65535 entries is read in full, but only kIconEntriesTried of them are
    // returned to try.
    EXPECT_EQ(core::IconEntriesToTry(core::IconDirectory(many), 32).size(), core::kIconEntriesTried);
}

TEST(PictureHeader, APngInsideAnIconDeclaresItsSize) {
    const std::string bomb = Hostile("png-bomb-in-icon.ico");
    const auto entries = core::IconDirectory(bomb);
    ASSERT_EQ(entries.size(), 1u);
    // The entry's bytes are sniffed and measured alone, so a PNG inside an icon has its declared
    // size checked before any decoding.
    const std::string_view image = std::string_view(bomb).substr(entries[0].offset, entries[0].size);
    EXPECT_EQ(core::SniffPictureKind(image), PictureKind::Png);
    const auto size = core::DeclaredPictureSize(image);
    ASSERT_TRUE(size);
    EXPECT_FALSE(core::WithinPictureLimits(size->width, size->height));
}

// The steps a JPEG costs: bounded by its bytes, never by the scans it repeats.
TEST(PictureHeader, JpegScansAreNoMoreThanAValidFileHas) {
    // Valid files in baseline, subsampled, progressive, restart, arithmetic and CMYK coding must
    // all pass.
    for (const char* name : {"quadrants-444.jpg", "quadrants-420.jpg", "quadrants-progressive.jpg",
                             "quadrants-progressive-restart.jpg", "quadrants-restart.jpg", "arithmetic.jpg", "cmyk.jpg"})
        EXPECT_TRUE(core::JpegScansWithinBounds(Jpeg(name))) << name;

    const std::string empty = Hostile("empty-scans.jpg");
    core::ParseWork checked, decoded;
    EXPECT_FALSE(core::JpegScansWithinBounds(empty, &checked));
    EXPECT_FALSE(core::DecodeJpegEighth(empty, &decoded));
    // The scan check may spend at most 2 units per byte and the decoder at most 16.
    EXPECT_LE(checked.units, 2 * empty.size());
    EXPECT_LE(decoded.units, 16 * empty.size());

    // A sequential frame whose one component comes in a second scan.
    std::string twice = Jpeg("grey-70x45.jpg");
    const std::size_t sos = twice.find("\xFF\xDA");
    const std::size_t eoi = twice.rfind("\xFF\xD9");
    ASSERT_NE(sos, std::string::npos);
    ASSERT_NE(eoi, std::string::npos);
    // Copies everything from the first SOS up to EOI and inserts it before EOI, so the same scan
    // occurs twice.
    twice.insert(eoi, twice.substr(sos, eoi - sos));
    EXPECT_FALSE(core::JpegScansWithinBounds(twice));
    EXPECT_FALSE(core::DecodeJpegEighth(twice));
}

TEST(PictureHeader, ATruncatedProgressiveJpegEndsItsScanWhereItsDataEnds) {
    const std::string cut = Hostile("truncated-progressive.jpg");
    // A cut progressive file still passes the scan check and decodes at its declared 1024 x 1024.
    EXPECT_TRUE(core::JpegScansWithinBounds(cut));
    core::ParseWork work;
    const auto image = core::DecodeJpegEighth(cut, &work);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1024);
    EXPECT_EQ(image->height, 1024);
    // One bit a block: the scan stops after the data's bits, not at the frame's million blocks.
    EXPECT_LE(work.units, 16 * cut.size());
    // At least 16384 units, so the data that is present is worked through rather than skipped.
    EXPECT_GE(work.units, 8 * 2048u);
}

TEST(PictureHeader, PictureNamesBecomeFilesOnlyInsideTheIconFolder) {
    EXPECT_EQ(core::IconFolderFile(L"C:\\q\\icon", L"a.ico"), L"C:\\q\\icon\\a.ico");
    EXPECT_EQ(core::IconFolderFile(L"C:\\q\\icon\\", L"sub\\a.ico"), L"C:\\q\\icon\\sub\\a.ico");
    // Refused: a share, another drive, a parent step, a rooted path, a forward slash, the device
    // name CON, and an empty name.
    for (const wchar_t* outside : {L"\\\\host\\share\\x.ico", L"C:\\x.ico", L"..\\x.ico", L"\\x.ico", L"a/b.ico", L"CON", L""})
        EXPECT_FALSE(core::IconFolderFile(L"C:\\q\\icon", outside)) << outside;
}

}  // namespace
