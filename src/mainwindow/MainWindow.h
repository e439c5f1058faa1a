// The main window: the category sidebar, the 24 launcher buttons, the bottom bar, the
// quick-switch panel, the tray icon and the menus.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bottombar/QuickSwitchPanel.h"
#include "bottombar/XTool.h"
#include "window/Effects.h"
#include "widgets/GraphicButton.h"
#include "widgets/PictureBox.h"
#include "widgets/Sidebar.h"
#include "skin/SkinHost.h"
#include "tray/TrayIcon.h"
#include "window/Window.h"
#include "core/Find.h"
#include "core/CatalogueFollow.h"
#include "core/GridNavigation.h"
#include "core/ListText.h"
#include "core/MonitorPlacement.h"
#include "mainmod/mainmod.h"
#include "mainwindow/CatalogueWatch.h"
#include "mainwindow/FindBox.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/OptionsWindow.h"
#include "mainwindow/ShellOptions.h"
#include "picture/PicturePipeline.h"
#include "window/Timer.h"

class qeshapi;

namespace platform {
class DriveKinds;
}

namespace controls {
class SkinEngine;
}

namespace mainwindow {

// Sidebar entries of the design.
inline constexpr int k类别编辑Id = 1;
inline constexpr int k列表编辑Id = 2;
inline constexpr int k程序设定Id = 3;

class MainWindow : public controls::Window, public controls::SkinnedHost {
public:
    // What the window reads, handed in by whoever opens it, as the effects are: the
    // start-up's values, the settings access the start-up bound (every settings read and
    // write of the window and its bar goes there), the skin engine it selects skins on and
    // hands to its controls, and the picture pipeline that decodes its pictures. The
    // references must outlive the window.
    struct Inputs {
        mainmod::StartValues values;
        const qeshapi& settings;
        controls::SkinEngine& skins;
        picture::Pipeline& pictures;
    };

    // What the window does to the world: the effects every window may have (the end of
    // the program is the last step of the exit routine), and the main window's own.
    struct Effects : controls::Effects {
        // The monitors with their work areas, and the mouse pointer: where the window
        // shows when it is summoned.
        std::function<std::vector<core::MonitorArea>()> monitors;
        std::function<POINT()> pointer;
        // A notice beside the tray icon.
        std::function<void(const std::wstring& title, const std::wstring& text)> balloon;
        // Starts a program as administrator (platform::RunElevated); false when nothing
        // started, with the reason in GetLastError.
        std::function<bool(const std::wstring& file, const std::wstring& arguments, int windowStyle)> runElevated;
    };

    // The message when a launcher's program did not start, and when the list editor is missing.
    static constexpr wchar_t kLaunchFailed[] =
        L"程序出现错误\r\n可能是由于链接地址不存在或列表载入错误造成\r\n请确认目标文件存在\r\n并且保证列表文件没"
        L"有丢失！";
    static constexpr wchar_t kNoListEditor[] = L"没有找到列表编辑器文件\r\n请确认您的文件是完整的！";

    // The notice when another program holds the hot key; a click on it opens the options.
    static std::wstring HotKeyTakenText(const core::HotKey& hotKey);
    // The system menu's last item, after a separator: opens the options window.
    static constexpr wchar_t kOptionsMenuText[] = L"选项...";
    static constexpr UINT kOptionsMenuId = 0x0110;  // a system command: the low four bits are the system's
    // The Run value that starts the program with Windows.
    static constexpr wchar_t kRunValueName[] = L"qeshshell";

    // Creates and loads the main window from these inputs with these effects (empty ones
    // act on the system); the inputs' progress sink hears rows 4 to 7 and is dropped once
    // the window is loaded. There is one at a time (the hot key and the window procedure
    // chain are the program's): null while another exists. Whoever opens it owns it;
    // destroying it releases the hot key without the exit routine.
    static std::unique_ptr<MainWindow> Open(Inputs inputs, Effects effects = {});
    // The main window of this thread if one is open.
    static MainWindow* Existing();

    // The engine every control of the window draws with.
    controls::SkinEngine& Skin() const override { return skins_; }
    ~MainWindow() override;

    // Adds one sidebar entry per category, in catalogue order: each line is the category's
    // line of ItemList.ini (caption, picture), the first is category 1.
    void AddCategories(const std::vector<std::wstring_view>& lines);
    // Fills the 24 launcher buttons from category starts - 9.
    void loadlist(int starts);
    // Shows the window (and brings it forward).
    void ShowMain();
    // Follows the catalogue on disk from now on: when the lists in the program folder's
    // ini folder change, they are read again once settled and shown in place. Nothing of
    // the start runs again.
    void FollowCatalogue();
    bool FollowingCatalogue() const { return watch_.Watching(); }
    // Shows these lists in place of those shown: the sidebar's categories and the grid
    // change; the category shown stays (by its position, or the last one when it went
    // away), as do the focus and the find box's text. Pictures whose files did not change
    // come from the cache.
    void TakeCatalogue(std::wstring itemList, std::vector<std::wstring> runs);
    // How many times lists read again were shown, and read without being shown (unreadable).
    int CatalogueShows() const { return catalogueShows_; }
    int CatalogueRefusals() const { return catalogueRefusals_; }
    // Restores the window procedure, releases the hot key, removes the tray icon and
    // ends the program.
    void ExitRoutine();

    // Keys handled before the window's dialog navigation (the message loop hands every
    // message here first): arrows, Home and End in the grid, switching categories,
    // typing to find and the find box's keys, Esc. True when the message is used up.
    bool PreTranslateKey(const MSG& msg);
    // The focus on the first shown and enabled launcher, or on the sidebar when there
    // is none.
    void FocusFirst();
    // Moves the focus in the grid as the key says.
    void MoveGridFocus(core::GridKey key);
    // The next (+1) or previous (-1) category, wrapping round; category 1..9 by number.
    // The work kept for idle time: asking the decoding workers for the grid pictures of
    // the categories beside the one shown, so that switching to them finds them ready.
    // False when nothing is left, and while the window is hidden or minimised (nothing is
    // done for a window no one sees). The message loop calls it while no message waits,
    // so it never delays input or the first paint; the decoding itself is the workers'.
    bool IdleStep();
    // Whether IdleStep has anything to do now. Asks nothing of the window server, so the
    // message loop may ask it before every wait and look at the queue only when it is true.
    bool IdleWorkLeft() const;
    // Grid pictures asked for and not yet drawn or decoded (shown and neighbouring).
    std::size_t PicturesOutstanding() const;
    void SwitchCategory(int step);
    void SwitchToCategory(int number);
    // The category the grid shows (its sidebar id), also while find results stand in it.
    int ShownCategoryId() const { return shownCategoryId_; }
    // Opens the find box with the typed text; closes it and shows the category again.
    void OpenFind(const std::wstring& typed);
    void CloseFind();
    bool Finding() const { return find_.IsVisible(); }
    FindBox& Finder() { return find_; }
    // The find result that Enter starts (its button index), -1 for none.
    int ChosenResult() const { return chosen_; }
    // The sidebar tools of the categories, in order.
    std::vector<const controls::SidebarTool*> CategoryTools() const;
    // Ctrl+F: the find box opened empty, showing the most-used launchers of every category
    // until something is typed.
    void OpenMostUsed();

    // The options window (from the system menu, and from a click on the notice that the
    // hot key is taken): one at a time.
    void OpenOptions();
    OptionsWindow* Options() { return options_ && options_->hwnd() ? options_.get() : nullptr; }
    ShellOptions& Settings() { return shellOptions_; }
    UsageStore& Usage() { return usage_; }
    // Counts one start of the launcher (its entry as started) when the user lets the shell
    // remember; the file is written a few seconds later, or at exit.
    void RecordLaunch(const core::LaunchEntry& started);
    // The windows that take letters as letters whatever the input method's mode: the
    // launchers, the button area and the sidebar have no input context of their own.
    std::vector<HWND> WindowsWithoutInputContext() const;

    // Handlers, public so tests can drive them as the user would.
    void OnShellAClick(int index);
    // The launcher's own menu at a point of the screen ("运行", "以管理员身份运行",
    // "打开文件所在的位置", "复制路径", "编辑此项目..."), and what each item does.
    void OpenLauncherMenu(int index, POINT at);
    void RunAsAdministrator(int index);
    void OpenFileLocation(int index);
    void CopyLauncherPath(int index);
    void EditLauncher(int index);
    void OnSidebarClick(const controls::SidebarTool& tool);
    void OnCloseRequest();
    void StartListEditor();
    // Files dropped on the window: each is handed to the list editor to be added to the
    // category shown.
    void OnDropFiles(HDROP drop);
    // Starts a fresh copy of the program on the category shown, then runs the exit
    // routine: how the list editor's changes show at once.
    void Restart();
    void OnMenu(WORD id);
    void OnTrayMouse(int button);
    // WM_ACTIVATE: the focused control is kept when the window is left and given the
    // focus again when the window is activated. True when the focus was given back.
    bool OnActivate(WORD state, bool minimized);
    // The user ended a move of the window: remember the place for its monitor.
    void OnMoved();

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
    // The start-up's values the window was opened with.
    const mainmod::StartValues& Values() const { return values_; }
    COLORREF BackColor() const { return backColor_; }
    std::optional<COLORREF> PlainBackground() const override { return backColor_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCreate() override;
    bool HasPaint() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override;
    bool OnCommand(WORD id, WORD code, HWND control) override;
    bool OnDpiChanged(const controls::DpiChange& change) override;

private:
    MainWindow(Inputs inputs, Effects effects);
    bool CreateWindowAndControls();
    void Load();
    void Layout(int dpi);
    void ShowMessage(const std::wstring& text, UINT flags);
    // A new filling of the grid: pictures asked for by the one before are dropped.
    void BeginFill();
    // The catalogue's watch said a list changed; the quiet time's timer ran out; a read ended.
    void OnCatalogueChanged();
    void OnCatalogueQuiet();
    void OnCatalogueRead(std::unique_ptr<ListsRead> read);
    // Sets the timer for the quiet time left, or starts the read when it has passed.
    void FollowCatalogueOn();
    // A category's sidebar entry as its line of ItemList.ini says (category `index`, 0-based).
    void SetCategoryTool(controls::SidebarTool& tool, std::size_t index, std::wstring_view line, int lbcps);
    void PlanIdleDecoding();
    void GridPictureArrived(std::uint64_t tag, std::optional<picture::Picture> picture);
    // `drives` answers for the whole fill: the kinds of the drives the launchers name.
    void FillButton(int index, const core::LaunchEntry& entry, const std::wstring& tooltip,
                    platform::DriveKinds& drives);
    void PlaceOnPointerMonitor();
    void RefreshFind();
    void EnsureFindIndex();
    // How much each entry of the find index is started (empty when the shell is told not
    // to remember): made again when the counts change.
    std::span<const double> FindScores();
    void DetachInputContexts();
    void SaveUsageNow();
    void Choose(int result);
    // The launcher button that is this window, or -1.
    int LauncherOf(HWND window) const;
    // The launcher under a point of the screen (shown, enabled or not), or -1.
    int LauncherAt(POINT screen) const;
    // WM_CONTEXTMENU from a launcher or the button area: the launcher's menu, true when
    // it was one of ours.
    bool OnContextMenu(HWND from, LPARAM at);
    // What the launcher opens as it starts (core::OpenedItem of its resolved entry): the
    // file its menu shows and copies.
    std::wstring OpenedItem(int index) const;
    // Where the menu of a launcher opened from the keyboard shows: below its left corner.
    POINT KeyboardMenuPoint(int index) const;
    int FocusedLauncher() const;
    std::array<bool, core::kButtonCount> Focusable() const;
    // A launcher button or the sidebar: where typing opens the find box.
    bool InGridOrSidebar(HWND window) const;
    void FocusLauncher(int index);

    Effects effects_;
    mainmod::StartValues values_;
    const qeshapi& settings_;
    controls::SkinEngine& skins_;
    picture::Pipeline& pictures_;
    int runWindowStyle_ = 1;
    // The entry each shown button stands for: what a click starts.
    std::array<core::LaunchEntry, core::kButtonCount> entries_;
    // Where each shown button's entry lies in the catalogue: category (1-based) and place
    // (0-based); find results come from any category.
    struct EntryOrigin {
        int category = 0;
        int place = 0;
    };
    std::array<EntryOrigin, core::kButtonCount> origins_{};
    COLORREF backColor_ = RGB(236, 233, 216);
    int shownCategoryId_ = 0;
    bool idlePlanned_ = false;
    // Counts the grid's fillings: a picture asked for by an earlier one is not drawn.
    std::uint64_t fillNumber_ = 0;
    picture::PictureRequests gridPictures_;
    picture::PictureRequests aheadPictures_;
    // The start-up still has its one wait for the first paint's pictures (see AddCategories).
    bool awaitFirstPaint_ = false;
    UINT restartMessage_ = 0;
    std::optional<core::FindIndex> findIndex_;
    // Per entry of the find index: its launch key, and its score at the generation of the
    // counts it was made from.
    std::vector<std::wstring> findKeys_;
    std::vector<double> findScores_;
    std::uint64_t scoresGeneration_ = 0;
    bool scoresMade_ = false;
    // The find box was opened by Ctrl+F: while empty it shows the most used.
    bool mostUsedShown_ = false;
    ShellOptions shellOptions_;
    UsageStore usage_;
    controls::Timer usageSave_;
    std::unique_ptr<OptionsWindow> options_;
    bool hotKeyNoticeShown_ = false;
    int chosen_ = -1;
    int foundCount_ = 0;
    core::WindowPlaces places_;
    HMENU menuBar_ = nullptr;
    // The control that had the focus when another window was activated; null for none.
    HWND focusOnLeaving_ = nullptr;

    controls::Sidebar bl_{pictures_};
    controls::PictureBox rmb_;
    std::array<controls::GraphicButton, core::kButtonCount> shellA_;
    bottombar::XTool dtool_{pictures_};
    controls::GraphicButton niceButton1_;
    bottombar::QuickSwitchPanel panel_;
    FindBox find_;
    controls::TrayIcon tray_;
    // Following the catalogue on disk: the watch, when to read, and the read under way.
    CatalogueWatch watch_;
    core::CatalogueFollow follow_;
    std::thread catalogueReader_;
    int catalogueShows_ = 0;
    int catalogueRefusals_ = 0;
    HICON icon_ = nullptr;       // shared: the system frees it with the program
    HICON smallIcon_ = nullptr;
};

}  // namespace mainwindow
