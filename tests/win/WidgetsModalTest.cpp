/*
 * Drives the modal input box and the thread timer through the Windows message loop. A DialogDriver
 * arms a thread timer before InputBox is called. InputBox runs its own message loop until the box
 * closes, so the timer callback fires inside that loop, finds the visible dialog on this thread
 * and runs the test's action on it once. The parameterised suite replays each way of ending the
 * box from kWays and checks whether the typed text or the empty text comes back, while other tests
 * read the caption, prompt, selection, owner state and placement. The Timer tests pump messages
 * themselves and check when ticks arrive and when they stop.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "WidgetsTestSupport.h"
#include "widgets/InputBox.h"
#include "window/Timer.h"

using controls_test::Host;
using controls_test::Pump;
using controls_test::PumpUntil;

namespace {

// Runs `act` on the input box once it shows. The input box's own message loop runs the
// thread timer that looks for it.
class DialogDriver {
  public:
    // Publishes itself through the static current_ before arming the timer, so the first tick can
    // find it. The timer has no window, so SetTimer returns its id and its ticks are run by
    // whichever message loop this thread is in at the time.
    explicit DialogDriver(std::function<void(HWND dialog)> act) : act_(std::move(act)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &DialogDriver::OnTimer);
    }
    // Kills the timer and clears current_, so a tick already queued finds no driver and returns.
    // Only one driver may be alive at a time, because current_ holds just one.
    ~DialogDriver() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool acted() const { return acted_; }

  private:
    // EnumThreadWindows callback: returns FALSE to stop at the first visible window of the
    // standard dialog class #32770 and stores it through the pointer passed as LPARAM. Class names
    // longer than the 16-character buffer are cut off and never compare equal.
    static BOOL CALLBACK FindDialog(HWND hwnd, LPARAM found) {
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (std::wstring(name) == L"#32770" && IsWindowVisible(hwnd)) {
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
        }
        return TRUE;
    }
    // Once the driver has acted, every later tick returns at once, so the action runs at most once
    // even though the timer keeps firing until the destructor.
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
        DialogDriver* self = current_;
        if (!self || self->acted_)
            return;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
        // With 20 ms ticks, 250 empty ticks is roughly five seconds of looking. Setting acted_
        // then stops further searches.
        if (!dialog) {
            // Hang guard: a box that never shows would leave the test waiting.
            if (++self->ticks_ > 250)
                self->acted_ = true;
            return;
        }
        // acted_ is set before act_ runs, so a tick dispatched while the action is still working
        // does not start the action a second time.
        self->acted_ = true;
        self->act_(dialog);
    }

    // The driver the static timer callback can reach. The callback receives no user pointer, so
    // this static is how it finds its state.
    static inline DialogDriver* current_ = nullptr;
    std::function<void(HWND)> act_;
    UINT_PTR timer_ = 0;
    int ticks_ = 0;
    bool acted_ = false;
};

// First child of the dialog with the Edit class, or null if there is none.
HWND Edit(HWND dialog) {
    return FindWindowExW(dialog, nullptr, L"Edit", nullptr);
}
// Matches the caption exactly, so a button is found only by its full text.
HWND ButtonCaptioned(HWND dialog, const wchar_t* caption) {
    return FindWindowExW(dialog, nullptr, L"Button", caption);
}

// Sends one WM_CHAR per character, so the edit inserts at its current selection. The box selects
// the default answer, so the typed text replaces that answer rather than adding to it.
void Type(HWND dialog, const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(Edit(dialog), WM_CHAR, c, 1);
}

// One way of ending the box. name becomes the test-name suffix, finish acts on the dialog, and
// keepsText says whether the typed text comes back.
struct Way {
    const char* name;
    void (*finish)(HWND dialog);
    bool keepsText;  // false: the box gives the empty text
};

// Key presses are posted, not sent, so they pass through the box's own message loop, where dialog
// navigation handles Enter and Escape. Button clicks are sent straight to the button with
// BM_CLICK.
const Way kWays[] = {
    {"OkButton", [](HWND d) { SendMessageW(ButtonCaptioned(d, L"确定"), BM_CLICK, 0, 0); }, true},
    {"EnterInTheField", [](HWND d) { PostMessageW(Edit(d), WM_KEYDOWN, VK_RETURN, 0x001C0001); }, true},
    {"CancelButton", [](HWND d) { SendMessageW(ButtonCaptioned(d, L"取消"), BM_CLICK, 0, 0); }, false},
    {"Escape", [](HWND d) { PostMessageW(Edit(d), WM_KEYDOWN, VK_ESCAPE, 0x00010001); }, false},
    {"CloseBox", [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
    {"EnterOnFocusedCancel",
     [](HWND d) {
         // With focus on the cancel button, Enter presses that button rather than the default one,
         // so the answer must be empty.
         HWND cancel = ButtonCaptioned(d, L"取消");
         SetFocus(cancel);
         PostMessageW(cancel, WM_KEYDOWN, VK_RETURN, 0x001C0001);
     },
     false},
};

// gtest printer hook: prints only the name in failure messages instead of the struct's raw bytes.
void PrintTo(const Way& way, std::ostream* os) {
    *os << way.name;
}

class InputBoxFinish : public testing::TestWithParam<Way> {};

// The driver types and finishes inside the box's message loop, so InputBox returns only after
// finish has ended the box.
TEST_P(InputBoxFinish, GivesTheTypedTextOrNothing) {
    Host owner;
    ASSERT_TRUE(owner.Create());
    DialogDriver driver([](HWND dialog) {
        Type(dialog, L"新的文字 {$url}");
        GetParam().finish(dialog);
    });
    const std::wstring answer =
        controls::InputBox(owner.hwnd(), L"请输入搜索调用地址：", L"", L"http://example.invalid/?q={$url}");
    ASSERT_TRUE(driver.acted());
    EXPECT_EQ(answer, GetParam().keepsText ? L"新的文字 {$url}" : L"");
}

// Each instance is named from Way::name, so every name must be a valid gtest name made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Controls, InputBoxFinish, testing::ValuesIn(kWays),
                         [](const testing::TestParamInfo<Way>& param) {
                             return std::string(param.param.name);
                         });

// With the default answer 你好 and no typing, OK returns that default unchanged.
TEST(InputBox, OkWithoutTypingGivesTheDefaultAnswer) {
    Host owner;
    ASSERT_TRUE(owner.Create());
    DialogDriver driver([](HWND dialog) { SendMessageW(ButtonCaptioned(dialog, L"确定"), BM_CLICK, 0, 0); });
    EXPECT_EQ(controls::InputBox(owner.hwnd(), L"请输入底栏显示的文本内容：", L"", L"你好"), L"你好");
    EXPECT_TRUE(driver.acted());
}

TEST(InputBox, ShowsPromptAndCaptionsHoldsTheOwnerAndCentresOnIt) {
    Host owner;
    ASSERT_TRUE(owner.Create());
    // The owner may be a child window. Its root, reached with GA_ROOT, is the window checked for
    // being disabled and for centring.
    HWND root = GetAncestor(owner.hwnd(), GA_ROOT);
    std::wstring title, prompt;
    bool ownerEnabled = true, hasButtons = false, answerSelected = false;
    POINT dialogCentre{}, ownerCentre{};
    DialogDriver driver([&](HWND dialog) {
        wchar_t text[128] = {};
        GetWindowTextW(dialog, text, 128);
        title = text;
        HWND label = FindWindowExW(dialog, nullptr, L"Static", nullptr);
        GetWindowTextW(label, text, 128);
        prompt = text;
        ownerEnabled = IsWindowEnabled(root) != FALSE;
        hasButtons = ButtonCaptioned(dialog, L"确定") && ButtonCaptioned(dialog, L"取消");
        // start and end begin at values that cannot pass, so a failed EM_GETSEL leaves
        // answerSelected false. end 2 is the length of the two-character default answer, so the
        // whole answer is selected.
        DWORD start = 1, end = 0;
        SendMessageW(Edit(dialog), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        answerSelected = start == 0 && end == 2 && GetFocus() == Edit(dialog);
        RECT d, o;
        GetWindowRect(dialog, &d);
        GetWindowRect(root, &o);
        dialogCentre = {(d.left + d.right) / 2, (d.top + d.bottom) / 2};
        ownerCentre = {(o.left + o.right) / 2, (o.top + o.bottom) / 2};
        // Posted, so the box closes from its own loop after this callback returns.
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    controls::InputBox(owner.hwnd(), L"请输入底栏显示的文本内容：", L"标题", L"你好");
    ASSERT_TRUE(driver.acted());
    EXPECT_EQ(title, L"标题");
    EXPECT_EQ(prompt, L"请输入底栏显示的文本内容：");
    // The root is disabled while the box is open and enabled again once InputBox returns.
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(root));
    EXPECT_TRUE(hasButtons);
    EXPECT_TRUE(answerSelected);
    // A 2-pixel tolerance allows for rounding when odd widths and heights are halved.
    EXPECT_LE(std::abs(dialogCentre.x - ownerCentre.x), 2);
    EXPECT_LE(std::abs(dialogCentre.y - ownerCentre.y), 2);
}

TEST(InputBox, WithoutATitleTakesTheOwnersCaptionOrTheProgramsName) {
    struct Case {
        bool withOwner;
        std::wstring expected;
    };
    Host owner;
    ASSERT_TRUE(owner.Create());
    wchar_t caption[64] = {};
    GetWindowTextW(GetAncestor(owner.hwnd(), GA_ROOT), caption, 64);
    // The owner case expects the root's caption, so that caption must not be empty for the two
    // cases to be told apart from the empty title passed in.
    ASSERT_STRNE(caption, L"");
    for (const Case& c : {Case{true, caption}, Case{false, controls::kInputBoxDefaultTitle}}) {
        std::wstring title;
        // A new driver is made for each case, and the one from the previous iteration is destroyed
        // first, which frees current_.
        DialogDriver driver([&](HWND dialog) {
            wchar_t text[128] = {};
            GetWindowTextW(dialog, text, 128);
            title = text;
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        controls::InputBox(c.withOwner ? owner.hwnd() : nullptr, L"?", L"", L"");
        ASSERT_TRUE(driver.acted());
        EXPECT_EQ(title, c.expected);
    }
}

TEST(Timer, TicksOnThisThreadUntilStopped) {
    controls::Timer timer;
    int ticks = 0;
    DWORD thread = 0;
    ASSERT_TRUE(timer.Start(20, [&] {
        ++ticks;
        thread = GetCurrentThreadId();
    }));
    EXPECT_TRUE(timer.Running());
    EXPECT_EQ(timer.Interval(), 20u);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    EXPECT_EQ(thread, GetCurrentThreadId());

    timer.Stop();
    EXPECT_FALSE(timer.Running());
    const int stoppedAt = ticks;
    // 150 ms is over seven 20 ms intervals, so any tick after Stop would show up here.
    Pump(150);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(Timer, TicksOnlyWhileMessagesAreHandled) {
    controls::Timer timer;
    int ticks = 0;
    ASSERT_TRUE(timer.Start(50, [&] { ++ticks; }));
    // Ten intervals pass while the thread handles no messages: the pause under test, not
    // a wait for anything.
    Sleep(500);
    EXPECT_EQ(ticks, 0);
    // Handling messages again brings a tick (a pump drains the queue and then waits
    // 10 ms, far less than the interval)...
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; })) << "the timer never ticked";
    // ...one for the whole pause: the missed ticks were not queued up.
    EXPECT_EQ(ticks, 1);
}

TEST(Timer, RestartReplacesTheHandlerAndStopInsideATickEndsIt) {
    controls::Timer timer;
    int old = 0, fresh = 0;
    ASSERT_TRUE(timer.Start(15, [&] { ++old; }));
    // A second Start on the same object replaces the first handler, so old never runs. fresh calls
    // Stop from inside its own tick.
    ASSERT_TRUE(timer.Start(15, [&] {
        ++fresh;
        timer.Stop();
    }));
    ASSERT_TRUE(PumpUntil([&] { return fresh >= 1; }));
    // 100 ms is over six 15 ms intervals, so any tick after the Stop inside fresh would raise
    // fresh above 1.
    Pump(100);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(fresh, 1);
    EXPECT_FALSE(timer.Running());
}

TEST(Timer, DestroyingItStopsTheTicks) {
    auto timer = std::make_unique<controls::Timer>();
    int ticks = 0;
    ASSERT_TRUE(timer->Start(10, [&] { ++ticks; }));
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
    // Destroying the timer must end its ticks. 100 ms at 10 ms intervals would give about ten more
    // ticks if it still ran.
    timer.reset();
    const int at = ticks;
    Pump(100);
    EXPECT_EQ(ticks, at);
}

TEST(Timer, RefusesAnEmptyHandler) {
    controls::Timer timer;
    // A null handler makes Start fail and leaves the timer not running.
    EXPECT_FALSE(timer.Start(10, nullptr));
    EXPECT_FALSE(timer.Running());
}

}  // namespace
