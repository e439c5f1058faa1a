// The window base every window and custom control derives from: registers its class
// once, keeps `this` in GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY and dispatches to
// virtual hooks. Standard controls (button, list box, edit) that we wrap are subclassed
// through GWLP_WNDPROC the same way. Every such window is known to the process, so a
// parent can reflect WM_COMMAND, WM_DRAWITEM and WM_CTLCOLOR* to the child object.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "core/Layout.h"

namespace controls {

class Window {
  public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    explicit operator bool() const { return hwnd_ != nullptr; }

    // The object behind a window created by this base or wrapped by CreateStandard; null for
    // other windows.
    static Window* FromHandle(HWND hwnd);

    void Show(bool visible);
    bool IsVisible() const;
    void Enable(bool enabled);
    bool IsEnabled() const;
    std::wstring Text() const;
    void SetText(const std::wstring& text);
    // Position and size in pixels of the parent's client area.
    void Move(int x, int y, int width, int height);
    int Dpi() const;

    // Reflected from the parent. Return true when handled.
    virtual bool OnReflectedCommand(WORD /*code*/) { return false; }
    virtual bool OnReflectedDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
    virtual bool OnReflectedMeasureItem(MEASUREITEMSTRUCT& /*item*/) { return false; }
    // Colour and brush for WM_CTLCOLOR*; null to leave the message to the default.
    virtual HBRUSH OnReflectedCtlColor(HDC /*dc*/) { return nullptr; }

  protected:
    struct ClassSpec {
        const wchar_t* name;
        UINT style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        HICON icon = nullptr;
        HICON smallIcon = nullptr;
        HCURSOR cursor = nullptr;  // arrow when null
        HBRUSH background = nullptr;
    };
    // Creates a window of our own registered class.
    bool Create(const ClassSpec& spec, DWORD exStyle, DWORD style, const std::wstring& text, int x, int y,
                int width, int height, HWND parent, HMENU menuOrId);
    // Creates a standard control (BUTTON, LISTBOX, EDIT, ...) and subclasses it so its
    // messages reach HandleMessage and its notifications can be reflected to us.
    bool CreateStandard(const wchar_t* className, DWORD exStyle, DWORD style, const std::wstring& text, int x,
                        int y, int width, int height, HWND parent, int id);

    // Every message of the window; the default dispatches to the hooks below and
    // reflects child notifications. Never lets an exception out.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The procedure the window would use without us (DefWindowProcW or the standard
    // control's own procedure).
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() {}
    // Paints the whole client area into a memory DC (no flicker).
    virtual void OnPaint(HDC /*dc*/, const RECT& /*client*/) {}
    virtual bool HasPaint() const { return false; }
    virtual void OnTimer(UINT_PTR /*id*/) {}
    virtual bool OnCommand(WORD /*id*/, WORD /*code*/, HWND /*control*/) { return false; }
    virtual void OnDpiChanged(int /*dpi*/) {}

  private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT CALLBACK StandardProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    HWND hwnd_ = nullptr;
    WNDPROC standardProc_ = nullptr;  // the standard control's own procedure, when subclassed
};

// The DPI of a window (GetDpiForWindow where the system has it), else of the screen.
int DpiOf(HWND hwnd);
// Pixels for a length in twips at a DPI.
int Twips(int twips, int dpi);
// A rectangle given in twips, in pixels at a DPI.
RECT TwipsToPixels(const core::TwipRect& twips, int dpi);
// Moves a child to a rectangle given in twips of its parent's client area.
void PlaceInTwips(Window& child, const core::TwipRect& twips, int dpi);

// A WM_DPICHANGED as it arrived, checked: any process can send one. No value when the
// DPI is not one Windows uses (below 24 or above 2400); no suggested rectangle when the
// pointer is null or the rectangle empty, inverted or beyond any screen.
struct DpiChange {
    int dpi;
    std::optional<RECT> suggested;
};
std::optional<DpiChange> ReadDpiChange(WPARAM wParam, LPARAM lParam);

}  // namespace controls
