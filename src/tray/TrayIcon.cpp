/*
 * Keeps one notification-area icon alive through a hidden Sink window. Create makes that window
 * once and registers TaskbarCreated; ShowIcon and RemoveIcon set wanted_ and then call Add or send
 * a delete. Every shell request is built by Data from the stored fields and goes through the
 * virtual Notify. Sink hands every message to OnMessage, which turns the callback message into
 * onMouse, onActivate or onBalloonClick and puts the icon back on TaskbarCreated. added_ tracks
 * whether the shell holds the icon, so SetIcon and SetTip send updates only then. Create must come
 * first: without its window ShowIcon returns false.
 */
#include "tray/TrayIcon.h"

#include <cwchar>

#include "platform/FailureReport.h"
#include "window/Window.h"
#include "platform/SystemLibrary.h"

namespace controls {
namespace {

// Lets a program running elevated still hear TaskbarCreated from the desktop's
// Explorer. Windows 7 and later; absent elsewhere, and then not needed.
void AllowFromLowerIntegrity(HWND hwnd, UINT message) {
    using FilterFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
    // Static, so the lookup runs once, on the first call; when the function is absent the result
    // is null and the call is skipped.
    static const auto filter =
        platform::SystemFunction<FilterFn>(L"user32.dll", "ChangeWindowMessageFilterEx");
    constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW
    if (filter)
        filter(hwnd, message, kAllow, nullptr);
}

template <typename Handler, typename... Args>
void Raise(const Handler& handler, Args... args) {
    // A copy, so the handler may replace itself while it runs.
    if (handler) {
        const Handler copy = handler;
        copy(args...);
    }
}

}  // namespace

class TrayIcon::Sink : public Window {
  public:
    explicit Sink(TrayIcon& tray) : tray_(tray) {}
    // Destroying here ends the window when sink_ is released, after ~TrayIcon has run RemoveIcon,
    // which still needs this window's handle.
    ~Sink() override { Destroy(); }
    bool Create() {
        // A hidden top-level window: broadcasts reach it, the taskbar never lists it.
        const ClassSpec spec{L"QeshTrayWindow"};
        return Window::Create({spec, WS_EX_TOOLWINDOW, WS_POPUP, L"qesh tray"});
    }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        bool handled = false;
        // OnMessage sets handled only for the callback message and TaskbarCreated; every other
        // message gets the default Window handling.
        const LRESULT result = tray_.OnMessage(message, wParam, lParam, handled);
        return handled ? result : Window::HandleMessage(message, wParam, lParam);
    }

  private:
    TrayIcon& tray_;
};

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon() {
    RemoveIcon();
}

// May be called again: the window is made only on the first call, and later calls just store the
// new values and push them with Modify if the icon is shown.
bool TrayIcon::Create(HWND owner, UINT callbackMessage, HICON icon, const std::wstring& tip) {
    owner_ = owner;
    callbackMessage_ = callbackMessage ? callbackMessage : kDefaultCallbackMessage;
    icon_ = icon;
    tip_ = tip;
    if (!sink_) {
        auto sink = std::make_unique<Sink>(*this);
        // On failure sink_ stays null, so MessageWindow returns null and ShowIcon refuses; a later
        // Create tries again.
        if (!sink->Create())
            return false;
        sink_ = std::move(sink);
        taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
        if (taskbarCreated_)
            AllowFromLowerIntegrity(sink_->hwnd(), taskbarCreated_);
    } else if (added_) {
        Modify();
    }
    return true;
}

HWND TrayIcon::MessageWindow() const {
    return sink_ ? sink_->hwnd() : nullptr;
}

NOTIFYICONDATAW TrayIcon::Data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = MessageWindow();
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = callbackMessage_;
    data.hIcon = icon_;
    // _TRUNCATE cuts an overlong tip to fit szTip instead of failing the copy.
    wcsncpy_s(data.szTip, tip_.c_str(), _TRUNCATE);
    return data;
}

bool TrayIcon::Add() {
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    // An add is refused when the icon is already there (a repeated TaskbarCreated).
    added_ = Notify(NIM_ADD, data) || Notify(NIM_MODIFY, data);
    if (!added_) platform::ReportLastError(owner_, L"add the tray icon");
    if (added_) {
        // Version 3: mouse messages arrive plainly in lParam, the icon id in wParam.
        data.uVersion = NOTIFYICON_VERSION;
        // The result is ignored: the icon counts as added even if the shell refuses the version.
        Notify(NIM_SETVERSION, data);
    }
    return added_;
}

bool TrayIcon::Modify() {
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    return Notify(NIM_MODIFY, data);
}

bool TrayIcon::ShowIcon(int flag) {
    if (!MessageWindow())
        return false;
    // Returns true whether or not the shell accepted the delete.
    if (flag == 0) {
        RemoveIcon();
        return true;
    }
    // wanted_ is set before Add, so a failed Add is retried when the next TaskbarCreated arrives.
    wanted_ = true;
    return Add();
}

void TrayIcon::RemoveIcon() {
    // A delete is sent even when the icon was only wanted, and both flags are cleared whatever it
    // returns.
    const bool present = added_ || wanted_;
    wanted_ = false;
    added_ = false;
    if (present && MessageWindow()) {
        // No flags: hWnd and uID alone name the icon to delete.
        NOTIFYICONDATAW data = Data(0);
        Notify(NIM_DELETE, data);
    }
}

void TrayIcon::SetIcon(HICON icon) {
    icon_ = icon;
    // Before the icon is added the new value is only stored; the next Add carries it.
    if (added_)
        Modify();
}

void TrayIcon::SetTip(const std::wstring& tip) {
    tip_ = tip;
    if (added_)
        Modify();
}

bool TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text) {
    if (!added_)
        return false;
    // NIF_INFO alone, so the icon and tip already shown are left as they are.
    NOTIFYICONDATAW data = Data(NIF_INFO);
    wcsncpy_s(data.szInfoTitle, title.c_str(), _TRUNCATE);
    wcsncpy_s(data.szInfo, text.c_str(), _TRUNCATE);
    data.dwInfoFlags = NIIF_WARNING;
    return Notify(NIM_MODIFY, data);
}

bool TrayIcon::Notify(DWORD message, NOTIFYICONDATAW& data) {
    return Shell_NotifyIconW(message, &data) != FALSE;
}

LRESULT TrayIcon::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message == callbackMessage_) {
        handled = true;
        // Callbacks for another icon id count as handled, but raise nothing.
        if (wParam != kIconId)
            return 0;
        switch (LOWORD(lParam)) {
            case WM_LBUTTONUP:
                Raise(onMouse, 1, 0);
                Raise(onActivate, 0, 0);
                break;
            case WM_RBUTTONUP:
                Raise(onMouse, 2, 0);
                break;
            case WM_MBUTTONUP:
                Raise(onMouse, 4, 0);
                break;
            case NIN_KEYSELECT:
                Raise(onActivate, 0, 0);
                break;
            case NIN_BALLOONUSERCLICK:
                Raise(onBalloonClick);
                break;
            default:
                break;
        }
        return 0;
    }
    // The zero check keeps a failed registration from matching WM_NULL, whose value is 0.
    if (taskbarCreated_ != 0 && message == taskbarCreated_) {
        handled = true;
        // A new taskbar knows no icons: put ours back if it is meant to be shown.
        added_ = false;
        // An icon taken out by RemoveIcon has wanted_ false and stays out.
        if (wanted_)
            Add();
        return 0;
    }
    // handled stays false, so Sink passes the message on to Window::HandleMessage.
    return 0;
}

}  // namespace controls
