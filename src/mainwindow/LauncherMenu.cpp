// A launcher's own menu: run it, run it as administrator, show its file, copy its path,
// edit its entry in the list editor.
#include <windows.h>
#include <windowsx.h>

#include <cstring>
#include <string>

#include "core/CommandLine.h"
#include "core/PortablePath.h"
#include "catalogue/CatalogueFiles.h"
#include "catalogue/PortablePaths.h"
#include "mainwindow/MainWindow.h"
#include "platform/CommandRunner.h"
#include "platform/FailureReport.h"
#include "platform/Handles.h"

namespace mainwindow {
namespace {

enum LauncherMenuId : UINT { kMenuRun = 1, kMenuRunAsAdministrator, kMenuOpenLocation, kMenuCopyPath, kMenuEdit };

// Global memory handed to the clipboard, freed unless the clipboard took it.
BOOL WINAPI FreeGlobal(HGLOBAL memory) { return GlobalFree(memory) == nullptr; }
using UniqueGlobal = platform::UniqueHandle<HGLOBAL, FreeGlobal, nullptr>;

// Closes the clipboard it opened.
class ClipboardScope {
  public:
    explicit ClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~ClipboardScope() {
        if (open_) CloseClipboard();
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    bool open() const { return open_; }

  private:
    bool open_;
};

bool PutTextOnClipboard(HWND owner, const std::wstring& text) {
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    void* const locked = GlobalLock(memory.get());
    if (!locked) return false;
    std::memcpy(locked, text.c_str(), bytes);
    GlobalUnlock(memory.get());
    const ClipboardScope clipboard(owner);
    if (!clipboard.open() || !EmptyClipboard()) return false;
    if (!SetClipboardData(CF_UNICODETEXT, memory.get())) return false;
    // The clipboard owns the memory now.
    memory.release();
    return true;
}

}  // namespace

std::wstring MainWindow::OpenedItem(int index) const {
    const core::LaunchEntry entry =
        catalogue::ResolvedEntry(values_.programFolder, entries_[static_cast<std::size_t>(index)]);
    return catalogue::ResolvedPath(core::OpenedItem(entry.path, entry.arguments), values_.programFolder);
}

int MainWindow::LauncherAt(POINT screen) const {
    for (int i = 0; i < core::kButtonCount; ++i) {
        const auto& button = shellA_[static_cast<std::size_t>(i)];
        RECT r{};
        if (button.hwnd() && button.IsVisible() && GetWindowRect(button.hwnd(), &r) && PtInRect(&r, screen)) return i;
    }
    return -1;
}

POINT MainWindow::KeyboardMenuPoint(int index) const {
    RECT r{};
    GetWindowRect(shellA_[static_cast<std::size_t>(index)].hwnd(), &r);
    return {r.left, r.bottom};
}

bool MainWindow::OnContextMenu(HWND from, LPARAM at) {
    // From the keyboard (-1, -1) the point is the launcher's; from the mouse it is where
    // the click was. A launcher that cannot start is disabled and takes no mouse input,
    // so its click reaches the button area, which passes it on with the point.
    const bool keyboard = at == -1;
    int index = LauncherOf(from);
    const POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (index < 0 && !keyboard && from == rmb_.hwnd()) index = LauncherAt(point);
    if (index < 0 || !shellA_[static_cast<std::size_t>(index)].IsVisible()) return false;
    OpenLauncherMenu(index, keyboard ? KeyboardMenuPoint(index) : point);
    return true;
}

void MainWindow::OpenLauncherMenu(int index, POINT at) {
    if (index < 0 || index >= core::kButtonCount) return;
    const bool canStart = shellA_[static_cast<std::size_t>(index)].IsEnabled();
    const bool address = core::IsAddress(OpenedItem(index));
    const platform::UniqueMenu menu(CreatePopupMenu());
    if (!menu) return;
    const UINT startable = canStart ? MF_ENABLED : MF_GRAYED;
    AppendMenuW(menu.get(), MF_STRING | startable, kMenuRun, L"运行");
    AppendMenuW(menu.get(), MF_STRING | startable, kMenuRunAsAdministrator, L"以管理员身份运行");
    AppendMenuW(menu.get(), MF_STRING | (canStart && !address ? MF_ENABLED : MF_GRAYED), kMenuOpenLocation,
                L"打开文件所在的位置");
    AppendMenuW(menu.get(), MF_STRING, kMenuCopyPath, L"复制路径");
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.get(), MF_STRING, kMenuEdit, L"编辑此项目...");
    // A pop-up menu closes properly only when its owner is the foreground window.
    SetForegroundWindow(hwnd());
    switch (effects_.popupMenu(hwnd(), menu.get(), at, 0)) {
        case kMenuRun: OnShellAClick(index); break;
        case kMenuRunAsAdministrator: RunAsAdministrator(index); break;
        case kMenuOpenLocation: OpenFileLocation(index); break;
        case kMenuCopyPath: CopyLauncherPath(index); break;
        case kMenuEdit: EditLauncher(index); break;
        default: break;
    }
}

void MainWindow::RunAsAdministrator(int index) {
    if (index < 0 || index >= core::kButtonCount || !shellA_[static_cast<std::size_t>(index)].IsEnabled()) return;
    const core::LaunchEntry entry =
        catalogue::ResolvedEntry(values_.programFolder, entries_[static_cast<std::size_t>(index)]);
    // The user's "no" at the consent prompt is an answer, not a failure.
    if (effects_.runElevated(entry.path, entry.arguments, runWindowStyle_)) {
        RecordLaunch(entry);
    } else if (GetLastError() != ERROR_CANCELLED) {
        platform::ReportLastError(hwnd(), L"start as administrator", entry.path);
        ShowMessage(kLaunchFailed, MB_OK | MB_ICONERROR);
    }
}

void MainWindow::OpenFileLocation(int index) {
    if (index < 0 || index >= core::kButtonCount || !shellA_[static_cast<std::size_t>(index)].IsEnabled()) return;
    const std::wstring path = OpenedItem(index);
    if (core::IsAddress(path)) return;
    // No file name holds a double quote: a path with one names nothing to show.
    if (path.find(L'"') != std::wstring::npos) return;
    const std::wstring explorer = platform::WindowsProgram(L"explorer.exe");
    if (!effects_.runCommand(L"explorer.exe /select," + core::QuoteArgument(path), 1, explorer)) {
        platform::ReportLastError(hwnd(), L"show the file in explorer", path);
        ShowMessage(kLaunchFailed, MB_OK | MB_ICONERROR);
    }
}

void MainWindow::CopyLauncherPath(int index) {
    if (index < 0 || index >= core::kButtonCount) return;
    PutTextOnClipboard(hwnd(), OpenedItem(index));
}

void MainWindow::EditLauncher(int index) {
    if (index < 0 || index >= core::kButtonCount) return;
    const EntryOrigin& origin = origins_[static_cast<std::size_t>(index)];
    const std::wstring editor = catalogue::ListEditorPath(values_.programFolder);
    const std::wstring line = L"listedit.exe /category " + std::to_wstring(origin.category) + L" /entry " +
                              std::to_wstring(origin.place + 1);
    if (!effects_.runCommand(line, 1, editor)) {
        platform::ReportLastError(hwnd(), L"start the list editor", editor);
        ShowMessage(kNoListEditor, MB_OK);
    }
}

}  // namespace mainwindow
