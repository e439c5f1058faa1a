// The idle floor: the least a window showing a clock can do. A plain window of the main
// window's size and style with one static text that a one-second timer rewrites with the
// time. Closing hides it, as closing to the tray hides the program's window, and the
// timer keeps running hidden.
#include <windows.h>

#include <cwchar>

namespace {

// The main window's client area in twips, and the clock strip's height.
constexpr int kClientWidth = 8535, kClientHeight = 6615, kStripHeight = 255;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr UINT_PTR kClockTimer = 1;
constexpr int kClockId = 100;

void ShowTime(HWND window) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t line[64];
    std::swprintf(line, 64, L"%04u年%02u月%02u日 %02u时%02u分%02u秒", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    SetDlgItemTextW(window, kClockId, line);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kClockTimer)
                ShowTime(window);
            return 0;
        case WM_CLOSE:
            ShowWindow(window, SW_HIDE);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"QeshFloorIdle";
    if (!RegisterClassW(&windowClass))
        return 1;

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const int width = MulDiv(kClientWidth, dpi, 1440), height = MulDiv(kClientHeight, dpi, 1440);
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, kStyle, FALSE, 0);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"floor", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    const int strip = MulDiv(kStripHeight, dpi, 1440);
    if (!CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, height - strip, width, strip, window,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(kClockId)), instance, nullptr))
        return 1;
    ShowTime(window);
    SetTimer(window, kClockTimer, 1000, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
