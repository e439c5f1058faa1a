/*
 * These tests drive CommandButton and OptionButton the way a user or test tool would. The
 * parameterised tests apply each entry of kPresses to a button, then compare the onClick count
 * with PressesOf, which is two for a double click and one for any other press. They also check
 * that disabled buttons ignore presses. Other tests check that a command button is a real Button
 * window found by its caption, that Enter clicks once and auto-repeat does not, and that a handler
 * may replace itself. The option tests check grouping by group number and parent, the check
 * messages, and the accent-coloured mark.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "ControlsBasicTestSupport.h"
#include "controls/CommandButton.h"
#include "controls/OptionButton.h"
#include "controls/PlainFrame.h"
#include "controls/SkinEngine.h"

using controls_test::Host;
using controls_test::Pump;
using controls_test::Rect;

namespace {

// The ways a user or a test tool presses a button.
struct Press {
    // Used both to print the case and, with spaces and underscores replaced, as the test's name
    // suffix.
    const char* name;
    void (*press)(HWND button);
};

const std::array<Press, 4> kPresses{{
    {"BM_CLICK", [](HWND b) { SendMessageW(b, BM_CLICK, 0, 0); }},
    {"posted mouse",
     [](HWND b) {
         // Posted input waits in the thread's queue; the clicks are counted only after Pump(30)
         // returns.
         PostMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
         PostMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
         Pump(30);
     }},
    {"space key",
     [](HWND b) {
         SetFocus(b);
         // Keyboard lParam: repeat count 1, scan code 0x39, and for the key-up bits 30 and 31 set
         // (key was down, key is being released).
         SendMessageW(b, WM_KEYDOWN, VK_SPACE, 0x00390001);
         SendMessageW(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
     }},
    {"double click",
     [](HWND b) {
         // Down, up, down-as-double-click, up: two presses.
         SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
         SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
         // The second down arrives as WM_LBUTTONDBLCLK, as it does for a real double click, and it
         // must still count as a press.
         SendMessageW(b, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
         SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
     }},
}};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Press& p, std::ostream* os) {
    *os << p.name;
}

// Matches on the name, so any entry not named "double click" expects exactly one press.
int PressesOf(const Press& p) {
    return std::string(p.name) == "double click" ? 2 : 1;
}

class ButtonPress : public testing::TestWithParam<Press> {};

TEST_P(ButtonPress, EnabledCommandButtonClicksAndDisabledDoesNot) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::CommandButton button;
    ASSERT_TRUE(button.Create(host.hwnd(), 10, L"搜 索", Rect(10, 10, 90, 24)));
    int clicks = 0;
    // The handler captures clicks by reference, and the variable outlives the button's use in this
    // test.
    button.onClick = [&] { ++clicks; };

    GetParam().press(button.hwnd());
    EXPECT_EQ(clicks, PressesOf(GetParam()));

    clicks = 0;
    // A disabled button must raise no click, and the host must record no command codes either.
    button.Enable(false);
    GetParam().press(button.hwnd());
    EXPECT_EQ(clicks, 0);
    // Nothing reaches the window behind the button either.
    EXPECT_TRUE(host.commandCodes.empty());
}

// Pressing the second option chooses it and unchooses the first, which shares group 1 and the host
// as parent. Pressing it again while chosen raises onClick again, so the count doubles.
TEST_P(ButtonPress, UserChoiceOfAnOptionChoosesItAndRaisesClick) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::OptionButton first, second;
    ASSERT_TRUE(first.Create(host.hwnd(), 11, L"文本模式", Rect(10, 10, 100, 17), 1, RGB(251, 251, 251)));
    ASSERT_TRUE(second.Create(host.hwnd(), 12, L"搜索模式", Rect(10, 30, 100, 17), 1, RGB(251, 251, 251)));
    int firstClicks = 0, secondClicks = 0;
    first.onClick = [&] { ++firstClicks; };
    second.onClick = [&] { ++secondClicks; };
    first.SetValue(true);

    GetParam().press(second.hwnd());
    EXPECT_TRUE(second.Value());
    EXPECT_FALSE(first.Value());
    EXPECT_EQ(secondClicks, PressesOf(GetParam()));
    EXPECT_EQ(firstClicks, 0);

    // Already chosen: the click is raised again.
    GetParam().press(second.hwnd());
    EXPECT_EQ(secondClicks, 2 * PressesOf(GetParam()));
    EXPECT_TRUE(second.Value());

    // A disabled option stays unchosen when pressed, and the chosen option in its group stays
    // chosen.
    first.Enable(false);
    GetParam().press(first.hwnd());
    EXPECT_FALSE(first.Value());
    EXPECT_TRUE(second.Value());
    EXPECT_EQ(firstClicks, 0);
}

// Turns each press name into a test name by replacing spaces and underscores with X; for example
// "BM_CLICK" becomes "BMXCLICK" and "posted mouse" becomes "postedXmouse".
INSTANTIATE_TEST_SUITE_P(Controls, ButtonPress, testing::ValuesIn(kPresses),
                         [](const testing::TestParamInfo<Press>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == ' ' || c == '_')
                                     c = 'X';
                             return name;
                         });

// Searching by the "Button" class and the caption must find this very window, with id 10 and
// WS_TABSTOP, so tools can find and tab to it.
TEST(CommandButton, IsARealButtonFoundByItsCaption) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::CommandButton button;
    ASSERT_TRUE(button.Create(host.hwnd(), 10, L"技术支持", Rect(10, 10, 89, 19)));
    EXPECT_EQ(FindWindowExW(host.hwnd(), nullptr, L"Button", L"技术支持"), button.hwnd());
    EXPECT_EQ(GetDlgCtrlID(button.hwnd()), 10);
    EXPECT_TRUE(GetWindowLongPtrW(button.hwnd(), GWL_STYLE) & WS_TABSTOP);
}

TEST(CommandButton, EnterPressesItOnceHeldEnterRepeatsNothing) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::CommandButton button;
    ASSERT_TRUE(button.Create(host.hwnd(), 10, L"确定", Rect(10, 10, 75, 23)));
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    // lParam 0x001C0001 is a first press (repeat count 1, scan code 0x1C); 0x401C0001 adds bit 30,
    // so the second message is an auto-repeat and must not click.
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
    // The first BM_CLICK runs this handler, which replaces onClick while it is running; the second
    // BM_CLICK runs the new one, so each counter ends at 1.
    button.onClick = [&] {
        ++first;
        button.onClick = [&] { ++second; };
    };
    SendMessageW(button.hwnd(), BM_CLICK, 0, 0);
    SendMessageW(button.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// a and b share group 1 under the host. otherGroup has group 2 under the same host, and
// otherParent has group 1 but sits inside the frame. Choosing b unchooses only a, and SetValue
// never raises onClick.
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

// BM_GETCHECK reports the value, and BM_SETCHECK on b chooses it and unchooses a in group 2
// without raising a click.
TEST(OptionButton, CheckMessagesReadAndSetTheValueWithoutClick) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::OptionButton a, b;
    ASSERT_TRUE(a.Create(host.hwnd(), 11, L"百度", Rect(10, 10, 49, 17), 2, RGB(255, 255, 255)));
    ASSERT_TRUE(b.Create(host.hwnd(), 12, L"狗狗", Rect(64, 10, 49, 17), 2, RGB(255, 255, 255)));
    int clicks = 0;
    a.onClick = b.onClick = [&] { ++clicks; };
    a.SetValue(true);
    EXPECT_EQ(SendMessageW(a.hwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(b.hwnd(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(b.hwnd(), BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(b.Value());
    EXPECT_FALSE(a.Value());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(FindWindowExW(host.hwnd(), nullptr, L"Button", L"狗狗"), b.hwnd());
}

// Counts rendered pixels within 24 of the skin's accent colour: none while unchosen, and more than
// 4 once chosen.
TEST(OptionButton, ChosenMarkIsPaintedInTheAccentColour) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::OptionButton a;
    ASSERT_TRUE(a.Create(host.hwnd(), 11, L"谷歌", Rect(10, 10, 60, 17), 2, RGB(255, 255, 255)));
    const COLORREF accent = controls::SkinEngine::Instance().Color(controls::SkinBrush::Accent);
    const auto accentPixels = [&] {
        return controls_test::Render(a.hwnd()).Count(
            [&](COLORREF c) { return controls_test::Near(c, accent, 24); });
    };
    EXPECT_EQ(accentPixels(), 0);
    a.SetValue(true);
    EXPECT_GT(accentPixels(), 4);
}

}  // namespace
