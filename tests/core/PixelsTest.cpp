/*
 * Checks the pixel helpers on 32-bit ARGB values. Premultiplied scales each colour by alpha.
 * AreaTaps lists, for each target index, the source indices it overlaps with their weights.
 * ResamplePixels must refuse bad sizes, average with rounding to the nearest, repeat pixels when
 * enlarging, and keep every colour channel at most its alpha.
 */
#include "core/Pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <vector>

namespace {

using core::AreaTap;
using core::PixelSize;

// Each channel becomes round(c * a / 255). For 0x40C08040 with a = 64: 192 gives 48.2, so 0x30;
// 128 gives 32.1, so 0x20; 64 gives 16.1, so 0x10.
TEST(Premultiplied, EachColourTimesAlphaRoundedToTheNearest) {
    struct Case {
        std::uint32_t straight, premultiplied;
    };
    const Case cases[] = {
        {0xFF102030, 0xFF102030},  // opaque: unchanged
        {0x00FFFFFF, 0x00000000},  // transparent: no colour left
        {0x80FF0000, 0x80800000},  // 255 * 128 / 255
        {0x80010101, 0x80010101},  // 1 * 128 / 255 = 0.502: rounds up
        {0x7F010101, 0x7F000000},  // 1 * 127 / 255 = 0.498: rounds down
        {0x40C08040, 0x40302010},  // each channel on its own
    };
    for (const Case& c : cases) EXPECT_EQ(core::Premultiplied(c.straight), c.premultiplied) << std::hex << c.straight;
}

TEST(AreaTaps, EachTargetCoversItsShareOfTheSource) {
    struct Case {
        int from, to;
        std::vector<std::vector<AreaTap>> taps;
    };
    // For 3 to 2, target 0 spans source [0, 1.5). It takes all of pixel 0 (1 / 1.5 = 2/3) and half
    // of pixel 1 (0.5 / 1.5 = 1/3). A zero size on either side gives no taps.
    const Case cases[] = {
        {4, 2, {{{0, 0.5f}, {1, 0.5f}}, {{2, 0.5f}, {3, 0.5f}}}},
        {2, 4, {{{0, 1.f}}, {{0, 1.f}}, {{1, 1.f}}, {{1, 1.f}}}},
        {3, 2, {{{0, 2.f / 3}, {1, 1.f / 3}}, {{1, 1.f / 3}, {2, 2.f / 3}}}},
        {1, 1, {{{0, 1.f}}}},
        {0, 3, {}},
        {3, 0, {}},
    };
    for (const Case& c : cases) {
        const auto taps = core::AreaTaps(c.from, c.to);
        ASSERT_EQ(taps.size(), c.taps.size()) << c.from << " to " << c.to;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            ASSERT_EQ(taps[i].size(), c.taps[i].size()) << c.from << " to " << c.to << ", target " << i;
            for (std::size_t k = 0; k < taps[i].size(); ++k) {
                EXPECT_EQ(taps[i][k].index, c.taps[i][k].index);
                EXPECT_NEAR(taps[i][k].weight, c.taps[i][k].weight, 1e-6);
            }
        }
    }
}

// Over every pair of sizes, the weights of each target must sum to 1 and no source index may go
// untouched.
TEST(AreaTaps, WeightsOfATargetAddUpToOneAndEverySourceIsUsed) {
    for (const int from : {1, 7, 16, 33, 256})
        for (const int to : {1, 3, 16, 24, 48, 300}) {
            const auto taps = core::AreaTaps(from, to);
            ASSERT_EQ(taps.size(), static_cast<std::size_t>(to));
            std::vector<bool> used(static_cast<std::size_t>(from));
            for (const auto& target : taps) {
                float sum = 0;
                for (const AreaTap& tap : target) {
                    ASSERT_GE(tap.index, 0);
                    ASSERT_LT(tap.index, from);
                    used[static_cast<std::size_t>(tap.index)] = true;
                    sum += tap.weight;
                }
                EXPECT_NEAR(sum, 1.f, 1e-5) << from << " to " << to;
            }
            EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << from << " to " << to;
        }
}

TEST(ResamplePixels, SizesAndRefusals) {
    const std::vector<std::uint32_t> six(6, 0xFF336699);
    struct Case {
        std::size_t pixels;
        PixelSize from, to;
        std::size_t expected;  // 0: refused
    };
    // The result has to.width x to.height pixels, or is empty when refused. Five pixels for 3 x 2,
    // a zero side or a negative side are all refused.
    const Case cases[] = {
        {6, {3, 2}, {3, 2}, 6},   {6, {3, 2}, {1, 1}, 1},  {6, {3, 2}, {30, 20}, 600}, {6, {3, 2}, {2, 5}, 10},
        {5, {3, 2}, {1, 1}, 0},   {6, {0, 6}, {1, 1}, 0},  {6, {3, 2}, {0, 1}, 0},     {6, {3, 2}, {1, -1}, 0},
        {0, {0, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> source(six.begin(), six.begin() + static_cast<std::ptrdiff_t>(c.pixels));
        const auto result = core::ResamplePixels(source, c.from, c.to);
        EXPECT_EQ(result.size(), c.expected) << c.from.width << "x" << c.from.height << " to " << c.to.width << "x"
                                             << c.to.height;
        // An even colour stays that colour at any size.
        for (const std::uint32_t p : result) EXPECT_EQ(p, 0xFF336699u);
    }
}

TEST(ResamplePixels, AveragesRoundToTheNearestAndKeepColourWithinAlpha) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> source;
        PixelSize from, to;
        std::vector<std::uint32_t> expected;
    };
    // The results are premultiplied. Opaque red and clear average to alpha 127.5, rounded to 0x80,
    // with red 0x80. The four-pixel case gives alpha (3 x 255) / 4 = 191.25, so 0xBF, and each
    // colour 255 / 4 = 63.75, so 0x40. Enlarging clamps 0xFF and 0x20 to the alpha 0x10, but the
    // same size returns the pixel untouched.
    const Case cases[] = {
        {"1.5 rounds up", {0xFF000001, 0xFF000002}, {2, 1}, {1, 1}, {0xFF000002}},
        {"0.5 rounds up", {0xFF000000, 0xFF000001}, {2, 1}, {1, 1}, {0xFF000001}},
        {"a third rounds down", {0xFF000000, 0xFF000000, 0xFF000001}, {3, 1}, {1, 1}, {0xFF000000}},
        {"opaque and clear: half alpha, half colour", {0xFFFF0000, 0x00000000}, {2, 1}, {1, 1}, {0x80800000}},
        {"four channels apart", {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x00000000}, {2, 2}, {1, 1}, {0xBF404040}},
        {"enlarged: crisp pixel multiples", {0xFF112233, 0x80404040}, {2, 1}, {4, 1},
         {0xFF112233, 0xFF112233, 0x80404040, 0x80404040}},
        {"colour over its alpha is held to it", {0x10FF2008}, {1, 1}, {2, 1}, {0x10101008, 0x10101008}},
        {"same size: as it was, even over alpha", {0x10FF2008}, {1, 1}, {1, 1}, {0x10FF2008}},
    };
    for (const Case& c : cases) EXPECT_EQ(core::ResamplePixels(c.source, c.from, c.to), c.expected) << c.what;
}

}  // namespace
