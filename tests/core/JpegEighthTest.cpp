// JPEG pictures read at an eighth of their size. The fixtures in jpeg/ were written by
// libjpeg-turbo's cjpeg and ImageMagick: 64 x 64 quadrants (red, lime / blue, white) in
// every frame kind read here, a grey ramp of an odd size, and kinds left to the platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/JpegEighth.h"

namespace {

std::string Fixture(const char* name) {
    std::ifstream in(std::string(QESH_JPEG_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Colour {
    int r, g, b;
};

Colour At(const core::JpegEighthImage& image, int x, int y) {
    const std::uint32_t p = image.pixels[static_cast<std::size_t>(y * image.width + x)];
    return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
}

TEST(JpegEighth, EveryFrameKindGivesTheBlockMeans) {
    const struct {
        const char* file;
        const char* kind;
        bool halvedAcross, halvedDown;
    } cases[] = {
        {"quadrants-420.jpg", "baseline, colour halved both ways", true, true},
        {"quadrants-444.jpg", "baseline, full colour", false, false},
        {"quadrants-restart.jpg", "baseline, colour halved across, a restart marker every row of blocks", true, false},
        {"quadrants-progressive.jpg", "progressive at quality 15, colour halved both ways, the DC in two passes",
         true, true},
        {"quadrants-progressive-restart.jpg", "progressive, full colour, restart markers", false, false},
    };
    const Colour quadrant[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.kind);
        const std::string bytes = Fixture(c.file);
        ASSERT_FALSE(bytes.empty());
        const auto image = core::DecodeJpegEighth(bytes);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, 8);
        ASSERT_EQ(image->height, 8);
        ASSERT_EQ(image->pixels.size(), 64u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Halved colour is interpolated between blocks, as decoders do, so next
                // to a quadrant's edge it mixes.
                if ((c.halvedAcross && (x == 3 || x == 4)) || (c.halvedDown && (y == 3 || y == 4)))
                    continue;
                const Colour want = quadrant[y / 4][x / 4], got = At(*image, x, y);
                // A solid block's mean is exact but for rounding and the DC's step.
                EXPECT_LE(std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)}), 4)
                    << "at " << x << "," << y << ": " << got.r << " " << got.g << " " << got.b;
                EXPECT_EQ(image->pixels[static_cast<std::size_t>(y * 8 + x)] >> 24, 0xFFu) << "opaque";
            }
    }
}

TEST(JpegEighth, GreyOfAnOddSizeRoundsItsBlocksUp) {
    // 70 x 45, black at the top to white at the bottom.
    const auto image = core::DecodeJpegEighth(Fixture("grey-70x45.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 9);
    EXPECT_EQ(image->height, 6);
    for (int x = 0; x < image->width; ++x) {
        EXPECT_LT(At(*image, x, 0).r, 40);
        EXPECT_GT(At(*image, x, image->height - 1).r, 200) << "the last, partial row of blocks";
        for (int y = 0; y < image->height; ++y) {
            const Colour p = At(*image, x, y);
            EXPECT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
            if (y > 0) {
                EXPECT_GT(p.r, At(*image, x, y - 1).r) << x << "," << y;
            }
        }
    }
}

TEST(JpegEighth, KindsNotReadHereAreLeftToThePlatform) {
    for (const char* file : {"arithmetic.jpg", "cmyk.jpg"}) {
        const std::string bytes = Fixture(file);
        ASSERT_FALSE(bytes.empty()) << file;
        EXPECT_FALSE(core::DecodeJpegEighth(bytes)) << file;
        const auto size = core::JpegFrameSize(bytes);
        ASSERT_TRUE(size) << file << ": the size is still told";
        EXPECT_EQ(size->width, 64);
        EXPECT_EQ(size->height, 64);
    }
    EXPECT_FALSE(core::DecodeJpegEighth("not a picture"));
    EXPECT_FALSE(core::JpegFrameSize("\xFF\xD8\xFF"));
}

TEST(JpegEighth, BrokenFilesEndInNothingOrAPicture) {
    const std::string whole = Fixture("quadrants-progressive-restart.jpg");
    ASSERT_FALSE(whole.empty());
    const std::size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    // Cut anywhere: no fault; once the first scan has begun a picture of the full size.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const auto image = core::DecodeJpegEighth(std::string_view(whole).substr(0, length));
        if (length > scan + 20) {
            ASSERT_TRUE(image) << "cut at " << length;
        }
        if (image) {
            EXPECT_EQ(image->pixels.size(), 64u) << "cut at " << length;
        }
    }

    // A Huffman table with three codes of one bit.
    std::string badTable = Fixture("quadrants-444.jpg");
    const std::size_t dht = badTable.find("\xFF\xC4");
    ASSERT_NE(dht, std::string::npos);
    badTable[dht + 5] = 3;
    EXPECT_FALSE(core::DecodeJpegEighth(badTable));

    // A frame larger than read here: its size is told, its pixels are not read.
    std::string huge = Fixture("quadrants-444.jpg");
    const std::size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge[frame + 5] = '\xFF', huge[frame + 6] = '\xFF';
    huge[frame + 7] = '\xFF', huge[frame + 8] = '\xFF';
    const auto size = core::JpegFrameSize(huge);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 65535);
    EXPECT_EQ(size->height, 65535);
    EXPECT_FALSE(core::DecodeJpegEighth(huge));

    // Entropy-coded data of random bytes: no fault, whatever it decodes to.
    std::string noise = Fixture("quadrants-420.jpg");
    const std::size_t data = noise.find("\xFF\xDA") + 2 + 12;
    std::uint32_t seed = 12345;
    for (std::size_t i = data; i + 2 < noise.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        noise[i] = static_cast<char>(seed >> 24);
    }
    const auto decoded = core::DecodeJpegEighth(noise);
    if (decoded) {
        EXPECT_EQ(decoded->pixels.size(), 64u);
    }
}

}  // namespace
