/*
 * Tests for the Window base class. A Probe subclass makes one of three windows: a window of its
 * own registered class, a wrapped standard BUTTON, or a modal dialog. It records the hooks it
 * hears into a Heard struct that outlives it. The tests send DPI notices and a throwing message,
 * then check what OnDpiChanged receives and that a thrown exception is answered with 0 and
 * reported as one debug-output line. They also check that OnDestroy runs once whether the window
 * or the object goes first, and that FromHandle forgets dead handles. A last test checks that each
 * BufferedPaint starts with a fresh DC state and a black buffer, nested paints included.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "WidgetsTestSupport.h"
#include "DebugOutputMonitor.h"
#include "window/DrawKit.h"
#include "window/Window.h"

using controls_test::Host;
using controls_test::Pump;

namespace {

// kThrow makes the probe's handler throw, to test the base's exception boundary; kEndDialog drives
// the dialog test from inside its modal loop.
constexpr UINT kThrow = WM_APP + 41;
constexpr UINT kEndDialog = WM_APP + 42;

// What a probe heard; kept outside the probe so it can be read after the object is gone.
struct Heard {
    // Counts OnDestroy calls: one per probe whose object is still whole when its window dies, none
    // when the object went first without calling Destroy.
    int destroyed = 0;
    std::vector<controls::DpiChange> dpiChanges;
};

// A window of each kind the base makes, recording its hooks.
class Probe : public controls::Window {
  public:
    enum class Kind { Own, Standard, Dialog };
    // With destroyFirst false the destructor leaves the window to the base, as a subclass that
    // never destroys its own window would.
    Probe(Kind kind, Heard& heard, bool destroyFirst = true) : kind_(kind), heard_(heard), destroyFirst_(destroyFirst) {}
    ~Probe() override {
        // Destroying here, while the derived part still exists, lets OnDestroy reach heard_.
        if (destroyFirst_) Destroy();
    }

    bool Create(HWND parent) {
        static const ClassSpec own{L"QeshWindowBaseProbe"};
        // Only the standard button gets BS_OWNERDRAW; the own-class window is a plain visible
        // child.
        const DWORD style = WS_CHILD | WS_VISIBLE | (kind_ == Kind::Standard ? BS_OWNERDRAW : 0u);
        // Each probe is a 50x20 child at the parent's origin with control id 77 and text "probe".
        return Window::Create(
            {kind_ == Kind::Standard ? Standard(L"BUTTON") : own, 0, style, L"probe", {0, 0, 50, 20}, parent, 77});
    }
    INT_PTR RunDialog(HWND owner) {
        // A DLGTEMPLATE followed by three zero WORDs: no menu, the default dialog class and an
        // empty title. Zero-initialisation leaves cdit at 0, so there are no controls. Dialog
        // templates must be DWORD-aligned, hence alignas(4).
        struct alignas(4) Template {
            DLGTEMPLATE header;
            WORD menu;
            WORD windowClass;
            WORD title;
        } dialogTemplate{};
        dialogTemplate.header.style = WS_POPUP;
        // cx and cy are in dialog units, not pixels.
        dialogTemplate.header.cx = 40;
        dialogTemplate.header.cy = 20;
        // Returns the value passed to EndDialog, 7 in the kEndDialog handler.
        return ShowModalDialog(dialogTemplate.header, owner);
    }

    std::vector<std::wstring> sequence;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kThrow) throw std::runtime_error("handler failed");
        if (message == WM_INITDIALOG) {
            // Everything the test does happens inside the modal loop.
            PostMessageW(hwnd(), kEndDialog, 0, 0);
            return TRUE;
        }
        if (message == kEndDialog) {
            // A nested send of the throwing message: 0 means the boundary caught the exception and
            // gave the default answer.
            const LRESULT answer = SendMessageW(hwnd(), kThrow, 0, 0);
            sequence.push_back(answer == 0 ? L"boundary held" : L"boundary leaked");
            // A 144 DPI notice with no rectangle, so the hook should hear 144 and no suggestion.
            SendMessageW(hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
            // 7 becomes RunDialog's result.
            EndDialog(hwnd(), 7);
            return 0;
        }
        return Window::HandleMessage(message, wParam, lParam);
    }
    void OnDestroy() override { ++heard_.destroyed; }
    bool OnDpiChanged(const controls::DpiChange& change) override {
        heard_.dpiChanges.push_back(change);
        return true;
    }

  private:
    Kind kind_;
    Heard& heard_;
    bool destroyFirst_;
};

struct DpiCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    // When present, a pointer to a copy of this rectangle is the message's lParam.
    std::optional<RECT> rect;
    // The DPI the hook hears; none when the message is refused. 0: the window's own.
    std::optional<int> dpi;
    // Whether the hook should receive the rectangle as a suggested position.
    bool suggested;
};

// A valid DPI with an on-screen rectangle passes the rectangle on. A missing or off-screen
// rectangle still gives the DPI but no suggestion. 5000 DPI is refused, so the hook is not called.
// The after-parent notice reports the window's own DPI, written as 0.
const std::array<DpiCase, 5> kDpiCases{{
    {"moved with a rectangle", WM_DPICHANGED, MAKEWPARAM(144, 144), RECT{10, 10, 300, 200}, 144, true},
    {"moved without a rectangle", WM_DPICHANGED, MAKEWPARAM(192, 192), std::nullopt, 192, false},
    {"a rectangle beyond any screen", WM_DPICHANGED, MAKEWPARAM(120, 120), RECT{0, 0, 1 << 20, 50}, 120, false},
    {"a DPI Windows never uses", WM_DPICHANGED, MAKEWPARAM(5000, 5000), RECT{10, 10, 300, 200}, std::nullopt, false},
    {"after the parent moved", controls::kDpiChangedAfterParent, 0, std::nullopt, 0, false},
}};

TEST(WindowBase, OneDpiHookHearsBothNoticesForOwnAndStandardWindows) {
    for (const Probe::Kind kind : {Probe::Kind::Own, Probe::Kind::Standard}) {
        for (const DpiCase& c : kDpiCases) {
            SCOPED_TRACE(std::string(kind == Probe::Kind::Own ? "own: " : "standard: ") + c.name);
            Host host;
            ASSERT_TRUE(host.Create());
            Heard heard;
            Probe probe(kind, heard);
            ASSERT_TRUE(probe.Create(host.hwnd()));
            // A local copy, so its address can be the lParam and it can be compared with what the
            // hook kept.
            RECT rect = c.rect.value_or(RECT{});
            SendMessageW(probe.hwnd(), c.message, c.wParam, c.rect ? reinterpret_cast<LPARAM>(&rect) : 0);
            if (!c.dpi) {
                EXPECT_TRUE(heard.dpiChanges.empty());
                continue;
            }
            ASSERT_EQ(heard.dpiChanges.size(), 1u);
            // A case DPI of 0 means the expected value is probe.Dpi(), as in the after-parent
            // case.
            EXPECT_EQ(heard.dpiChanges[0].dpi, *c.dpi ? *c.dpi : probe.Dpi());
            EXPECT_EQ(heard.dpiChanges[0].suggested.has_value(), c.suggested);
            if (c.suggested) {
                EXPECT_TRUE(EqualRect(&*heard.dpiChanges[0].suggested, &rect));
            }
        }
    }
}

// The boundary holds, and tells a debug-output viewer what threw, in which window and on
// which message.
TEST(WindowBase, NoExceptionLeavesAWindowOrAStandardControl) {
    // Started before anything throws, so both failure lines are caught.
    testing_support::DebugOutputMonitor viewer;
    ASSERT_TRUE(viewer.Listening());
    Host host;
    ASSERT_TRUE(host.Create());
    Heard heard;
    Probe own(Probe::Kind::Own, heard), button(Probe::Kind::Standard, heard);
    ASSERT_TRUE(own.Create(host.hwnd()));
    ASSERT_TRUE(button.Create(host.hwnd()));
    // Non-ASCII text checks that the report keeps the window text as written.
    SetWindowTextW(button.hwnd(), L"保存");
    // The throwing handler's message gets its default answer, and the window lives on.
    EXPECT_EQ(SendMessageW(own.hwnd(), kThrow, 0, 0), 0);
    EXPECT_EQ(SendMessageW(button.hwnd(), kThrow, 0, 0), 0);
    EXPECT_TRUE(IsWindow(own.hwnd()));
    EXPECT_TRUE(IsWindow(button.hwnd()));
    EXPECT_EQ(own.Text(), L"probe");

    // The own-class window is named by its registered class name and quoted text, and kThrow is
    // written as WM_APP+41.
    EXPECT_EQ(viewer.WaitFor(GetCurrentProcessId(), L"QeshWindowBaseProbe"),
              L"qesh failure: window QeshWindowBaseProbe \"probe\": message WM_APP+41: exception: handler failed\n");
    // A wrapped standard control is named by the system's class.
    wchar_t buttonClass[64]{};
    // The button's class name is read from the system rather than written into the test.
    ASSERT_GT(GetClassNameW(button.hwnd(), buttonClass, 64), 0);
    EXPECT_EQ(viewer.WaitFor(GetCurrentProcessId(), L"\"保存\""),
              L"qesh failure: window " + std::wstring(buttonClass) +
                  L" \"保存\": message WM_APP+41: exception: handler failed\n");
    // Exactly two lines, one for each of the two failing sends.
    EXPECT_EQ(viewer.Lines(GetCurrentProcessId()).size(), 2u) << "one line per failure";
}

TEST(WindowBase, DialogsGoThroughTheSameDispatchAndBoundary) {
    Host host;
    ASSERT_TRUE(host.CreateTopLevel(L"owner"));
    Heard heard;
    Probe dialog(Probe::Kind::Dialog, heard);
    EXPECT_EQ(dialog.RunDialog(host.hwnd()), 7);
    EXPECT_EQ(dialog.sequence, std::vector<std::wstring>{L"boundary held"});
    ASSERT_EQ(heard.dpiChanges.size(), 1u) << "the dialog's DPI notice reaches the hook";
    EXPECT_EQ(heard.dpiChanges[0].dpi, 144);
    EXPECT_EQ(heard.destroyed, 1) << "the dialog's OnDestroy ran";
    // Once the dialog has ended, the object holds no handle.
    EXPECT_EQ(dialog.hwnd(), nullptr);
}

TEST(WindowBase, OnDestroyRunsForEveryKindOfWindow) {
    Heard heard;
    {
        Host host;
        ASSERT_TRUE(host.Create());
        Probe own(Probe::Kind::Own, heard), button(Probe::Kind::Standard, heard);
        ASSERT_TRUE(own.Create(host.hwnd()));
        ASSERT_TRUE(button.Create(host.hwnd()));
        // The parent goes first: its children go with it while their objects are whole.
        DestroyWindow(host.hwnd());
        // Both children heard OnDestroy through their parent's destruction.
        EXPECT_EQ(heard.destroyed, 2);
        EXPECT_EQ(own.hwnd(), nullptr);
        EXPECT_EQ(button.hwnd(), nullptr);
    }
    // At scope end the destructors find no window, so OnDestroy does not run again.
    EXPECT_EQ(heard.destroyed, 2) << "nothing runs twice";
}

TEST(WindowBase, OnDestroyRunsWhenTheObjectGoesBeforeItsWindow) {
    Host host;
    ASSERT_TRUE(host.Create());
    for (const Probe::Kind kind : {Probe::Kind::Own, Probe::Kind::Standard}) {
        Heard heard;
        HWND hwnd = nullptr;
        {
            Probe probe(kind, heard);
            ASSERT_TRUE(probe.Create(host.hwnd()));
            hwnd = probe.hwnd();
        }
        EXPECT_EQ(heard.destroyed, 1);
        EXPECT_FALSE(IsWindow(hwnd));
        // The dead handle no longer leads back to any object.
        EXPECT_EQ(controls::Window::FromHandle(hwnd), nullptr);
    }
}

TEST(WindowBase, AWindowOutlivingItsObjectNoLongerReachesIt) {
    Host host;
    ASSERT_TRUE(host.Create());
    for (const Probe::Kind kind : {Probe::Kind::Own, Probe::Kind::Standard}) {
        Heard heard;
        HWND hwnd = nullptr;
        {
            // A class that does not destroy its window itself: the base does, without
            // calling into the parts already gone.
            Probe probe(kind, heard, false);
            ASSERT_TRUE(probe.Create(host.hwnd()));
            hwnd = probe.hwnd();
        }
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(controls::Window::FromHandle(hwnd), nullptr);
        // 0: the window was destroyed after the derived part was gone, so the override was not
        // called.
        EXPECT_EQ(heard.destroyed, 0);
        // Dispatches whatever is still queued, so anything left for the dead window would show up
        // here.
        Pump(20);
    }
}

TEST(BufferedPaint, EachPaintStartsBlackWithTheStateOfANewDc) {
    Host host;
    ASSERT_TRUE(host.Create());
    UpdateWindow(host.hwnd());
    HDC window = GetDC(host.hwnd());
    const RECT area{10, 10, 50, 40};
    {
        // A paint that leaves its DC changed.
        controls::BufferedPaint first(window, area);
        HDC dc = first.dc();
        // The paint draws into a buffer DC, not the window's own DC.
        ASSERT_NE(dc, window);
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkColor(dc, RGB(0, 255, 0));
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        controls::FillSolid(dc, area, RGB(1, 2, 3));
    }
    // Ending the paint copies the buffer to the window, so the fill shows at 20,20.
    EXPECT_EQ(GetPixel(window, 20, 20), RGB(1, 2, 3));
    {
        controls::BufferedPaint second(window, area);
        HDC dc = second.dc();
        EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
        EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
        EXPECT_EQ(GetBkMode(dc), OPAQUE);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
        POINT origin{};
        GetWindowOrgEx(dc, &origin);
        // The window origin is set to the area's top-left (10,10), so drawing uses window
        // coordinates, as FillSolid(dc, area, ...) does above.
        EXPECT_EQ(origin.x, 10);
        EXPECT_EQ(origin.y, 10);
        // The new buffer starts black.
        EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 0)) << "nothing of the last paint shows through";
        {
            // A paint within a paint has a buffer of its own.
            const RECT inside{60, 10, 80, 30};
            controls::BufferedPaint inner(window, inside);
            EXPECT_NE(inner.dc(), dc);
            controls::FillSolid(inner.dc(), inside, RGB(4, 5, 6));
        }
        // The inner fill went to the inner buffer only.
        EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 0));
    }
    EXPECT_EQ(GetPixel(window, 70, 20), RGB(4, 5, 6));
    // When the second paint ended, its black buffer covered the first paint's colour at 20,20.
    EXPECT_EQ(GetPixel(window, 20, 20), RGB(0, 0, 0));
    ReleaseDC(host.hwnd(), window);
}

}  // namespace
