/*
 * Builds the quick-switch panel as a hidden frame on the parent window, with its children created
 * at a 1x1 placeholder and then placed from twip tables scaled to the panel's DPI. Each control's
 * click or select is wired to a handler that works on the bottom bar through host_.bar and then
 * saves the choice through host_.settings. The skin handler goes through host_.skins and ends with
 * the host's colour callback. Create must run before any handler, because it stores host_ and
 * owner_, which every handler reads; Layout can be called again later for a new DPI.
 */
#include "bottombar/QuickSwitchPanel.h"

#include "skin/SkinEngine.h"
#include "core/SearchCommand.h"
#include "core/Tables.h"
#include "sysapi/qeshapi.h"

namespace bottombar {
namespace {

// Ids count up from 300; the engine options take 320 upward, one id per option, as kOptSSYQ0Id +
// i.
enum PanelChildId {
    kQHToolId = 300,
    kOptWBMSId,
    kOptSSMSId,
    kCmdInputWBId,
    kCmdHelpSSId,
    kFrame1Id,
    kCmdInputZDId,
    kLblId,
    kListBoxId,
    kOptSSYQ0Id = 320
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = 16514043;  // the mode options' background
// These numbers are passed as the group of each option button: the two mode options share one
// group and the five engine options the other.
constexpr int kModeGroup = 1, kEngineGroup = 2;

// Twips: the panel's children relative to the panel, the engine options relative to Frame1.
constexpr core::TwipRect kOptWBMS{240, 480, 1095, 255};
constexpr core::TwipRect kOptSSMS{240, 720, 1095, 255};
constexpr core::TwipRect kCmdInputWB{1320, 480, 495, 255};
constexpr core::TwipRect kCmdHelpSS{1320, 710, 495, 255};
constexpr core::TwipRect kFrame1{120, 1440, 1815, 1095};
// The fifth rectangle is the custom-address option, alone and wider on the third row; the first
// four sit two to a row.
constexpr std::array<core::TwipRect, QuickSwitchPanel::kEngineOptionCount> kOptSSYQ{{{120, 240, 735, 255},
                                                                                     {960, 240, 735, 255},
                                                                                     {120, 480, 735, 255},
                                                                                     {960, 480, 735, 255},
                                                                                     {120, 720, 1335, 255}}};
constexpr core::TwipRect kCmdInputZD{1360, 720, 375, 255};
constexpr core::TwipRect kLbl{2040, 360, 900, 180};
constexpr core::TwipRect kListBox{2040, 600, 1335, 1935};

}  // namespace

bool QuickSwitchPanel::Create(HWND parent, const RECT& r, Host host) {
    host_ = std::move(host);
    owner_ = parent;
    // On failure no child exists yet, but host_ and owner_ are already stored.
    if (!qhtool_.Create(parent, kQHToolId, L"快速切换", r, kWhite))
        return false;
    qhtool_.Show(false);
    // WS_CLIPSIBLINGS keeps the panel's painting out of siblings above it in z-order; Toggle
    // raises it when showing.
    SetWindowLongPtrW(qhtool_.hwnd(), GWL_STYLE,
                      GetWindowLongPtrW(qhtool_.hwnd(), GWL_STYLE) | WS_CLIPSIBLINGS);
    const HWND panel = qhtool_.hwnd();
    // Every child starts as a 1x1 placeholder; Layout at the end gives each its real place.
    const RECT none{0, 0, 1, 1};
    optWBMS_.Create(panel, kOptWBMSId, L"文本模式", none, kModeGroup, kLightGrey);
    optSSMS_.Create(panel, kOptSSMSId, L"搜索模式", none, kModeGroup, kLightGrey);
    cmdInputWB_.Create(panel, kCmdInputWBId, L"...", none);
    cmdHelpSS_.Create(panel, kCmdHelpSSId, L"？", none);
    frame1_.Create(panel, kFrame1Id, L"搜索选项", none, kWhite);
    for (int i = 0; i < kEngineOptionCount; ++i) {
        optSSYQ_[static_cast<std::size_t>(i)].Create(frame1_.hwnd(), kOptSSYQ0Id + i,
                                                     std::wstring(core::EngineName(i)), none, kEngineGroup,
                                                     kWhite);
        // i is captured by value, so each engine button reports its own index.
        optSSYQ_[static_cast<std::size_t>(i)].onClick = [this, i] { ChooseEngine(i); };
    }
    // This button is a child of frame1_, so its twips are relative to Frame1 like the engine
    // options.
    cmdInputZD_.Create(frame1_.hwnd(), kCmdInputZDId, L"...", none);
    lbl_.Create(panel, kLblId, L"切换皮肤：", none, true);
    listBox_.Create(panel, kListBoxId, none);
    // The label's caption without its colon: what the list is for.
    listBox_.SetAccessibleName(L"切换皮肤");
    // "..." and "？" say what they do only to someone who sees where they sit.
    cmdInputWB_.SetAccessibleName(L"输入底栏文本");
    cmdInputZD_.SetAccessibleName(L"输入搜索地址");
    cmdHelpSS_.SetAccessibleName(L"搜索选项帮助");

    // The handlers are set only after every child exists; the lambdas capture this, and the
    // controls are members of the panel.
    optWBMS_.onClick = [this] { TextMode(); };
    optSSMS_.onClick = [this] { SearchMode(); };
    cmdInputWB_.onClick = [this] { InputText(); };
    cmdHelpSS_.onClick = [this] { Help(); };
    cmdInputZD_.onClick = [this] { InputAddress(); };
    listBox_.onSelect = [this](int position) { ChooseSkin(position); };
    // Layout runs last, once all children exist.
    Layout(qhtool_.Dpi());
    return true;
}

void QuickSwitchPanel::Layout(int dpi) {
    controls::PlaceInTwips({{optWBMS_, kOptWBMS},
                            {optSSMS_, kOptSSMS},
                            {cmdInputWB_, kCmdInputWB},
                            {cmdHelpSS_, kCmdHelpSS},
                            {frame1_, kFrame1},
                            {cmdInputZD_, kCmdInputZD},
                            {lbl_, kLbl},
                            {listBox_, kListBox}},
                           dpi);
    for (std::size_t i = 0; i < optSSYQ_.size(); ++i) controls::PlaceInTwips(optSSYQ_[i], kOptSSYQ[i], dpi);
}

void QuickSwitchPanel::Toggle() {
    const bool show = !qhtool_.IsVisible();
    // The panel lies over the button area: it must be above it to be seen.
    if (show)
        SetWindowPos(qhtool_.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    qhtool_.Show(show);
}

// The bar switches first, then only the text button stays enabled, then "dtool" is saved as 0.
void QuickSwitchPanel::TextMode() {
    host_.bar->显示内容(0);
    cmdInputWB_.Enable(true);
    cmdHelpSS_.Enable(false);
    frame1_.Enable(false);
    host_.settings->saveini(L"dtool", L"0");
}

// The mirror of TextMode: search help and the engine frame on, the text button off, "dtool" saved
// as 1.
void QuickSwitchPanel::SearchMode() {
    host_.bar->显示内容(1);
    cmdHelpSS_.Enable(true);
    cmdInputWB_.Enable(false);
    frame1_.Enable(true);
    host_.settings->saveini(L"dtool", L"1");
}

void QuickSwitchPanel::ChooseEngine(int index) {
    // A missing engine picture leaves the bar's old picture; the choice still counts.
    host_.bar->搜索引擎(index);
    // The number is saved after a space: index 2 is written as " 2".
    host_.settings->saveini(L"ssyq", L" " + std::to_wstring(index));
}

void QuickSwitchPanel::Help() {
    host_.effects.message(owner_, L"选择搜索选项对应的搜索引擎\r\n自定义搜索引擎可以指定搜索地址。", host_.messageCaption,
                          MB_OK);
}

void QuickSwitchPanel::InputText() {
    // The bar's current text seeds the input box, and whatever inputBox returns becomes the new
    // text.
    const std::wstring current = host_.bar->文本信息();
    host_.bar->文本信息(host_.effects.inputBox(owner_, L"请输入底栏显示的文本内容：", current));
}

void QuickSwitchPanel::InputAddress() {
    const std::wstring current = host_.bar->搜索地址();
    // Same pattern as InputText, for the search address.
    host_.bar->搜索地址(host_.effects.inputBox(owner_, L"请输入搜索调用地址：", current));
}

// position is 1-based: position 1 selects skins[0]; 0 or past the list's end does nothing.
void QuickSwitchPanel::ChooseSkin(int position) {
    const auto skins = core::SkinList();
    if (position < 1 || position > static_cast<int>(skins.size())) return;
    const int stored = skins[static_cast<std::size_t>(position) - 1].stored;
    controls::SkinEngine& engine = *host_.skins;
    // A negative stored value means the default skin and the default menu style; any other value
    // selects that numbered skin and setting.
    if (stored < 0)
        engine.SelectDefaultSkin();
    else
        engine.SelectSkin(stored);
    engine.SetNumberedSetting(stored < 0 ? core::kDefaultSkinMenuStyle : stored);
    engine.Apply();
    // Runs after Apply, since it hands over the colour the applied skin left.
    host_.copyBackColor();
    // The stored number is saved as it stands, negative included.
    host_.settings->saveini(L"skin", std::to_wstring(stored));
}

}  // namespace bottombar
