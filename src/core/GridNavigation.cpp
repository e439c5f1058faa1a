/*
 * Finds the next keyboard focus among shown buttons laid out row by row in a grid of kGridColumns
 * columns. The helpers scan `shown` for the first or last shown button, or for the shown button of
 * one row nearest a column. NextGridFocus uses them by key, and returns the current button when no
 * move is possible.
 */
#include "core/GridNavigation.h"

#include <cstdlib>

namespace core {

namespace {

int Count(std::span<const bool> shown) { return static_cast<int>(shown.size()); }

int FirstShown(std::span<const bool> shown) {
    for (int i = 0; i < Count(shown); ++i)
        if (shown[i]) return i;
    return -1;
}

int LastShown(std::span<const bool> shown) {
    for (int i = Count(shown) - 1; i >= 0; --i)
        if (shown[i]) return i;
    return -1;
}

// The shown button of `row` closest to `column`, or -1 when the row has none.
int ClosestInRow(std::span<const bool> shown, int row, int column) {
    int best = -1;
    for (int c = 0; c < kGridColumns; ++c) {
        const int i = row * kGridColumns + c;
        if (i >= Count(shown) || !shown[i]) continue;
        // Only a strictly closer column replaces `best`, so a tie keeps the left one: from column
        // 1, with columns 0 and 2 shown, column 0 wins.
        if (best < 0 || std::abs(c - column) < std::abs(best % kGridColumns - column)) best = i;
    }
    return best;
}

}  // namespace

int NextGridFocus(std::span<const bool> shown, int current, GridKey key) {
    const int first = FirstShown(shown);
    if (first < 0) return -1;
    if (current < 0 || current >= Count(shown) || !shown[current]) return first;
    // Rounded up, so 10 buttons make 3 rows; ClosestInRow skips indices past the end of the last,
    // partial row.
    const int rows = (Count(shown) + kGridColumns - 1) / kGridColumns;
    const int row = current / kGridColumns, column = current % kGridColumns;
    switch (key) {
        case GridKey::Home:
            return first;
        case GridKey::End:
            return LastShown(shown);
        case GridKey::Right:
            for (int i = current + 1; i < Count(shown); ++i)
                if (shown[i]) return i;
            return current;
        case GridKey::Left:
            for (int i = current - 1; i >= 0; --i)
                if (shown[i]) return i;
            return current;
        case GridKey::Down:
            // Rows with no shown button are passed over, not treated as an edge.
            for (int r = row + 1; r < rows; ++r)
                if (const int i = ClosestInRow(shown, r, column); i >= 0) return i;
            return current;
        case GridKey::Up:
            for (int r = row - 1; r >= 0; --r)
                if (const int i = ClosestInRow(shown, r, column); i >= 0) return i;
            return current;
    }
    return current;
}

}  // namespace core
