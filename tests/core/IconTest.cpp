// The program's icon: every small size is its own image in which the grid of six tiles
// (one highlighted) stays whole, with whole-pixel gaps between the tiles.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// An unreadable path gives an empty vector, which the first test asserts against.
std::vector<std::uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U16(const std::vector<std::uint8_t>& d, std::size_t at) { return d.at(at) | d.at(at + 1) << 8; }
// Little-endian: U32 joins the low U16 and the high U16. Reads past the end throw from at().
std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }

// size is the side in pixels. offset and bytes locate the image's data in the file, as the
// directory entry gives them.
struct Image {
    int size = 0;
    std::size_t offset = 0, bytes = 0;
};

// The header is 6 bytes (reserved 0, type 1, count). Each 16-byte entry holds the width at +0,
// where 0 means 256, the byte count at +8 and the offset at +12. Anything that is not an icon
// yields no images.
std::vector<Image> Directory(const std::vector<std::uint8_t>& d) {
    std::vector<Image> images;
    if (d.size() < 6 || U16(d, 0) != 0 || U16(d, 2) != 1) return images;
    for (std::uint32_t i = 0; i < U16(d, 4); ++i) {
        const std::size_t e = 6 + 16 * i;
        images.push_back({d.at(e) == 0 ? 256 : d.at(e), U32(d, e + 12), U32(d, e + 8)});
    }
    return images;
}

struct Rgba {
    int r, g, b, a;
};

// A 32-bit DIB image as rows from the top.
std::vector<std::vector<Rgba>> Pixels(const std::vector<std::uint8_t>& d, const Image& im) {
    const std::size_t h = im.offset;
    EXPECT_EQ(U32(d, h), 40u);
    EXPECT_EQ(static_cast<int>(U32(d, h + 4)), im.size);
    EXPECT_EQ(static_cast<int>(U32(d, h + 8)), im.size * 2);  // colour rows, then the mask
    EXPECT_EQ(U16(d, h + 14), 32u);
    std::vector<std::vector<Rgba>> rows(im.size, std::vector<Rgba>(im.size));
    for (int y = 0; y < im.size; ++y) {
        for (int x = 0; x < im.size; ++x) {
            // Stored rows run bottom up, so row y from the top is stored row size-1-y: at size 16,
            // y 0 reads stored row 15. Bytes are stored B, G, R, A, hence the reordering.
            const std::size_t p = h + 40 + 4 * (static_cast<std::size_t>(im.size - 1 - y) * im.size + x);
            rows[y][x] = {d.at(p + 2), d.at(p + 1), d.at(p), d.at(p + 3)};
        }
    }
    return rows;
}

// A tile pixel is opaque with strong red and green. A yellow one also has little blue.
bool IsTile(const Rgba& p) { return p.a == 255 && p.r > 200 && p.g > 140; }
bool IsYellow(const Rgba& p) { return IsTile(p) && p.b < 120; }

struct Box {
    int left, top, right, bottom;  // inclusive
    bool yellow;
};

// Flood-fills each 4-connected region of tile pixels into its bounding box. Regions are found in
// the order of their first pixel, scanning rows from the top and each row from the left, which
// lets the test treat tiles 0 to 2 as the top row.
std::vector<Box> Tiles(const std::vector<std::vector<Rgba>>& px) {
    const int n = static_cast<int>(px.size());
    std::vector<std::vector<bool>> seen(n, std::vector<bool>(n));
    std::vector<Box> boxes;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (seen[y][x] || !IsTile(px[y][x])) continue;
            Box b{x, y, x, y, IsYellow(px[y][x])};
            std::vector<std::array<int, 2>> todo{{x, y}};
            seen[y][x] = true;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                b.left = std::min(b.left, cx), b.right = std::max(b.right, cx);
                b.top = std::min(b.top, cy), b.bottom = std::max(b.bottom, cy);
                EXPECT_EQ(IsYellow(px[cy][cx]), b.yellow) << "a tile of two colours at " << cx << "," << cy;
                for (const auto [dx, dy] : {std::array{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= n || ny >= n || seen[ny][nx] || !IsTile(px[ny][nx])) continue;
                    seen[ny][nx] = true;
                    todo.push_back({nx, ny});
                }
            }
            boxes.push_back(b);
        }
    }
    return boxes;
}

TEST(Icon, SmallSizesAreDrawnAndTheLargeOneKept) {
    const auto data = ReadFile(QESH_ICON_FILE);
    ASSERT_FALSE(data.empty()) << QESH_ICON_FILE;
    std::set<int> sizes;
    for (const Image& im : Directory(data)) {
        // An entry whose data lies outside the file stops the test before anything reads it.
        ASSERT_LE(im.offset + im.bytes, data.size()) << im.size;
        sizes.insert(im.size);
        if (im.size == 256) {
            const std::uint8_t png[] = {0x89, 'P', 'N', 'G'};
            EXPECT_TRUE(std::equal(std::begin(png), std::end(png), data.begin() + im.offset));
        }
    }
    // Each size must be present, and no other size may be. Duplicate entries would collapse in the
    // set.
    EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 48, 256}));
}

TEST(Icon, EverySmallSizeShowsTheGridOfSixTiles) {
    const auto data = ReadFile(QESH_ICON_FILE);
    for (const Image& im : Directory(data)) {
        if (im.size == 256) continue;
        SCOPED_TRACE(std::to_string(im.size) + " pixels");
        const auto px = Pixels(data, im);
        const auto tiles = Tiles(px);
        ASSERT_EQ(tiles.size(), 6u);
        // Three columns, two rows, all tiles of one square size, found row by row.
        const int w = tiles[0].right - tiles[0].left + 1;
        EXPECT_GE(w, 3);
        for (std::size_t i = 0; i < 6; ++i) {
            const Box& b = tiles[i];
            EXPECT_EQ(b.right - b.left + 1, w) << i;
            EXPECT_EQ(b.bottom - b.top + 1, w) << i;
            EXPECT_EQ(b.top, tiles[i < 3 ? 0 : 3].top) << i;
            EXPECT_EQ(b.left, tiles[i % 3].left) << i;
            EXPECT_EQ(b.yellow, i == 1) << "only the top middle tile is highlighted; tile " << i;
            if (i % 3 != 0) {
                // The left edge must be at least right + 2: a right edge of 5 needs a left edge of
                // 7 or more, leaving a full column of ground between the tiles.
                EXPECT_GT(b.left, tiles[i - 1].right + 1) << "no gap before tile " << i;
            }
        }
        EXPECT_GT(tiles[3].top, tiles[0].bottom + 1);
        // The grid sits in the middle: equal margins left and right.
        const int n = im.size;
        // For n 16: a left margin of 2 requires the third tile's right edge at 13.
        EXPECT_EQ(tiles[0].left, n - 1 - tiles[2].right);
        // The ground is opaque blue round the tiles, the outer corners are see-through.
        EXPECT_EQ(px[0][0].a < 128, true);
        EXPECT_EQ(px[n - 1][n - 1].a < 128, true);
        // The middle of the left edge lies outside the grid's columns, so its colour is the
        // ground.
        const Rgba& ground = px[n / 2][0];
        EXPECT_EQ(ground.a, 255);
        EXPECT_GT(ground.b, ground.r + 80);
    }
}

}  // namespace
