/*
 * Subclasses the main window with HotKeyWndProc and keeps the combination in globals that the
 * procedure checks on each WM_HOTKEY. InstallHotKey must come first: it saves the old procedure
 * and sets the id of 1 that Register, ChangeHotKey and RemoveHotKey use. Register stores the
 * combination even when the registration fails, so CurrentHotKey reports what was asked for.
 */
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
            // WM_HOTKEY carries the modifiers in lParam's low word and the virtual key in its high
            // word; both must match, along with the id.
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

namespace {

bool Register(HWND window, const core::HotKey& hotKey) {
    HotKeyModifiers = static_cast<int>(hotKey.modifiers);
    HotKeyVKey = static_cast<int>(hotKey.key);
    HotKeyRegistered = !hotKey.IsNone() && RegisterHotKey(window, HotKeyId, hotKey.modifiers, hotKey.key) != FALSE;
    // Success means registered, or no combination asked for: a none hot key leaves
    // HotKeyRegistered false and is still no failure.
    return HotKeyRegistered || hotKey.IsNone();
}

}  // namespace

bool InstallHotKey(HWND window, const core::HotKey& hotKey) {
    OldWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HotKeyWndProc));
    HotKeyId = 1;
    // If another program holds the combination, the window simply never hears it.
    if (Register(window, hotKey)) return true;
    platform::ReportLastError(window, L"register the hot key", core::HotKeyText(hotKey));
    return false;
}

core::HotKey CurrentHotKey() {
    return {static_cast<std::uint32_t>(HotKeyModifiers), static_cast<std::uint32_t>(HotKeyVKey)};
}

bool ChangeHotKey(HWND window, const core::HotKey& wanted) {
    const core::HotKey old = CurrentHotKey();
    if (HotKeyRegistered) UnregisterHotKey(window, HotKeyId);
    HotKeyRegistered = false;
    if (Register(window, wanted)) return true;
    // The error is kept because the report and the re-registration of the old combination can
    // overwrite it; it is restored for the caller.
    const DWORD error = GetLastError();
    platform::ReportLastError(window, L"register the hot key", core::HotKeyText(wanted));
    Register(window, old);
    SetLastError(error);
    return false;
}

void RemoveHotKey(HWND window) {
    // If InstallHotKey never ran, OldWndProc is null and the window's procedure is left as it is.
    if (OldWndProc) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWndProc));
    if (HotKeyRegistered) UnregisterHotKey(window, HotKeyId);
    HotKeyRegistered = false;
}

}  // namespace mainwindow
