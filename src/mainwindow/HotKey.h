// The global hot key Ctrl+Shift+X and the window procedure that catches it in front of
// the main window's own procedure.
#pragma once

#include <windows.h>

namespace mainwindow {

// Set when the main window loads; used by the exit routine.
extern WNDPROC OldWndProc;
extern int HotKeyId;
extern int HotKeyModifiers;
extern int HotKeyVKey;

// Shows the main window on our hot key; every message then goes on to OldWndProc.
LRESULT CALLBACK HotKeyWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Installs HotKeyWndProc in front of the window's procedure and registers the hot key.
void InstallHotKey(HWND window);
// Restores the window's procedure and releases the hot key.
void RemoveHotKey(HWND window);

}  // namespace mainwindow
