#include "bottombar/XTool.h"

#include "window/Accessible.h"
#include "window/DrawKit.h"
#include "skin/SkinEngine.h"
#include "core/SearchCommand.h"
#include "platform/CommandRunner.h"
#include "platform/FailureReport.h"
#include "sysapi/qeshapi.h"
#include "widgets/SystemEffects.h"

namespace bottombar {
namespace {

enum XToolChildId { kYQcmd = 101, kSubmit, kTextBox, kPicture1, kImage1 };

// Child layout in twips relative to the bar.
constexpr core::TwipRect kYQcmdTwips{3000, 480, 855, 270};
constexpr core::TwipRect kSubmitTwips{3120, 0, 735, 270};
constexpr core::TwipRect kTextBoxTwips{300, 0, 2775, 255};
constexpr int kPictureWidthTwips = 4620, kPictureHeightTwips = 255;
constexpr core::TwipRect kImageTwips{0, 0, 240, 240};
constexpr int kSearchPictureLeftTwips = 3780;
constexpr UINT kClockIntervalMs = 1000;

}  // namespace

bool XTool::Create(HWND parent, int id, const RECT& r, const qeshapi& settings, controls::SkinEngine& skins,
                   controls::Effects effects) {
    effects_ = std::move(effects);
    settings_ = &settings;
    skins_ = &skins;
    static const ClassSpec spec{L"QeshBottomBar"};
    return Window::Create({spec, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", r, parent, id});
}

bool XTool::OnCreate() {
    const int dpi = Dpi();
    const RECT none{0, 0, 1, 1};
    yqcmd_.Create(hwnd(), kYQcmd, L"引擎选择", none);
    yqcmd_.Show(false);
    submit_.Create(hwnd(), kSubmit, L"搜 索", none);
    submit_.onClick = [this] { Search(); };
    textBox_.Create(hwnd(), kTextBox, none);
    textBox_.SetAccessibleName(kSearchBoxName);
    picture1_.Create(hwnd(), kPicture1, none);
    // A picture box's own colour: the clock prints black on it whatever the skin.
    picture1_.SetBackColor(GetSysColor(COLOR_BTNFACE));
    image1_.Create(hwnd(), kImage1, none);
    image1_.SetIcon16Default();
    Layout(dpi);
    timer_.Start(kClockIntervalMs, [this] { Tick(); });

    // The bar's own initialisation from the settings.
    显示内容(settings_->loadinia(L"dtool"));
    搜索引擎(settings_->loadinia(L"ssyq"));
    return true;
}

void XTool::Layout(int dpi) {
    controls::PlaceInTwips({{yqcmd_, kYQcmdTwips},
                            {submit_, kSubmitTwips},
                            {textBox_, kTextBoxTwips},
                            {image1_, kImageTwips},
                            {picture1_, {pictureLeftTwips_, 0, kPictureWidthTwips, kPictureHeightTwips}}},
                           dpi);
}

void XTool::显示内容(int m) {
    mode_ = m;
    if (m != 0 && m != 1)
        return;
    pictureLeftTwips_ = m == 0 ? 0 : kSearchPictureLeftTwips;
    Layout(Dpi());
    const bool search = m == 1;
    image1_.Show(search);
    textBox_.Show(search);
    submit_.Show(search);
    yqcmd_.Show(search);
}

bool XTool::搜索引擎(int e) {
    engine_ = e;
    const bool loaded = image1_.Load(std::wstring(core::EnginePicture(e)));
    // Screen readers hear which engine a search goes to.
    textBox_.SetAccessibleDescription(std::wstring(core::EngineName(e)));
    // The template follows the chosen engine even when its picture is missing, so a
    // search never goes to an engine the user did not choose.
    if (const auto tmpl = core::EngineTemplate(e))
        address_ = std::wstring(*tmpl);
    return loaded;
}

void XTool::Tick() {
    if (mode_ != 0 && mode_ != 1)
        return;
    // Hidden, the second's line is neither drawn nor built: CatchUp prints it on showing.
    if (!IsWindowVisible(hwnd())) {
        missedTick_ = true;
        return;
    }
    missedTick_ = false;
    const core::ClockTime t = effects_.now();
    const std::wstring line = mode_ == 0 ? core::TextModeLine(text_, t) : core::SearchModeClock(t);
    // Cleared and printed in one step. x 10 and y 3 are pixels at 96 DPI; scaled so the
    // line sits alike at every DPI.
    const int dpi = Dpi();
    const bool changed = line != picture1_.Text();
    picture1_.Reprint(line, controls::ScaleForDpi(10, dpi), controls::ScaleForDpi(3, dpi), RGB(0, 0, 0));
    // The strip's name is its line: screen readers hear of a new one, at most once a tick.
    if (changed)
        controls::NotifyAccessibleChange(picture1_.hwnd(), EVENT_OBJECT_NAMECHANGE);
}

void XTool::CatchUp() {
    if (missedTick_)
        Tick();
}

std::wstring XTool::Search() {
    const std::wstring commandLine = core::SearchCommandLine(address_, textBox_.Text());
    const std::wstring explorer = platform::WindowsProgram(L"explorer.exe");
    if (!effects_.runCommand(commandLine, 1, explorer)) platform::ReportLastError(hwnd(), L"start the search", explorer);
    return commandLine;
}

void XTool::OnPaint(HDC dc, const RECT& client) {
    FillRect(dc, &client, skins_->Brush(controls::SkinBrush::Window));
}

}  // namespace bottombar
