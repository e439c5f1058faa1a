/*
 * Parameterised tests of the skinned buttons, CommandButton, OptionButton and GraphicButton, each
 * placed on a controls_test::Host window. One suite crosses four ways of pressing with command and
 * option buttons. A second suite crosses three button kinds with five click cases inside a
 * PlainFrame: it checks that a double click's second press counts only for buttons that do not
 * merge it, and that nothing clicks through a disabled button or a disabled parent. The remaining
 * tests pin down lookup by caption, Enter handling, a handler that replaces itself, option groups
 * and the painting of the accent colour.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "WidgetsTestSupport.h"
#include "widgets/CommandButton.h"
#include "widgets/GraphicButton.h"
#include "widgets/OptionButton.h"
#include "widgets/PlainFrame.h"
#include "skin/SkinEngine.h"

using controls_test::Host;
using controls_test::Pump;
using controls_test::Rect;

namespace {

// The ways a user or a test tool presses a button, and how many clicks each is for a
// button that counts every click.
struct Press {
    const char* name;
    void (*press)(HWND button);
    // clicks is the expected count for a button that does not merge double clicks.
    int clicks;
};

const std::array<Press, 4> kPresses{{
    {"BM_CLICK", [](HWND b) { SendMessageW(b, BM_CLICK, 0, 0); }, 1},
    {"posted mouse",
     [](HWND b) {
         PostMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
         PostMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
         // Posted messages wait in the queue until Pump dispatches them, so the press is complete
         // only after this call.
         Pump(30);
     },
     1},
    {"space key",
     [](HWND b) {
         // Focus is set first so the key messages match what a user typing at the button would
         // produce.
         SetFocus(b);
         SendMessageW(b, WM_KEYDOWN, VK_SPACE, 0x00390001);
         // The key-up lParam sets its top two bits, as a real key release does.
         SendMessageW(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
     },
     1},
    {"double click",
     [](HWND b) {
         // Down, up, down-as-double-click, up: two clicks for command and option
         // buttons (only a launcher merges them).
         SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
         SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
         SendMessageW(b, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
         SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
     },
     2},
}};

// gtest calls this to name the parameter in failure messages instead of dumping its bytes.
void PrintTo(const Press& p, std::ostream* os) {
    *os << p.name;
}

class ButtonPress : public testing::TestWithParam<Press> {};

TEST_P(ButtonPress, EnabledCommandButtonClicksAndDisabledDoesNot) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::CommandButton button;
    ASSERT_TRUE(button.Create(host.hwnd(), 10, L"搜 索", Rect(10, 10, 90, 24)));
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    GetParam().press(button.hwnd());
    EXPECT_EQ(clicks, GetParam().clicks);

    clicks = 0;
    button.Enable(false);
    // The same press on a disabled button must raise nothing.
    GetParam().press(button.hwnd());
    EXPECT_EQ(clicks, 0);
    // Nothing reaches the window behind the button either.
    EXPECT_TRUE(host.commandCodes.empty());
}

TEST_P(ButtonPress, UserChoiceOfAnOptionChoosesItAndRaisesClick) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::OptionButton first, second;
    ASSERT_TRUE(first.Create(host.hwnd(), 11, L"文本模式", Rect(10, 10, 100, 17), 1, RGB(251, 251, 251)));
    ASSERT_TRUE(second.Create(host.hwnd(), 12, L"搜索模式", Rect(10, 30, 100, 17), 1, RGB(251, 251, 251)));
    int firstClicks = 0, secondClicks = 0;
    first.onClick = [&] { ++firstClicks; };
    second.onClick = [&] { ++secondClicks; };
    // SetValue raises no click, which is why firstClicks is still 0 below.
    first.SetValue(true);

    // Both options share group 1 under the same host, so choosing second takes the choice away
    // from first.
    GetParam().press(second.hwnd());
    EXPECT_TRUE(second.Value());
    EXPECT_FALSE(first.Value());
    EXPECT_EQ(secondClicks, GetParam().clicks);
    EXPECT_EQ(firstClicks, 0);

    // Already chosen: the click is raised again.
    GetParam().press(second.hwnd());
    // A press on an already chosen option still counts, so the total doubles: 2 for the
    // single-press kinds, 4 for the double click.
    EXPECT_EQ(secondClicks, 2 * GetParam().clicks);
    EXPECT_TRUE(second.Value());

    first.Enable(false);
    // A disabled option ignores the press: it neither takes the choice nor raises a click.
    GetParam().press(first.hwnd());
    EXPECT_FALSE(first.Value());
    EXPECT_TRUE(second.Value());
    EXPECT_EQ(firstClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, ButtonPress, testing::ValuesIn(kPresses),
                         [](const testing::TestParamInfo<Press>& param) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so spaces become X; underscores are replaced too, e.g.
                             // "BM_CLICK" becomes "BMXCLICK" and "double click" becomes
                             // "doubleXclick".
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == ' ' || c == '_')
                                     c = 'X';
                             return name;
                         });

// The click rule of every skinned button, for both families: the push buttons of the
// bars and panels and the launchers with pictures.
struct ButtonKind {
    const char* name;
    // A button of this kind on `parent` whose clicks count into `clicks`.
    std::unique_ptr<controls::Window> (*make)(HWND parent, int& clicks);
    // Whether the second press of a double click is no click of its own.
    bool mergesDoubleClick;
};

const std::array<ButtonKind, 3> kButtonKinds{{
    {"command",
     [](HWND parent, int& clicks) -> std::unique_ptr<controls::Window> {
         auto button = std::make_unique<controls::CommandButton>();
         // Returning null on a failed Create lets the test's ASSERT_TRUE(button) report the
         // failure.
         if (!button->Create(parent, 20, L"搜 索", Rect(10, 10, 90, 24))) return nullptr;
         // The handler holds the test's counter by reference, so the counter must outlive the
         // button.
         button->onClick = [&clicks] { ++clicks; };
         return button;
     },
     false},
    {"launcher",
     [](HWND parent, int& clicks) -> std::unique_ptr<controls::Window> {
         auto button = std::make_unique<controls::GraphicButton>();
         if (!button->Create(parent, 20, Rect(10, 10, 81, 57), 3)) return nullptr;
         button->SetCaption(L"记事本");
         // The last argument of Create becomes the index passed to onClick; any index other than 3
         // adds 100, so a wrong index shows up as a far-off count.
         button->onClick = [&clicks](int index) { clicks += index == 3 ? 1 : 100; };
         return button;
     },
     true},
    {"toggle",
     [](HWND parent, int& clicks) -> std::unique_ptr<controls::Window> {
         // A graphic button that counts every click, as the quick-switch button.
         auto button = std::make_unique<controls::GraphicButton>();
         // Index 0 here, which the handler ignores.
         if (!button->Create(parent, 20, Rect(10, 10, 81, 20), 0)) return nullptr;
         button->SetCaption(L"快速切换");
         button->SetShowImage(false);
         // Turning merging off is what makes this kind expect two clicks for a double click,
         // unlike the launcher.
         button->SetMergesDoubleClick(false);
         button->onClick = [&clicks](int) { ++clicks; };
         return button;
     },
     false},
}};

struct ClickCase {
    const char* name;
    void (*act)(HWND button, HWND parent);
    int clicks;
    // The clicks for a button that merges a double click's second press.
    int mergedClicks;
};

// A down and up pair sent straight to the window procedure, so no Pump is needed.
void SendClick(HWND b) {
    SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

// Everything that could pass for a click while clicking is not allowed.
void EveryPress(HWND b, HWND parent) {
    SendMessageW(b, BM_CLICK, 0, 0);
    PostMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    Pump(30);
    SendMessageW(b, WM_KEYDOWN, VK_SPACE, 0x00390001);
    SendMessageW(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
    // A single Enter key-down is enough to click an enabled command button, as a later test shows,
    // so it is included here without a key-up.
    SendMessageW(b, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    SendMessageW(b, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    // The notifications themselves, as the button window would send them.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(20, BN_CLICKED), reinterpret_cast<LPARAM>(b));
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(20, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(b));
}

const std::array<ClickCase, 5> kClickCases{{
    {"click", [](HWND b, HWND) { SendClick(b); }, 1, 1},
    {"double click",
     [](HWND b, HWND) {
         // Expected counts below: 2 for a button that counts each press, 1 for one that merges the
         // double click's second press.
         SendClick(b);
         SendMessageW(b, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
         SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
     },
     2, 1},
    {"posted double click",
     [](HWND b, HWND) {
         // The same double click, this time posted, so the four messages pass through the queue
         // and Pump before the button sees them.
         PostMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
         PostMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
         PostMessageW(b, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
         PostMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
         Pump(30);
     },
     2, 1},
    {"disabled button",
     [](HWND b, HWND parent) {
         // EnableWindow is called directly rather than through the control's Enable, so the rule
         // must hold however the window is disabled.
         EnableWindow(b, FALSE);
         EveryPress(b, parent);
     },
     0, 0},
    {"disabled parent",
     [](HWND b, HWND parent) {
         // Only the frame is disabled; the button itself stays enabled, yet none of the presses
         // may click.
         EnableWindow(parent, FALSE);
         EveryPress(b, parent);
     },
     0, 0},
}};

void PrintTo(const ButtonKind& kind, std::ostream* os) {
    *os << kind.name;
}
void PrintTo(const ClickCase& action, std::ostream* os) {
    *os << action.name;
}

// Each test takes one button kind and one click case; Combine yields 3 x 5 = 15 tests.
class ClickRule : public testing::TestWithParam<std::tuple<ButtonKind, ClickCase>> {};

TEST_P(ClickRule, OneRuleForEveryKindOfButton) {
    const auto& [kind, action] = GetParam();
    Host host;
    ASSERT_TRUE(host.Create());
    // The button lies in a frame inside the host, so a disabled parent is not its top-level window.
    controls::PlainFrame frame;
    ASSERT_TRUE(frame.Create(host.hwnd(), 30, L"", Rect(5, 5, 200, 100), RGB(251, 251, 251)));
    int clicks = 0;
    // button is declared after clicks, so it is destroyed first and its handler never outlives the
    // counter it writes to.
    const auto button = kind.make(frame.hwnd(), clicks);
    ASSERT_TRUE(button);
    action.act(button->hwnd(), frame.hwnd());
    // E.g. a launcher with the double-click case expects mergedClicks, 1; a command button with
    // the same case expects clicks, 2.
    EXPECT_EQ(clicks, kind.mergesDoubleClick ? action.mergedClicks : action.clicks);
    // The enabled button still clicks afterwards, once.
    EnableWindow(frame.hwnd(), TRUE);
    // Both are re-enabled because either click case may have disabled one of them.
    EnableWindow(button->hwnd(), TRUE);
    clicks = 0;
    SendClick(button->hwnd());
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, ClickRule, testing::Combine(testing::ValuesIn(kButtonKinds), testing::ValuesIn(kClickCases)),
                         [](const testing::TestParamInfo<std::tuple<ButtonKind, ClickCase>>& param) {
                             // Names join the kind and the case with an underscore that is kept,
                             // e.g. "launcher_postedXdoubleXclick".
                             std::string name = std::string(std::get<0>(param.param).name) + "_" +
                                                std::get<1>(param.param).name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = 'X';
                             return name;
                         });

TEST(CommandButton, IsARealButtonFoundByItsCaption) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::CommandButton button;
    ASSERT_TRUE(button.Create(host.hwnd(), 10, L"技术支持", Rect(10, 10, 89, 19)));
    // Searching by class "Button" and the caption finds it, so the control is a standard button
    // window whose window text is the caption.
    EXPECT_EQ(FindWindowExW(host.hwnd(), nullptr, L"Button", L"技术支持"), button.hwnd());
    EXPECT_EQ(GetDlgCtrlID(button.hwnd()), 10);
    // WS_TABSTOP lets Tab navigation reach the button.
    EXPECT_TRUE(GetWindowLongPtrW(button.hwnd(), GWL_STYLE) & WS_TABSTOP);
}

TEST(CommandButton, EnterPressesItOnceHeldEnterRepeatsNothing) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::CommandButton button;
    ASSERT_TRUE(button.Create(host.hwnd(), 10, L"确定", Rect(10, 10, 75, 23)));
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    // Bit 30 is clear here, so this is a first press and clicks once.
    SendMessageW(button.hwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    EXPECT_EQ(clicks, 1);
    // Bit 30: the key was already down (auto-repeat).
    SendMessageW(button.hwnd(), WM_KEYDOWN, VK_RETURN, 0x401C0001);
    EXPECT_EQ(clicks, 1);
}

TEST(CommandButton, HandlerMayReplaceItselfWhileRunning) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::CommandButton button;
    ASSERT_TRUE(button.Create(host.hwnd(), 10, L"确定", Rect(10, 10, 75, 23)));
    int first = 0, second = 0;
    button.onClick = [&] {
        ++first;
        // Assigning onClick from inside the running handler replaces the callable that is
        // executing; the button must survive this, and the new handler takes the next click.
        button.onClick = [&] { ++second; };
    };
    SendMessageW(button.hwnd(), BM_CLICK, 0, 0);
    SendMessageW(button.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(OptionButton, ChoosingFromCodeRaisesNoClickAndAffectsOnlyItsGroupUnderOneParent) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::PlainFrame frame;
    ASSERT_TRUE(frame.Create(host.hwnd(), 20, L"搜索选项", Rect(200, 10, 200, 120), RGB(255, 255, 255)));
    controls::OptionButton a, b, otherGroup, otherParent;
    ASSERT_TRUE(a.Create(host.hwnd(), 11, L"a", Rect(10, 10, 80, 17), 1, RGB(251, 251, 251)));
    ASSERT_TRUE(b.Create(host.hwnd(), 12, L"b", Rect(10, 30, 80, 17), 1, RGB(251, 251, 251)));
    ASSERT_TRUE(otherGroup.Create(host.hwnd(), 13, L"c", Rect(10, 50, 80, 17), 2, RGB(251, 251, 251)));
    ASSERT_TRUE(otherParent.Create(frame.hwnd(), 14, L"d", Rect(8, 16, 80, 17), 1, RGB(255, 255, 255)));
    int clicks = 0;
    for (auto* option : {&a, &b, &otherGroup, &otherParent}) option->onClick = [&] { ++clicks; };

    EXPECT_FALSE(a.Value());
    // a and b share group 1 under the host, otherGroup is group 2, and otherParent is group 1
    // under the frame, so choosing b unchooses only a.
    a.SetValue(true);
    otherGroup.SetValue(true);
    otherParent.SetValue(true);
    b.SetValue(true);
    EXPECT_FALSE(a.Value());
    EXPECT_TRUE(b.Value());
    EXPECT_TRUE(otherGroup.Value());
    EXPECT_TRUE(otherParent.Value());
    EXPECT_EQ(clicks, 0);

    // Unchoosing leaves the group without a choice.
    b.SetValue(false);
    EXPECT_FALSE(a.Value());
    EXPECT_FALSE(b.Value());
    EXPECT_EQ(clicks, 0);
}

TEST(OptionButton, CheckMessagesReadAndSetTheValueWithoutClick) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::OptionButton a, b;
    ASSERT_TRUE(a.Create(host.hwnd(), 11, L"百度", Rect(10, 10, 49, 17), 2, RGB(255, 255, 255)));
    ASSERT_TRUE(b.Create(host.hwnd(), 12, L"狗狗", Rect(64, 10, 49, 17), 2, RGB(255, 255, 255)));
    int clicks = 0;
    // The chained assignment gives both options the same counter.
    a.onClick = b.onClick = [&] { ++clicks; };
    a.SetValue(true);
    EXPECT_EQ(SendMessageW(a.hwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(b.hwnd(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // BM_SETCHECK sent from outside acts like SetValue: it moves the group's choice and raises no
    // click.
    SendMessageW(b.hwnd(), BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(b.Value());
    EXPECT_FALSE(a.Value());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(FindWindowExW(host.hwnd(), nullptr, L"Button", L"狗狗"), b.hwnd());
}

TEST(OptionButton, ChosenMarkIsPaintedInTheAccentColour) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::OptionButton a;
    ASSERT_TRUE(a.Create(host.hwnd(), 11, L"谷歌", Rect(10, 10, 60, 17), 2, RGB(255, 255, 255)));
    // The accent comes from the host's skin, so the test holds whichever skin the host uses.
    const COLORREF accent = host.Skin().Color(controls::SkinBrush::Accent);
    const auto accentPixels = [&] {
        // Counts the rendered pixels within a tolerance of 24 of the accent colour.
        return controls_test::Render(a.hwnd()).Count(
            [&](COLORREF c) { return controls_test::Near(c, accent, 24); });
    };
    EXPECT_EQ(accentPixels(), 0);
    a.SetValue(true);
    // None before and more than 4 after choosing, so the accent appears only with the chosen mark.
    EXPECT_GT(accentPixels(), 4);
}

}  // namespace
