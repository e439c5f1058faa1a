// Real input to the windows of another process, as a user gives it.
#pragma once

#include <windows.h>

namespace ui {

// A real click on item `index` of a list box of another process: the cursor is set there
// and the button pressed (Wine ignores the moves of SendInput, not SetCursorPos).
bool ClickListItem(HWND list, int index);

}  // namespace ui
