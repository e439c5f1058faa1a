/*
 * Tests NextGridFocus, which takes a span of shown flags, the focused index and a key, and returns
 * the index that gets the focus next, or -1. Grid turns a six-row text picture of four columns
 * into the 24 flags, and Name only labels failures. Left and Right step through the shown buttons
 * in index order, skipping hidden ones and across rows, and stop at either end. Up and Down move
 * to the nearest row that has a shown button, skipping empty rows. A shorter span is still read as
 * rows of four.
 */
#include "core/GridNavigation.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using core::GridKey;
using core::NextGridFocus;

// A grid of 24 buttons from a picture of its six rows: 'x' shown, '.' hidden.
std::array<bool, 24> Grid(const char* rows) {
    std::array<bool, 24> shown{};
    // Any character but 'x' is hidden, and a picture shorter than 24 characters leaves the rest
    // hidden, because shown{} starts all false.
    for (int i = 0; i < 24 && rows[i]; ++i) shown[i] = rows[i] == 'x';
    return shown;
}

const char* Name(GridKey k) {
    switch (k) {
        case GridKey::Left: return "Left";
        case GridKey::Right: return "Right";
        case GridKey::Up: return "Up";
        case GridKey::Down: return "Down";
        case GridKey::Home: return "Home";
        case GridKey::End: return "End";
    }
    // Reached only for a value that is none of the six listed keys.
    return "?";
}

struct Move {
    const char* grid;  // 24 characters, row by row
    int from;
    GridKey key;
    int to;
};

TEST(GridNavigation, WhereTheFocusLands) {
    const char* full = "xxxx" "xxxx" "xxxx" "xxxx" "xxxx" "xxxx";
    // Only indices 0 to 4 are shown, so row 1 holds just index 4: Down from 3 or from 2 lands
    // there, and Right from 4 stays put.
    const char* five = "xxxx" "x..." "...." "...." "...." "....";
    // Gaps: row 1 has only its last button, row 2 is empty, row 3 only its first two.
    const char* gaps = "x.xx" "...x" "...." "xx.." "...." "..x.";
    // Worked case: in gaps, Down from 12 (column 0) passes the empty row 4 and lands on 22, the
    // only button in row 5. At an edge with nothing further, Up or Down keeps the focus where it
    // is.
    const Move cases[] = {
        {full, 0, GridKey::Right, 1},   {full, 3, GridKey::Right, 4},   {full, 23, GridKey::Right, 23},
        {full, 0, GridKey::Left, 0},    {full, 4, GridKey::Left, 3},    {full, 5, GridKey::Down, 9},
        {full, 21, GridKey::Down, 21},  {full, 2, GridKey::Up, 2},      {full, 9, GridKey::Up, 5},
        {full, 10, GridKey::Home, 0},   {full, 10, GridKey::End, 23},
        {five, 4, GridKey::Right, 4},   {five, 3, GridKey::Down, 4},    {five, 4, GridKey::Up, 0},
        {five, 1, GridKey::End, 4},     {five, 4, GridKey::Home, 0},    {five, 2, GridKey::Down, 4},
        {gaps, 0, GridKey::Right, 2},   {gaps, 2, GridKey::Left, 0},    {gaps, 3, GridKey::Right, 7},
        {gaps, 7, GridKey::Left, 3},    {gaps, 0, GridKey::Down, 7},    {gaps, 7, GridKey::Down, 13},
        {gaps, 3, GridKey::Down, 7},    {gaps, 13, GridKey::Down, 22},  {gaps, 12, GridKey::Down, 22},
        {gaps, 22, GridKey::Up, 13},    {gaps, 13, GridKey::Up, 7},     {gaps, 12, GridKey::Up, 7},
        {gaps, 7, GridKey::Up, 3},      {gaps, 22, GridKey::Down, 22},  {gaps, 0, GridKey::Up, 0},
        {gaps, 13, GridKey::Home, 0},   {gaps, 0, GridKey::End, 22},
        {"x.x." "...." "...." "...." "...." "....", 0, GridKey::Right, 2},
        {"...." "x.x." "...." "...." "...." "....", 0, GridKey::Home, 4},
    };
    for (const Move& c : cases) {
        EXPECT_EQ(NextGridFocus(Grid(c.grid), c.from, c.key), c.to) << c.grid << " from " << c.from << " " << Name(c.key);
    }
}

TEST(GridNavigation, UpAndDownTakeTheClosestColumn) {
    // The closest column wins over the left one...
    const auto shown = Grid("..x." "x..x" "...." "...." "...." "....");
    // From column 2, row 1 offers columns 0 and 3; column 3 is one step away and column 0 two, so
    // the focus goes to 7.
    EXPECT_EQ(NextGridFocus(shown, 2, GridKey::Down), 7);
    // ...and of two equally close, the left one.
    const auto split = Grid(".x.." "x.x." "...." "...." "...." "....");
    // From column 1, columns 0 and 2 are both one step away, so the left one, index 4, wins.
    EXPECT_EQ(NextGridFocus(split, 1, GridKey::Down), 4);
    EXPECT_EQ(NextGridFocus(split, 6, GridKey::Up), 1);
}

TEST(GridNavigation, EmptyGridHasNoFocus) {
    const auto none = Grid("...." "...." "...." "...." "...." "....");
    for (const GridKey k : {GridKey::Left, GridKey::Right, GridKey::Up, GridKey::Down, GridKey::Home, GridKey::End}) {
        // With nothing shown, every key gives -1, whether the focus is -1 or an index inside the
        // grid.
        EXPECT_EQ(NextGridFocus(none, -1, k), -1) << Name(k);
        EXPECT_EQ(NextGridFocus(none, 5, k), -1) << Name(k);
    }
}

TEST(GridNavigation, AFocusThatIsNotShownStartsAtTheFirstShown) {
    const auto shown = Grid("..xx" "x..." "...." "...." "...." "....");
    // The focus values are negative, hidden inside the grid (0, 1, 5, 23) or past its end (24,
    // 1000). Every key, Home and End included, lands on the first shown index, 2, and does not
    // move from there.
    for (const int from : {-1, 0, 1, 5, 23, 24, 1000}) {
        for (const GridKey k : {GridKey::Left, GridKey::Right, GridKey::Up, GridKey::Down, GridKey::Home, GridKey::End}) {
            EXPECT_EQ(NextGridFocus(shown, from, k), 2) << from << " " << Name(k);
        }
    }
}

// Find results fill the first places of the grid: fewer than 24, no gaps.
TEST(GridNavigation, ShorterListsOfResults) {
    const std::array<bool, 6> six{true, true, true, true, true, true};
    // Six flags form a row of four and a row of two. Down from column 1 or 3 picks the closest
    // column left in row 1, which is index 5 both times.
    EXPECT_EQ(NextGridFocus(six, 1, GridKey::Down), 5);
    EXPECT_EQ(NextGridFocus(six, 3, GridKey::Down), 5);
    EXPECT_EQ(NextGridFocus(six, 5, GridKey::Right), 5);
    EXPECT_EQ(NextGridFocus(six, 5, GridKey::Up), 1);
    EXPECT_EQ(NextGridFocus(six, 2, GridKey::End), 5);
    // An empty span has nothing to focus, so End gives -1.
    EXPECT_EQ(NextGridFocus(std::span<const bool>(), 0, GridKey::End), -1);
}

}  // namespace
