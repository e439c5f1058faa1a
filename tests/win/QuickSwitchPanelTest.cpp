/*
 * Drives the quick-switch panel of the loaded form through the fixture: its toggle button, the
 * mode and engine options, the input and help buttons, the skin list, and what screen readers are
 * told about them. Most actions are real button clicks sent as messages. The checks then read the
 * bar shown as form.DTool(), the enabled states, and the values saved through api(). The fixture
 * answers input prompts with inputAnswer_ and records them in prompts_ as (prompt, current value)
 * pairs. It records message boxes in messages_ as (text, style) pairs, and it exposes the skin
 * engine as skins_.
 */
#include <gtest/gtest.h>

#include "AccessibleTestSupport.h"
#include "AppFixture.h"
#include "skin/SkinEngine.h"
#include "core/SearchCommand.h"
#include "core/Tables.h"

namespace {

using testing_support::AppFixture;
using QuickSwitchPanelTest = AppFixture;

// BM_CLICK makes the button act as if pressed and released by the user, so its own click handling
// runs.
void Click(controls::Window& w) { SendMessageW(w.hwnd(), BM_CLICK, 0, 0); }

TEST_F(QuickSwitchPanelTest, TheButtonTogglesThePanel) {
    auto& form = Load();
    auto& panel = form.Panel();
    EXPECT_FALSE(panel.QHTool().IsVisible());
    Click(form.NiceButton1());
    EXPECT_TRUE(panel.QHTool().IsVisible());
    Click(form.NiceButton1());
    EXPECT_FALSE(panel.QHTool().IsVisible());
}

TEST_F(QuickSwitchPanelTest, TwoQuickClicksLeaveThePanelAsItWas) {
    auto& form = Load();
    auto& panel = form.Panel();
    const HWND button = form.NiceButton1().hwnd();
    // The loop runs first from hidden and then from shown. The Click at the end of each round
    // flips the state, so the second round starts shown and the last Click hides the panel again.
    for (const bool shownBefore : {false, true}) {
        ASSERT_EQ(panel.QHTool().IsVisible(), shownBefore);
        // Down, up, then the second press as the system reports a double click, up.
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        EXPECT_NE(panel.QHTool().IsVisible(), shownBefore);
        // A quick second press arrives as WM_LBUTTONDBLCLK, not WM_LBUTTONDOWN. The panel must
        // count it as a second toggle, which returns the panel to its starting state.
        SendMessageW(button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        EXPECT_EQ(panel.QHTool().IsVisible(), shownBefore);
        Click(form.NiceButton1());
    }
}

TEST_F(QuickSwitchPanelTest, ModeOptionsSetTheBarAndTheEnabledStates) {
    auto& form = Load();
    auto& panel = form.Panel();
    Click(panel.Opt_WBMS());
    // Text mode sets the bar's mode to 0 and enables only the text input. The mode is saved under
    // "dtool" and can be read back both as a number and as text; search mode gives 1.
    EXPECT_EQ(form.DTool().显示内容(), 0);
    EXPECT_TRUE(panel.Cmd_inputWB().IsEnabled());
    EXPECT_FALSE(panel.Cmd_helpSS().IsEnabled());
    EXPECT_FALSE(panel.Frame1().IsEnabled());
    EXPECT_EQ(api().loadinia(L"dtool"), 0);
    EXPECT_EQ(api().loadinisa(L"dtool"), L"0");

    Click(panel.Opt_SSMS());
    EXPECT_EQ(form.DTool().显示内容(), 1);
    EXPECT_TRUE(panel.Cmd_helpSS().IsEnabled());
    EXPECT_FALSE(panel.Cmd_inputWB().IsEnabled());
    EXPECT_TRUE(panel.Frame1().IsEnabled());
    EXPECT_EQ(api().loadinisa(L"dtool"), L"1");
    EXPECT_TRUE(panel.Opt_SSMS().Value());
    EXPECT_FALSE(panel.Opt_WBMS().Value());
}

TEST_F(QuickSwitchPanelTest, EngineOptionsSetTheBarAndSaveTheIndex) {
    auto& form = Load();
    auto& panel = form.Panel();
    // Choosing engine 2 copies that engine's address template into the bar. Choosing 4, the custom
    // engine, changes only the index and keeps the address already set.
    Click(panel.Opt_SSYQ(2));
    EXPECT_EQ(form.DTool().搜索引擎(), 2);
    EXPECT_EQ(form.DTool().搜索地址(), std::wstring(*core::EngineTemplate(2)));
    EXPECT_EQ(api().loadinia(L"ssyq"), 2);
    Click(panel.Opt_SSYQ(4));
    EXPECT_EQ(form.DTool().搜索引擎(), 4);
    EXPECT_EQ(api().loadinia(L"ssyq"), 4);
    EXPECT_EQ(form.DTool().搜索地址(), std::wstring(*core::EngineTemplate(2))) << "custom keeps the address";
    const std::string file = dir_.Read(L"ini\\main.ini");
    // Both spellings are accepted, with and without a space after "=", because the writer's
    // spacing is not fixed here.
    EXPECT_TRUE(file.find("ssyq= 4") != std::string::npos || file.find("ssyq=4") != std::string::npos);
}

TEST_F(QuickSwitchPanelTest, InputBoxesSetTheTextAndTheAddressAndCancelClears) {
    auto& form = Load();
    auto& panel = form.Panel();
    inputAnswer_ = L"早上好";
    Click(panel.Cmd_inputWB());
    EXPECT_EQ(form.DTool().文本信息(), L"早上好");
    inputAnswer_ = L"http://q.example/?{$url}";
    Click(panel.Cmd_inputZD());
    EXPECT_EQ(form.DTool().搜索地址(), L"http://q.example/?{$url}");
    ASSERT_EQ(prompts_.size(), 2u);
    EXPECT_EQ(prompts_[0].first, L"请输入底栏显示的文本内容：");
    EXPECT_EQ(prompts_[1].first, L"请输入搜索调用地址：");
    // The default offered in the second prompt was the address before it was changed, which after
    // Load is engine 0's template.
    EXPECT_EQ(prompts_[1].second, std::wstring(*core::EngineTemplate(0))) << "the current value is the default";

    // An empty answer counts as cancelled: both bar values are cleared and "dtool" still reads
    // back as "nullstr", the value the test takes to mean nothing was saved.
    inputAnswer_.clear();  // cancelled
    panel.InputText();
    panel.InputAddress();
    EXPECT_EQ(form.DTool().文本信息(), L"");
    EXPECT_EQ(form.DTool().搜索地址(), L"");
    EXPECT_EQ(api().loadinisa(L"dtool"), L"nullstr") << "nothing is saved";
}

TEST_F(QuickSwitchPanelTest, HelpMessage) {
    auto& form = Load();
    form.Panel().Help();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, L"选择搜索选项对应的搜索引擎\r\n自定义搜索引擎可以指定搜索地址。");
    EXPECT_EQ(messages_[0].second, static_cast<UINT>(MB_OK));
}

TEST_F(QuickSwitchPanelTest, SkinListAppliesSavesAndRecolours) {
    auto& form = Load();
    auto& engine = skins_;
    // List position 1 applies skin -1 with numbered setting 21, and position 3 applies skin 1 with
    // setting 1. The saved "skin" value is the applied skin, and the form and its BL and RMB
    // children take that skin's window colour.
    form.Panel().ChooseSkin(1);
    EXPECT_EQ(engine.AppliedSkin(), -1);
    EXPECT_EQ(engine.NumberedSetting(), 21);
    EXPECT_EQ(api().loadinisa(L"skin"), L"-1");
    form.Panel().ChooseSkin(3);
    EXPECT_EQ(engine.AppliedSkin(), 1);
    EXPECT_EQ(engine.NumberedSetting(), 1);
    EXPECT_EQ(api().loadinisa(L"skin"), L"1");
    const COLORREF window = controls::ToColorRef(core::SkinColorsFor(1).window);
    EXPECT_EQ(form.BackColor(), window);
    EXPECT_EQ(form.BL().BackColor(), window);
    EXPECT_EQ(form.RMB().BackColor(), window);
}

}  // namespace

namespace {

// Dispatches every queued message, including pending paints, so the brushes that painting asks for
// are created now.
void PumpWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// GetGuiResources is not implemented by Wine: our own handle owners count instead.
TEST_F(QuickSwitchPanelTest, AThousandSkinSwitchesLeakNoGdiOrUserObjects) {
    auto& form = Load();
    // The panel is shown so that its controls paint during the switches.
    form.Panel().Toggle();
    // One round of every skin first: the brush and font caches fill as they are used.
    for (int position = 1; position <= 25; ++position) {
        form.Panel().ChooseSkin(position);
        PumpWaiting();
    }
    const long gdi = platform::HandleCounts::gdi, user = platform::HandleCounts::user;
    for (int i = 0; i < 1000; ++i) {
        // 1 + i % 25 cycles through positions 1 to 25 in order: i = 0 gives 1 and i = 24 gives 25,
        // so the 1000 switches make 40 full rounds.
        form.Panel().ChooseSkin(1 + i % 25);
        if (i % 50 == 0) PumpWaiting();  // paint now and then with the new brushes
    }
    form.Panel().ChooseSkin(25);
    PumpWaiting();
    // The skin's brushes are made as painting first asks for them, so up to one cache's
    // worth may differ between two moments; a leak would grow with every switch.
    EXPECT_LE(platform::HandleCounts::gdi, gdi + static_cast<long>(controls::SkinBrush::Count));
    EXPECT_EQ(platform::HandleCounts::user, user);
}

// The panel's options are heard as radio buttons by their captions (an owner-drawn
// button is a push button to the system), checked as chosen and unavailable where the
// mode disables them; the skin list by its label and its items.
TEST_F(QuickSwitchPanelTest, ScreenReadersHearTheOptionsAndTheSkinList) {
    // The accessibility queries go through COM, so the form is created and destroyed inside the
    // initialized scope before CoUninitialize.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        auto& form = Load();
        auto& panel = form.Panel();
        panel.Toggle();
        Click(panel.Opt_WBMS());
        struct Case {
            controls::OptionButton* option;
            const wchar_t* name;
            bool checked;
            bool available;
        };
        // In text mode every engine option is unavailable; engine 0 is still checked as the engine
        // in use.
        const Case textMode[] = {
            {&panel.Opt_WBMS(), L"文本模式", true, true},      {&panel.Opt_SSMS(), L"搜索模式", false, true},
            {&panel.Opt_SSYQ(0), L"百度", true, false},        {&panel.Opt_SSYQ(1), L"狗狗", false, false},
            {&panel.Opt_SSYQ(2), L"谷歌", false, false},       {&panel.Opt_SSYQ(3), L"搜狗", false, false},
            {&panel.Opt_SSYQ(4), L"自定义搜索", false, false},
        };
        const auto check = [](const Case& c) {
            testing_support::AccessibleOf acc(c.option->hwnd());
            const auto h = acc.Self();
            EXPECT_EQ(h.name, c.name);
            EXPECT_EQ(h.role, ROLE_SYSTEM_RADIOBUTTON) << testing::PrintToString(c.name);
            EXPECT_EQ((h.state & STATE_SYSTEM_CHECKED) != 0, c.checked) << testing::PrintToString(c.name);
            EXPECT_EQ((h.state & STATE_SYSTEM_UNAVAILABLE) == 0, c.available) << testing::PrintToString(c.name);
        };
        for (const Case& c : textMode) check(c);
        Click(panel.Opt_SSMS());
        Click(panel.Opt_SSYQ(3));
        // After search mode is chosen and engine 3 clicked, the engine options become available
        // and only engine 3 is checked among them.
        const Case searchMode[] = {
            {&panel.Opt_WBMS(), L"文本模式", false, true},     {&panel.Opt_SSMS(), L"搜索模式", true, true},
            {&panel.Opt_SSYQ(0), L"百度", false, true},        {&panel.Opt_SSYQ(3), L"搜狗", true, true},
            {&panel.Opt_SSYQ(4), L"自定义搜索", false, true},
        };
        for (const Case& c : searchMode) check(c);

        // The panel's small buttons are named by what they do, not by "..." or "？"; the
        // disabled address button says so.
        const struct {
            controls::CommandButton* button;
            const wchar_t* name;
            bool available;
        } buttons[] = {{&panel.Cmd_inputWB(), L"输入底栏文本", false},
                       {&panel.Cmd_inputZD(), L"输入搜索地址", true},
                       {&panel.Cmd_helpSS(), L"搜索选项帮助", true}};
        for (const auto& b : buttons) {
            testing_support::AccessibleOf acc(b.button->hwnd());
            const auto h = acc.Self();
            EXPECT_EQ(h.name, b.name);
            EXPECT_EQ(h.role, ROLE_SYSTEM_PUSHBUTTON) << testing::PrintToString(b.name);
            EXPECT_EQ((h.state & STATE_SYSTEM_UNAVAILABLE) == 0, b.available) << testing::PrintToString(b.name);
        }

        auto& list = panel.vkListBox1();
        // Selecting item 3 from code must be reported as a selection to screen readers, and only
        // child 3 is marked selected.
        list.SelectFromCode(3);
        testing_support::AccessibleOf acc(list.hwnd());
        ASSERT_TRUE(acc);
        EXPECT_EQ(acc.Self().name, L"切换皮肤");
        EXPECT_EQ(acc.Self().role, ROLE_SYSTEM_LIST);
        const auto skins = core::SkinList();
        ASSERT_GE(skins.size(), 3u);
        ASSERT_EQ(acc.ChildCount(), static_cast<long>(skins.size()));
        EXPECT_EQ(acc.Child(1).name, L"默认样式");
        EXPECT_EQ(acc.Child(2).name, L"蓝色经典1");
        for (std::size_t i = 0; i < skins.size(); ++i) {
            // Accessible children are numbered from 1, so list entry i is child i + 1.
            const long child = static_cast<long>(i) + 1;
            const auto h = acc.Child(child);
            EXPECT_EQ(h.name, std::wstring(skins[i].name)) << child;
            EXPECT_EQ(h.role, ROLE_SYSTEM_LISTITEM) << child;
            EXPECT_EQ((h.state & STATE_SYSTEM_SELECTED) != 0, child == 3) << child;
            EXPECT_NE(h.state & STATE_SYSTEM_SELECTABLE, 0) << child;
        }
        // Asking for the child one past the last must fail with E_INVALIDARG rather than return an
        // empty item.
        EXPECT_EQ(acc.Child(static_cast<long>(skins.size()) + 1).hr, E_INVALIDARG);
    }
    CoUninitialize();
}

}  // namespace
