// The main window's menu bar. Its first menu doubles as the tray icon's pop-up menu.
#pragma once

#include <windows.h>

#include "platform/Handles.h"

namespace mainwindow {

enum MenuId : WORD {
    k显示主窗口菜单 = 1001,
    k退出菜单,
    k启动设定菜单,
    k系统选项菜单,
    k皮肤设定菜单,
    k列表编辑菜单,
    k帮助主题菜单,
    k关于菜单,
    kOstrel菜单,
    k交流论坛菜单,
};

class MainMenu {
public:
    // Builds the menu bar; hidden items are left out, disabled ones greyed.
    MainMenu();
    HMENU Bar() const { return bar_.get(); }
    // "程序": 显示主窗口, separator, 退出. Borrowed from the menu bar.
    HMENU 程序菜单() const { return GetSubMenu(bar_.get(), 0); }
    // Releases the menu bar to the window it is set on (the window then destroys it).
    HMENU AttachTo(HWND window);

private:
    platform::UniqueMenu bar_;
};

}  // namespace mainwindow
