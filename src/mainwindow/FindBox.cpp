/*
 * Makes the find box an edit control with the program's font and its name as cue banner, runs
 * onChange on each reflected EN_CHANGE, and raises a description-change event when the result
 * count changes, so screen readers hear CountText's new text.
 */
#include "mainwindow/FindBox.h"

#include <commctrl.h>
#include <oleacc.h>

#include "skin/SkinEngine.h"

namespace mainwindow {

bool FindBox::Create(HWND parent, int id, const RECT& r) {
    if (!Window::Create({Standard(L"EDIT"), 0, WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, L"", r, parent, id}))
        return false;
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(controls::SongTiFont(Dpi())), FALSE);
    SendMessageW(hwnd(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(kName));
    return true;
}

std::wstring FindBox::CountText(int count) {
    return count > 0 ? L"找到 " + std::to_wstring(count) + L" 项" : L"没有找到";
}

void FindBox::SetResultCount(int count) {
    // An unchanged count raises no event, so filtering again with the same result stays silent.
    if (count == resultCount_) return;
    resultCount_ = count;
    if (hwnd()) controls::NotifyAccessibleChange(hwnd(), EVENT_OBJECT_DESCRIPTIONCHANGE);
}

bool FindBox::OnReflectedCommand(WORD code) {
    if (code != EN_CHANGE) return false;
    if (onChange) {
        // A copy is called, so a handler that replaces onChange does not destroy the function
        // while it runs.
        const auto handler = onChange;
        handler();
    }
    return true;
}

LRESULT FindBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE: {
            // Enter and Esc belong to the box (start the chosen result, close), not to the
            // dialog navigation of the window.
            LRESULT code = Window::HandleMessage(message, wParam, lParam);
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace mainwindow
