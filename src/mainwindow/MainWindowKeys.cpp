// The main window's keyboard: moving in the grid, switching categories, typing to find.
#include <cwctype>

#include "core/LaunchCounts.h"
#include "core/StartArgument.h"
#include "mainwindow/MainWindow.h"
#include "platform/LauncherPath.h"

namespace mainwindow {
namespace {

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Text that opens the find box: letters and digits of any script, and what an input
// method commits (Chinese characters); not blanks, punctuation or control characters.
bool StartsFind(wchar_t c) {
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) return std::iswalnum(c) != 0;
    return !std::iswspace(c) && !std::iswpunct(c);
}

}  // namespace

bool MainWindow::PreTranslateKey(const MSG& msg) {
    // Only keys and characters matter here. Asked first: every message of the thread
    // passes by (a clock tick, a paint), and each reading of the key state below is a
    // trip to the window server.
    const bool keyboard = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) || msg.message == WM_IME_CHAR;
    if (!keyboard || !hwnd() || GetAncestor(msg.hwnd, GA_ROOT) != hwnd()) return false;
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT), alt = KeyDown(VK_MENU);

    if (msg.message == WM_CHAR || msg.message == WM_IME_CHAR) {
        const auto c = static_cast<wchar_t>(msg.wParam);
        if (ctrl || alt) return false;
        if (Finding() && msg.hwnd != find_.hwnd() && InGridOrSidebar(msg.hwnd)) {
            // An input method commits a whole word at once: its characters were queued
            // for the window that had the focus before the first of them opened the box.
            SendMessageW(find_.hwnd(), WM_CHAR, c, msg.lParam);
            return true;
        }
        if (InGridOrSidebar(GetFocus()) && StartsFind(c)) {
            OpenFind(std::wstring(1, c));
            return true;
        }
        return false;
    }
    // The focused launcher's own menu: the context-menu key, or Shift+F10 (a system key).
    const bool menuKey = (msg.message == WM_KEYDOWN && msg.wParam == VK_APPS && !ctrl && !alt) ||
                         ((msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYDOWN) && msg.wParam == VK_F10 &&
                          shift && !ctrl && !alt);
    if (menuKey && FocusedLauncher() >= 0) {
        const int index = FocusedLauncher();
        OpenLauncherMenu(index, KeyboardMenuPoint(index));
        return true;
    }
    // Their releases too: the default handling would raise a second menu (or the menu bar).
    const bool menuKeyUp = (msg.message == WM_KEYUP && msg.wParam == VK_APPS) ||
                           ((msg.message == WM_SYSKEYUP || msg.message == WM_KEYUP) && msg.wParam == VK_F10 && shift);
    if (menuKeyUp && FocusedLauncher() >= 0) return true;
    if (msg.message != WM_KEYDOWN) return false;
    const auto key = static_cast<int>(msg.wParam);

    if (ctrl && shift && !alt && key == VK_RETURN && FocusedLauncher() >= 0) {
        // Held keys repeat nothing: one consent prompt per press.
        if (!(msg.lParam & (1 << 30))) RunAsAdministrator(FocusedLauncher());
        return true;
    }

    if (ctrl && !alt) {
        if (key == VK_TAB) {
            SwitchCategory(shift ? -1 : 1);
            return true;
        }
        if (!shift && (key == VK_NEXT || key == VK_PRIOR)) {
            SwitchCategory(key == VK_NEXT ? 1 : -1);
            return true;
        }
        if (!shift && key >= '1' && key <= '9') {
            SwitchToCategory(key - '0');
            return true;
        }
        if (!shift && key == 'F') {
            OpenMostUsed();
            return true;
        }
        return false;
    }
    if (alt) return false;

    if (msg.hwnd == find_.hwnd() && Finding()) {
        switch (key) {
            case VK_UP:
            case VK_DOWN:
                Choose(chosen_ + (key == VK_DOWN ? 1 : -1));
                return true;
            case VK_RETURN:
                if (chosen_ >= 0) OnShellAClick(chosen_);
                return true;
            case VK_ESCAPE:
                CloseFind();
                return true;
            default:
                return false;
        }
    }
    if (key == VK_ESCAPE) {
        // Esc is a close request when closing only hides the window; otherwise nothing.
        if (Finding())
            CloseFind();
        else if (values_.TrayEnabled)
            OnCloseRequest();
        return true;
    }
    if (FocusedLauncher() >= 0 && !shift) {
        switch (key) {
            case VK_LEFT: MoveGridFocus(core::GridKey::Left); return true;
            case VK_RIGHT: MoveGridFocus(core::GridKey::Right); return true;
            case VK_UP: MoveGridFocus(core::GridKey::Up); return true;
            case VK_DOWN: MoveGridFocus(core::GridKey::Down); return true;
            case VK_HOME: MoveGridFocus(core::GridKey::Home); return true;
            case VK_END: MoveGridFocus(core::GridKey::End); return true;
            default: break;
        }
    }
    return false;
}

int MainWindow::LauncherOf(HWND window) const {
    for (int i = 0; i < core::kButtonCount; ++i)
        if (shellA_[static_cast<std::size_t>(i)].hwnd() == window && window) return i;
    return -1;
}

int MainWindow::FocusedLauncher() const { return LauncherOf(GetFocus()); }

bool MainWindow::InGridOrSidebar(HWND window) const {
    return window && (LauncherOf(window) >= 0 || window == bl_.ListWindow() || window == bl_.hwnd() ||
                      window == rmb_.hwnd());
}

void MainWindow::FocusLauncher(int index) {
    // Keyboard focus is drawn: the window shows focus cues from now on.
    SendMessageW(hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetFocus(shellA_[static_cast<std::size_t>(index)].hwnd());
}

// The launchers that can take the focus: shown and enabled (a disabled window takes
// no focus, and the keys pass it by as they pass any disabled control).
std::array<bool, core::kButtonCount> MainWindow::Focusable() const {
    std::array<bool, core::kButtonCount> focusable{};
    for (std::size_t i = 0; i < focusable.size(); ++i)
        focusable[i] = shellA_[i].IsVisible() && shellA_[i].IsEnabled();
    return focusable;
}

void MainWindow::FocusFirst() {
    const auto shown = Focusable();
    const int first = core::NextGridFocus(shown, -1, core::GridKey::Home);
    if (first >= 0)
        FocusLauncher(first);
    else if (bl_.ListWindow())
        SetFocus(bl_.ListWindow());
}

void MainWindow::MoveGridFocus(core::GridKey key) {
    const auto shown = Focusable();
    const int next = core::NextGridFocus(shown, FocusedLauncher(), key);
    if (next >= 0) FocusLauncher(next);
}

std::vector<const controls::SidebarTool*> MainWindow::CategoryTools() const {
    std::vector<const controls::SidebarTool*> tools;
    const HWND list = bl_.ListWindow();
    const int rows = list ? static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)) : 0;
    for (int row = 0; row < rows; ++row) {
        const controls::SidebarTool* tool = bl_.ToolAtRow(row);
        if (tool && tool->Id() > core::kCategoryIdBase) tools.push_back(tool);
    }
    return tools;
}

void MainWindow::SwitchCategory(int step) {
    const auto tools = CategoryTools();
    if (tools.empty()) return;
    const int count = static_cast<int>(tools.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (tools[static_cast<std::size_t>(i)]->Id() == shownCategoryId_) at = i;
    const int next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
    const bool focusInGrid = FocusedLauncher() >= 0 || Finding();
    if (Finding()) CloseFind();
    const controls::SidebarTool& tool = *tools[static_cast<std::size_t>(next)];
    bl_.Select(&tool);
    OnSidebarClick(tool);
    if (focusInGrid) FocusFirst();
}

void MainWindow::SwitchToCategory(int number) {
    const auto tools = CategoryTools();
    if (number < 1 || static_cast<std::size_t>(number) > tools.size()) return;
    const bool focusInGrid = FocusedLauncher() >= 0 || Finding();
    if (Finding()) CloseFind();
    const controls::SidebarTool& tool = *tools[static_cast<std::size_t>(number - 1)];
    bl_.Select(&tool);
    OnSidebarClick(tool);
    if (focusInGrid) FocusFirst();
}

void MainWindow::OpenFind(const std::wstring& typed) {
    EnsureFindIndex();
    mostUsedShown_ = false;
    find_.Show(true);
    SetFocus(find_.hwnd());
    // Setting the text raises EN_CHANGE, which fills the grid with the results.
    find_.SetText(typed);
    SendMessageW(find_.hwnd(), EM_SETSEL, typed.size(), static_cast<LPARAM>(typed.size()));
}

void MainWindow::CloseFind() {
    if (!Finding()) return;
    // Hidden first, so the text cleared below is no search.
    find_.Show(false);
    mostUsedShown_ = false;
    find_.SetText(L"");
    Choose(-1);
    chosen_ = -1;
    foundCount_ = 0;
    find_.SetResultCount(0);
    loadlist(shownCategoryId_);
    FocusFirst();
}

void MainWindow::RefreshFind() {
    if (!Finding()) return;
    const std::wstring text = find_.Text();
    if (text.empty() && !mostUsedShown_) {
        CloseFind();
        return;
    }
    EnsureFindIndex();
    // Typed text: the matches, equal ones the most used first. Empty after Ctrl+F: the
    // most used of all.
    std::vector<std::size_t> hits;
    if (text.empty()) {
        hits = core::MostUsed(FindScores(), core::kMaxFindResults);
    } else {
        for (const core::FindHit& hit : findIndex_->Find(text, FindScores())) hits.push_back(hit.entry);
    }
    BeginFill();
    platform::DriveKinds drives;
    for (int i = 0; i < core::kButtonCount; ++i) {
        auto& button = shellA_[static_cast<std::size_t>(i)];
        if (static_cast<std::size_t>(i) >= hits.size()) {
            button.Show(false);
            continue;
        }
        const core::CatalogueEntry& found = findIndex_->Entries()[hits[static_cast<std::size_t>(i)]];
        // The category in the tooltip: results come from every category.
        std::wstring tooltip = L"[" + found.categoryCaption + L"]";
        if (!found.entry.tooltip.empty()) tooltip += L" " + found.entry.tooltip;
        FillButton(i, found.entry, tooltip, drives);
        origins_[static_cast<std::size_t>(i)] = {found.category, found.button};
    }
    foundCount_ = static_cast<int>(hits.size());
    chosen_ = -1;
    Choose(foundCount_ > 0 ? 0 : -1);
    find_.SetResultCount(foundCount_);
}

void MainWindow::Choose(int result) {
    if (foundCount_ == 0) result = -1;
    else if (result < 0) result = 0;
    else if (result >= foundCount_) result = foundCount_ - 1;
    // The chosen result is drawn pressed; the focus stays in the find box.
    for (int i = 0; i < core::kButtonCount; ++i)
        SendMessageW(shellA_[static_cast<std::size_t>(i)].hwnd(), BM_SETSTATE, i == result, 0);
    chosen_ = result;
}

}  // namespace mainwindow
