// The global hot key (Ctrl+Shift+X unless the user chose another, or none) and the
// window procedure that catches it in front of the main window's own procedure.
#pragma once

#include <windows.h>

#include "core/HotKeyText.h"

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

// Installs HotKeyWndProc in front of the window's procedure and registers the hot key
// (none: nothing is registered, and that is no failure). False when the registration
// failed (another program holds the combination).
bool InstallHotKey(HWND window, const core::HotKey& hotKey = core::kDefaultHotKey);
// The combination the window listens for (registered or not).
core::HotKey CurrentHotKey();
// Releases the hot key and registers `wanted` in its place, without a restart. When
// `wanted` cannot be registered, the old one is registered again and the result is false
// with the system's reason in GetLastError.
bool ChangeHotKey(HWND window, const core::HotKey& wanted);
// Restores the window's procedure and releases the hot key if we registered it.
void RemoveHotKey(HWND window);

}  // namespace mainwindow
