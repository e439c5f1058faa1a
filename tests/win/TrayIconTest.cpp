/*
 * Tests TrayIcon through RecordingTray, which overrides Notify to keep every shell message with a
 * copy of its data and answers as a notification area would. The fixture creates the tray with the
 * stock application icon and routes onMouse and onActivate into a list and a counter. Callback
 * posts the icon's callback message to the tray's message window and pumps it. TaskbarCreated
 * broadcasts the message the shell sends when a taskbar starts. The tests check the messages sent
 * for show, balloon and remove, how callback events map to handlers, and re-adding after a taskbar
 * restart. The last test uses the real shell.
 */
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "WindowTestSupport.h"
#include "tray/TrayIcon.h"

namespace {

using controls::TrayIcon;
using testing_support::Pump;

// Records what would go to the shell and answers as a notification area would: one
// icon per window and id, nothing at all while there is no taskbar.
class RecordingTray : public TrayIcon {
  public:
    // While this destructor runs, the object is still a RecordingTray, so the removal goes through
    // the recording Notify. Once it ends, virtual calls reach only TrayIcon's own Notify.
    ~RecordingTray() override { RemoveIcon(); }

    struct Call {
        DWORD message;
        // Kept by value, so the record shows the fields exactly as they were when that message was
        // sent.
        NOTIFYICONDATAW data;
    };
    std::vector<Call> calls;
    // With taskbar false, every message fails, as with no notification area; iconThere is whether
    // the pretend shell currently holds the icon.
    bool taskbar = true;
    bool iconThere = false;

    std::vector<DWORD> Messages() const {
        std::vector<DWORD> messages;
        for (const auto& call : calls) messages.push_back(call.message);
        return messages;
    }

  protected:
    // NIM_ADD succeeds only when no icon is held, so a second add fails, and NIM_DELETE succeeds
    // only when one is held. Other messages succeed while the icon is there. For example, add then
    // add gives true, then false.
    bool Notify(DWORD message, NOTIFYICONDATAW& data) override {
        calls.push_back({message, data});
        if (!taskbar)
            return false;
        switch (message) {
            case NIM_ADD:
                return !std::exchange(iconThere, true);
            case NIM_DELETE:
                return std::exchange(iconThere, false);
            default:
                return iconThere;
        }
    }
};

class TrayIconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        icon = LoadIconW(nullptr, IDI_APPLICATION);
        ASSERT_TRUE(tray.Create(nullptr, 0, icon, L"qesh shell for windows"));
        tray.onMouse = [this](int button, int second) { mouse.emplace_back(button, second); };
        tray.onActivate = [this](int, int) { ++activations; };
    }
    // The default id is the tray's own icon; passing another id shows whether messages for other
    // icons are ignored. Pump lets the posted message be handled before the checks.
    void Callback(UINT event, WPARAM id = TrayIcon::kIconId) {
        PostMessageW(tray.MessageWindow(), tray.CallbackMessage(), id, event);
        Pump();
    }
    // The message is registered by name, as the shell registers it, and posted to every top-level
    // window, which is how a restarted taskbar announces itself.
    void TaskbarCreated() {
        PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        Pump();
    }

    HICON icon = nullptr;
    RecordingTray tray;
    std::vector<std::pair<int, int>> mouse;
    int activations = 0;
};

// Showing sends NIM_ADD and then NIM_SETVERSION. The add carries the message window, the fixed id,
// the icon, the tip and a default callback message at or above WM_APP.
TEST_F(TrayIconTest, ShowIconAddsWithVersionThreeTipAndCallback) {
    EXPECT_FALSE(tray.Visible());
    EXPECT_TRUE(tray.ShowIcon(1));
    EXPECT_TRUE(tray.Visible());
    ASSERT_EQ(tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION}));
    const NOTIFYICONDATAW& add = tray.calls[0].data;
    EXPECT_EQ(add.cbSize, sizeof(NOTIFYICONDATAW));
    EXPECT_EQ(add.hWnd, tray.MessageWindow());
    EXPECT_EQ(add.uID, TrayIcon::kIconId);
    EXPECT_EQ(add.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(add.uCallbackMessage, TrayIcon::kDefaultCallbackMessage);
    EXPECT_GE(add.uCallbackMessage, static_cast<UINT>(WM_APP));
    EXPECT_EQ(add.hIcon, icon);
    EXPECT_STREQ(add.szTip, L"qesh shell for windows");
    EXPECT_EQ(tray.calls[1].data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION));
}

// A balloon sends nothing and fails before the icon is shown and after it is removed. While the
// icon is shown, it is a single NIM_MODIFY with only NIF_INFO and the warning icon. The
// 400-character text is cut to its first 255 characters.
TEST_F(TrayIconTest, BalloonOnlyWhileTheIconIsShown) {
    EXPECT_FALSE(tray.ShowBalloon(L"title", L"text"));
    EXPECT_TRUE(tray.calls.empty());
    ASSERT_TRUE(tray.ShowIcon(1));
    tray.calls.clear();
    const std::wstring longText(400, L'长');
    EXPECT_TRUE(tray.ShowBalloon(L"qesh shell for windows", longText));
    ASSERT_EQ(tray.Messages(), (std::vector<DWORD>{NIM_MODIFY}));
    const NOTIFYICONDATAW& data = tray.calls[0].data;
    EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(data.dwInfoFlags, static_cast<DWORD>(NIIF_WARNING));
    EXPECT_EQ(data.uID, TrayIcon::kIconId);
    EXPECT_STREQ(data.szInfoTitle, L"qesh shell for windows");
    EXPECT_EQ(std::wstring(data.szInfo), longText.substr(0, 255));
    tray.RemoveIcon();
    tray.calls.clear();
    EXPECT_FALSE(tray.ShowBalloon(L"title", L"text"));
    EXPECT_TRUE(tray.calls.empty());
}

// Only button releases reach onMouse: right as 2, left as 1 and middle as 4, each with a second
// value of 0. A left release and NIN_KEYSELECT each activate once; presses, moves, double clicks
// and WM_CONTEXTMENU do nothing.
TEST_F(TrayIconTest, MouseAndKeyboardEventsFromTheCallback) {
    ASSERT_TRUE(tray.ShowIcon(1));
    const struct {
        UINT event;
        std::vector<std::pair<int, int>> mouse;
        int activations;
    } cases[] = {
        {WM_RBUTTONUP, {{2, 0}}, 0}, {WM_LBUTTONUP, {{1, 0}}, 1}, {WM_MBUTTONUP, {{4, 0}}, 0},
        {WM_RBUTTONDOWN, {}, 0},     {WM_LBUTTONDOWN, {}, 0},     {WM_MOUSEMOVE, {}, 0},
        {WM_LBUTTONDBLCLK, {}, 0},   {NIN_KEYSELECT, {}, 1},      {WM_CONTEXTMENU, {}, 0},
    };
    for (const auto& c : cases) {
        mouse.clear();
        activations = 0;
        Callback(c.event);
        EXPECT_EQ(mouse, c.mouse) << "event " << std::hex << c.event;
        EXPECT_EQ(activations, c.activations) << "event " << std::hex << c.event;
    }
    mouse.clear();
    Callback(WM_RBUTTONUP, TrayIcon::kIconId + 1);
    EXPECT_TRUE(mouse.empty()) << "another icon's message";
}

// Clearing iconThere stands for a new shell that holds no icons, so the broadcast's NIM_ADD
// succeeds again.
TEST_F(TrayIconTest, TaskbarCreatedPutsTheIconBack) {
    ASSERT_TRUE(tray.ShowIcon(1));
    tray.calls.clear();
    tray.iconThere = false;  // Explorer restarted: the new taskbar knows no icons
    TaskbarCreated();
    EXPECT_EQ(tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION}))
        << "the broadcast reached the tray";
    EXPECT_TRUE(tray.iconThere);
    EXPECT_TRUE(tray.Visible());
}

// Here the pretend shell still holds the icon, so the NIM_ADD fails; the expected order is
// NIM_ADD, then NIM_MODIFY, then NIM_SETVERSION.
TEST_F(TrayIconTest, RepeatedTaskbarCreatedKeepsOneIcon) {
    ASSERT_TRUE(tray.ShowIcon(1));
    tray.calls.clear();
    TaskbarCreated();
    EXPECT_EQ(tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_SETVERSION}));
    EXPECT_TRUE(tray.Visible());
}

// Visible reports that the icon is meant to be shown, not whether the shell took it, so the failed
// add is retried when a taskbar appears.
TEST_F(TrayIconTest, IconRefusedWithoutTaskbarComesWhenOneAppears) {
    tray.taskbar = false;
    EXPECT_FALSE(tray.ShowIcon(1));
    EXPECT_TRUE(tray.Visible()) << "still meant to be shown";
    tray.taskbar = true;
    tray.calls.clear();
    TaskbarCreated();
    EXPECT_EQ(tray.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION}));
    EXPECT_TRUE(tray.iconThere);
}

// After RemoveIcon, a taskbar broadcast adds nothing back, and a second RemoveIcon sends no
// further NIM_DELETE.
TEST_F(TrayIconTest, RemoveIconTakesItOutForGood) {
    ASSERT_TRUE(tray.ShowIcon(1));
    tray.calls.clear();
    tray.RemoveIcon();
    EXPECT_FALSE(tray.Visible());
    ASSERT_EQ(tray.Messages(), std::vector<DWORD>{NIM_DELETE});
    EXPECT_EQ(tray.calls[0].data.hWnd, tray.MessageWindow());
    EXPECT_EQ(tray.calls[0].data.uID, TrayIcon::kIconId);
    tray.calls.clear();
    TaskbarCreated();
    tray.RemoveIcon();
    EXPECT_TRUE(tray.calls.empty()) << "not re-added, not removed twice";
}

// ShowIcon(0) removes the icon. A tray created with a chosen callback message puts that number in
// the add and handles events that arrive under it.
TEST_F(TrayIconTest, ZeroFlagRemovesAndAChosenCallbackMessageIsUsed) {
    ASSERT_TRUE(tray.ShowIcon(1));
    EXPECT_TRUE(tray.ShowIcon(0));
    EXPECT_FALSE(tray.Visible());
    RecordingTray other;
    ASSERT_TRUE(other.Create(nullptr, WM_APP + 77, icon, L"tip"));
    other.onMouse = [this](int button, int second) { mouse.emplace_back(button, second); };
    ASSERT_TRUE(other.ShowIcon(1));
    EXPECT_EQ(other.calls[0].data.uCallbackMessage, static_cast<UINT>(WM_APP + 77));
    PostMessageW(other.MessageWindow(), WM_APP + 77, TrayIcon::kIconId, WM_RBUTTONUP);
    Pump();
    EXPECT_EQ(mouse, (std::vector<std::pair<int, int>>{{2, 0}}));
}

// Plain TrayIcon talks to the system's notification area. The refused NIM_DELETE for the same
// window and id shows that RemoveIcon really took the icon out.
TEST(TrayIconShell, TheRealNotificationAreaTakesAndReleasesTheIcon) {
    TrayIcon tray;
    ASSERT_TRUE(tray.Create(nullptr, 0, LoadIconW(nullptr, IDI_APPLICATION), L"qesh shell for windows"));
    EXPECT_TRUE(tray.ShowIcon(1));
    tray.RemoveIcon();
    EXPECT_FALSE(tray.Visible());
    // Gone from the shell: deleting it again is refused.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = tray.MessageWindow();
    data.uID = TrayIcon::kIconId;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
}

}  // namespace
