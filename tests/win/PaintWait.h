// Waiting on a paint: a window's thread paints only once the input and the posted
// messages queued before have been handled, so a paint that has happened says that all
// of it has been done. Works for windows of other threads and other processes.
#pragma once

#include <windows.h>

namespace testing_support {

// Invalidates the window with all its children and waits until its thread has painted
// them all; false when the time-out (a hang guard) ran out first.
inline bool WaitForPaint(HWND window, DWORD timeoutMs = 10000) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        bool painted = !GetUpdateRect(window, nullptr, FALSE);
        if (painted) {
            EnumChildWindows(
                window,
                [](HWND child, LPARAM out) -> BOOL {
                    if (!GetUpdateRect(child, nullptr, FALSE)) return TRUE;
                    *reinterpret_cast<bool*>(out) = false;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&painted));
        }
        if (painted) return true;
        if (!IsWindow(window) || GetTickCount64() >= deadline) return false;
        Sleep(10);
    }
}

}  // namespace testing_support
