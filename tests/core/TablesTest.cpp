/*
 * Checks the fixed tables in core: the skin list with its names and stored values, the lookup of a
 * skin's colours by stored value, the contrast of each skin's text colours, and the start-up
 * progress rows. Lookups are compared by address, so they pass only when SkinList, SkinColorsFor
 * and Progress hand back the same stored entries rather than copies. Values that fall outside
 * either table must land on the first entry. Luminance and Contrast compute the ratio that the
 * legibility test checks.
 */
#include "core/Tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>

namespace {

using core::Rgb;

TEST(Tables, SkinListNamesAndStoredValuesInListOrder) {
    struct Row {
        std::wstring_view name;
        int stored;
    };
    // Rows run in list order: the default skin with stored value -1 comes first, then 0 to 23 in
    // order, 25 rows in all.
    const Row rows[] = {
        {L"默认样式", -1},  {L"蓝色经典1", 0}, {L"时尚世界", 1},  {L"蓝色魅力1", 2},  {L"幽蓝世界", 3},
        {L"流线造型1", 4},  {L"流线造型2", 5}, {L"深海幽蓝", 6},  {L"金属时代", 7},   {L"蓝色魅力2", 8},
        {L"电子时尚1", 9},  {L"发光金属", 10}, {L"缤纷世界", 11}, {L"蓝色经典2", 12}, {L"电子时尚2", 13},
        {L"电子时尚3", 14}, {L"条纹之美", 15}, {L"天蓝光泽", 16}, {L"蓝色超平", 17},  {L"时尚蓝色", 18},
        {L"Mac 风格", 19},  {L"红色管道", 20}, {L"XP 时代", 21},  {L"微型世界", 22},  {L"水晶巧克力", 23},
    };
    const auto list = core::SkinList();
    ASSERT_EQ(list.size(), std::size(rows));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The message counts positions from 1, so a failure names the skin as it appears in the
        // list.
        EXPECT_EQ(list[i].name, rows[i].name) << "position " << i + 1;
        EXPECT_EQ(list[i].stored, rows[i].stored) << "position " << i + 1;
    }
}

TEST(Tables, SkinColorsForPicksTheEntryOfTheStoredValue) {
    const auto list = core::SkinList();
    for (const core::SkinEntry& entry : list) {
        EXPECT_EQ(&core::SkinColorsFor(entry.stored), &entry.colors) << "stored " << entry.stored;
    }
    // -2 and 24 lie just outside -1..23, and the int extremes are there too; each of them must
    // fall back to the first entry.
    for (const int stored : {-2, 24, 25, 1000, INT_MIN, INT_MAX}) {
        EXPECT_EQ(&core::SkinColorsFor(stored), &list[0].colors) << "stored " << stored;
    }
    // This ties the fallback entry to the named default.
    EXPECT_EQ(list[0].stored, core::kDefaultSkin);
}

// Each channel is scaled to 0..1, linearised and weighted, so white 0xFFFFFF gives 1.0 and black
// gives 0.
double Luminance(Rgb c) {
    const auto channel = [](Rgb v) {
        // Masking with 0xFF keeps the low byte, so the shifts by 16 and 8 pick red and green out
        // of 0xRRGGBB.
        const double s = static_cast<double>(v & 0xFF) / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c >> 16) + 0.7152 * channel(c >> 8) + 0.0722 * channel(c);
}

// The lighter colour always goes on top, so the ratio is at least 1 in either argument order;
// black on white gives 1.05 / 0.05 = 21.
double Contrast(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

TEST(Tables, EverySkinKeepsItsTextLegible) {
    // Body text meets the usual 4.5:1 ratio on every surface it is drawn on; the caption
    // text on the accent colour is bold and meets the 3:1 ratio for large text.
    for (const core::SkinEntry& entry : core::SkinList()) {
        const core::SkinColors& c = entry.colors;
        for (const Rgb surface : {c.window, c.face, c.hover, c.pressed, c.panel}) {
            EXPECT_GE(Contrast(c.text, surface), 4.5)
                << "skin " << entry.stored << " surface " << std::hex << surface;
        }
        EXPECT_GE(Contrast(c.accentText, c.accent), 3.0) << "skin " << entry.stored;
        for (const Rgb colour :
             {c.window, c.face, c.hover, c.pressed, c.border, c.text, c.accent, c.accentText, c.panel}) {
            // Each colour must fit in 24 bits, with no stray high byte above the RGB value.
            EXPECT_LE(colour, 0xFFFFFFu) << "skin " << entry.stored;
        }
    }
}

TEST(Tables, ProgressRowsOfTheStartUp) {
    struct Row {
        int step, overall;
        std::wstring_view text;
    };
    const Row rows[] = {
        {1, 1, L"正在加载程序设定..."},
        {100, 3, L"正在读取分类列表..."},
        {100, 12, L"正在读取列表到内存..."},
        {100, 25, L"正在还原程序分类..."},
        {100, 50, L"正在加载程序皮肤..."},
        {100, 68, L"正在处理托盘图标..."},
        {100, 80, L"正在处理同步加载项..."},
        {100, 100, L"正在处理程序显示..."},
        {100, 100, L"正在处理程序命令行与加载列表..."},
    };
    // Row 0 is the initial look and rows 1 to kProgressRowCount are the steps, so the table has
    // one row more than the count; with nine rows the count is 8.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(core::kProgressRowCount) + 1);
    for (int i = 0; i <= core::kProgressRowCount; ++i) {
        const core::ProgressRow& row = core::Progress(i);
        const Row& want = rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.step, want.step) << "row " << i;
        EXPECT_EQ(row.overall, want.overall) << "row " << i;
        EXPECT_EQ(row.text, want.text) << "row " << i;
    }
}

TEST(Tables, ProgressOutsideTheTableIsTheInitialLook) {
    // -1 and 9 sit just outside 0..8.
    for (const int row : {-1, 9, 100, INT_MIN, INT_MAX}) {
        EXPECT_EQ(&core::Progress(row), &core::Progress(0)) << "row " << row;
    }
}

}  // namespace
