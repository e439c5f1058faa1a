// Real input to the windows of another process, as a user gives it.
#pragma once

#include <windows.h>

namespace ui {

// A real click at a point of the screen: the cursor is set there and, once it is there,
// the button pressed (Wine ignores the moves of SendInput, not SetCursorPos).
bool ClickAt(POINT point);
// The middle of item `index` of a list box of another process, on the screen; false when
// the item is not shown.
bool ListRowPoint(HWND list, int index, POINT& point);
// A real click on item `index` of a list box of another process, until the list shows
// that item selected (at most three clicks, for clicks the platform drops under load).
bool ClickListItem(HWND list, int index);

}  // namespace ui
