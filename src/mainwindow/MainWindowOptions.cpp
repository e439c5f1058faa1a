// The main window's side of the options window: opening it, and what it changes.
#include "mainwindow/HotKey.h"
#include "mainwindow/MainWindow.h"

namespace mainwindow {

std::wstring MainWindow::HotKeyTakenText(const core::HotKey& hotKey) {
    return L"快捷键 " + core::HotKeyText(hotKey) + L" 已被其他程序占用，可以从托盘图标打开本程序。单击这里可以更换快捷键。";
}

void MainWindow::OpenOptions() {
    if (OptionsWindow* open = Options()) {
        SetForegroundWindow(open->hwnd());
        return;
    }
    OptionsWindow::Host host;
    host.currentHotKey = [] { return CurrentHotKey(); };
    host.currentRegistered = [] { return HotKeyRegistered; };
    host.changeHotKey = [this](const core::HotKey& wanted) {
        if (!ChangeHotKey(hwnd(), wanted)) return false;
        // Kept for the next start; a file that cannot be written leaves the key for this run.
        shellOptions_.SetHotKey(wanted);
        hotKeyNoticeShown_ = false;
        return true;
    };
    host.launchCounts = [this] { return shellOptions_.Value().launchCounts; };
    host.setLaunchCounts = [this](bool on) {
        if (on != shellOptions_.Value().launchCounts) shellOptions_.SetLaunchCounts(on);
    };
    host.clearLaunchCounts = [this] {
        usageSave_.Stop();
        usage_.Clear();
    };
    host.message = [this](HWND owner, const std::wstring& text, UINT flags) {
        effects_.message(owner, text, mainmod::kProgramTitle, flags);
    };
    host.runValueName = kRunValueName;
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    if (length > 0 && length < std::size(self)) host.programPath.assign(self, length);
    options_ = std::make_unique<OptionsWindow>();
    options_->Open(hwnd(), std::move(host));
}

}  // namespace mainwindow
