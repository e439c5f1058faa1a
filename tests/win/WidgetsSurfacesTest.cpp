/*
 * Checks the drawing surfaces and containers of the controls library by rendering them to pixels
 * and counting colours. PictureFixture places a 308 by 17 PictureBox with a fixed back colour on a
 * host. Its tests cover the record of printed lines behind PrintAt, Reprint and Cls, where text is
 * painted, what a reprint leaves on the screen without a paint message, and how the drawing
 * survives moves and colour changes. Further tests cover frames that disable and re-enable their
 * children, containers that hand notifications back and paint a caption bar, and skins: each
 * control takes the skin engine of the host it is made in, fails in a parent that has none, and
 * leaves the GDI object count unchanged across rounds of creating, destroying and reskinning.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetsTestSupport.h"
#include "widgets/CommandButton.h"
#include "window/DrawKit.h"
#include "platform/Handles.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/OptionButton.h"
#include "widgets/PictureBox.h"
#include "widgets/PlainFrame.h"
#include "widgets/ProgressBar.h"
#include "skin/SkinEngine.h"
#include "widgets/SkinnedContainer.h"
#include "widgets/SkinnedFrame.h"
#include "widgets/TextBox.h"

using controls_test::Capture;
using controls_test::Host;
using controls_test::Near;
using controls_test::Pixels;
using controls_test::Pump;
using controls_test::Rect;
using controls_test::Render;

namespace {

// A loose match, so the pixels of antialiased red text count without being exactly kRed.
bool Reddish(COLORREF c) {
    return GetRValue(c) > 140 && GetGValue(c) < 110 && GetBValue(c) < 110;
}

struct PictureFixture : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        // The back colour is set right after Create, so every test sees kBack rather than the
        // skin's window colour.
        ASSERT_TRUE(picture.Create(host.hwnd(), 5, Rect(0, 0, 308, 17)));
        picture.SetBackColor(kBack);
    }
    static constexpr COLORREF kBack = RGB(240, 240, 250);
    static constexpr COLORREF kRed = RGB(220, 0, 0);
    Host host;
    controls::PictureBox picture;
};

TEST_F(PictureFixture, PrintedLinesAreKeptUntilCls) {
    EXPECT_EQ(picture.PrintedText(), L"");
    picture.PrintAt(L"你好2009年03月05日 PM 02时07分09秒", 10, 3, RGB(0, 0, 0));
    // A second PrintAt at the same position still adds a new line, joined to the first by a
    // newline.
    picture.PrintAt(L"14:07:09", 10, 3, RGB(0, 0, 0));
    EXPECT_EQ(picture.PrintedText(), L"你好2009年03月05日 PM 02时07分09秒\n14:07:09");
    // Tools outside the program read the last line as the window text.
    EXPECT_EQ(picture.Text(), L"14:07:09");
    picture.Cls();
    EXPECT_EQ(picture.PrintedText(), L"");
    EXPECT_EQ(picture.Text(), L"");
    // An empty string adds no line, so PrintedText stays empty rather than holding a lone empty
    // line.
    picture.PrintAt(L"", 10, 3, RGB(0, 0, 0));
    EXPECT_EQ(picture.PrintedText(), L"");
}

TEST_F(PictureFixture, TextIsPaintedWhereAndInTheColourGivenAndClsWipesIt) {
    picture.PrintAt(L"MMMM", 10, 3, kRed);
    Pixels pixels = Render(picture.hwnd());
    // Reddish pixels appear from x 10 and y 3 onward and nowhere to the left of or above that
    // point, and the far right at x 300 is still the back colour.
    EXPECT_GT(pixels.Count({10, 3, 80, 17}, Reddish), 10);
    EXPECT_EQ(pixels.Count({0, 0, 10, 17}, Reddish), 0) << "text starts at x 10";
    EXPECT_EQ(pixels.Count({0, 0, 308, 3}, Reddish), 0) << "text starts at y 3";
    EXPECT_EQ(pixels.At(300, 8), kBack);

    picture.Cls();
    pixels = Render(picture.hwnd());
    EXPECT_EQ(pixels.Count([](COLORREF c) { return c != kBack; }), 0);
}

TEST_F(PictureFixture, ReprintLeavesWhatClsAndPrintAtLeave) {
    picture.PrintAt(L"WWWW", 10, 3, kRed);
    picture.PrintAt(L"第二行", 10, 3, kRed);
    // Reprint replaces every printed line with a single one.
    picture.Reprint(L"MM", 40, 3, kRed);
    EXPECT_EQ(picture.PrintedText(), L"MM");
    EXPECT_EQ(picture.Text(), L"MM");
    const Pixels reprinted = Render(picture.hwnd());
    EXPECT_EQ(reprinted.Count({0, 0, 40, 17}, Reddish), 0) << "nothing of the old lines is left";

    picture.Cls();
    picture.PrintAt(L"MM", 40, 3, kRed);
    const Pixels printed = Render(picture.hwnd());
    // Reprint must match, pixel for pixel, what Cls followed by PrintAt of the same line leaves.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 308; ++x) ASSERT_EQ(reprinted.At(x, y), printed.At(x, y)) << x << "," << y;
}

// What the window shows on the screen now, without repainting it first.
Pixels OnScreenNow(HWND hwnd) {
    // Copies from the window's own DC without asking it to paint, so it shows only what has
    // already been drawn and leaves any pending paint undone.
    return controls_test::detail::Read(hwnd, [hwnd](HDC dc) {
        HDC window = GetDC(hwnd);
        RECT client;
        GetClientRect(hwnd, &client);
        BitBlt(dc, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
        ReleaseDC(hwnd, window);
    });
}

// The clock reprints every second: a shown box puts the new line on the screen at once,
// with no paint message left waiting.
TEST_F(PictureFixture, AReprintOfAShownBoxIsOnTheScreenAtOnce) {
    picture.PrintAt(L"WWWW", 10, 3, kRed);
    UpdateWindow(picture.hwnd());
    // The box starts with no pending update region, so a region found after Reprint could only
    // come from the reprint itself.
    ASSERT_FALSE(GetUpdateRect(picture.hwnd(), nullptr, FALSE));
    picture.Reprint(L"MM", 60, 3, kRed);
    EXPECT_FALSE(GetUpdateRect(picture.hwnd(), nullptr, FALSE)) << "drawn without a paint message";
    const Pixels screen = OnScreenNow(picture.hwnd());
    EXPECT_GT(screen.Count({60, 3, 100, 17}, Reddish), 10) << "the new line is on the screen";
    EXPECT_EQ(screen.Count({0, 0, 60, 17}, Reddish), 0) << "nothing of the old line is left";
    EXPECT_EQ(screen.At(300, 8), kBack);
    // Many reprints make no GDI object each.
    const long gdi = platform::HandleCounts::gdi;
    for (int i = 0; i < 50; ++i) picture.Reprint(std::to_wstring(i), 10, 3, kRed);
    EXPECT_EQ(platform::HandleCounts::gdi, gdi);
    EXPECT_EQ(OnScreenNow(picture.hwnd()).Count({0, 0, 308, 17}, Reddish),
              Render(picture.hwnd()).Count({0, 0, 308, 17}, Reddish))
        << "the screen shows what a full paint shows";
}

TEST_F(PictureFixture, DrawingSurvivesRepaintsResizeAndANewBackColour) {
    picture.PrintAt(L"MMMM", 10, 3, kRed);
    // Capture reads the window after a full repaint.
    EXPECT_GT(Capture(picture.hwnd()).Count(Reddish), 10) << "on the screen after a full repaint";

    // After a move to 400 by 40 and then a new back colour, the red text must still be there and
    // the newly exposed area at (390, 35) must take the current back colour.
    picture.Move(0, 0, 400, 40);
    Pixels pixels = Render(picture.hwnd());
    EXPECT_GT(pixels.Count({10, 3, 80, 17}, Reddish), 10);
    EXPECT_EQ(pixels.At(390, 35), kBack);

    picture.SetBackColor(RGB(10, 60, 10));
    pixels = Render(picture.hwnd());
    EXPECT_GT(pixels.Count({10, 3, 80, 17}, Reddish), 10);
    EXPECT_EQ(pixels.At(390, 35), RGB(10, 60, 10));
    EXPECT_EQ(picture.BackColor(), RGB(10, 60, 10));
    EXPECT_EQ(picture.PrintedText(), L"MMMM");
}

TEST_F(PictureFixture, ALongLineIsCutAtTheRightEdgeNotWrapped) {
    picture.Move(0, 0, 60, 40);
    // In a box 60 pixels wide, a line of 40 letters reaches the right edge in the first row (x 50
    // to 60), and nothing appears from y 22 down.
    picture.PrintAt(L"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 10, 3, kRed);
    const Pixels pixels = Render(picture.hwnd());
    EXPECT_GT(pixels.Count({50, 3, 60, 17}, Reddish), 0) << "the row runs to the edge";
    EXPECT_EQ(pixels.Count({0, 22, 60, 40}, Reddish), 0) << "nothing on a second row";
}

TEST(PictureBox, BackColourFollowsTheSkinUntilSet) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::PictureBox picture;
    ASSERT_TRUE(picture.Create(host.hwnd(), 5, Rect(0, 0, 100, 40)));
    // With no SetBackColor call, both BackColor and the painted pixel are the host skin's Window
    // colour.
    EXPECT_EQ(picture.BackColor(), host.Skin().Color(controls::SkinBrush::Window));
    EXPECT_EQ(Render(picture.hwnd()).At(50, 20), host.Skin().Color(controls::SkinBrush::Window));
}

TEST(PictureBox, ChildrenAreClippedAndTransparentChildrenShowTheSurface) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::PictureBox picture;
    ASSERT_TRUE(picture.Create(host.hwnd(), 5, Rect(0, 0, 300, 200)));
    picture.SetBackColor(RGB(30, 90, 160));
    // The box has WS_CLIPCHILDREN. The label's corner pixel (79, 0) must show the box's blue, so
    // the label paints no background of its own there.
    EXPECT_TRUE(GetWindowLongPtrW(picture.hwnd(), GWL_STYLE) & WS_CLIPCHILDREN);
    controls::Label label;
    ASSERT_TRUE(label.Create(picture.hwnd(), 6, L"标签", Rect(20, 20, 80, 16), false));
    const Pixels pixels = Render(label.hwnd());
    EXPECT_EQ(pixels.At(79, 0), RGB(30, 90, 160));
}

TEST(PlainFrame, DisablingItDisablesItsChildrenAndEnablingRestoresTheirOwnState) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::PlainFrame frame;
    ASSERT_TRUE(frame.Create(host.hwnd(), 9, L"搜索选项", Rect(8, 96, 121, 73), RGB(255, 255, 255)));
    controls::OptionButton option;
    controls::CommandButton button, ownDisabled;
    ASSERT_TRUE(option.Create(frame.hwnd(), 20, L"百度", Rect(8, 16, 49, 17), 2, RGB(255, 255, 255)));
    ASSERT_TRUE(button.Create(frame.hwnd(), 21, L"...", Rect(90, 48, 25, 17)));
    ASSERT_TRUE(ownDisabled.Create(frame.hwnd(), 22, L"x", Rect(60, 48, 25, 17)));
    ownDisabled.Enable(false);
    int clicks = 0;
    // One handler is shared by both controls, so clicks counts the clicks of either.
    option.onClick = button.onClick = [&] { ++clicks; };

    // Disabling the frame disables its children, so BM_CLICK raises nothing and leaves the option
    // unset.
    frame.Enable(false);
    EXPECT_FALSE(frame.IsEnabled());
    EXPECT_FALSE(option.IsEnabled());
    EXPECT_FALSE(button.IsEnabled());
    SendMessageW(option.hwnd(), BM_CLICK, 0, 0);
    SendMessageW(button.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(option.Value());

    frame.Enable(true);
    EXPECT_TRUE(option.IsEnabled());
    EXPECT_TRUE(button.IsEnabled());
    // ownDisabled was disabled before the frame was, so enabling the frame leaves it disabled.
    EXPECT_FALSE(ownDisabled.IsEnabled());
    SendMessageW(option.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(option.Value());
}

TEST(PlainFrame, DisabledCaptionIsGreyed) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::PlainFrame frame;
    ASSERT_TRUE(frame.Create(host.hwnd(), 9, L"搜索选项", Rect(8, 96, 121, 73), RGB(255, 255, 255)));
    // The lowest Brightness over all rendered pixels, which is the caption's ink on the white
    // frame. Once the frame is disabled it must be more than 40 brighter.
    const auto darkest = [&] {
        const Pixels pixels = Render(frame.hwnd());
        int least = 255;
        for (COLORREF c : pixels.data) least = std::min(least, controls::Brightness(c));
        return least;
    };
    const int enabled = darkest();
    frame.Enable(false);
    EXPECT_GT(darkest(), enabled + 40);
}

// Containers hand their children's notifications back to the children.
TEST(Containers, ReflectChildNotificationsAndKeepTheirCaptions) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::SkinnedFrame frame;
    controls::SkinnedContainer container;
    ASSERT_TRUE(frame.Create(host.hwnd(), 1, L"快速切换", Rect(0, 0, 233, 177), RGB(255, 255, 255)));
    ASSERT_TRUE(
        container.Create(host.hwnd(), 2, L"qesh Shell For Windows - 正在加载...", Rect(240, 0, 313, 169)));
    EXPECT_EQ(frame.Text(), L"快速切换");
    EXPECT_EQ(container.Text(), L"qesh Shell For Windows - 正在加载...");

    controls::CommandButton inFrame, inContainer;
    controls::ListBox list;
    ASSERT_TRUE(inFrame.Create(frame.hwnd(), 10, L"？", Rect(88, 47, 33, 17)));
    ASSERT_TRUE(inContainer.Create(container.hwnd(), 11, L"技术支持", Rect(216, 140, 89, 19)));
    ASSERT_TRUE(list.Create(frame.hwnd(), 12, Rect(136, 40, 89, 129)));
    int clicks = 0;
    std::vector<int> selections;
    inFrame.onClick = inContainer.onClick = [&] { ++clicks; };
    list.onSelect = [&](int p) { selections.push_back(p); };
    list.AddItem(L"默认样式");
    list.AddItem(L"蓝色经典1");
    // Both clicks reach their buttons' onClick even though the buttons sit in different kinds of
    // container.
    SendMessageW(inFrame.hwnd(), BM_CLICK, 0, 0);
    SendMessageW(inContainer.hwnd(), BM_CLICK, 0, 0);
    SendMessageW(list.hwnd(), LB_SETCURSEL, 1, 0);
    // The list's LBN_SELCHANGE is sent by hand to the frame with control id 12 and reaches the
    // list's onSelect. That reports position 2 for list index 1, so positions count from one.
    SendMessageW(frame.hwnd(), WM_COMMAND, MAKEWPARAM(12, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list.hwnd()));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(selections, std::vector<int>{2});
    // The child button keeps its caption ？ and can still be found by it under the frame.
    EXPECT_EQ(FindWindowExW(frame.hwnd(), nullptr, L"Button", L"？"), inFrame.hwnd());

    frame.Show(false);
    EXPECT_FALSE(frame.IsVisible());
    frame.Show(true);
    EXPECT_TRUE(frame.IsVisible());
}

TEST(Containers, PaintACaptionBarAboveTheirBody) {
    Host host;
    ASSERT_TRUE(host.Create());
    controls::SkinnedFrame frame;
    controls::SkinnedContainer container;
    ASSERT_TRUE(frame.Create(host.hwnd(), 1, L"快速切换", Rect(0, 0, 233, 177), RGB(255, 255, 254)));
    ASSERT_TRUE(container.Create(host.hwnd(), 2, L"正在加载", Rect(240, 0, 313, 169)));
    const COLORREF accent = host.Skin().Color(controls::SkinBrush::Accent);
    struct Case {
        HWND hwnd;
        int captionHeight;
        COLORREF body;
    };
    for (const Case& c :
         {Case{frame.hwnd(), frame.CaptionHeight(), RGB(255, 255, 254)},
          Case{container.hwnd(), container.CaptionHeight(), host.Skin().Color(controls::SkinBrush::Window)}}) {
        // For each container: a pixel near the accent just above the bottom of the caption bar
        // (captionHeight - 3), the body colour near the bottom, and the skin's border colour at
        // the left edge. The frame's body is its given colour, while the container's is the skin's
        // Window colour.
        const Pixels pixels = Render(c.hwnd);
        EXPECT_TRUE(Near(pixels.At(pixels.width - 20, c.captionHeight - 3), accent, 30));
        EXPECT_EQ(pixels.At(pixels.width / 2, pixels.height - 10), c.body);
        EXPECT_EQ(pixels.At(0, pixels.height / 2), host.Skin().Color(controls::SkinBrush::Border));
        // The caption bar leaves room for children laid out from 24 pixels down at 96 DPI.
        EXPECT_LE(c.captionHeight, controls::ScaleForDpi(24, controls::DpiOf(c.hwnd)));
    }
}

// Creates one of each control on the host, paints and destroys them.
void CreatePaintDestroy(Host& host) {
    // The controls are destroyed in the reverse order of declaration when the function returns, so
    // children such as the option and the list go before the frames that hold them.
    auto frame = std::make_unique<controls::SkinnedFrame>();
    auto plain = std::make_unique<controls::PlainFrame>();
    auto container = std::make_unique<controls::SkinnedContainer>();
    auto picture = std::make_unique<controls::PictureBox>();
    auto label = std::make_unique<controls::Label>();
    auto bar = std::make_unique<controls::ProgressBar>();
    auto button = std::make_unique<controls::CommandButton>();
    auto option = std::make_unique<controls::OptionButton>();
    auto list = std::make_unique<controls::ListBox>();
    auto box = std::make_unique<controls::TextBox>();
    ASSERT_TRUE(frame->Create(host.hwnd(), 1, L"快速切换", Rect(0, 0, 233, 177), RGB(255, 255, 255)));
    ASSERT_TRUE(plain->Create(frame->hwnd(), 2, L"搜索选项", Rect(8, 96, 121, 73), RGB(255, 255, 255)));
    ASSERT_TRUE(container->Create(host.hwnd(), 3, L"正在加载", Rect(240, 0, 260, 169)));
    ASSERT_TRUE(picture->Create(host.hwnd(), 4, Rect(0, 200, 308, 17)));
    ASSERT_TRUE(label->Create(container->hwnd(), 5, L"正在加载程序设定...", Rect(32, 40, 114, 12), true));
    ASSERT_TRUE(bar->Create(container->hwnd(), 6, Rect(32, 56, 200, 17)));
    ASSERT_TRUE(button->Create(container->hwnd(), 7, L"技术支持", Rect(150, 140, 89, 19)));
    ASSERT_TRUE(option->Create(plain->hwnd(), 8, L"百度", Rect(8, 16, 49, 17), 2, RGB(255, 255, 255)));
    ASSERT_TRUE(list->Create(frame->hwnd(), 9, Rect(136, 40, 89, 129)));
    ASSERT_TRUE(box->Create(host.hwnd(), 10, Rect(0, 230, 185, 17)));
    list->AddItem(L"默认样式");
    list->SelectFromCode(1);
    option->SetValue(true);
    bar->SetValue(60);
    picture->PrintAt(L"14:07:09", 10, 3, RGB(0, 0, 0));
    // Two back-colour changes in a row, so any object a colour change keeps would show in the
    // count.
    picture->SetBackColor(RGB(1, 2, 3));
    picture->SetBackColor(RGB(4, 5, 6));
    // Paints the whole tree at once, then each control alone. Pump(20) drains anything the
    // painting posted.
    RedrawWindow(host.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (HWND hwnd : {frame->hwnd(), plain->hwnd(), container->hwnd(), picture->hwnd(), label->hwnd(),
                      bar->hwnd(), button->hwnd(), option->hwnd(), list->hwnd()})
        Render(hwnd);
    Pump(20);
}

// Every brush of the skin made, so the cache's size is the same at each reading.
long SettledGdiCount(controls::SkinEngine& skin) {
    // Calls Brush for every index below SkinBrush::Count, so brushes made lazily later cannot
    // change the reading.
    for (int i = 0; i < static_cast<int>(controls::SkinBrush::Count); ++i)
        skin.Brush(static_cast<controls::SkinBrush>(i));
    return platform::HandleCounts::gdi.load();
}

TEST(Controls, GdiObjectCountsStayFlatAcrossCreationDestructionAndReskinning) {
    Host host;
    ASSERT_TRUE(host.Create());
    // The first round only warms the caches, so the baseline is taken after it. Three more rounds
    // follow, including a switch to skin 6 and back to the default, and the count must end where
    // it began.
    CreatePaintDestroy(host);  // fills the font and brush caches
    const long before = SettledGdiCount(host.Skin());
    CreatePaintDestroy(host);
    auto& skin = host.Skin();
    ASSERT_TRUE(skin.SelectSkin(6));
    skin.Apply();
    CreatePaintDestroy(host);
    skin.SelectDefaultSkin();
    skin.Apply();
    CreatePaintDestroy(host);
    EXPECT_EQ(SettledGdiCount(host.Skin()), before);
}

// Each control draws in the skin of the window it is made in: two hosts with engines of
// their own, in two skins, side by side.
TEST(Controls, DrawInTheSkinOfTheWindowTheyAreMadeIn) {
    Host plain, dark;
    ASSERT_TRUE(plain.Create());
    ASSERT_TRUE(dark.Create());
    ASSERT_TRUE(dark.Skin().SelectSkin(6));
    dark.Skin().Apply();
    // One host is switched to skin 6. The two accents must differ by more than 24 for the pixel
    // checks to tell them apart.
    const COLORREF plainAccent = plain.Skin().Color(controls::SkinBrush::Accent);
    const COLORREF darkAccent = dark.Skin().Color(controls::SkinBrush::Accent);
    ASSERT_FALSE(Near(plainAccent, darkAccent, 24)) << "the two skins tell apart";
    for (Host* host : {&plain, &dark}) {
        // Inside a frame too: the frame hands its skin on.
        controls::SkinnedFrame frame;
        ASSERT_TRUE(frame.Create(host->hwnd(), 1, L"快速切换", Rect(0, 0, 300, 100), RGB(255, 255, 255)));
        controls::ProgressBar bar;
        ASSERT_TRUE(bar.Create(frame.hwnd(), 2, Rect(10, 40, 200, 17)));
        bar.SetValue(100);
        // The bar sits inside a frame but reports its own host's engine, and it must fill more
        // than one row's worth of pixels with that accent and none near the other accent.
        EXPECT_EQ(&bar.Skin(), &host->Skin());
        const COLORREF accent = host->Skin().Color(controls::SkinBrush::Accent);
        const COLORREF other = host == &plain ? darkAccent : plainAccent;
        const Pixels pixels = Render(bar.hwnd());
        EXPECT_GT(pixels.Count([&](COLORREF c) { return Near(c, accent, 24); }), pixels.width);
        EXPECT_EQ(pixels.Count([&](COLORREF c) { return Near(c, other, 8); }), 0);
    }
}

// A window of ours without a skin hands none on: a control is not made in it.
TEST(Controls, AreNotMadeInAWindowWithoutASkin) {
    controls_test::BareWindow bare;
    ASSERT_TRUE(bare.Create());
    controls::CommandButton button;
    // A failed Create leaves no window handle. The same holds for a progress bar.
    EXPECT_FALSE(button.Create(bare.hwnd(), 1, L"确定", Rect(0, 0, 80, 20)));
    EXPECT_EQ(button.hwnd(), nullptr);
    controls::ProgressBar bar;
    EXPECT_FALSE(bar.Create(bare.hwnd(), 2, Rect(0, 30, 80, 20)));
}

}  // namespace

namespace {

// The engine keeps the menu style index it is designed with, whichever skin is chosen or
// whatever the skin list records in its numbered setting.
TEST(SkinEngine, KeepsTheDesignMenuStyleWhateverTheSkin) {
    controls::SkinEngine engine;
    // The engine starts with menu style 23 and numbered setting 0. Neither the default skin nor
    // skins 0, 21 and 23, each applied with the numbered setting changed, moves the menu style
    // away from 23.
    EXPECT_EQ(engine.MenuStyle(), 23);
    EXPECT_EQ(engine.NumberedSetting(), 0) << "the numbered setting is another value";
    for (const int skin : {-1, 0, 21, 23}) {
        if (skin < 0)
            engine.SelectDefaultSkin();
        else
            ASSERT_TRUE(engine.SelectSkin(skin));
        engine.SetNumberedSetting(skin < 0 ? 21 : skin);
        engine.Apply();
        EXPECT_EQ(engine.MenuStyle(), 23) << "skin " << skin;
    }
}

}  // namespace
