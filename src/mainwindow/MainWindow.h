// The main window: the category sidebar, the 24 launcher buttons, the bottom bar, the
// quick-switch panel, the tray icon and the menus.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "bottombar/QuickSwitchPanel.h"
#include "bottombar/XTool.h"
#include "controls/GraphicButton.h"
#include "controls/PictureBox.h"
#include "controls/Sidebar.h"
#include "controls/TrayIcon.h"
#include "controls/Window.h"
#include "core/ListText.h"
#include "mainwindow/MainMenu.h"

namespace mainwindow {

// Sidebar entries of the design.
inline constexpr int k类别编辑Id = 1;
inline constexpr int k列表编辑Id = 2;
inline constexpr int k程序设定Id = 3;

class MainWindow : public controls::Window {
public:
    // What the window does to the world, replaced by tests.
    struct Effects {
        std::function<bool(const std::wstring& commandLine, int windowStyle, const std::wstring& application)>
            runCommand;
        std::function<void(const std::wstring& text, UINT flags)> message;
        std::function<std::wstring(const std::wstring& prompt, const std::wstring& defaultAnswer)> inputBox;
        // Ends the program at once (the last step of the exit routine).
        std::function<void()> endProgram;
    };

    // The main window, created and loaded on first use (its Load handler runs then).
    static MainWindow& Instance();
    // The main window if it exists; null before the first use.
    static MainWindow* Existing();
    // Test seam: effects for the window created by the next Instance().
    static void SetEffectsForNextInstance(Effects effects);
    // Destroys the window without the exit routine (tests only).
    static void DestroyForTests();

    // Fills the 24 launcher buttons from category starts - 9.
    void loadlist(int starts);
    // Shows the window (and brings it forward).
    void ShowMain();
    // Restores the window procedure, releases the hot key, removes the tray icon and
    // ends the program.
    void ExitRoutine();

    // Handlers, public so tests can drive them as the user would.
    void OnShellAClick(int index);
    void OnSidebarClick(const controls::SidebarTool& tool);
    void OnCloseRequest();
    void StartListEditor();
    void OnMenu(WORD id);
    void OnTrayMouse(int button);

    controls::Sidebar& BL() { return bl_; }
    controls::PictureBox& RMB() { return rmb_; }
    controls::GraphicButton& ShellA(int i) { return shellA_[static_cast<std::size_t>(i)]; }
    bottombar::XTool& DTool() { return dtool_; }
    controls::GraphicButton& NiceButton1() { return niceButton1_; }
    bottombar::QuickSwitchPanel& Panel() { return panel_; }
    controls::TrayIcon& vkSysTray1() { return tray_; }
    HMENU MenuBar() const { return menuBar_; }
    HMENU 程序菜单() const { return GetSubMenu(menuBar_, 0); }
    int RunWindowStyle() const { return runWindowStyle_; }
    COLORREF BackColor() const { return backColor_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCreate() override;
    bool HasPaint() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override;
    bool OnCommand(WORD id, WORD code, HWND control) override;

private:
    explicit MainWindow(Effects effects);
    bool CreateWindowAndControls();
    void Load();
    void Layout(int dpi);
    void ShowMessage(const std::wstring& text, UINT flags);

    Effects effects_;
    int runWindowStyle_ = 1;
    // The entry each shown button stands for: what a click starts.
    std::array<core::LaunchEntry, core::kButtonCount> entries_;
    COLORREF backColor_ = RGB(236, 233, 216);
    HMENU menuBar_ = nullptr;

    controls::Sidebar bl_;
    controls::PictureBox rmb_;
    std::array<controls::GraphicButton, core::kButtonCount> shellA_;
    bottombar::XTool dtool_;
    controls::GraphicButton niceButton1_;
    bottombar::QuickSwitchPanel panel_;
    controls::TrayIcon tray_;
    platform::UniqueIcon icon_;
    platform::UniqueIcon smallIcon_;
};

}  // namespace mainwindow
