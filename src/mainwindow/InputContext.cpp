// The first keystroke with an input method on: the grid and the sidebar have no input
// context, so a letter typed there arrives as a letter (and opens the find box with it)
// instead of going into the method's composition. The find box keeps its own context:
// there the input method works as usual.
#include <imm.h>

#include "mainwindow/MainWindow.h"

namespace mainwindow {

std::vector<HWND> MainWindow::WindowsWithoutInputContext() const {
    std::vector<HWND> windows{rmb_.hwnd(), bl_.hwnd(), bl_.ListWindow()};
    for (const auto& button : shellA_) windows.push_back(button.hwnd());
    return windows;
}

void MainWindow::DetachInputContexts() {
    for (const HWND window : WindowsWithoutInputContext())
        if (window) ImmAssociateContext(window, nullptr);
}

}  // namespace mainwindow
