// The notification-area icon. Not a visible control: a hidden top-level window of its
// own receives the icon's callback message and the shell's "TaskbarCreated" broadcast
// (a message-only window would never see that broadcast), and puts the icon back after
// Explorer restarts.
//
// Events, raised when a mouse button is released over the icon:
//   left button   onMouse(1, 0), then onActivate(0, 0): a single click shows the
//                 program (a double click raises both on each release);
//   right button  onMouse(2, 0);  middle button  onMouse(4, 0);
//   Enter or Space on the icon (keyboard selection)  onActivate(0, 0).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>

namespace controls {

class TrayIcon {
  public:
    static constexpr UINT kDefaultCallbackMessage = WM_APP + 0x31;
    static constexpr UINT kIconId = 1;

    TrayIcon();
    // Takes the icon out of the notification area.
    virtual ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // owner: the program's window (kept for the caller, e.g. to bring it forward before
    // a menu); callbackMessage: 0 for kDefaultCallbackMessage; icon: borrowed, it must
    // outlive the tray icon; tip: the hover text (longer than 127 characters is cut).
    bool Create(HWND owner, UINT callbackMessage, HICON icon, const std::wstring& tip);
    // Nonzero flag puts the icon into the notification area, 0 takes it out. True when
    // the shell took the request; the wish to be shown is kept either way, so the icon
    // appears once a taskbar announces itself.
    bool ShowIcon(int flag);
    void RemoveIcon();
    // Whether the icon is meant to be in the notification area.
    bool Visible() const { return wanted_; }
    void SetIcon(HICON icon);
    void SetTip(const std::wstring& tip);
    // A balloon notice with a warning icon beside the tray icon (title up to 63
    // characters, text up to 255; longer ones are cut). False when the icon is not in the
    // notification area or the shell refused.
    bool ShowBalloon(const std::wstring& title, const std::wstring& text);

    HWND Owner() const { return owner_; }
    // The hidden window that receives the callback and TaskbarCreated messages.
    HWND MessageWindow() const;
    UINT CallbackMessage() const { return callbackMessage_; }

    std::function<void(int buttonCode, int second)> onMouse;
    std::function<void(int, int)> onActivate;
    // A click on the balloon notice.
    std::function<void()> onBalloonClick;

  protected:
    // Hands one request to the shell (Shell_NotifyIconW); tests replace it.
    virtual bool Notify(DWORD message, NOTIFYICONDATAW& data);

  private:
    class Sink;
    friend class Sink;
    NOTIFYICONDATAW Data(UINT flags) const;
    bool Add();
    bool Modify();
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    std::unique_ptr<Sink> sink_;
    HWND owner_ = nullptr;
    UINT callbackMessage_ = kDefaultCallbackMessage;
    UINT taskbarCreated_ = 0;
    HICON icon_ = nullptr;
    std::wstring tip_;
    bool wanted_ = false;
    bool added_ = false;
};

}  // namespace controls
