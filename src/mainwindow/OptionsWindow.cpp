/*
 * Builds the options window's controls and keeps a status line and up to three free alternatives
 * in step with the hot-key control, then applies every choice on OK. Everything it reads or
 * changes outside itself goes through the Host callbacks given to Open. Open stores them in host_
 * first, and OnCreate and every later handler read them from there. CheckCombination runs after
 * every change of the control, whether typed, picked or set at creation, and fills alternatives_
 * and alternativeCount_, which OnCommand reads when an alternative is clicked. Apply changes the
 * hot key, then the Run value, then the launch-count setting, and stops at the first failure.
 */
#include "mainwindow/OptionsWindow.h"

#include <commctrl.h>

#include "platform/FailureReport.h"
#include "platform/RunAtLogon.h"
#include "platform/System.h"
#include "skin/SkinEngine.h"
#include "window/DrawKit.h"
#include "platform/SystemLibrary.h"

namespace mainwindow {
namespace {

// A registration of this window's own, tried and released at once to learn whether a
// combination is free.
constexpr int kProbeId = 0x7F01;

constexpr wchar_t kFreeText[] = L"这个快捷键可以使用。";
constexpr wchar_t kInUseText[] = L"这是当前使用的快捷键。";
constexpr wchar_t kNoneText[] = L"没有快捷键：只能从托盘图标打开本程序。";
constexpr wchar_t kTakenText[] = L"这个快捷键已被其他程序占用。可以使用：";
constexpr wchar_t kUnfitText[] = L"这个组合不能作为快捷键，请加上 Ctrl 或 Alt。";

// Whether the system gives this window the combination now.
bool IsFree(HWND window, const core::HotKey& hotKey) {
    // This also fails for the combination the main window already holds, which is why
    // CheckCombination tests the current key before probing. A success is released at once, so the
    // probe never keeps the key.
    if (!RegisterHotKey(window, kProbeId, hotKey.modifiers, hotKey.key)) return false;
    UnregisterHotKey(window, kProbeId);
    return true;
}

std::wstring WindowText(HWND window) {
    // One more than the length, for the terminating null GetWindowTextW writes. The string is then
    // cut to the count it returns, so a failed read gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// What ParseHotKey accepts is what the shell takes as a hot key.
bool Fits(const core::HotKey& hotKey) {
    // The text must parse back to the same combination; none always fits.
    return hotKey.IsNone() || core::ParseHotKey(core::HotKeyText(hotKey)) == hotKey;
}

}  // namespace

bool OptionsWindow::Open(HWND owner, Host host) {
    host_ = std::move(host);
    // comctl32 is no KnownDLL: loaded from the system folder, never imported, so a copy
    // planted beside the program is not the one that registers the hot-key control.
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_HOTKEY_CLASS};
    // When the function cannot be found, Open goes on without registering the class.
    if (const auto init = platform::SystemFunction<InitFn>(L"comctl32.dll", "InitCommonControlsEx")) init(&classes);
    const int dpi = controls::DpiOf(owner);
    // These are unscaled sizes scaled to the owner's DPI; AddChild scales each control by the
    // window's own DPI.
    const int width = controls::ScaleForDpi(380, dpi), height = controls::ScaleForDpi(250, dpi);
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    // The window sits 40 pixels right of and below the owner's corner, unscaled; a failed
    // GetWindowRect leaves a zero rect, which puts it at 40,40.
    const int x = ownerRect.left + 40, y = ownerRect.top + 40;
    ClassSpec spec{kClassName};
    spec.background = GetSysColorBrush(COLOR_BTNFACE);
    if (!Create({spec, WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME, WS_POPUP | WS_CAPTION | WS_SYSMENU, kTitle,
                 {x, y, x + width, y + height}, owner}))
        return false;
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    SetFocus(Control(kHotKeyId));
    return true;
}

HWND OptionsWindow::AddChild(const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y,
                             int width, int height) {
    const int dpi = Dpi();
    const auto s = [dpi](int v) { return controls::ScaleForDpi(v, dpi); };
    // The id passed as the menu handle is the control id that Control later finds through
    // GetDlgItem.
    HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, s(x), s(y), s(width), s(height),
                                 hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
    // The font is set only on a child that was made; OnCreate ignores the returned handle.
    if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(controls::SongTiFont(dpi)), FALSE);
    return child;
}

bool OptionsWindow::OnCreate() {
    AddChild(L"STATIC", L"显示主窗口的快捷键：", SS_LEFT, kHotKeyLabelId, 12, 14, 160, 18);
    AddChild(HOTKEY_CLASSW, L"", WS_TABSTOP | WS_BORDER, kHotKeyId, 172, 10, 190, 22);
    AddChild(L"STATIC", L"", SS_LEFT, kStatusId, 12, 40, 350, 18);
    for (int i = 0; i < 3; ++i)
        AddChild(L"BUTTON", L"", WS_TABSTOP | BS_PUSHBUTTON, kAlternative0Id + i, 12 + i * 118, 62, 110, 24);
    AddChild(L"BUTTON", kStartWithWindows, WS_TABSTOP | BS_AUTOCHECKBOX, kStartWithWindowsId, 12, 102, 300, 22);
    AddChild(L"BUTTON", kRememberLaunches, WS_TABSTOP | BS_AUTOCHECKBOX, kRememberId, 12, 132, 200, 22);
    AddChild(L"BUTTON", kClearRecord, WS_TABSTOP | BS_PUSHBUTTON, kClearId, 262, 130, 100, 24);
    AddChild(L"BUTTON", L"确定", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 176, 180, 90, 26);
    AddChild(L"BUTTON", L"取消", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 272, 180, 90, 26);

    // A hot key needs a modifier: a bare key typed into the control becomes Ctrl+Alt+key.
    SendMessageW(Control(kHotKeyId), HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL | HOTKEYF_ALT);
    // Choose runs CheckCombination, which fills the status line and hides the unused alternative
    // buttons; without a callback the default key is shown.
    Choose(host_.currentHotKey ? host_.currentHotKey() : core::kDefaultHotKey);
    // From the registry each time: a value removed elsewhere shows unchecked.
    const bool starts = platform::StartsAtLogon(host_.runValueName, host_.programPath);
    SendMessageW(Control(kStartWithWindowsId), BM_SETCHECK, starts ? BST_CHECKED : BST_UNCHECKED, 0);
    // The box is checked when the host gives no callback.
    const bool remember = host_.launchCounts ? host_.launchCounts() : true;
    SendMessageW(Control(kRememberId), BM_SETCHECK, remember ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
}

core::HotKey OptionsWindow::Chosen() const {
    return core::FromHotKeyControl(static_cast<std::uint16_t>(SendMessageW(Control(kHotKeyId), HKM_GETHOTKEY, 0, 0)));
}

void OptionsWindow::Choose(const core::HotKey& hotKey) {
    // A combination with Win has no form in the control: it shows as none until changed.
    const auto packed = core::ToHotKeyControl(hotKey).value_or(0);
    SendMessageW(Control(kHotKeyId), HKM_SETHOTKEY, packed, 0);
    CheckCombination();
}

std::wstring OptionsWindow::StatusText() const { return WindowText(Control(kStatusId)); }

std::wstring OptionsWindow::AlternativeText(int i) const {
    // Only the slots filled by the last CheckCombination are valid; any other index gives empty
    // text.
    if (i < 0 || i >= alternativeCount_) return {};
    return WindowText(Control(kAlternative0Id + i));
}

void OptionsWindow::CheckCombination() {
    const core::HotKey chosen = Chosen();
    const core::HotKey current = host_.currentHotKey ? host_.currentHotKey() : core::kDefaultHotKey;
    // The count is reset first, so alternatives found for an earlier combination are never offered
    // again.
    alternativeCount_ = 0;
    const wchar_t* status = kFreeText;
    // Order matters here. The current key, held by the main window, would fail the probe, so it is
    // reported in use before IsFree is asked. A current key that is not registered falls through
    // to the probe.
    if (chosen.IsNone())
        status = kNoneText;
    else if (!Fits(chosen))
        status = kUnfitText;
    else if (chosen == current && host_.currentRegistered && host_.currentRegistered())
        status = kInUseText;  // ours: registered by the main window
    else if (!IsFree(hwnd(), chosen)) {
        status = kTakenText;
        // Candidates equal to the current key, with no form in the control, or not free are
        // skipped. Each candidate tried costs one register and release.
        for (const core::HotKey& other : core::HotKeyAlternatives(chosen)) {
            if (alternativeCount_ == 3) break;
            if (other == current || !core::ToHotKeyControl(other) || !IsFree(hwnd(), other)) continue;
            alternatives_[static_cast<std::size_t>(alternativeCount_++)] = other;
        }
    }
    SetWindowTextW(Control(kStatusId), status);
    // Buttons past alternativeCount_ are emptied and hidden, so no earlier result stays clickable.
    for (int i = 0; i < 3; ++i) {
        const HWND button = Control(kAlternative0Id + i);
        const bool shown = i < alternativeCount_;
        SetWindowTextW(button, shown ? core::HotKeyText(alternatives_[static_cast<std::size_t>(i)]).c_str() : L"");
        ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
    }
}

bool OptionsWindow::IsChecked(int id) const {
    return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool OptionsWindow::Apply() {
    const core::HotKey chosen = Chosen();
    const core::HotKey current = host_.currentHotKey ? host_.currentHotKey() : core::kDefaultHotKey;
    // A combination with Win, kept from options.ini, is not in the control: untouched
    // unless the user typed another.
    const bool untouched = chosen.IsNone() && !core::ToHotKeyControl(current);
    // An unchanged key is neither checked nor registered again.
    if (chosen != current && !untouched) {
        if (!Fits(chosen)) {
            host_.message(hwnd(), std::wstring(kUnfitText), MB_OK | MB_ICONERROR);
            return false;
        }
        if (!host_.changeHotKey(chosen)) {
            // The error is read straight after the failing callback, before the message text is
            // built.
            const DWORD error = GetLastError();
            host_.message(hwnd(),
                          L"无法使用快捷键 " + core::HotKeyText(chosen) + L"：" + platform::SystemErrorText(error) +
                              L"\r\n仍然使用 " + core::HotKeyText(current) + L"。",
                          MB_OK | MB_ICONERROR);
            // The status line is refreshed, since the refused key may now show as taken with
            // alternatives.
            CheckCombination();
            return false;
        }
    }
    const bool start = IsChecked(kStartWithWindowsId);
    // The Run value is written only when the box differs from the registry now. A failure here
    // returns with the hot key already changed, and the window stays open.
    if (start != platform::StartsAtLogon(host_.runValueName, host_.programPath) &&
        !platform::SetStartAtLogon(host_.runValueName, host_.programPath, start)) {
        const DWORD error = GetLastError();
        platform::ReportLastError(hwnd(), L"change the Run value", host_.runValueName);
        host_.message(hwnd(), L"无法更改随 Windows 启动：" + platform::SystemErrorText(error), MB_OK | MB_ICONERROR);
        return false;
    }
    // There is no failure path here: the host's setter writes only when the value changed.
    if (host_.setLaunchCounts) host_.setLaunchCounts(IsChecked(kRememberId));
    return true;
}

bool OptionsWindow::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case kHotKeyId:
            if (code == EN_CHANGE) CheckCombination();
            return true;
        case kAlternative0Id:
        case kAlternative0Id + 1:
        case kAlternative0Id + 2:
            // The index is checked against alternativeCount_, so a hidden button's stale slot is
            // never chosen.
            if (code == BN_CLICKED && id - kAlternative0Id < alternativeCount_) {
                Choose(alternatives_[static_cast<std::size_t>(id - kAlternative0Id)]);
                // Focus goes back to the hot-key control, which the click took it from.
                SetFocus(Control(kHotKeyId));
            }
            return true;
        case kClearId:
            if (code == BN_CLICKED && host_.clearLaunchCounts) host_.clearLaunchCounts();
            return true;
        case IDOK:
            // When Apply fails the window stays open, after Apply has shown its message.
            if (Apply()) DestroyWindow(hwnd());
            return true;
        case IDCANCEL:
            // Nothing is applied, but a record cleared earlier stays cleared.
            DestroyWindow(hwnd());
            return true;
        default:
            return false;
    }
}

LRESULT OptionsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The close box destroys the window as Cancel does, without applying anything.
    if (message == WM_CLOSE) {
        DestroyWindow(hwnd());
        return 0;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace mainwindow
