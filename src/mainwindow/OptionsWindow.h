// The options window: the global hot key (with a line that says at once whether the
// combination is free, and offers free ones when it is not), starting with Windows, and
// whether the shell remembers what is started. OK applies everything at once.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "core/HotKeyText.h"
#include "platform/Handles.h"
#include "window/Window.h"

namespace mainwindow {

class OptionsWindow : public controls::Window {
public:
    static constexpr wchar_t kClassName[] = L"QeshOptionsWindow";
    static constexpr wchar_t kTitle[] = L"选项";
    static constexpr wchar_t kStartWithWindows[] = L"随 Windows 启动";
    static constexpr wchar_t kRememberLaunches[] = L"记住常用的项目";
    static constexpr wchar_t kClearRecord[] = L"清除记录";

    // What the window reads and changes, handed in by the main window.
    struct Host {
        // The hot key in use, and whether the system gave it to the shell.
        std::function<core::HotKey()> currentHotKey;
        std::function<bool()> currentRegistered;
        // Releases the old hot key and registers (and keeps) the new one; false when it
        // cannot be registered, with the reason in GetLastError and the old one kept.
        std::function<bool(const core::HotKey&)> changeHotKey;
        std::function<bool()> launchCounts;
        std::function<void(bool)> setLaunchCounts;
        std::function<void()> clearLaunchCounts;
        // A message box over the window.
        std::function<void(HWND owner, const std::wstring& text, UINT flags)> message;
        // The Run value's name and the program it starts.
        std::wstring runValueName;
        std::wstring programPath;
    };

    enum ControlId : int {
        kHotKeyId = 100,
        kStatusId,
        kAlternative0Id,  // three of them
        kStartWithWindowsId = kAlternative0Id + 3,
        kRememberId,
        kClearId,
        kHotKeyLabelId,
    };

    // Creates and shows the window over `owner`; the state is read afresh (the Run key
    // included).
    bool Open(HWND owner, Host host);

    // The combination in the control now.
    core::HotKey Chosen() const;
    void Choose(const core::HotKey& hotKey);
    // The status line for the combination in the control, and the alternatives offered.
    std::wstring StatusText() const;
    std::wstring AlternativeText(int i) const;
    HWND Control(int id) const { return GetDlgItem(hwnd(), id); }
    // OK: applies every change; false (the window stays) when the hot key was refused.
    bool Apply();

protected:
    bool OnCreate() override;
    bool OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CheckCombination();
    HWND AddChild(const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y, int width,
                  int height);
    bool IsChecked(int id) const;

    Host host_;
    std::array<core::HotKey, 3> alternatives_{};
    int alternativeCount_ = 0;
};

}  // namespace mainwindow
