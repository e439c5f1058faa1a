/*
 * Tests of GraphicButton, the launcher button with a picture, placed on a
 * testing_support::HostWindow. GraphicButtonTest creates a button with index 7 and records every
 * index passed to onClick; Send and Post each pump the queue afterwards, so a press is finished
 * when they return. Other tests cover tag and tooltip storage, and a tooltip window that the
 * buttons of one parent share and that is destroyed with the last of them. The rest check GDI and
 * USER handle counts across many picture changes, and where the picture, the grey disabled image
 * and the parent-coloured corners are painted.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "widgets/GraphicButton.h"
#include "widgets/PictureBox.h"
#include "platform/Handles.h"

namespace {

using controls::GraphicButton;
using platform::HandleCounts;
using picture::Picture;
using testing_support::Canvas;
using testing_support::Fixture;
using testing_support::Near;
using testing_support::Pump;

// A launcher button's size at 96 DPI: 1215 x 855 twips.
constexpr RECT kButtonRect{20, 20, 101, 77};

class GraphicButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.Create());
        // 7 is the index every click reports.
        ASSERT_TRUE(button.Create(host.hwnd(), 200, kButtonRect, 7));
        button.onClick = [this](int index) { clicks.push_back(index); };
    }
    void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        SendMessageW(button.hwnd(), message, wParam, lParam);
        Pump();
    }
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        PostMessageW(button.hwnd(), message, wParam, lParam);
        Pump();
    }
    void MouseClick() {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        Post(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    }
    void Key(WPARAM key) {
        SetFocus(button.hwnd());
        Send(WM_KEYDOWN, key, 1);
        // A key-down followed by a key-up with its top two bits set, as a real release sends.
        Send(WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }

    testing_support::HostWindow host;
    GraphicButton button;
    std::vector<int> clicks;
};

TEST_F(GraphicButtonTest, IsARealButtonWhoseTextIsTheCaption) {
    wchar_t className[32];
    GetClassNameW(button.hwnd(), className, 32);
    EXPECT_STREQ(className, L"Button");
    button.SetCaption(L"记事本");
    wchar_t text[32];
    GetWindowTextW(button.hwnd(), text, 32);
    EXPECT_STREQ(text, L"记事本");
    EXPECT_EQ(button.Caption(), L"记事本");
    EXPECT_EQ(button.Index(), 7);
}

TEST_F(GraphicButtonTest, EveryWayOfPressingRaisesOneClickWithTheIndex) {
    Send(BM_CLICK);
    EXPECT_EQ(clicks, std::vector<int>{7});
    MouseClick();
    Key(VK_SPACE);
    Key(VK_RETURN);
    // Each of the four ways of pressing adds one 7.
    EXPECT_EQ(clicks, (std::vector<int>{7, 7, 7, 7}));
}

TEST_F(GraphicButtonTest, DisabledRaisesNoClickWhateverArrives) {
    button.Enable(false);
    Send(BM_CLICK);
    MouseClick();
    Key(VK_SPACE);
    Key(VK_RETURN);
    // BN_CLICKED sent to the host, as the button would send it, must not click a disabled button
    // either.
    SendMessageW(host.hwnd(), WM_COMMAND, MAKEWPARAM(200, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button.hwnd()));
    EXPECT_TRUE(clicks.empty());
    button.Enable(true);
    Send(BM_CLICK);
    // Once re-enabled the button clicks again, so disabling is not permanent.
    EXPECT_EQ(clicks, std::vector<int>{7});
}

TEST_F(GraphicButtonTest, TagAndTooltipRoundTrip) {
    button.SetTag(L"C:\\Windows\\notepad.exe  a.txt");
    EXPECT_EQ(button.Tag(), L"C:\\Windows\\notepad.exe  a.txt");
    // The tooltip window is created only by the first SetTooltip.
    EXPECT_EQ(button.TooltipWindow(), nullptr) << "no tooltip window until a tip is set";
    button.SetTooltip(L"写点什么");
    EXPECT_EQ(button.Tooltip(), L"写点什么");
    HWND tip = button.TooltipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    const auto tipText = [&] {
        wchar_t text[80] = L"";
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.hwnd = host.hwnd();
        // The tool is looked up by the parent window plus the button's handle as uId, the key
        // under which the button's tip is registered.
        info.uId = reinterpret_cast<UINT_PTR>(button.hwnd());
        info.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
        return std::wstring(text);
    };
    EXPECT_EQ(tipText(), L"写点什么");
    button.SetTooltip(L"换一个");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "updated, not added twice";
    EXPECT_EQ(tipText(), L"换一个");
    button.SetTooltip(L"");
    // An empty tip removes the tool; setting text again adds it back.
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0) << "an empty tip shows nothing";
    button.SetTooltip(L"又一个");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "a tip set again comes back";
    EXPECT_EQ(tipText(), L"又一个");
}

TEST_F(GraphicButtonTest, ManyPicturesLeakNoGdiObjects) {
    const auto painted = [&] {
        InvalidateRect(button.hwnd(), nullptr, FALSE);
        UpdateWindow(button.hwnd());
    };
    button.SetPicture(Picture::Load(Fixture(L"multi-size.ico").wstring(), 32));
    painted();
    // The baseline is taken after the first picture has been loaded and painted.
    const long gdi = HandleCounts::gdi, user = HandleCounts::user;
    for (int i = 0; i < 1000; ++i) {
        // Alternates an icon and a bitmap at the button's image side, painting every 50th time, so
        // both loaders and the paint path run many times.
        button.SetPicture(Picture::Load(Fixture(i % 2 ? L"red-20x10.bmp" : L"multi-size.ico").wstring(),
                                        button.ImageSide()));
        if (i % 50 == 0)
            painted();
    }
    // Clearing with nullopt must free the last picture too, bringing both counts back to the
    // baseline.
    button.SetPicture(std::nullopt);
    painted();
    EXPECT_FALSE(button.HasPicture());
    EXPECT_EQ(HandleCounts::gdi, gdi);
    EXPECT_EQ(HandleCounts::user, user);
}

TEST_F(GraphicButtonTest, TooltipShowsWhenTheMouseRestsOnTheButton) {
    button.SetTooltip(L"停一下");
    HWND tip = button.TooltipWindow();
    ASSERT_NE(tip, nullptr);
    SetForegroundWindow(host.hwnd());
    POINT centre{20, 20};
    ClientToScreen(button.hwnd(), &centre);
    // The cursor is put over the button for real, not only described by the WM_MOUSEMOVE message.
    SetCursorPos(centre.x, centre.y);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    const DWORD deadline = GetTickCount() + 5000;  // hang guard; the tip comes after about half a second
    while (!IsWindowVisible(tip) && GetTickCount() < deadline) {
        Sleep(20);
        Pump();
    }
    EXPECT_TRUE(IsWindowVisible(tip)) << "mouse messages reach the tooltip";
}

TEST_F(GraphicButtonTest, ButtonsOfOneParentShareATooltipThatGoesWithTheLast) {
    // USER handle count before any of these buttons exists.
    const long user = HandleCounts::user;
    HWND tip = nullptr;
    {
        std::vector<std::unique_ptr<GraphicButton>> buttons;
        for (int i = 0; i < 24; ++i) {
            auto& b = buttons.emplace_back(std::make_unique<GraphicButton>());
            ASSERT_TRUE(b->Create(host.hwnd(), 300 + i, RECT{0, 0, 81, 57}, i));
            b->SetTooltip(L"tip " + std::to_wstring(i));
        }
        tip = buttons.front()->TooltipWindow();
        ASSERT_NE(tip, nullptr);
        for (const auto& b : buttons) EXPECT_EQ(b->TooltipWindow(), tip);
        // 24 buttons share one tooltip window holding 24 tools.
        EXPECT_EQ(HandleCounts::user, user + 1) << "one tooltip window for the parent";
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 24);
        // Erasing the first 23 destroys those buttons; each removes its own tool.
        buttons.erase(buttons.begin(), buttons.begin() + 23);
        EXPECT_TRUE(IsWindow(tip)) << "the last button still uses it";
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "a destroyed button leaves no tool behind";
    }
    // Leaving the scope destroys the last button, which takes the shared tooltip window with it.
    EXPECT_EQ(HandleCounts::user, user);
    EXPECT_FALSE(IsWindow(tip));
}

TEST_F(GraphicButtonTest, ImageSitsTopCentreAboveTheCaption) {
    button.SetPicture(Picture::FromPixels(1, 1, {0xFFFF0000}));  // opaque red, scaled to 32 x 32
    ASSERT_TRUE(button.HasPicture());
    button.SetCaption(L"红");
    const int width = kButtonRect.right - kButtonRect.left, height = kButtonRect.bottom - kButtonRect.top;
    // Picture 32 x 32 centred horizontally; with a 12-pixel caption below it the block
    // is centred vertically, so the picture starts a few pixels from the top.
    EXPECT_TRUE(Near(Canvas::ScreenPixel(button.hwnd(), width / 2, 20), RGB(255, 0, 0)));
    // 15 pixels left of centre is still inside the 32-wide picture; 18 is outside it.
    EXPECT_TRUE(Near(Canvas::ScreenPixel(button.hwnd(), width / 2 - 15, 20), RGB(255, 0, 0)));
    EXPECT_FALSE(Near(Canvas::ScreenPixel(button.hwnd(), width / 2 - 18, 20), RGB(255, 0, 0), 60));
    EXPECT_FALSE(Near(Canvas::ScreenPixel(button.hwnd(), width / 2, height - 8), RGB(255, 0, 0), 60))
        << "the caption row is below the picture";

    button.Enable(false);
    const COLORREF grey = Canvas::ScreenPixel(button.hwnd(), width / 2, 20);
    // Red and green within 6 of each other mean grey; the enabled picture's pure red would differ
    // by 255.
    EXPECT_NEAR(GetRValue(grey), GetGValue(grey), 6) << "a disabled button's picture is grey";

    button.Enable(true);
    button.SetShowImage(false);
    EXPECT_FALSE(Near(Canvas::ScreenPixel(button.hwnd(), width / 2, 20), RGB(255, 0, 0), 60))
        << "no image when the button shows none";
}

TEST_F(GraphicButtonTest, CornersShowTheParentWhetherItIsOneColourOrNot) {
    // The host paints itself (no plain colour to tell): its colour shows in the corner.
    EXPECT_TRUE(Near(Canvas::ScreenPixel(button.hwnd(), 0, 0), RGB(200, 210, 220)));

    controls::PictureBox box;
    ASSERT_TRUE(box.Create(host.hwnd(), 300, {200, 20, 400, 200}));
    box.SetBackColor(RGB(10, 120, 30));
    GraphicButton onBox;
    ASSERT_TRUE(onBox.Create(box.hwnd(), 301, {0, 0, 81, 57}, 0));
    // A PictureBox filled with one colour reports it as PlainBackground, and the button's corners
    // take that colour.
    EXPECT_EQ(box.PlainBackground(), RGB(10, 120, 30));
    EXPECT_TRUE(Near(Canvas::ScreenPixel(onBox.hwnd(), 0, 0), RGB(10, 120, 30)));

    // Printed text makes the box more than one colour: it paints under the button itself.
    box.PrintAt(L"字", 0, 0, RGB(0, 0, 0));
    EXPECT_EQ(box.PlainBackground(), std::nullopt);
    box.SetBackColor(RGB(150, 20, 90));
    // The button is invalidated so its corners are drawn again over the changed box.
    InvalidateRect(onBox.hwnd(), nullptr, FALSE);
    EXPECT_TRUE(Near(Canvas::ScreenPixel(onBox.hwnd(), 0, 0), RGB(150, 20, 90)));
}

}  // namespace
