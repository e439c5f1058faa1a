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
// Whether our registration of the hot key succeeded: only then is it ours to release.
extern bool HotKeyRegistered;

// Shows the main window on our hot key; every message then goes on to OldWndProc. No
// exception leaves it.
LRESULT CALLBACK HotKeyWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// Installs HotKeyWndProc in front of the window's procedure and registers the hot key.
// False when the registration failed (another program holds the combination).
bool InstallHotKey(HWND window);
// Restores the window's procedure and releases the hot key if we registered it.
void RemoveHotKey(HWND window);

}  // namespace mainwindow
