// Real input to the windows of another process, as a user gives it.
#pragma once

#include <windows.h>

namespace ui {

// A real click at a point of the screen: the cursor is set there and, once it has stayed
// there, the button pressed (Wine ignores the moves of SendInput, not SetCursorPos).
bool ClickAt(POINT point);
// Sets the cursor outside `window` (a screen corner) and waits until it is there. Before a
// click: under load the display can report the cursor's move late and put it back where it
// was for a moment, and a press then lands there; outside the window it does nothing.
bool ParkCursorOutside(HWND window);
// The middle of item `index` of a list box of another process, on the screen; false when
// the item is not shown.
bool ListRowPoint(HWND list, int index, POINT& point);
// A real click on item `index` of a list box of another process, until the list shows
// that item selected (at most three clicks, for clicks the platform drops under load).
bool ClickListItem(HWND list, int index);

}  // namespace ui
