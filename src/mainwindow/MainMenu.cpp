#include "mainwindow/MainMenu.h"

namespace mainwindow {
namespace {

// A new pop-up menu on the bar, which then owns it; borrowed by the caller. Where the bar
// cannot take it, it is destroyed here and the caller's items go nowhere.
HMENU Popup(HMENU bar, const wchar_t* caption) {
    platform::UniqueMenu popup(CreatePopupMenu());
    if (popup && AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.get()), caption))
        return popup.release();
    return nullptr;
}

}  // namespace

MainMenu::MainMenu() : bar_(CreateMenu()) {
    HMENU bar = bar_.get();
    HMENU program = Popup(bar, L"程序");
    AppendMenuW(program, MF_STRING, k显示主窗口菜单, L"显示主窗口");
    AppendMenuW(program, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(program, MF_STRING, k退出菜单, L"退出");

    // "启动选项" and "系统选项" are hidden for now: not in the menu at all.
    HMENU settings = Popup(bar, L"设定");
    AppendMenuW(settings, MF_STRING | MF_GRAYED, k皮肤设定菜单, L"皮肤设定");

    HMENU edit = Popup(bar, L"编辑");
    AppendMenuW(edit, MF_STRING, k列表编辑菜单, L"列表编辑");

    HMENU help = Popup(bar, L"帮助");
    AppendMenuW(help, MF_STRING | MF_GRAYED, k帮助主题菜单, L"帮助主题");
    AppendMenuW(help, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(help, MF_STRING, k关于菜单, L"关于");

    HMENU visit = Popup(bar, L"访问");
    AppendMenuW(visit, MF_STRING, kOstrel菜单, L"Ostrel");
    AppendMenuW(visit, MF_STRING, k交流论坛菜单, L"交流论坛");
}

HMENU MainMenu::AttachTo(HWND window) {
    HMENU bar = bar_.get();
    if (SetMenu(window, bar)) bar_.release();
    return bar;
}

}  // namespace mainwindow
