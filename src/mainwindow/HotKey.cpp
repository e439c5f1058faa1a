#include "mainwindow/HotKey.h"

#include "window/Window.h"
#include "mainwindow/MainWindow.h"
#include "platform/FailureReport.h"

namespace mainwindow {

WNDPROC OldWndProc = nullptr;
int HotKeyId = 0;
int HotKeyModifiers = 0;
int HotKeyVKey = 0;
bool HotKeyRegistered = false;

LRESULT CALLBACK HotKeyWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const auto passOn = [&]() noexcept { return CallWindowProcW(OldWndProc, hwnd, message, wParam, lParam); };
    return platform::Guarded(
        hwnd, message,
        [&] {
            if (message == WM_HOTKEY && static_cast<int>(wParam) == HotKeyId &&
                static_cast<short>(HIWORD(lParam)) == HotKeyVKey &&
                static_cast<short>(LOWORD(lParam)) == HotKeyModifiers) {
                // The window this procedure is installed on is the one to show.
                if (auto* form = dynamic_cast<MainWindow*>(controls::Window::FromHandle(hwnd)))
                    form->ShowMain();
            }
            return passOn();
        },
        // Showing failed: the message still reaches the window's own procedure.
        passOn);
}

bool InstallHotKey(HWND window) {
    OldWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HotKeyWndProc));
    HotKeyId = 1;
    HotKeyModifiers = MOD_CONTROL | MOD_SHIFT;
    HotKeyVKey = 'X';
    // If another program holds Ctrl+Shift+X, the window simply never hears it.
    HotKeyRegistered =
        RegisterHotKey(window, HotKeyId, static_cast<UINT>(HotKeyModifiers), static_cast<UINT>(HotKeyVKey)) != FALSE;
    if (!HotKeyRegistered) platform::ReportLastError(window, L"register the hot key Ctrl+Shift+X");
    return HotKeyRegistered;
}

void RemoveHotKey(HWND window) {
    if (OldWndProc) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWndProc));
    if (HotKeyRegistered) UnregisterHotKey(window, HotKeyId);
    HotKeyRegistered = false;
}

}  // namespace mainwindow
