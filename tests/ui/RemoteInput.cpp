#include "RemoteInput.h"

namespace ui {

namespace {

// The cursor is where it was sent: under load Wine can lag behind SetCursorPos, and a
// press sent before the cursor arrives lands where it was.
// It must be seen there on three readings in a row: a late report of the move before
// can put it back for a moment.
bool CursorAt(POINT point) {
    int seen = 0;
    for (int waited = 0; waited < 2000; waited += 20) {
        POINT now{};
        seen = GetCursorPos(&now) && now.x == point.x && now.y == point.y ? seen + 1 : 0;
        if (seen == 3) return true;
        Sleep(20);
    }
    return false;
}

}  // namespace

bool ParkCursorOutside(HWND window) {
    RECT whole{};
    GetWindowRect(GetAncestor(window, GA_ROOT), &whole);
    POINT corner{0, 0};
    if (PtInRect(&whole, corner)) corner = {GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
    SetCursorPos(corner.x, corner.y);
    return CursorAt(corner);
}

bool ClickAt(POINT point) {
    SetCursorPos(point.x, point.y);
    if (!CursorAt(point)) return false;
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, clicks, sizeof(INPUT)) == 2;
}

bool ListRowPoint(HWND list, int index, POINT& point) {
    RECT client{};
    GetClientRect(list, &client);
    const int x = client.right / 2;
    int top = -1, bottom = -1;
    for (int y = 0; y < client.bottom; ++y) {
        const auto hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
        if (HIWORD(hit) != 0 || LOWORD(hit) != index)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return false;
    point = {x, (top + bottom) / 2};
    ClientToScreen(list, &point);
    return true;
}

bool ClickListItem(HWND list, int index) {
    POINT point{};
    if (!ListRowPoint(list, index, point))
        return false;
    SetForegroundWindow(GetAncestor(list, GA_ROOT));
    // A click the platform drops under load (the list never hears it) is given again; a
    // list that hears the click and ignores it still fails.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!ParkCursorOutside(list) || !ClickAt(point)) continue;
        for (int waited = 0; waited < 1500; waited += 50) {
            if (SendMessageW(list, LB_GETCURSEL, 0, 0) == index) return true;
            Sleep(50);
        }
    }
    return false;
}

}  // namespace ui
