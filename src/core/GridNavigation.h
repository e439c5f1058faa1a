// Moving the keyboard focus among the launcher buttons that are shown.
#pragma once

#include <span>

namespace core {

// The buttons are numbered row by row, four to a row.
inline constexpr int kGridColumns = 4;

enum class GridKey { Left, Right, Up, Down, Home, End };

// The button that takes the focus when `key` is pressed on button `current`. `shown[i]`
// tells whether button i is shown; hidden buttons leave gaps. Left and Right step to the
// previous and next shown button in numbering order (across rows); Up and Down go to the
// nearest row above or below that has a shown button, to its shown button closest to the
// current column (the left one on a tie); Home and End go to the first and last shown
// button. At an edge the focus stays. With no shown button the result is -1; from a
// current button that is not shown (or -1), every key lands on the first shown button.
int NextGridFocus(std::span<const bool> shown, int current, GridKey key);

}  // namespace core
