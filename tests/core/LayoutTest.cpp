/*
 * Tests the conversion from twips to pixels and the fixed grid of 24 launcher buttons. The
 * conversion rounds to the nearest pixel, with halves going away from zero, and it holds up at
 * large values. The grid is checked cell by cell, and at four DPIs the buttons stay apart once
 * converted.
 */
#include "core/Layout.h"

#include <gtest/gtest.h>

namespace {

using core::LauncherButtonRect;
using core::TwipsToPixels;

TEST(Layout, TwipsToPixelsRoundsToTheNearestPixel) {
    struct Case {
        int twips, dpi, pixels;
    };
    // Twips times dpi over 1440, rounded half away from zero: 15 at 144 dpi is 1.5, which gives 2,
    // and -15 gives -2. 2000000000 at 192 dpi needs a product wider than 32 bits to reach
    // 266666667.
    const Case cases[] = {
        {1440, 96, 96},    {15, 96, 1},      {8535, 96, 569},  {6615, 96, 441},
        {1215, 96, 81},    {855, 96, 57},    {7, 96, 0},       {8, 96, 1},
        {0, 96, 0},        {1440, 144, 144}, {15, 144, 2},     {8535, 144, 854},
        {10, 144, 1},      {9, 144, 1},      {1440, 192, 192}, {15, 192, 2},
        {8535, 192, 1138}, {3780, 96, 252},  {915, 96, 61},    {-15, 96, -1},
        {-15, 144, -2},    {-7, 96, 0},      {-8, 96, -1},     {2000000000, 192, 266666667},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi << " dpi";
    }
}

TEST(Layout, LauncherButtonsFormSixRowsOfFour) {
    // Columns start 1440 twips apart and rows 960 apart, both beginning at 240. Button i sits in
    // column i % 4 and row i / 4.
    constexpr int kLefts[] = {240, 1680, 3120, 4560};
    constexpr int kTops[] = {240, 1200, 2160, 3120, 4080, 5040};
    for (int i = 0; i < 24; ++i) {
        const core::TwipRect r = LauncherButtonRect(i);
        EXPECT_EQ(r.left, kLefts[i % 4]) << "button " << i;
        EXPECT_EQ(r.top, kTops[i / 4]) << "button " << i;
        EXPECT_EQ(r.width, 1215) << "button " << i;
        EXPECT_EQ(r.height, 855) << "button " << i;
        // Inside the 6000 x 6135 button area, at every DPI we scale to.
        EXPECT_LE(r.left + r.width, 6000);
        EXPECT_LE(r.top + r.height, 6135);
    }
}

TEST(Layout, NamedButtonRects) {
    struct Case {
        int index, left, top;
    };
    const Case cases[] = {{0, 240, 240}, {3, 4560, 240}, {4, 240, 1200}, {20, 240, 5040}, {23, 4560, 5040}};
    for (const Case& c : cases) {
        const core::TwipRect r = LauncherButtonRect(c.index);
        EXPECT_EQ(r.left, c.left) << c.index;
        EXPECT_EQ(r.top, c.top) << c.index;
    }
}

// Each button's right edge must convert to a smaller pixel than its neighbour's left edge. At 96
// dpi, button 0 ends at 1455 twips, which is 97 pixels, and button 1 starts at 1680, which is 112.
TEST(Layout, ButtonsDoNotOverlapOnceScaled) {
    for (const int dpi : {96, 120, 144, 192}) {
        for (int i = 0; i < 24; ++i) {
            const core::TwipRect a = LauncherButtonRect(i);
            if (i % 4 != 3) {
                const core::TwipRect right = LauncherButtonRect(i + 1);
                EXPECT_LT(TwipsToPixels(a.left + a.width, dpi), TwipsToPixels(right.left, dpi))
                    << i << "@" << dpi;
            }
            if (i + 4 < 24) {
                const core::TwipRect below = LauncherButtonRect(i + 4);
                EXPECT_LT(TwipsToPixels(a.top + a.height, dpi), TwipsToPixels(below.top, dpi))
                    << i << "@" << dpi;
            }
        }
    }
}

}  // namespace
