#include "RemoteInput.h"

namespace ui {

bool ClickListItem(HWND list, int index) {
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
    POINT point{x, (top + bottom) / 2};
    ClientToScreen(list, &point);
    SetForegroundWindow(GetAncestor(list, GA_ROOT));
    SetCursorPos(point.x, point.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, clicks, sizeof(INPUT)) == 2;
}

}  // namespace ui
