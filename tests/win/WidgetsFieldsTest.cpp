/*
 * Tests of the ListBox, TextBox, ProgressBar and Label controls on a controls_test::Host window,
 * checked both through standard Win32 messages and through rendered pixels. FontHeight measures
 * the SongTi font at the window's DPI; the tests use it to check that list items and the text
 * box's line are tall enough. ListFixture fills a list with five names in an order that is not
 * alphabetical and records every onSelect position, which the list reports one-based.
 * ProgressValue is a table of given values and the values they must be clamped to.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "WidgetsTestSupport.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/ProgressBar.h"
#include "skin/SkinEngine.h"
#include "widgets/TextBox.h"

using controls_test::Host;
using controls_test::Near;
using controls_test::Pump;
using controls_test::Rect;
using controls_test::Render;

namespace {

int FontHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    // The previous object is selected back before the DC is released, so the DC goes back as it
    // came; tmHeight is the font's full line height.
    HGDIOBJ previous = SelectObject(dc, controls::SongTiFont(controls::DpiOf(hwnd)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(hwnd, dc);
    return metrics.tmHeight;
}

// "b" before "a" would be reordered by a sorted list, which the first list test rules out.
const std::vector<std::wstring> kSkinNames{L"默认样式", L"蓝色经典1", L"Mac 风格", L"b", L"a"};

struct ListFixture : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        ASSERT_TRUE(list.Create(host.hwnd(), 42, Rect(10, 10, 120, 150)));
        // onSelect receives a one-based position; each call is recorded in order.
        list.onSelect = [this](int position) { selections.push_back(position); };
        for (const auto& name : kSkinNames) list.AddItem(name);
    }
    // The list box tells its parent of a user's selection this way.
    void UserSelects(int index) {
        // LB_SETCURSEL alone does not notify the parent, so the fixture also sends the
        // LBN_SELCHANGE that a user's selection would produce.
        SendMessageW(list.hwnd(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(host.hwnd(), WM_COMMAND, MAKEWPARAM(42, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list.hwnd()));
    }
    Host host;
    controls::ListBox list;
    std::vector<int> selections;
};

TEST_F(ListFixture, KeepsInsertionOrderAndItemsReadByStandardMessages) {
    EXPECT_FALSE(GetWindowLongPtrW(list.hwnd(), GWL_STYLE) & LBS_SORT);
    ASSERT_EQ(list.Count(), static_cast<int>(kSkinNames.size()));
    ASSERT_EQ(SendMessageW(list.hwnd(), LB_GETCOUNT, 0, 0), static_cast<LRESULT>(kSkinNames.size()));
    for (int i = 0; i < list.Count(); ++i) {
        // Item is one-based: Item(1) is the first name, while LB_GETTEXT takes the zero-based i.
        EXPECT_EQ(list.Item(i + 1), kSkinNames[static_cast<std::size_t>(i)]);
        wchar_t text[64] = {};
        SendMessageW(list.hwnd(), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::wstring(text), kSkinNames[static_cast<std::size_t>(i)]);
    }
    // Positions 0 and Count()+1 lie outside the list and give an empty string rather than failing.
    EXPECT_EQ(list.Item(0), L"");
    EXPECT_EQ(list.Item(list.Count() + 1), L"");
}

TEST_F(ListFixture, UserSelectionReportsTheOneBasedPosition) {
    UserSelects(2);
    UserSelects(0);
    // Zero-based indices 2 and 0 are reported as 3 and 1.
    EXPECT_EQ(selections, (std::vector<int>{3, 1}));
    EXPECT_EQ(list.Selected(), 1);
}

TEST_F(ListFixture, ClickOnAnItemSelectsItAndReportsIt) {
    RECT item;
    // Index 3 is the fourth item, so a click at its centre reports position 4.
    SendMessageW(list.hwnd(), LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(list.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list.hwnd(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(selections, (std::vector<int>{4}));
    EXPECT_EQ(list.Selected(), 4);
}

TEST_F(ListFixture, SelectFromCodeRaisesNothing) {
    list.SelectFromCode(4);
    EXPECT_EQ(list.Selected(), 4);
    // SelectFromCode(0) clears the selection; 99 is beyond the five items and also leaves nothing
    // selected.
    list.SelectFromCode(0);
    EXPECT_EQ(list.Selected(), 0);
    list.SelectFromCode(2);
    list.SelectFromCode(99);
    EXPECT_EQ(list.Selected(), 0);
    // Pump lets any posted notification arrive before checking that none was raised.
    Pump(20);
    EXPECT_TRUE(selections.empty());
}

TEST_F(ListFixture, ItemsFitTheFontAndTheSelectionTakesTheAccentColours) {
    const int height = static_cast<int>(SendMessageW(list.hwnd(), LB_GETITEMHEIGHT, 0, 0));
    EXPECT_GE(height, FontHeight(list.hwnd()));
    // ItemHeight must agree with the height the list box itself reports.
    EXPECT_EQ(height, list.ItemHeight());

    // Position 3 is zero-based index 2, so third (index 2) must be mostly accent and second (index
    // 1) must hold none.
    list.SelectFromCode(3);
    RECT second, third;
    SendMessageW(list.hwnd(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    SendMessageW(list.hwnd(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
    const auto pixels = Render(list.hwnd());
    const COLORREF accent = host.Skin().Color(controls::SkinBrush::Accent);
    const int area = (third.right - third.left) * (third.bottom - third.top);
    // More than half of the item's area in the exact accent colour means the selection background,
    // not just the text, takes the accent.
    EXPECT_GT(pixels.Count(third, [&](COLORREF c) { return c == accent; }), area / 2);
    EXPECT_EQ(pixels.Count(second, [&](COLORREF c) { return c == accent; }), 0);
}

TEST(TextBox, IsASingleLineEditThatScrollsSidewaysWithoutScrollBars) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::TextBox box;
    ASSERT_TRUE(box.Create(host.hwnd(), 7, Rect(20, 0, 185, 17)));
    wchar_t className[16] = {};
    GetClassNameW(box.hwnd(), className, 16);
    // Compared without regard to case.
    EXPECT_EQ(_wcsicmp(className, L"Edit"), 0);
    const LONG_PTR style = GetWindowLongPtrW(box.hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & ES_AUTOHSCROLL);
    EXPECT_FALSE(style & (ES_MULTILINE | WS_HSCROLL | WS_VSCROLL));
}

TEST(TextBox, TextRoundTripsAndTypingReachesIt) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::TextBox box;
    ASSERT_TRUE(box.Create(host.hwnd(), 7, Rect(20, 0, 185, 17)));
    EXPECT_EQ(box.Text(), L"");
    // Braces, a dollar sign and quotes must all come back unchanged.
    box.SetText(L"天气 {$url} \"quoted\"");
    EXPECT_EQ(box.Text(), L"天气 {$url} \"quoted\"");
    // Selecting everything first makes the typed characters replace the old text.
    SendMessageW(box.hwnd(), EM_SETSEL, 0, -1);
    // Each WM_CHAR carries a repeat count of 1 in lParam, as typing a single character would.
    for (wchar_t c : std::wstring(L"新闻x")) SendMessageW(box.hwnd(), WM_CHAR, c, 1);
    EXPECT_EQ(box.Text(), L"新闻x");
}

TEST(TextBox, OutlineAndPaddingCentreTheTextLine) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::TextBox box;
    ASSERT_TRUE(box.Create(host.hwnd(), 7, Rect(20, 0, 185, 26)));
    RECT window, client;
    GetWindowRect(box.hwnd(), &window);
    GetClientRect(box.hwnd(), &client);
    POINT origin{0, 0};
    ClientToScreen(box.hwnd(), &origin);
    // above and below are the outline plus padding on each side: the distance between the window's
    // outer edge and its client area.
    const int above = origin.y - window.top;
    const int below = window.bottom - (origin.y + client.bottom);
    EXPECT_GE(above, 1);
    EXPECT_GE(below, 1);
    // At most 1 pixel apart, which allows for an odd leftover pixel.
    EXPECT_LE(std::abs(above - below), 1);
    EXPECT_GE(client.bottom, FontHeight(box.hwnd()));
    EXPECT_GE(origin.x - window.left, 1);

    // The same after the parent lays it out anew.
    box.Move(20, 0, 185, 40);
    GetWindowRect(box.hwnd(), &window);
    GetClientRect(box.hwnd(), &client);
    origin = {0, 0};
    ClientToScreen(box.hwnd(), &origin);
    EXPECT_LE(std::abs((origin.y - window.top) - (window.bottom - origin.y - client.bottom)), 1);
}

struct Clamp {
    int given;
    int shown;
};

void PrintTo(const Clamp& c, std::ostream* os) {
    *os << c.given << " -> " << c.shown;
}

class ProgressValue : public testing::TestWithParam<Clamp> {};

TEST_P(ProgressValue, IsClampedToPercent) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::ProgressBar bar;
    ASSERT_TRUE(bar.Create(host.hwnd(), 3, Rect(32, 56, 249, 17)));
    bar.SetValue(GetParam().given);
    EXPECT_EQ(bar.Value(), GetParam().shown);
    EXPECT_EQ(SendMessageW(bar.hwnd(), PBM_GETPOS, 0, 0), GetParam().shown);
}

// Values below 0 show 0 and values above 100 show 100; e.g. -20 gives 0 and 101 gives 100.
INSTANTIATE_TEST_SUITE_P(Controls, ProgressValue,
                         testing::Values(Clamp{-20, 0}, Clamp{0, 0}, Clamp{1, 1}, Clamp{57, 57},
                                         Clamp{100, 100}, Clamp{101, 100}, Clamp{100000, 100}));

TEST(ProgressBar, FillCoversTheValueShareOfTheBar) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::ProgressBar bar;
    ASSERT_TRUE(bar.Create(host.hwnd(), 3, Rect(10, 10, 200, 17)));
    const COLORREF accent = host.Skin().Color(controls::SkinBrush::Accent);
    const auto accentColumns = [&] {
        const auto pixels = Render(bar.hwnd());
        int columns = 0;
        // Samples one row 4 pixels above the bottom, counting the columns within 40 of the accent.
        for (int x = 0; x < pixels.width; ++x)
            if (Near(pixels.At(x, pixels.height - 4), accent, 40))
                ++columns;
        return columns;
    };
    // Expected columns are about the value's share of the 196 filled at 100; EXPECT_NEAR allows 3
    // either way.
    const std::vector<std::pair<int, int>> expected{{0, 0}, {25, 48}, {50, 96}, {100, 196}};
    for (const auto& [value, columns] : expected) {
        bar.SetValue(value);
        EXPECT_NEAR(accentColumns(), columns, 3) << "value " << value;
    }
}

TEST(Label, GrowsToItsTextWhenAskedToAndOnlyThen) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::Label growing, fixed;
    // The last argument asks the label to grow to its text; the fixed label keeps its 20-pixel
    // width.
    ASSERT_TRUE(growing.Create(host.hwnd(), 1, L"正在加载程序设定...", Rect(10, 10, 20, 12), true));
    ASSERT_TRUE(fixed.Create(host.hwnd(), 2, L"正在加载程序设定...", Rect(10, 40, 20, 12), false));
    RECT r;
    GetClientRect(growing.hwnd(), &r);
    EXPECT_GE(r.right, growing.TextExtent().cx);
    EXPECT_GT(growing.TextExtent().cx, 20);
    GetClientRect(fixed.hwnd(), &r);
    EXPECT_EQ(r.right, 20);

    // A longer text, and a layout that asks for less, still fit.
    growing.SetText(L"正在处理程序命令行与加载列表...");
    GetClientRect(growing.hwnd(), &r);
    EXPECT_GE(r.right, growing.TextExtent().cx);
    // When growing is on, a smaller size from the layout is overridden by the text's width.
    growing.Move(10, 10, 5, 5);
    GetClientRect(growing.hwnd(), &r);
    EXPECT_GE(r.right, growing.TextExtent().cx);
    EXPECT_EQ(growing.Text(), L"正在处理程序命令行与加载列表...");
}

TEST(Label, ShowsTheParentsBackgroundUnlessGivenOne) {
    // A vivid host colour makes it plain whether the label paints the parent's background.
    Host host(RGB(200, 30, 120));
    ASSERT_TRUE(host.Create());
    controls::Label label;
    ASSERT_TRUE(label.Create(host.hwnd(), 1, L"总体进度：", Rect(32, 88, 65, 12), true));
    auto pixels = Render(label.hwnd());
    // The top-right pixel lies past the text, so it shows only the background.
    EXPECT_EQ(pixels.At(pixels.width - 1, 0), host.back());
    EXPECT_GT(pixels.Count([&](COLORREF c) { return c != host.back(); }), 10) << "no text drawn";

    label.SetBackColor(RGB(1, 2, 3));
    pixels = Render(label.hwnd());
    EXPECT_EQ(pixels.At(pixels.width - 1, 0), RGB(1, 2, 3));
}

TEST(Label, ClicksPassThroughToTheParent) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::Label label;
    ASSERT_TRUE(label.Create(host.hwnd(), 1, L"切换皮肤：", Rect(30, 30, 60, 12), true));
    POINT inside{35, 35};
    ClientToScreen(host.hwnd(), &inside);
    // HTTRANSPARENT makes the system pass the mouse to the window beneath, here the host.
    EXPECT_EQ(SendMessageW(label.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTTRANSPARENT);
}

}  // namespace
