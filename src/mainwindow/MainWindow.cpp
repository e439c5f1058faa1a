#include "mainwindow/MainWindow.h"

#include <cwchar>
#include <new>
#include <utility>

#include "picture/PicturePipeline.h"
#include "skin/SkinEngine.h"
#include "core/Layout.h"
#include "core/StartArgument.h"
#include "core/Tables.h"
#include "core/CommandLine.h"
#include "catalogue/CatalogueFiles.h"
#include "catalogue/PortablePaths.h"
#include "mainmod/mainmod.h"
#include "mainwindow/HotKey.h"
#include "resource.h"
#include "platform/CommandRunner.h"
#include "platform/DroppedFiles.h"
#include "platform/FailureReport.h"
#include "platform/LauncherPath.h"
#include "platform/SystemLibrary.h"
#include "sysapi/qeshapi.h"
#include "widgets/SystemEffects.h"

namespace mainwindow {
namespace {

// Whether a launcher's file is there to start, checked on the path as it will be
// started. A network path is enabled unprobed: nothing reaches another host before a
// click, and a failing start says so then.
bool LauncherMayStart(const qeshapi& settings, const std::filesystem::path& programFolder,
                      const core::LaunchEntry& entry, platform::DriveKinds& drives) {
    const std::wstring path = catalogue::ResolvedPath(entry.path, programFolder);
    if (platform::IsNetworkPath(path, {}, drives)) return true;
    return settings.FileExists(path);
}

// Stops the enumeration at the first window of the main window's class.
BOOL CALLBACK FindShellWindow(HWND window, LPARAM found) noexcept {
    wchar_t name[std::size(core::kShellWindowClass) + 1]{};
    if (GetClassNameW(window, name, static_cast<int>(std::size(name))) == 0 ||
        std::wcscmp(name, core::kShellWindowClass) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

enum ChildId { kBLId = 200, kRMBId, kDToolId, kNiceButton1Id, kFindBoxId, kShellA0Id = 400 };

// Layout in twips of the client area.
constexpr int kClientWidth = 8535, kClientHeight = 6615;
constexpr int kSidebarWidth = 2265;
constexpr core::TwipRect kRMB{2280, 0, 6000, 6135};
constexpr core::TwipRect kDToolRect{2280, 6240, 4695, 255};
constexpr core::TwipRect kNiceButton1Rect{6960, 6195, 1335, 300};
constexpr core::TwipRect kQHToolRect{4800, 3540, 3495, 2655};
// The find box: in the button area's top margin, above the first row of the grid.
constexpr core::TwipRect kFindBoxRect{240, 0, 2655, 240};

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr UINT kTrayMessage = WM_APP + 1;
// The first paint waits for the first category's and the sidebar's pictures at most this
// long in all; a picture that comes later is drawn when it comes.
constexpr std::chrono::milliseconds kFirstPaintBudget{100};
// A grid picture's tag: the filling's number above the button's index.
constexpr int kTagIndexBits = 8;

constexpr wchar_t kHomePage[] = L"http://www.qeshsoft.example/";
constexpr wchar_t kForumPage[] = L"http://www.qeshsoft.example/bbs";

constexpr wchar_t kNotSupported[] = L"暂不支持此功能！";

RECT WindowRectForClient(int dpi) {
    RECT r{0, 0, core::TwipsToPixels(kClientWidth, dpi), core::TwipsToPixels(kClientHeight, dpi)};
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi =
        platform::SystemFunction<AdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
    if (adjustForDpi)
        adjustForDpi(&r, kStyle, TRUE, 0, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&r, kStyle, TRUE, 0);
    return r;
}

// The effective DPI of a monitor where the system tells it (Windows 8.1 and later).
int MonitorDpi(HMONITOR monitor) {
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpi =
        platform::SystemFunction<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (getDpi && SUCCEEDED(getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && x > 0)
        return static_cast<int>(x);
    return controls::DpiOf(nullptr);
}

// A named CALLBACK, not a lambda: on i686 the enumeration calls back with stdcall.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) noexcept {
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        const auto rect = [](const RECT& r) { return core::ScreenRect{r.left, r.top, r.right, r.bottom}; };
        // No exception crosses the system's enumeration: without room the list ends here.
        try {
            reinterpret_cast<std::vector<core::MonitorArea>*>(data)->push_back(
                {info.szDevice, rect(info.rcMonitor), rect(info.rcWork), (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
                 MonitorDpi(monitor)});
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    }
    return TRUE;
}

std::vector<core::MonitorArea> SystemMonitors() {
    std::vector<core::MonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

MainWindow::Effects WithSystemEffects(MainWindow::Effects effects, picture::Pipeline& pictures) {
    controls::Effects& common = effects;
    common = controls::SystemEffects(common, pictures);
    if (!effects.monitors)
        effects.monitors = [] { return SystemMonitors(); };
    if (!effects.pointer)
        effects.pointer = [] {
            POINT at{};
            GetCursorPos(&at);
            return at;
        };
    if (!effects.runElevated) effects.runElevated = platform::RunElevated;
    return effects;
}

}  // namespace

std::unique_ptr<MainWindow> MainWindow::Open(Inputs inputs, Effects effects) {
    if (Existing())
        return nullptr;
    picture::Pipeline& pictures = inputs.pictures;
    std::unique_ptr<MainWindow> form(new MainWindow(std::move(inputs), WithSystemEffects(std::move(effects), pictures)));
    if (form->CreateWindowAndControls())
        form->Load();
    // The loading window that hears the progress goes before this window does.
    form->values_.progress = nullptr;
    return form;
}

MainWindow* MainWindow::Existing() {
    // The system's list of this thread's windows is the record: it cannot disagree with
    // what is open.
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShellWindow, reinterpret_cast<LPARAM>(&found));
    return dynamic_cast<MainWindow*>(controls::Window::FromHandle(found));
}

MainWindow::MainWindow(Inputs inputs, Effects effects)
    : effects_(std::move(effects)),
      values_(std::move(inputs.values)),
      settings_(inputs.settings),
      skins_(inputs.skins),
      pictures_(inputs.pictures),
      gridPictures_(pictures_, [this](std::uint64_t tag, const std::wstring&, int, std::optional<picture::Picture> picture) {
          GridPictureArrived(tag, std::move(picture));
      }),
      aheadPictures_(pictures_, nullptr, picture::Urgency::Ahead) {
    if (!effects_.balloon)
        effects_.balloon = [this](const std::wstring& title, const std::wstring& text) {
            tray_.ShowBalloon(title, text);
        };
}

MainWindow::~MainWindow() {
    SaveUsageNow();
    // Nothing of the catalogue's watch or read outlives the window.
    watch_.Stop();
    if (catalogueReader_.joinable()) catalogueReader_.join();
    MSG read{};
    while (hwnd() && PeekMessageW(&read, hwnd(), kCatalogueRead, kCatalogueRead, PM_REMOVE))
        delete reinterpret_cast<ListsRead*>(read.lParam);
    if (OldWndProc && hwnd())
        RemoveHotKey(hwnd());
    OldWndProc = nullptr;
    skins_.SetOnApplied(nullptr);
    // The children report to the window's members while they go.
    Destroy();
}

bool MainWindow::CreateWindowAndControls() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const int dpi = controls::DpiOf(nullptr);
    // Shared icons stay as long as the program: the window class is registered once and
    // keeps them for every later main window, after this one is gone.
    const auto programIcon = [instance](int width, int height) {
        return static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(IDI_QESHSHELL), IMAGE_ICON, width, height, LR_SHARED));
    };
    icon_ = programIcon(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    smallIcon_ = programIcon(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    const RECT r = WindowRectForClient(dpi);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Centred on the work area of the primary monitor, where it first shows.
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + std::max(0L, (work.right - work.left - width) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
    ClassSpec spec{core::kShellWindowClass};
    spec.icon = icon_;
    spec.smallIcon = smallIcon_;
    return Create({spec, WS_EX_CONTROLPARENT, kStyle, L"qesh shell for windows - by qeshsoft",
                   {x, y, x + width, y + height}});
}

bool MainWindow::OnCreate() {
    const int dpi = Dpi();
    MainMenu menu;
    menuBar_ = menu.AttachTo(hwnd());

    skins_.SetOnApplied([this] {
        backColor_ = skins_.Color(controls::SkinBrush::Window);
        InvalidateRect(hwnd(), nullptr, TRUE);
    });

    const RECT none{0, 0, 1, 1};
    bl_.Create(hwnd(), kBLId, none);
    if (auto* band = &bl_.AddBand(L"主边栏", L"主边栏")) {
        band->AddChildBand(L"类别", L"类别");
        auto& edit = band->AddChildBand(L"编辑", L"编辑");
        auto& categoryEdit = edit.AddTool(1, L"类别编辑");
        categoryEdit.SetId(k类别编辑Id);
        categoryEdit.SetCaption(L"类别编辑");
        auto& listEdit = edit.AddTool(1, L"列表编辑");
        listEdit.SetId(k列表编辑Id);
        listEdit.SetCaption(L"列表编辑");
        auto& settings = band->AddChildBand(L"设定", L"设定");
        auto& programSettings = settings.AddTool(1, L"程序设定");
        programSettings.SetId(k程序设定Id);
        programSettings.SetCaption(L"程序设定");
    }
    bl_.onToolClick = [this](const controls::SidebarTool& tool) { OnSidebarClick(tool); };

    rmb_.Create(hwnd(), kRMBId, none);
    SetWindowLongPtrW(rmb_.hwnd(), GWL_STYLE, GetWindowLongPtrW(rmb_.hwnd(), GWL_STYLE) | WS_CLIPSIBLINGS);
    for (int i = 0; i < core::kButtonCount; ++i) {
        auto& button = shellA_[static_cast<std::size_t>(i)];
        // Hidden until a category fills them.
        button.Create(rmb_.hwnd(), kShellA0Id + i, none, i, false);
        button.onClick = [this](int index) { OnShellAClick(index); };
    }
    // Files dropped here go to the list editor, the catalogue's only writer.
    DragAcceptFiles(hwnd(), TRUE);
    restartMessage_ = RegisterWindowMessageW(core::kShellRestartMessage);
    find_.Create(rmb_.hwnd(), kFindBoxId, none);
    find_.onChange = [this] { RefreshFind(); };

    // The bar initialises itself from the settings as it is created.
    dtool_.Create(hwnd(), kDToolId, none, settings_, skins_, effects_);

    niceButton1_.Create(hwnd(), kNiceButton1Id, none, 0);
    niceButton1_.SetCaption(L"快速切换");
    niceButton1_.SetShowImage(false);
    // A toggle: two quick clicks must leave the panel as it was.
    niceButton1_.SetMergesDoubleClick(false);
    niceButton1_.onClick = [this](int) { panel_.Toggle(); };

    bottombar::QuickSwitchPanel::Host host;
    host.bar = &dtool_;
    host.copyBackColor = [this] {
        bl_.SetBackColor(backColor_);
        rmb_.SetBackColor(backColor_);
    };
    host.effects = effects_;
    host.messageCaption = mainmod::kProgramTitle;
    host.settings = &settings_;
    host.skins = &skins_;
    panel_.Create(hwnd(), controls::TwipsToPixels(kQHToolRect, dpi), std::move(host));

    tray_.Create(hwnd(), kTrayMessage, smallIcon_, L"qesh shell for windows");
    tray_.onMouse = [this](int button, int) { OnTrayMouse(button); };
    tray_.onActivate = [this](int, int) { ShowMain(); };
    tray_.onBalloonClick = [this] {
        if (hotKeyNoticeShown_) OpenOptions();
    };
    if (HMENU system = GetSystemMenu(hwnd(), FALSE)) {
        AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(system, MF_STRING, kOptionsMenuId, kOptionsMenuText);
    }
    DetachInputContexts();

    Layout(dpi);
    return true;
}

void MainWindow::Layout(int dpi) {
    controls::PlaceInTwips({{bl_, {0, 0, kSidebarWidth, kClientHeight}},
                            {rmb_, kRMB},
                            {dtool_, kDToolRect},
                            {find_, kFindBoxRect},
                            {niceButton1_, kNiceButton1Rect},
                            {panel_.QHTool(), kQHToolRect}},
                           dpi);
    for (int i = 0; i < core::kButtonCount; ++i)
        controls::PlaceInTwips(shellA_[static_cast<std::size_t>(i)], core::LauncherButtonRect(i), dpi);
    // The bar and the panel lay out their own children.
    dtool_.Layout(dpi);
    panel_.Layout(dpi);
}

void MainWindow::Load() {
    // Runs once, when the window is first made; the loading window shows the progress.
    // The first category: from the command line, or category 1.
    awaitFirstPaint_ = true;
    if (const auto first = core::FirstCategoryId(values_.CommandArguments))
        loadlist(*first);
    mainmod::ShowLoadProgressRow(values_, 4);

    // The skin list.
    for (const core::SkinEntry& skin : core::SkinList()) panel_.vkListBox1().AddItem(std::wstring(skin.name));
    mainmod::ShowLoadProgressRow(values_, 5);

    // The tray icon.
    if (values_.TrayEnabled)
        tray_.ShowIcon(1);
    mainmod::ShowLoadProgressRow(values_, 6);

    // The start-up batch file, hidden, not waited for.
    if (settings_.FileExists(L".\\shell.bat") && !effects_.runCommand(L".\\shell.bat", 0, {}))
        platform::ReportLastError(hwnd(), L"start", L".\\shell.bat");
    mainmod::ShowLoadProgressRow(values_, 7);

    // The launch window style.
    runWindowStyle_ = static_cast<int>(core::LaunchWindowStyle(settings_.loadinia(L"dtool")));

    // The bar's mode: marking an option from code raises no click.
    if (settings_.loadinia(L"Rfrom") == 0)
        panel_.Opt_WBMS().SetValue(true);
    else
        panel_.Opt_SSMS().SetValue(true);
    dtool_.显示内容(settings_.loadinia(L"Rfrom"));

    // The search engine; a value outside the options marks none.
    dtool_.搜索引擎(settings_.loadinia(L"ssyq"));
    if (const int engine = settings_.loadinia(L"ssyq");
        engine >= 0 && engine < bottombar::QuickSwitchPanel::kEngineOptionCount)
        panel_.Opt_SSYQ(engine).SetValue(true);

    // The skin; a missing key reads as 0 and selects skin 0.
    if (settings_.loadinia(L"skin") == core::kDefaultSkin)
        skins_.SelectDefaultSkin();
    else
        skins_.SelectSkin(settings_.loadinia(L"skin"));
    skins_.Apply();

    // The sidebar and the button area take the window's colour.
    bl_.SetBackColor(backColor_);
    rmb_.SetBackColor(backColor_);

    // The hot-key window procedure and the hot key the user chose (Ctrl+Shift+X unless
    // options.ini names another). When another program holds the key, the user hears of
    // it once per start (it is the way back from the tray), and a click on the notice
    // opens the options.
    shellOptions_.Load();
    usage_.Load();
    if (!InstallHotKey(hwnd(), shellOptions_.Value().hotKey) && values_.TrayEnabled) {
        hotKeyNoticeShown_ = true;
        effects_.balloon(mainmod::kProgramTitle, HotKeyTakenText(shellOptions_.Value().hotKey));
    }

    Sleep(50);
    ShowMain();
}

void MainWindow::AddCategories(const std::vector<std::wstring_view>& lines) {
    controls::SidebarBand* band = bl_.Band(L"主边栏");
    controls::SidebarChildBand* categories = band ? band->ChildBand(L"类别") : nullptr;
    if (!categories) return;
    // One read serves every entry: the settings file does not change meanwhile.
    const int lbcps = settings_.loadinia(L"lbcps");
    bl_.BeginUpdate();
    for (std::size_t i = 0; i < lines.size(); ++i) SetCategoryTool(categories->AddTool(1, L"tBold"), i, lines[i], lbcps);
    bl_.EndUpdate();
    // The first paint comes once the start-up is done: it may wait for the pictures of the
    // category shown and of the sidebar rows in view, within the budget, so a usual
    // catalogue shows whole at once. Whatever is late is drawn when it comes.
    if (awaitFirstPaint_) {
        awaitFirstPaint_ = false;
        bl_.RequestShownPictures();
        pictures_.SettleShown(std::chrono::steady_clock::now() + kFirstPaintBudget);
    }
}

void MainWindow::SetCategoryTool(controls::SidebarTool& tool, std::size_t index, std::wstring_view line, int lbcps) {
    core::CategoryLine category = core::ParseCategoryLine(line);
    tool.SetId(core::kCategoryIdBase + static_cast<int>(index) + 1);
    if (tool.Caption() != category.caption) tool.SetCaption(std::move(category.caption));
    tool.SetMember30(0);
    // Decoded when the entry is first drawn: most of a long list is never seen.
    const auto file = catalogue::IconPath(values_.programFolder, category.picture);
    const std::wstring path = file ? file->wstring() : std::wstring();
    if (tool.PictureFile() != path) tool.SetPictureFile(path);
    tool.SetMember22(3);
    tool.SetMember24(lbcps);
    tool.SetMember74(L"6");
}

void MainWindow::loadlist(int starts) {
    // The identifier can come from the command line, anywhere in the int range.
    const std::optional<int> category = core::CategoryOfId(starts, values_.CategoryCount());
    const auto entries = category ? core::LaunchEntries(values_.RunText[static_cast<std::size_t>(*category)])
                                  : std::vector<std::optional<core::LaunchEntry>>(core::kButtonCount);
    shownCategoryId_ = starts;
    BeginFill();
    // Other neighbours now: planned again when idle time comes.
    aheadPictures_.DropWaiting();
    idlePlanned_ = false;
    platform::DriveKinds drives;
    for (int i = 0; i < core::kButtonCount; ++i) {
        auto& button = shellA_[static_cast<std::size_t>(i)];
        const auto& entry = entries[static_cast<std::size_t>(i)];
        // A button shown again is not hidden first: nothing is drawn between the two,
        // so the pair would change nothing on screen and costs two trips to the window
        // manager, and hiding a shown button makes its parent repaint.
        if (!entry) {
            button.Show(false);
            continue;
        }
        FillButton(i, *entry, entry->tooltip, drives);
        origins_[static_cast<std::size_t>(i)] = {*category, i};
    }
}

bool MainWindow::IdleWorkLeft() const {
    // Visibility and the minimised state are kept in the process: no system call.
    return !idlePlanned_ && hwnd() && IsWindowVisible(hwnd()) && !IsIconic(hwnd());
}

void MainWindow::BeginFill() {
    // A picture asked for by an earlier filling (a category, or the results of an earlier
    // find) is never drawn on a button of this one, and those no worker started are not
    // decoded.
    ++fillNumber_;
    gridPictures_.DropWaiting();
}

bool MainWindow::IdleStep() {
    if (!IdleWorkLeft()) return false;
    PlanIdleDecoding();
    idlePlanned_ = true;
    return false;
}

std::size_t MainWindow::PicturesOutstanding() const {
    return gridPictures_.Outstanding() + aheadPictures_.Outstanding();
}

void MainWindow::GridPictureArrived(std::uint64_t tag, std::optional<picture::Picture> picture) {
    const std::uint64_t index = tag & ((std::uint64_t{1} << kTagIndexBits) - 1);
    if ((tag >> kTagIndexBits) != fillNumber_ || index >= shellA_.size()) return;
    shellA_[static_cast<std::size_t>(index)].SetPicture(std::move(picture));
}

// The next category first (Ctrl+Tab, Ctrl+PageDown and the entry below in the sidebar),
// then the previous one.
void MainWindow::PlanIdleDecoding() {
    const std::int64_t shown = shownCategoryId_;
    // Kept by the cache at the size the buttons draw; a refill then takes them from there.
    const int side = shellA_[0].ImageSide();
    for (const std::int64_t id : {shown + 1, shown - 1}) {
        const std::optional<int> category = core::CategoryOfId(id, values_.CategoryCount());
        if (!category)
            continue;
        for (const auto& entry : core::LaunchEntries(values_.RunText[static_cast<std::size_t>(*category)])) {
            if (!entry) continue;
            if (const auto picture = catalogue::IconPath(values_.programFolder, entry->image))
                aheadPictures_.Prepare(picture->wstring(), side);
        }
    }
}

void MainWindow::FillButton(int index, const core::LaunchEntry& entry, const std::wstring& tooltip,
                            platform::DriveKinds& drives) {
    auto& button = shellA_[static_cast<std::size_t>(index)];
    button.SetCaption(entry.caption);
    button.SetTag(entry.CommandLine());
    button.SetTooltip(tooltip);
    // From the cache at once, or drawn when the workers bring it; until then the button
    // shows its caption and an empty picture area.
    const auto file = catalogue::IconPath(values_.programFolder, entry.image);
    const std::uint64_t tag = (fillNumber_ << kTagIndexBits) | static_cast<std::uint64_t>(index);
    auto lookup = gridPictures_.Request(tag, file ? file->wstring() : std::wstring(), button.ImageSide());
    button.SetPicture(std::move(lookup.picture));
    button.Enable(LauncherMayStart(settings_, values_.programFolder, entry, drives));
    entries_[static_cast<std::size_t>(index)] = entry;
    button.Show(true);
}

void MainWindow::OnShellAClick(int index) {
    auto& button = shellA_[static_cast<std::size_t>(index)];
    if (!button.IsEnabled())
        return;
    // The path is started as one unit: quoted at the head of the command line and named
    // as the program, so a path with blanks cannot start a different program.
    const core::LaunchEntry entry =
        catalogue::ResolvedEntry(values_.programFolder, entries_[static_cast<std::size_t>(index)]);
    if (!effects_.runCommand(entry.QuotedCommandLine(), runWindowStyle_, entry.path)) {
        platform::ReportLastError(hwnd(), L"start", entry.path);
        ShowMessage(kLaunchFailed, MB_OK | MB_ICONERROR);
        return;
    }
    RecordLaunch(entry);
}

void MainWindow::OnSidebarClick(const controls::SidebarTool& tool) {
    const int id = tool.Id();
    if (id > core::kCategoryIdBase)
        loadlist(id);
    if (id == k类别编辑Id || id == k列表编辑Id)
        StartListEditor();
}

void MainWindow::OnDropFiles(HDROP drop) {
    const std::vector<std::wstring> files = platform::TakeDroppedFiles(drop);
    // Into the category shown; the editor's own choice when none is.
    const std::optional<int> shown = core::CategoryOfId(shownCategoryId_, values_.CategoryCount());
    const std::wstring category = shown ? L" /category " + std::to_wstring(*shown) : L"";
    const std::wstring editor = catalogue::ListEditorPath(values_.programFolder);
    // One start per file: the first becomes the editor, later ones hand their file to it.
    // Quoted by the one rule, so a drive root C:\ reaches the editor as C:\.
    for (const std::wstring& file : files) {
        if (!effects_.runCommand(L"listedit.exe /add " + core::QuoteArgument(file) + category, 1, editor)) {
            platform::ReportLastError(hwnd(), L"start the list editor", editor);
            ShowMessage(kNoListEditor, MB_OK);
            return;
        }
    }
}

void MainWindow::StartListEditor() {
    // By full path: the working directory can hold a planted listedit.exe.
    const std::wstring editor = catalogue::ListEditorPath(values_.programFolder);
    if (!effects_.runCommand(L"listedit.exe", 2, editor)) {
        platform::ReportLastError(hwnd(), L"start the list editor", editor);
        ShowMessage(kNoListEditor, MB_OK);
    }
}

void MainWindow::ShowMain() {
    // A window already on screen stays where it is, and so does its focus (the user may
    // be typing in the search box).
    const bool wasHidden = !IsWindowVisible(hwnd()) || IsIconic(hwnd());
    if (wasHidden)
        PlaceOnPointerMonitor();
    if (IsIconic(hwnd()))
        ShowWindow(hwnd(), SW_RESTORE);
    ShowWindow(hwnd(), SW_SHOW);
    dtool_.CatchUp();
    SetForegroundWindow(hwnd());
    if (wasHidden && !Finding())
        FocusFirst();
}

void MainWindow::PlaceOnPointerMonitor() {
    const std::vector<core::MonitorArea> monitors = effects_.monitors();
    const POINT pointer = effects_.pointer();
    const int m = core::MonitorForPoint(monitors, {pointer.x, pointer.y});
    if (m < 0)
        return;
    const core::MonitorArea& monitor = monitors[static_cast<std::size_t>(m)];
    const RECT r = WindowRectForClient(monitor.dpi);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const core::ScreenPoint at = places_.Place(monitor, width, height);
    RECT now{};
    GetWindowRect(hwnd(), &now);
    if (now.left == at.x && now.top == at.y && now.right - now.left == width && now.bottom - now.top == height)
        return;
    SetWindowPos(hwnd(), nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::OnMoved() {
    RECT r{};
    GetWindowRect(hwnd(), &r);
    const std::vector<core::MonitorArea> monitors = effects_.monitors();
    const int m = core::MonitorForPoint(monitors, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (m >= 0)
        places_.Remember(monitors[static_cast<std::size_t>(m)].name, {r.left, r.top});
}

void MainWindow::OnCloseRequest() {
    if (values_.TrayEnabled)
        ShowWindow(hwnd(), SW_HIDE);
    else
        ExitRoutine();
}

void MainWindow::ExitRoutine() {
    SaveUsageNow();
    RemoveHotKey(hwnd());
    if (values_.TrayEnabled)
        tray_.RemoveIcon();
    effects_.endProgram();
}

void MainWindow::OnTrayMouse(int button) {
    if (button != 2)
        return;
    POINT at;
    GetCursorPos(&at);
    // The menu closes properly only when its owner is the foreground window.
    SetForegroundWindow(hwnd());
    const UINT chosen = effects_.popupMenu(hwnd(), 程序菜单(), at, 0);
    PostMessageW(hwnd(), WM_NULL, 0, 0);
    if (chosen != 0)
        OnMenu(static_cast<WORD>(chosen));
}

void MainWindow::OnMenu(WORD id) {
    switch (id) {
        case k显示主窗口菜单:
            ShowMain();
            break;
        case k退出菜单:
            ExitRoutine();
            break;
        case k启动设定菜单:
        case k系统选项菜单:
            ShowMessage(kNotSupported, MB_OK);
            break;
        case k皮肤设定菜单:
            panel_.vkListBox1().Show(true);
            break;
        case k列表编辑菜单:
            StartListEditor();
            break;
        case kOstrel菜单:
            effects_.runCommand(std::wstring(L"explorer ") + kHomePage, 2, platform::WindowsProgram(L"explorer.exe"));
            break;
        case k交流论坛菜单:
            effects_.runCommand(std::wstring(L"explorer ") + kForumPage, 2, platform::WindowsProgram(L"explorer.exe"));
            break;
        default:
            break;  // 帮助主题 and 关于 do nothing
    }
}

bool MainWindow::OnCommand(WORD id, WORD code, HWND control) {
    if (control || code != 0)
        return false;
    OnMenu(id);
    return true;
}

void MainWindow::ShowMessage(const std::wstring& text, UINT flags) {
    effects_.message(hwnd(), text, mainmod::kProgramTitle, flags);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            OnCloseRequest();
            return 0;
        case WM_EXITSIZEMOVE:
            OnMoved();
            return Window::HandleMessage(message, wParam, lParam);
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == kOptionsMenuId) {
                OpenOptions();
                return 0;
            }
            return Window::HandleMessage(message, wParam, lParam);
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_ACTIVATE:
            if (OnActivate(LOWORD(wParam), HIWORD(wParam) != 0)) return 0;
            return Window::HandleMessage(message, wParam, lParam);
        case WM_CONTEXTMENU:
            if (OnContextMenu(reinterpret_cast<HWND>(wParam), lParam)) return 0;
            return Window::HandleMessage(message, wParam, lParam);
        case kCatalogueChanged:
            OnCatalogueChanged();
            return 0;
        case kCatalogueRead:
            OnCatalogueRead(std::unique_ptr<ListsRead>(reinterpret_cast<ListsRead*>(lParam)));
            return 0;
        case WM_TIMER:
            if (wParam != kCatalogueQuietTimer) return Window::HandleMessage(message, wParam, lParam);
            KillTimer(hwnd(), kCatalogueQuietTimer);
            OnCatalogueQuiet();
            return 0;
        case WM_DPICHANGED:
            // A DPI Windows never uses is ignored; a usable one reaches OnDpiChanged.
            if (!controls::ReadDpiChange(wParam, lParam)) return 0;
            return Window::HandleMessage(message, wParam, lParam);
        default:
            // Any process may ask; a restart only reloads this catalogue, so nothing is checked.
            if (message == restartMessage_ && restartMessage_ != 0) {
                Restart();
                return 0;
            }
            return Window::HandleMessage(message, wParam, lParam);
    }
}

bool MainWindow::OnActivate(WORD state, bool minimized) {
    if (state == WA_INACTIVE) {
        // Kept while another window is active: the user comes back to where they were.
        const HWND focus = GetFocus();
        focusOnLeaving_ = focus && IsChild(hwnd(), focus) ? focus : nullptr;
        return false;
    }
    const HWND focus = std::exchange(focusOnLeaving_, nullptr);
    if (minimized || !focus || !IsChild(hwnd(), focus) || !IsWindowVisible(focus) || !IsWindowEnabled(focus))
        return false;  // the default: the focus goes to the window itself
    SetFocus(focus);
    return true;
}

bool MainWindow::OnDpiChanged(const controls::DpiChange& change) {
    if (const auto& r = change.suggested)
        SetWindowPos(hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    Layout(change.dpi);
    return true;
}

void MainWindow::Restart() {
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    if (length == 0 || length >= std::size(self)) return;
    const std::wstring exe(self, length);
    const int category = core::CategoryOfId(shownCategoryId_, values_.CategoryCount()).value_or(1);
    // The fresh copy starts in the same working directory (the settings are read there).
    if (!effects_.runCommand(core::QuoteArgument(exe) + L" " + std::to_wstring(category) + L" " + core::kRestartSwitch, 1, exe))
        return;
    ExitRoutine();
}

void MainWindow::OnPaint(HDC dc, const RECT& client) {
    platform::UniqueBrush brush(CreateSolidBrush(backColor_));
    FillRect(dc, &client, brush.get());
}

}  // namespace mainwindow
